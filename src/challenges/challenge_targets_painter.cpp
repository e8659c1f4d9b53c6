/*
 * Draws the targets of the three challenges and reports which area they may cover. paint()
 * branches by kind; the field course goes through layers that slide and fade between stations,
 * while the cascade and the memory test draw straight onto the painter. Parts that stand still are
 * kept as pictures and drawn again when their size, radius or state changes, and what moves or
 * gets hit goes over them. The *Area() methods repeat the geometry of the drawing methods and also
 * bound the kept pictures, so a change to a shape has to be made in both.
 */
#include "challenges/challenge_targets_painter.h"

#include "platform/cubic_curve.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_targets_painter.h"
#include "sport_scenes/steel_areas.h"
#include "targets/paper_target_painter.h"
#include "targets/target_materials.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

constexpr QRgb darkMark = 0xFF1B2022;
constexpr QRgb tickGreen = 0xFF9BE3A8;
constexpr QRgb lightGreen = 0xFFB8EBC4;
constexpr QRgb darkNumber = 0xFF1E2628;
constexpr QRgb railColour = 0xFF3C4446;
constexpr QRgb cableColour = 0xFF2A2F30;
// A hit field plate folds over this long; a hit cascade plate falls in ChallengeModel::plateFall.
constexpr double foldSeconds = 0.55;
constexpr QRgb beadColour = 0xFFF2C14E;
constexpr QRgb pivotColour = 0xFF50585A;
constexpr QRgb panelColour = 0xFF161C1E;
constexpr QRgb boltColour = 0xFF7A8486;
constexpr QRgb glowColour = 0xFF5CF2E6;

void disc(QPainter &painter, QPointF centre, double radius, QColor colour)
{
    // Saved and restored, so the caller's pen, brush and hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

// A plate of radius r standing on `bottom`, raised to `fraction` of its height.
QPainterPath raisedPlate(QPointF bottom, double r, double fraction)
{
    // The centre rises by the same r * fraction that serves as half height, so the lowest point
    // stays on `bottom`. With bottom y 500, r 40 and fraction 0.1 the ellipse has its centre at
    // 496 and spans 492 to 500.
    QPainterPath path;
    path.addEllipse(QPointF(bottom.x(), bottom.y() - r * fraction), r, r * fraction);
    return path;
}

QPainterPath circle(QPointF centre, double r)
{
    QPainterPath path;
    path.addEllipse(centre, r, r);
    return path;
}

// Steel in `bounds` with its offset shadow (2, 3) and its outline.
QRect steelArea(const QRectF &bounds)
{
    // One pixel all round for the outline, and on the right and below the shadow's 2 and 3 on top
    // of it, which makes 3 and 4.
    return covering(bounds.adjusted(-1, -1, 3, 4));
}

// A label of `characters` at `size` whose top edge is centred on `at`; wide glyphs and their overhang included.
QRect labelArea(QPointF at, double size, int characters)
{
    // Each character gets 1.2 times the size in width, with 2 pixels to spare on both sides. One
    // character at size 10 gives a half width of 8, so 16 in all, and reaches from 1 above `at` to
    // 14 below it.
    const double half = 0.6 * size * characters + 2;
    return covering(QRectF(QPointF(at.x() - half, at.y() - 0.1 * size), QPointF(at.x() + half, at.y() + 1.4 * size)));
}

// The cascade's cable `j`, from plate order[j] to order[j + 1], sagging towards the ground between them.
QPainterPath cablePath(const ChallengeModel &model, QSizeF size, std::size_t j)
{
    // Needs j + 1 to be a valid index into the order. Both control points lie straight below the
    // ends at 0.79 of the height, so the curve leaves and arrives vertically and never gets as low
    // as they are: with h 900 and both ends at 400 the control points are at 711 and the lowest
    // point is at 0.25 * 400 + 0.75 * 711, about 633.
    const double r = model.radius(size);
    const double sag = 0.79 * size.height();
    const QPointF from = model.center(model.order()[j], size) + QPointF(0, r);
    const QPointF to = model.center(model.order()[j + 1], size) + QPointF(0, r);
    QPainterPath path(from);
    path.cubicTo(QPointF(from.x(), sag), QPointF(to.x(), sag), to);
    return path;
}

} // namespace

// Works on the same path that cables() strokes, so the bead sits on the drawn line. `along` runs
// from 0 at the plate just hit to 1 at the next in order.
QPointF ChallengeTargetsPainter::beadPoint(const ChallengeModel &model, QSizeF size, std::size_t cable, double along)
{
    // pointAtPercent() alone goes by the curve's parameter, which runs fast over the steep ends of a sagging cable
    // and slowly through its bottom; percentAtLength() turns the share of the length into that parameter.
    const QPainterPath path = cablePath(model, size, cable);
    return path.pointAtPercent(path.percentAtLength(along * path.length()));
}

ChallengeTargetsPainter::ChallengeTargetsPainter(const ChallengeModel &model) : m_model(model) {}

// Lends the sport scenes' steel drawing to the challenges. Both objects are made at the first
// call, the model first because the painter is built on it, and all challenge painters share them.
SportTargetsPainter &ChallengeTargetsPainter::materials()
{
    // Kept for the whole process and never destroyed: the painters may draw until the last window closes.
    static SportModel *const source = new SportModel(SportKind::texas);
    static SportTargetsPainter *const painter = new SportTargetsPainter(*source);
    return *painter;
}

void ChallengeTargetsPainter::beam(QPainter &painter, QPointF from, QPointF to, double width)
{
    SportTargetsPainter::beam(painter, from, to, width);
}

void ChallengeTargetsPainter::label(QPainter &painter, const QString &text, QPointF at, double size, QColor color)
{
    SportTargetsPainter::text(painter, text, at, size, color);
}

// Folding and falling plates are timed by clock(), not by the run's elapsed time, so the answer is
// no while any hit is younger than the longer of the two movements. A hit at 10.0 still gives no
// at 10.3, being less than 0.55 s old. Targets without a hit time do not count.
bool ChallengeTargetsPainter::followsRunTimeOnly() const
{
    const double settle = std::max(foldSeconds, ChallengeModel::plateFall);
    return std::ranges::none_of(m_model.hitTimes(), [this, settle](const std::optional<double> &hit) {
        return hit && m_model.clock() - *hit < settle;
    });
}

void ChallengeTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    // The two calls on m_plates must enclose the drawing, because plate() draws through it in
    // between; an empty size returns before either.
    m_plates.beginPaint();
    paintKind(painter, size);
    m_plates.dropUnused();
}

void ChallengeTargetsPainter::plate(QPainter &painter, const QPainterPath &path, bool dark, bool gold)
{
    m_plates.plate(painter, materials(), path, dark, gold);
}

void ChallengeTargetsPainter::paintKind(QPainter &painter, QSizeF size)
{
    switch (m_model.kind()) {
    case ChallengeKind::field: {
        const int station = m_model.station();
        if (!m_model.travelling()) {
            field(painter, size, station);
            return;
        }
        // The stations change over without being visible together: the old one has faded out at b
        // = 0.5, where the new one starts to appear. For a width of 1000 and b = 0.25 the old one
        // is 125 to the left at half opacity and the new one, 375 to the right, is still
        // invisible; at b = 0.75 the new one is 125 to the right at half opacity.
        const double b = smoothstep(m_model.travelProgress());
        field(painter, size, station, -0.5 * size.width() * b, std::clamp(1 - 2 * b, 0.0, 1.0));
        field(painter, size, station + 1, 0.5 * size.width() * (1 - b), std::clamp(2 * (b - 0.5), 0.0, 1.0));
        return;
    }
    case ChallengeKind::cascade:
        paintCascade(painter, size);
        return;
    case ChallengeKind::memory:
        paintMemory(painter, size);
        return;
    }
}

void ChallengeTargetsPainter::field(QPainter &painter, QSizeF size, int station, double dx, double opacity)
{
    // Leaves out the invisible station of a transition and a next station past the last. The range
    // check also protects the array index in drawStation().
    if (!(opacity > 0) || station < 0 || station > 2)
        return;
    // The model's present station uses m_outgoing even at rest, and the one being travelled to
    // uses m_incoming, so the two do not share a layer within one paint. The layer gets
    // stationArea() as its bounds, which therefore has to enclose whatever drawStation() draws.
    OpacityLayerPainter &layer = station == m_model.station() ? m_outgoing : m_incoming;
    layer.paint(
        painter, size, opacity, QPointF(dx, 0),
        [this, size, station](QPainter &canvas) { drawStation(canvas, size, station); },
        QRectF(stationArea(size, station).boundingRect()));
}

// Has to follow paint() case by case: an area left out here is one the drawing may still touch. An
// empty size gives an empty region, as paint() draws nothing then.
std::optional<QRegion> ChallengeTargetsPainter::paintedArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    QRegion area;
    switch (m_model.kind()) {
    case ChallengeKind::field: {
        const int station = m_model.station();
        if (!m_model.travelling()) {
            area = stationArea(size, station);
            break;
        }
        // The stations slide as whole layers; a shift by a fraction of a pixel lands on either whole pixel.
        const auto shifted = [](const QRegion &region, double dx) {
            // For dx = -125.4 this joins the region moved by -126 and by -125. A whole dx gets one
            // spare column on the right.
            const int whole = int(std::floor(dx));
            return region.translated(whole, 0) | region.translated(whole + 1, 0);
        };
        const double b = smoothstep(m_model.travelProgress());
        // These tests are the opacities of paintKind() before clamping, so a station that field()
        // skips adds no area.
        if (1 - 2 * b > 0 && station <= 2)
            area |= shifted(stationArea(size, station), -0.5 * size.width() * b);
        if (2 * (b - 0.5) > 0 && station + 1 <= 2)
            area |= shifted(stationArea(size, station + 1), 0.5 * size.width() * (1 - b));
        break;
    }
    case ChallengeKind::cascade:
        area = cascadeArea(size);
        break;
    case ChallengeKind::memory:
        area = memoryArea(size);
        break;
    }
    // Shapes and their margins may reach past the edge; what lies outside the scene is cut off.
    return area & QRect(QPoint(0, 0), size.toSize());
}

QRegion ChallengeTargetsPainter::stationArea(QSizeF size, int station) const
{
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double r = m_model.radius(size);
    const double foot = 0.76 * h;
    // Starts from the parts that stand still, and the loop adds the targets, so the kept stand
    // picture and this area share one source.
    QRegion area = stationStandArea(size, station);
    for (int i = 0; i < 3; ++i) {
        // The moving plates swing up to 0.06 w either side of where they stand when the station starts.
        const double x = w * (0.27 + 0.23 * i);
        const double swing = station == 2 ? 0.06 * w : 0;
        // The middle target stands higher than its neighbours; drawStation() uses the same two
        // heights.
        const double y = i == 1 ? 0.485 * h : 0.555 * h;
        if (station == 2) {
            area |= covering(QRectF(QPointF(x - swing - 7 * a, 0.74 * h - 7 * a),
                                    QPointF(x + swing + 7 * a, 0.74 * h + 7 * a)));
            area |= beamArea(QPointF(x - swing, foot), QPointF(x + swing, y), 7 * a);
            area |= footArea(QPointF(x - swing, foot), 28 * a) | footArea(QPointF(x + swing, foot), 28 * a);
            area |= labelArea(QPointF(x - swing, foot + 10 * a), 11 * a, 1)
                | labelArea(QPointF(x + swing, foot + 10 * a), 11 * a, 1);
        }
        if (station == 1) {
            // The same sheet size as in drawStation(): 2.2 r wide and 570/450 of that high, so r =
            // 45 gives 99 by 125.4.
            const QSizeF sheet(2.2 * r, 2.2 * r * 570.0 / 450.0);
            area |= covering(QRectF(QPointF(x, y) - QPointF(sheet.width() / 2, sheet.height() / 2), sheet));
            // The tick's place is counted before there is a hit, so the area stays the same when
            // one lands. Two characters leave room for a wide glyph.
            area |= labelArea(QPointF(x, y + 1.9 * r), 18 * a, 2);
        } else {
            area |= steelArea(QRectF(QPointF(x - swing - r, y - r), QPointF(x + swing + r, y + r)));
        }
    }
    return area;
}

// Covers just what drawStation() puts into the station's kept picture, for which it is the bounds.
// It needs no model, since neither radius nor hits change these parts.
QRegion ChallengeTargetsPainter::stationStandArea(QSizeF size, int station)
{
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double foot = 0.76 * h;
    QRegion area;
    for (int i = 0; i < 3; ++i) {
        const double x = w * (0.27 + 0.23 * i);
        if (station == 2) {
            // A rail reaches 0.08 w to both sides of its plate's middle, 0.19 to 0.35 around 0.27
            // for the first, and so extends past the swing of 0.06 w.
            area |= beamArea(QPointF(w * (0.19 + 0.23 * i), 0.74 * h), QPointF(w * (0.35 + 0.23 * i), 0.74 * h), 9 * a);
            continue;
        }
        // Station 1 draws thinner posts, 5 a instead of 7 a; the wider value covers both.
        area |= beamArea(QPointF(x, foot), QPointF(x, i == 1 ? 0.485 * h : 0.555 * h), 7 * a);
        area |= footArea(QPointF(x, foot), 28 * a);
        area |= labelArea(QPointF(x, foot + 10 * a), 11 * a, 1);
    }
    return area;
}

// The counterpart of the kept rail picture in paintCascade(), with the same beams, feet, pivots
// and numbers. It depends on the plate radius, because the posts end at the pivots, one radius
// below the plate centres.
QRegion ChallengeTargetsPainter::cascadeRailArea(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double r = m_model.radius(size);
    const double rail = 0.74 * h;
    QRegion area = beamArea(QPointF(0.105 * w, rail), QPointF(0.9 * w, rail), 12 * a);
    for (int i = 0; i < ChallengeModel::plates; ++i) {
        const QPointF c = m_model.center(i, size);
        const QPointF pivot = c + QPointF(0, r);
        area |= beamArea(QPointF(c.x(), rail), pivot, 7 * a);
        area |= beamArea(QPointF(c.x(), rail), QPointF(c.x(), rail + 20 * a), 6 * a);
        area |= footArea(QPointF(c.x(), rail + 20 * a), 25 * a);
        area |= covering(QRectF(pivot - QPointF(7 * a, 7 * a), QSizeF(14 * a, 14 * a)));
        area |= labelArea(QPointF(c.x(), rail + 27 * a), 13 * a, 1);
    }
    return area;
}

QRegion ChallengeTargetsPainter::cascadeArea(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double r = m_model.radius(size);
    const double rail = 0.74 * h;
    QRegion area = cascadeRailArea(size);
    // Start values the wrong way round, so the first plate sets both limits.
    double left = w;
    double right = 0;
    for (int i = 0; i < ChallengeModel::plates; ++i) {
        const QPointF c = m_model.center(i, size);
        const QPointF pivot = c + QPointF(0, r);
        left = std::min(left, pivot.x());
        right = std::max(right, pivot.x());
        // The plate raised up to its full height above its pivot, and its lamp.
        area |= steelArea(QRectF(QPointF(pivot.x() - r, pivot.y() - 2 * r), QPointF(pivot.x() + r, pivot.y())));
        // The lamp has radius 4 a and its centre 12 a above the rail, hence 16 a to 8 a above it.
        area |= covering(QRectF(QPointF(c.x() - 4 * a, rail - 16 * a), QSizeF(8 * a, 8 * a)));
    }
    // The cables between the pivots sag to 0.79 h; their curves stay within their control points, and the bead
    // runs along them.
    const double top = std::min(m_model.center(0, size).y(), m_model.center(1, size).y()) + r;
    // The margin of 3 a is the bead's radius, which is more than half the cable's width of 1.5 a.
    area |= covering(QRectF(QPointF(left, top), QPointF(right, 0.79 * h)).adjusted(-3 * a, -3 * a, 3 * a, 3 * a));
    return area;
}

// Depends on the size alone, not on the panels' radius, which is why the kept frame picture needs
// no radius check as the cascade's rail does.
QRegion ChallengeTargetsPainter::memoryFrameArea(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double ground = 0.79 * h;
    QRegion area;
    // On both sides a post with its foot and a slanting brace, from 22 a left of the post on the
    // ground to 54 a up the post.
    for (const double x : {0.19 * w, 0.81 * w}) {
        area |= beamArea(QPointF(x, ground), QPointF(x, 0.365 * h), 9 * a);
        area |= footArea(QPointF(x, ground), 36 * a);
        area |= beamArea(QPointF(x - 22 * a, ground), QPointF(x, ground - 54 * a), 5 * a);
    }
    for (const double y : {0.46 * h, 0.67 * h})
        area |= beamArea(QPointF(0.19 * w, y), QPointF(0.81 * w, y), 12 * a);
    return area;
}

QRegion ChallengeTargetsPainter::memoryArea(QSizeF size) const
{
    const double r = m_model.radius(size);
    QRegion area = memoryFrameArea(size);
    for (int i = 0; i < ChallengeModel::plates; ++i) {
        // The panel, and the lit panel's glow (1.17 r and three sigmas of 0.25 r), which reaches furthest.
        const QPointF c = m_model.center(i, size);
        // Counted for each panel, lit or not, so the area does not change as the light moves on.
        // With r = 40 the panel reaches 54 and the glow 77.8, so the glow decides.
        const double reach = std::max(1.35 * r, 1.92 * r + 1);
        area |= covering(QRectF(c - QPointF(reach, reach), c + QPointF(reach, reach)));
    }
    return area;
}

// The sheet is drawn once into an image and then copied. One image is enough for the three
// targets, as they have the same size; it is made anew when that size or the device's pixel ratio
// changes.
void ChallengeTargetsPainter::paper(QPainter &painter, const QRectF &rect)
{
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    if (m_paperSize != rect.size() || m_paper.isNull() || !qFuzzyCompare(m_paper.devicePixelRatioF(), ratio)) {
        // Rounded up so that no edge is lost: 99 by 125.4 at a ratio of 1.5 becomes 149 by 189
        // pixels.
        const QSize pixels(static_cast<int>(std::ceil(rect.width() * ratio)),
                           static_cast<int>(std::ceil(rect.height() * ratio)));
        m_paper = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so the sheet is drawn in logical units and still fills the
        // finer pixels.
        m_paper.setDevicePixelRatio(ratio);
        m_paper.fill(Qt::transparent);
        QPainter sheet(&m_paper);
        sheet.setRenderHint(QPainter::Antialiasing);
        PaperTargetPainter(PaperTargetStyle::ipsc, 8).paint(sheet, rect.size());
        sheet.end();
        m_paperSize = rect.size();
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect.topLeft(), m_paper);
    painter.restore();
}

// The blur is costly, so the glow is kept as an image for its radius and pixel ratio and then just
// placed. The image spans 1.17 radii plus three sigmas from the centre: a radius of 40 gives sigma
// 10 and a half side of 76.8, so 154 pixels at ratio 1.
void ChallengeTargetsPainter::glow(QPainter &painter, QPointF centre, double radius)
{
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const double sigma = 0.25 * radius;
    const double half = 1.17 * radius + 3 * sigma;
    if (m_glowRadius != radius || m_glow.isNull() || !qFuzzyCompare(m_glow.devicePixelRatioF(), ratio)) {
        const int pixels = static_cast<int>(std::ceil(2 * half * ratio));
        m_glow = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        m_glow.setDevicePixelRatio(ratio);
        m_glow.fill(Qt::transparent);
        QPainter stamp(&m_glow);
        stamp.setRenderHint(QPainter::Antialiasing);
        drawBlurredShape(stamp, circle(QPointF(half, half), 1.17 * radius), QPointF(), sigma,
                         QColor::fromRgba(glowColour));
        stamp.end();
        m_glowRadius = radius;
    }
    painter.drawImage(centre - QPointF(half, half), m_glow);
}

// Draws a station at its resting place; field() supplies shift and opacity through the layer. It
// serves both the present station and the one being travelled to, and the order is stands,
// targets, marks.
void ChallengeTargetsPainter::drawStation(QPainter &painter, QSizeF size, int station)
{
    SportTargetsPainter &steel = materials();
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double r = m_model.radius(size);
    const bool current = station == m_model.station();
    const double foot = 0.76 * h;
    // What stands still is kept as one picture per station and size: the first two stations' posts, feet and
    // numbers, the last one's rails. Each target lies over its own stand alone, drawn after it as before.
    const auto stand = [&](QPainter &p, int i, QPointF at) {
        // The post starts at the ground right below the target, so for a moving plate the whole
        // stand moves with it.
        const QPointF ground(at.x(), foot);
        beam(p, ground, at, station == 1 ? 5 * a : 7 * a);
        steel.foot(p, ground, 28 * a);
    };
    const auto placeOf = [&](int i) {
        // The station being travelled to stands where it will be when it starts.
        if (current)
            return m_model.center(3 * station + i, size);
        // The last station's plates begin off their middles by 0.06 w times the sine of their
        // index: for w = 1000 they start at about 270, 550 and 785.
        return QPointF(w * (0.27 + 0.23 * i) + (station == 2 ? 0.06 * w * std::sin(i) : 0.0),
                       i == 1 ? 0.485 * h : 0.555 * h);
    };
    const auto number = [&](QPainter &p, int i, QPointF at) {
        label(p, QString::number(i + 1), QPointF(at.x(), foot + 10 * a), 11 * a);
    };
    // A picture made while the station was arriving may be used again once it is the present one.
    // For the first two stations both branches of placeOf() must therefore give the same places,
    // or posts and targets would part.
    m_stationStands[static_cast<std::size_t>(station)].paint(
        painter, size, QRectF(stationStandArea(size, station).boundingRect()), [&](QPainter &p) {
            for (int i = 0; i < 3; ++i) {
                if (station == 2) {
                    beam(p, QPointF(w * (0.19 + 0.23 * i), 0.74 * h), QPointF(w * (0.35 + 0.23 * i), 0.74 * h),
                         9 * a);
                } else {
                    stand(p, i, placeOf(i));
                    number(p, i, placeOf(i));
                }
            }
        });
    for (int i = 0; i < 3; ++i) {
        // Hit times run through all stations in one row, three to a station: the last target of
        // station 1 has index 5.
        const int k = 3 * station + i;
        const QPointF at = placeOf(i);
        if (station == 2) {
            // Pivot and post move with the plate, so they are drawn at every paint and before the
            // plate, which covers the upper end of the post.
            disc(painter, QPointF(at.x(), 0.74 * h), 7 * a, QColor::fromRgba(pivotColour));
            stand(painter, i, at);
        }

        const std::optional<double> hit = m_model.hitTimes()[static_cast<std::size_t>(k)];
        if (station == 1) {
            const QSizeF sheet(2.2 * r, 2.2 * r * 570.0 / 450.0);
            paper(painter, QRectF(at - QPointF(sheet.width() / 2, sheet.height() / 2), sheet));
            if (hit) {
                // The mark sits at the middle of the sheet and not where the shot landed, since
                // just the time of the hit is read here.
                disc(painter, at, 4 * a, QColor::fromRgba(darkMark));
                label(painter, QStringLiteral("✓"), at + QPointF(0, 1.9 * r), 18 * a, QColor::fromRgba(tickGreen));
            }
        } else {
            double fraction = 1;
            if (hit) {
                // The plate folds down about its bottom point over 0.55 s and lies at a tenth of its height.
                const double folded = std::clamp((m_model.clock() - *hit) / foldSeconds, 0.0, 1.0);
                // The cosine starts slowly and speeds up like a falling plate. Half way, 0.275 s
                // after the hit, the plate has about 0.71 of its height; at the end the cosine is
                // 0 and the floor of 0.1 keeps a thin plate to see.
                fraction = std::max(0.1, std::cos(folded * std::numbers::pi / 2));
            }
            plate(painter, raisedPlate(at + QPointF(0, r), r, fraction));
        }
        // This number follows its moving foot, so it cannot be part of the kept picture.
        if (station == 2)
            number(painter, i, at);
    }
}

// Draws from back to front: the kept rail, the plates with their lamps, the cables up to the
// running one, the bead, then the remaining cables. Plate falls are timed by clock(), raising and
// the bead by the run's elapsed time.
void ChallengeTargetsPainter::paintCascade(QPainter &painter, QSizeF size)
{
    SportTargetsPainter &steel = materials();
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double r = m_model.radius(size);
    const double rail = 0.74 * h;
    const double t = m_model.elapsed();
    const int down = m_model.cleared();
    const auto &hits = m_model.hitTimes();
    const auto &order = m_model.order();

    // The rail with the plates' posts, feet, pivots and numbers stands still: kept as one picture per size and
    // plate radius. Each plate and lamp lies over its own post alone, drawn after it as before.
    if (r != m_railRadius) {
        // The picture is given the size but not the radius, so a new radius has to discard it
        // here; otherwise the old posts would end away from the new pivots.
        m_rail = StaticLayerPicture();
        m_railRadius = r;
    }
    m_rail.paint(painter, size, QRectF(cascadeRailArea(size).boundingRect()), [&](QPainter &p) {
        beam(p, QPointF(0.105 * w, rail), QPointF(0.9 * w, rail), 12 * a);
        for (int i = 0; i < ChallengeModel::plates; ++i) {
            const QPointF c = m_model.center(i, size);
            const QPointF pivot = c + QPointF(0, r);
            beam(p, QPointF(c.x(), rail), pivot, 7 * a);
            const QPointF ground(c.x(), rail + 20 * a);
            beam(p, QPointF(c.x(), rail), ground, 6 * a);
            steel.foot(p, ground, 25 * a);
            disc(p, pivot, 7 * a, QColor::fromRgba(pivotColour));
            label(p, QString::number(i + 1), QPointF(c.x(), rail + 27 * a), 13 * a);
        }
    });
    for (int i = 0; i < ChallengeModel::plates; ++i) {
        const QPointF c = m_model.center(i, size);
        const QPointF pivot = c + QPointF(0, r);
        const std::optional<double> hit = hits[static_cast<std::size_t>(i)];
        // With all plates cleared `down` equals the plate count, and the first test then keeps
        // order[down] from reading past the end. The next plate in order becomes active once its
        // raise time has come.
        const bool active = down < ChallengeModel::plates && i == order[static_cast<std::size_t>(down)]
            && t >= m_model.nextRaiseAt();
        // A plate lying flat keeps 0.08 of its height. A hit is tested before the active state, so
        // a struck plate falls evenly, at half height after half of plateFall, until it meets that
        // floor.
        double fraction = 0.08;
        if (hit)
            fraction = std::max(0.08, 1 - (m_model.clock() - *hit) / ChallengeModel::plateFall);
        else if (active)
            fraction = std::max(0.08, m_model.opening());
        plate(painter, raisedPlate(pivot, r, fraction), false, active);

        // The active state comes first, then hit; the last colour is for a plate that still waits.
        const QRgb lamp = active ? 0xFFD6E898 : hit ? 0xFF658579 : 0xFF784C37;
        disc(painter, QPointF(c.x(), rail - 12 * a), 4 * a, QColor::fromRgba(lamp));
    }

    // Six plates have five cables between them. The test comes before the subtraction because the
    // size is unsigned, and 0 - 1 would wrap to a huge count.
    const std::size_t count = order.size() < 2 ? 0 : order.size() - 1;
    // The cable running now, down - 1, carries the bead over it and under the cables after it.
    const std::size_t running = down >= 1 && std::size_t(down) <= count ? std::size_t(down) - 1 : count;
    // `running` equals the cable count when no cable runs, and the first test then keeps it from
    // being used as an index. After three hits cable 2 runs and the split is 3: cables 0 to 2 lie
    // under the bead, 3 and 4 over it. After the sixth hit there is no further cable and no bead.
    const bool bead = running < count && hits[static_cast<std::size_t>(order[running])].has_value();
    const std::size_t split = bead ? running + 1 : count;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    cables(painter, size, 0, split);
    if (bead) {
        // The bead reaches the next plate exactly when that plate starts to rise.
        const double hitRunTime = *hits[static_cast<std::size_t>(order[running])] - m_model.runStart() - m_model.leadIn();
        // The hit was noted on the clock; less the run's start and lead-in it is on the same scale
        // as `t`. The journey lasts the plate's fall plus the release delay, and clamping holds
        // the bead at the end of the cable afterwards.
        const double along = std::clamp((t - hitRunTime) / (m_model.settings().release + ChallengeModel::plateFall),
                                        0.0, 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(beadColour));
        painter.drawEllipse(beadPoint(m_model, size, running, along), 3 * a, 3 * a);
    }
    cables(painter, size, split, count);
    painter.restore();
}

// Draws the cables from `first` up to but not including `last`; an empty range draws nothing,
// which is what the second call gets when there is no bead.
void ChallengeTargetsPainter::cables(QPainter &painter, QSizeF size, std::size_t first, std::size_t last)
{
    if (first >= last)
        return;
    const double r = m_model.radius(size);
    // Two slots, because a paint with a bead may draw two groups: the one starting at cable 0 and
    // the one after the bead. With a single slot they would displace each other at every paint.
    Cables &kept = m_cables[first == 0 ? 0 : 1];
    // The curves follow from order, radius and size. The first two and the range are compared
    // here, while the size goes to the picture's own paint().
    if (kept.order != m_model.order() || kept.radius != r || kept.first != first || kept.last != last) {
        kept = Cables{StaticLayerPicture(), m_model.order(), r, first, last};
    }
    const double a = std::min(size.width(), size.height()) / 900;
    const double reach = 1.5 * a / 2 + 2; // the round caps and an antialiased pixel
    QRectF bounds;
    // The control points' rectangle encloses the curves and needs no search for their extremes; it
    // is somewhat too tall, as the cables do not reach their control points.
    for (std::size_t j = first; j < last; ++j)
        bounds |= cablePath(m_model, size, j).controlPointRect();
    kept.picture.paint(painter, size, bounds.adjusted(-reach, -reach, reach, reach), [&](QPainter &p) {
        QPen cable(QColor::fromRgba(cableColour), 1.5 * a);
        cable.setCapStyle(Qt::RoundCap);
        p.setPen(cable);
        p.setBrush(Qt::NoBrush);
        for (std::size_t j = first; j < last; ++j)
            p.drawPath(cablePath(m_model, size, j));
    });
}

// Puts the kept frame at the back, then goes through the panels one by one: panel with bolts and
// ring, plate, light and number.
void ChallengeTargetsPainter::paintMemory(QPainter &painter, QSizeF size)
{
    SportTargetsPainter &steel = materials();
    const double w = size.width();
    const double h = size.height();
    const double a = std::min(w, h) / 900;
    const double r = m_model.radius(size);
    const double ground = 0.79 * h;

    // The frame stands still under the panels: kept as one picture per size.
    m_memoryFrame.paint(painter, size, QRectF(memoryFrameArea(size).boundingRect()), [&](QPainter &p) {
        for (const double x : {0.19 * w, 0.81 * w}) {
            beam(p, QPointF(x, ground), QPointF(x, 0.365 * h), 9 * a);
            steel.foot(p, QPointF(x, ground), 36 * a);
            beam(p, QPointF(x - 22 * a, ground), QPointF(x, ground - 54 * a), 5 * a);
        }
        for (const double y : {0.46 * h, 0.67 * h})
            beam(p, QPointF(0.19 * w, y), QPointF(0.81 * w, y), 12 * a);
    });

    const std::optional<int> lit = m_model.highlighted();
    for (int i = 0; i < ChallengeModel::plates; ++i) {
        const QPointF c = m_model.center(i, size);
        // An empty optional equals no index, so no panel is on while nothing is highlighted.
        const bool on = lit == i;
        const bool done = m_model.hitTimes()[static_cast<std::size_t>(i)].has_value();

        // The panel, its bolts and its ring: copied from a kept picture while the panel is not lit, the lit one's
        // glow lying between the panel and the ring.
        const auto panel = [&](QPainter &p, bool lit) {
            // Within this lambda `lit` is the parameter and hides the optional of the same name
            // outside.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(panelColour));
            p.drawRoundedRect(QRectF(c - QPointF(1.35 * r, 1.35 * r), QSizeF(2.7 * r, 2.7 * r)), 8 * a, 8 * a);
            p.restore();
            for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
                disc(p, c + corner * 1.15 * r, 2 * a, QColor::fromRgba(boltColour));
            if (lit)
                glow(p, c, r);

            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            // Being lit takes precedence over having been hit, so a lit panel shows the bright
            // ring either way.
            p.setPen(QPen(QColor::fromRgba(lit ? 0xFF7CFFF0 : done ? 0xFF589773 : 0xFF486269), 4 * a));
            p.drawEllipse(c, 1.12 * r, 1.12 * r);
            p.restore();
        };
        if (on) {
            // Drawn directly, leaving the kept picture alone: it still fits when the light goes
            // out, unless hit state or radius has changed meanwhile.
            panel(painter, true);
        } else {
            MemoryPanel &kept = m_memoryPanels[static_cast<std::size_t>(i)];
            // Hit state sets the ring's colour and the radius sets all the measures, so a change
            // in either discards the picture.
            if (kept.done != done || kept.radius != r)
                kept = MemoryPanel{StaticLayerPicture(), done, r};
            const double reach = 1.35 * r + 2 * a + 2; // the ring's stroke and an antialiased pixel
            kept.picture.paint(painter, size, QRectF(c - QPointF(reach, reach), c + QPointF(reach, reach)),
                               [&](QPainter &p) { panel(p, false); });
        }

        plate(painter, circle(c, r), done);
        // The alpha of 0x80 is about one half, so the plate stays visible under the light. The
        // number comes after it and is not tinted.
        if (on)
            disc(painter, c, r, QColor::fromRgba(0x806DF3E0));
        label(painter, QString::number(i + 1), c - QPointF(0, 8 * a), 17 * a,
              QColor::fromRgba(done ? lightGreen : darkNumber));
    }
}

} // namespace velkor
