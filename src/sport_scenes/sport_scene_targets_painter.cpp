/*
 * Draws the steel sport scenes from the model's current state: first the scenery of the model's
 * kind, then the targets, the pendulum's covers and the dust, each layer over the one before.
 * Lengths scale with u, one 900th of the scene's smaller side, and with r, the model's target
 * radius. paintedArea() walks the same geometry as paint() without drawing, so the two must be
 * changed together. Falls are timed against the model's clock(), the rival's folding against its
 * elapsed(). Parts that stand still are kept as pictures between paints, while moving parts are
 * drawn over them each time.
 */
#include "sport_scenes/sport_scene_targets_painter.h"

#include "platform/image_blur.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/steel_areas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

// QColor::fromRgba keeps the alpha byte, so a colour here needs 0xFF on top to be opaque.
constexpr QRgb boltColour = 0xFFB7BEB1;
constexpr QRgb pivotColour = 0xFFCFB56F;
constexpr QRgb cableColour = 0xFF605C48;
constexpr QRgb housingColour = 0xFF4A554E;
constexpr QRgb lampOn = 0xFF8BD3AB;
constexpr QRgb lampOff = 0xFF844E35;
constexpr QRgb closedColour = 0xFF333C38;
constexpr QRgb playerLabelColour = 0xFFB1EDD9;
constexpr QRgb rivalLabelColour = 0xFFEAB69C;
constexpr QRgb coverBoltColour = 0xFFB3AA8C;
constexpr QRgb dustColour = 0xFFAE9872;
// In logical pixels and not scaled by u: the dust's edge is equally soft in a small and a large
// scene. dustStamp multiplies it by the device pixel ratio.
constexpr double dustSigma = 7;
// A plate knocked off flies, turns and flattens this long after its fall; a popper's fold and the dust end sooner.
constexpr double flightSeconds = 1.5;
// One fall runs through many oval sizes. At u = 1 and a ratio of 1 the oval grows from 40 x 8 to
// 82 x 14, which is at most 1 + 42 + 6 = 49 sizes, so a whole fall fits under this cap.
constexpr int maxDustStamps = 96;

QPainterPath disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Leaves the painter without a pen and with this colour as its brush, so code that draws
// afterwards has to set its own.
void fillDisc(QPainter &painter, QPointF centre, double radius, QRgb colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawEllipse(centre, radius, radius);
}

// `path` squashed vertically by `factor` about the horizontal line at `y`.
QPainterPath foldedAbout(const QPainterPath &path, double y, double factor)
{
    // QTransform applies the last call first: the line moves to 0, the path is scaled, the line
    // moves back. With y = 100 and a factor of 0.5, a point at 80 goes to -20, -10 and then 90,
    // while points at 100 stay.
    return QTransform().translate(0, y).scale(1, factor).translate(0, -y).map(path);
}

// Bounds the loops that index fallTimes(), which must hold at least this many entries. The
// pendulum's 6 are three pairs, the mechanical scene's 6 are two rows of three.
int targetCount(const SportModel &model)
{
    return model.kind() == SportKind::texas ? 5 : 6;
}

// A plate of SportTargetsPainter::steel within `bounds`, its shadow offset by (2, 3).
QRect plateArea(const QRectF &bounds)
{
    // Two pixels to spare on each side, plus the shadow: 2 + 2 on the right and 2 + 3 below.
    return covering(bounds.adjusted(-2, -2, 4, 5));
}

QRect plateArea(const QPainterPath &outline)
{
    return plateArea(outline.boundingRect());
}

} // namespace

SportSceneTargetsPainter::SportSceneTargetsPainter(const SportModel &model)
    : m_model(model), m_steel(model)
{
}

SportSceneTargetsPainter::SportSceneTargetsPainter(const SportModel &model, bool english)
    : m_model(model), m_steel(model, english)
{
}

void SportSceneTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    // Returning here leaves the plate cache untouched, since neither beginPaint nor dropUnused has
    // run.
    if (size.isEmpty())
        return;
    // beginPaint and dropUnused bracket one paint. Each plate drawn through plate() has to come
    // between them.
    m_plates.beginPaint();
    // The smaller side decides: 1600 x 900 gives u = 1, 800 x 600 gives u = 0.667.
    const double u = std::min(size.width(), size.height()) / 900;
    const double r = m_model.radius(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_model.kind()) {
    case SportKind::texas:
        paintTexasStand(painter, size, u);
        break;
    case SportKind::pendulum:
        paintPendulumFrames(painter, size, u, r);
        break;
    case SportKind::mechanical:
        paintMechanicalMounts(painter, size, u, r);
        break;
    case SportKind::duel:
        paintDuelLanes(painter, size, u, r);
        break;
    case SportKind::sporting:
        break;
    }
    // The order is the depth. Targets cover the ends of the beams that carry them, covers hide the
    // plates behind them, and the dust lies over everything.
    paintTargets(painter, size, u, r);
    if (m_model.kind() == SportKind::pendulum)
        paintCovers(painter, size, u);
    paintDust(painter, size, u);
    painter.restore();
    m_plates.dropUnused();
}

// Collects the boxes of what paint() draws for the model's state at this moment, so it has to be
// asked again once the model moves. An empty size gives an empty region, matching paint(), which
// then draws nothing. A part moved or enlarged in a paint method must be moved here too, or it
// reaches outside the reported area.
std::optional<QRegion> SportSceneTargetsPainter::paintedArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    const double u = std::min(size.width(), size.height()) / 900;
    const double r = m_model.radius(size);
    const double w = size.width();
    const double h = size.height();
    const auto textArea = [](const QString &text, QPointF point, double textSize) {
        return covering(SportTargetsPainter::textArea(text, point, textSize));
    };
    QRegion area;
    switch (m_model.kind()) {
    case SportKind::texas: {
        const QPointF hub = m_model.hub(size);
        const QPointF ground(hub.x(), groundLine * size.height());
        area |= footArea(ground, 55 * u);
        area |= beamArea(ground - QPointF(40 * u, 0), hub, 11 * u);
        area |= beamArea(ground + QPointF(40 * u, 0), hub, 11 * u);
        for (int i = 0; i < 5; ++i)
            area |= beamArea(hub, m_model.center(i, size), 13 * u);
        // The five bolts reach 14 u + 2 u = 16 u from the hub, inside this disc of 22 u, so they
        // add no area of their own.
        area |= plateArea(disc(hub, 22 * u));
        break;
    }
    case SportKind::pendulum:
        for (int k = 0; k < 3; ++k) {
            const double x = (0.28 + 0.22 * k) * w;
            // The frame: two legs and the bar across their tops; the space between them stays untouched.
            for (const double side : {-1.0, 1.0})
                area |= beamArea(QPointF(x + side * 0.085 * w, 0.75 * h), QPointF(x + side * 0.085 * w, 0.33 * h),
                                 8 * u);
            area |= beamArea(QPointF(x - 0.085 * w, 0.33 * h), QPointF(x + 0.085 * w, 0.33 * h), 9 * u);
            const QPointF pivot(x, 0.35 * h);
            // Pair k owns two targets: the popper is 2k and the plate on the rod is 2k + 1, so the
            // middle pair has targets 2 and 3. The parity tests on a target's index elsewhere rest
            // on this.
            area |= beamArea(pivot, m_model.center(2 * k + 1, size), 5 * u);
            area |= covering(QRectF(pivot - QPointF(7 * u, 7 * u), QSizeF(14 * u, 14 * u)));
            const QPointF popper = m_model.center(2 * k, size);
            area |= footArea(popper + QPointF(0, 1.35 * r), r);
            // The cable's curve stays within its control points; then it runs straight up to the pivot.
            area |= beamArea(popper + QPointF(0, r), QPointF(x, 0.76 * h), 1.2 * u);
            area |= beamArea(QPointF(x, 0.73 * h), pivot, 1.2 * u);
            const QRectF cover = m_model.cover(k, size);
            // The area of a beam is a box round its two ends, so the diagonal covers the whole
            // cover, with the width of its slats as the margin.
            area |= beamArea(cover.topLeft(), cover.bottomRight(), 2 * u);
            area |= textArea(m_steel.coverLabel(), QPointF(cover.center().x(), cover.bottom() + 7 * u), 8 * u);
        }
        break;
    case SportKind::mechanical:
        for (int i = 0; i < 6; ++i) {
            // Column i % 3, row i / 3: target 4 stands in column 1 of row 1, at x = 0.49 w with
            // its rail at 0.67 h + 1.8 r. columnX and railY in paintMechanicalMounts use the same
            // formulas and must stay equal to these.
            const double x = (0.24 + 0.25 * (i % 3)) * w;
            const double rail = (0.46 + 0.21 * (i / 3)) * h + 1.8 * r;
            const QPointF centre = m_model.center(i, size);
            // The rail, the lamp's housing on it, the legs with their feet and the rod up to the target.
            area |= beamArea(QPointF(x - 0.09 * w - 12.5 * u, rail - 11.5 * u),
                             QPointF(x + 0.095 * w, rail + 25 * u), 9 * u);
            area |= footArea(QPointF(x - 0.085 * w, rail + 25 * u), 15 * u);
            area |= footArea(QPointF(x + 0.085 * w, rail + 25 * u), 15 * u);
            area |= beamArea(QPointF(centre.x(), rail), centre, 6 * u);
            area |= textArea(QString::number(i + 1), QPointF(x, rail + 8 * u), 10 * u);
        }
        break;
    case SportKind::duel: {
        area |= textArea(m_steel.playerLaneLabel(), QPointF(0.245 * w, 0.33 * h), 14 * u);
        area |= textArea(m_steel.rivalLaneLabel(), QPointF(0.725 * w, 0.33 * h), 14 * u);
        for (const bool rival : {false, true}) {
            for (int j = 0; j < 6; ++j) {
                const QPointF c = m_model.duelCenter(j, size, rival);
                const QPointF base = c + QPointF(0, 2.2 * r);
                area |= beamArea(base, c, 5 * u);
                area |= footArea(base, 0.8 * r);
                // A folding plate folds within its standing outline.
                if (rival)
                    area |= plateArea(m_model.targetPath(j, size, true));
            }
        }
        // The width of the text depends on its digits, so this must be the very string that
        // paintDuelLanes draws.
        area |= textArea(QString::number(m_model.cleared()) + QStringLiteral("  :  ")
                             + QString::number(m_model.rivalHits()),
                         QPointF(0.49 * w, 0.4 * h), 24 * u);
        break;
    }
    case SportKind::sporting:
        break;
    }
    for (int i = 0; i < targetCount(m_model); ++i) {
        const std::optional<double> fell = m_model.fallTimes()[static_cast<std::size_t>(i)];
        if (m_model.kind() == SportKind::pendulum && i % 2 == 0) {
            // A popper's head and body, standing or folding down to its base: the box of its outline, without
            // the union of head and body that the outline costs.
            const QPointF c = m_model.center(i, size);
            // The box ends 1.3 r below the centre, which is the line fallenOutline folds the
            // popper about. Folding therefore shrinks the outline downwards inside the box and
            // never past it.
            area |= plateArea(QRectF(c - QPointF(0.65 * r, 1.3 * r), QSizeF(1.3 * r, 2.6 * r)));
        } else if (!fell) {
            if (m_model.kind() != SportKind::mechanical || m_model.available(i)) {
                area |= plateArea(m_model.targetPath(i, size));
            } else {
                const QPointF centre = m_model.center(i, size);
                area |= beamArea(centre - QPointF(1.25 * r, 1.25 * r), centre + QPointF(1.25 * r, 1.25 * r), 2 * u);
            }
        } else if (const std::optional<QPainterPath> outline = fallenOutline(i, *fell, size, u, r)) {
            area |= plateArea(*outline);
        }
    }
    // Dust: the largest oval of the settling, three sigmas of blur beyond it.
    const QPointF dust(0.5 * w, groundLine * h);
    const double clock = m_model.clock();
    for (const std::optional<double> &fell : m_model.fallTimes()) {
        // The same window as in paintDust: dust shows from 0.6 to 1.2 seconds after a fall. The 0
        // for a standing target only fills the value, as the next test asks for a fall first.
        const double s = fell ? clock - *fell - 0.6 : 0;
        if (fell && s > 0 && s < 0.6) {
            // At the end, s = 0.6, the oval is 70 u * 0.6 + 40 u = 82 u wide and 10 u * 0.6 + 8 u
            // = 14 u high, hence the halves 41 u and 7 u. With u = 1 the half size is 41 + 21 + 1
            // = 63 by 7 + 21 + 1 = 29.
            const QSizeF half(41 * u + 3 * dustSigma + 1, 7 * u + 3 * dustSigma + 1);
            area |= covering(QRectF(dust - QPointF(half.width(), half.height()), 2 * half));
            // All dust settles at the same point and this box already fits its largest size, so
            // one settling fall is enough.
            break;
        }
    }
    return area;
}

// True once each fall is at least flightSeconds old, or when nothing has fallen: fallenOutline
// then gives resting shapes and paintDust draws nothing. A new animation timed by clock() that
// lasts longer than flightSeconds would need that constant raised. The rival's folding plates are
// not asked about, as they follow elapsed().
bool SportSceneTargetsPainter::followsRunTimeOnly() const
{
    const double clock = m_model.clock();
    return std::ranges::none_of(m_model.fallTimes(), [clock](const std::optional<double> &fell) {
        return fell && clock - *fell < flightSeconds;
    });
}

// The single way to a plate for the other methods, so that each one passes through the plate cache
// that paint() opens and closes.
void SportSceneTargetsPainter::plate(QPainter &painter, const QPainterPath &path, bool dark, bool gold)
{
    m_plates.plate(painter, m_steel, path, dark, gold);
}

void SportSceneTargetsPainter::paintTexasStand(QPainter &painter, QSizeF size, double u)
{
    const QPointF hub = m_model.hub(size);
    const QPointF ground(hub.x(), groundLine * size.height());
    m_steel.foot(painter, ground, 55 * u);
    SportTargetsPainter::beam(painter, ground - QPointF(40 * u, 0), hub, 11 * u);
    SportTargetsPainter::beam(painter, ground + QPointF(40 * u, 0), hub, 11 * u);
    // The spokes are drawn for all five places, whether or not a plate still hangs there. The
    // hub's plate comes after them and covers the inner ends of spokes and legs.
    for (int i = 0; i < 5; ++i)
        SportTargetsPainter::beam(painter, hub, m_model.center(i, size), 13 * u);
    plate(painter, disc(hub, 22 * u), true);
    // The bolts stay put while the star turns.
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5;
        fillDisc(painter, hub + 14 * u * QPointF(std::cos(a), std::sin(a)), 2 * u, boltColour);
    }
}

void SportSceneTargetsPainter::paintPendulumFrames(QPainter &painter, QSizeF size, double u, double r)
{
    const double w = size.width();
    const double h = size.height();
    // Pair by pair: a frame stands over the rod, stand and cable of the pair before it, which reach it in a narrow
    // scene. Each frame's legs and bar stand still and are kept as a picture of their own. The beams reach
    // 9 u / 2 + 2 past their lines, the shadow 3 more.
    const double reach = 4.5 * u + 6;
    for (int k = 0; k < 3; ++k) {
        const double x = (0.28 + 0.22 * k) * w;
        const QRectF frame(QPointF(x - 0.085 * w - reach, 0.33 * h - reach),
                           QPointF(x + 0.085 * w + reach, 0.75 * h + reach));
        // What is drawn inside follows from the size and k alone, so a picture made for one size
        // stays right. Anything that moves with the model belongs outside the lambda.
        m_pendulumFrames[static_cast<std::size_t>(k)].paint(painter, size, frame, [w, h, u, x](QPainter &p) {
            for (const double side : {-1.0, 1.0})
                SportTargetsPainter::beam(p, QPointF(x + side * 0.085 * w, 0.75 * h),
                                          QPointF(x + side * 0.085 * w, 0.33 * h), 8 * u);
            SportTargetsPainter::beam(p, QPointF(x - 0.085 * w, 0.33 * h), QPointF(x + 0.085 * w, 0.33 * h), 9 * u);
        });
        const QPointF pivot(x, 0.35 * h);
        SportTargetsPainter::beam(painter, pivot, m_model.center(2 * k + 1, size), 5 * u);
        fillDisc(painter, pivot, 7 * u, pivotColour);

        const QPointF popper = m_model.center(2 * k, size);
        m_steel.foot(painter, popper + QPointF(0, 1.35 * r), r);
        QPainterPath cable(popper + QPointF(0, r));
        // The control point lies lower than the end point, 0.76 h against 0.73 h, and left of it,
        // so the cable sags before it rises straight to the pivot.
        cable.quadTo(QPointF(x - 0.045 * w, 0.76 * h), QPointF(x, 0.73 * h));
        cable.lineTo(pivot);
        painter.setPen(QPen(QColor::fromRgba(cableColour), 1.2 * u));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(cable);
    }
}

void SportSceneTargetsPainter::paintMechanicalMounts(QPainter &painter, QSizeF size, double u, double r)
{
    const double w = size.width();
    const double h = size.height();
    const auto columnX = [w](int i) { return (0.24 + 0.25 * (i % 3)) * w; };
    const auto railY = [h, r](int i) { return (0.46 + 0.21 * (i / 3)) * h + 1.8 * r; };
    // The rails with their lamp housings, legs and feet stand still: they are kept as one picture per size and
    // radius. A rod rises from its rail, clear of its legs and housing (a sliding target keeps within the legs),
    // so it is drawn over the picture, with the lamp and the number after it as before.
    if (r != m_mechanicalRadius) {
        m_mechanicalMounts = StaticLayerPicture();
        m_mechanicalRadius = r;
    }
    // Starts null, and uniting a null rectangle with a box gives just that box, so the origin is
    // not drawn into the bounds. The boxes are those of paintedArea.
    QRectF bounds;
    for (int i = 0; i < 6; ++i) {
        const double x = columnX(i);
        const double rail = railY(i);
        bounds |= QRectF(beamArea(QPointF(x - 0.09 * w - 12.5 * u, rail - 11.5 * u),
                                  QPointF(x + 0.095 * w, rail + 25 * u), 9 * u));
        bounds |= QRectF(footArea(QPointF(x - 0.085 * w, rail + 25 * u), 15 * u));
        bounds |= QRectF(footArea(QPointF(x + 0.085 * w, rail + 25 * u), 15 * u));
    }
    m_mechanicalMounts.paint(painter, size, bounds, [&](QPainter &p) {
        for (int i = 0; i < 6; ++i) {
            const double x = columnX(i);
            const double rail = railY(i);
            SportTargetsPainter::beam(p, QPointF(x - 0.095 * w, rail), QPointF(x + 0.095 * w, rail), 9 * u);
            for (const double side : {-1.0, 1.0}) {
                const double legX = x + side * 0.085 * w;
                SportTargetsPainter::beam(p, QPointF(legX, rail + 25 * u), QPointF(legX, rail), 6 * u);
                m_steel.foot(p, QPointF(legX, rail + 25 * u), 15 * u);
            }
            const QPointF lamp(x - 0.09 * w, rail);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(housingColour));
            p.drawRoundedRect(QRectF(lamp - QPointF(12.5 * u, 11.5 * u), QSizeF(25 * u, 23 * u)), 3 * u, 3 * u);
        }
    });
    for (int i = 0; i < 6; ++i) {
        const double x = columnX(i);
        const double rail = railY(i);
        const QPointF centre = m_model.center(i, size);
        SportTargetsPainter::beam(painter, QPointF(centre.x(), rail), centre, 6 * u);
        // Availability can change while size and radius stay the same, so the lamp is not part of
        // the kept picture. It sits at the centre of its housing.
        fillDisc(painter, QPointF(x - 0.09 * w, rail), 3 * u, m_model.available(i) ? lampOn : lampOff);
        SportTargetsPainter::text(painter, QString::number(i + 1), QPointF(x, rail + 8 * u), 10 * u);
    }
}

void SportSceneTargetsPainter::paintDuelLanes(QPainter &painter, QSizeF size, double u, double r)
{
    const double w = size.width();
    const double h = size.height();
    SportTargetsPainter::text(painter, m_steel.playerLaneLabel(), QPointF(0.245 * w, 0.33 * h), 14 * u,
                              QColor::fromRgba(playerLabelColour));
    SportTargetsPainter::text(painter, m_steel.rivalLaneLabel(), QPointF(0.725 * w, 0.33 * h), 14 * u,
                              QColor::fromRgba(rivalLabelColour));
    const int rivalHits = m_model.rivalHits();
    const double t = m_model.elapsed();
    for (const bool rival : {false, true}) {
        for (int j = 0; j < 6; ++j) {
            const QPointF c = m_model.duelCenter(j, size, rival);
            const QPointF base = c + QPointF(0, 2.2 * r);
            SportTargetsPainter::beam(painter, base, c, 5 * u);
            m_steel.foot(painter, base, 0.8 * r);
            // The player's plates are left to paintTargets, which handles their falls. Only stands
            // and feet are shared by both lanes here.
            if (!rival)
                continue;
            const QPainterPath outline = m_model.targetPath(j, size, true);
            // The rival clears its plates in index order: with three hits, plates 0 to 2 are down
            // and 3 to 5 stand. Each index below the hit count needs its entry in rivalTimes().
            if (j >= rivalHits) {
                plate(painter, outline, false, j == 5);
            } else {
                // The clamp keeps the plate upright if its time is still ahead, and holds it
                // folded after 0.6 seconds.
                const double s = std::clamp(t - m_model.rivalTimes()[static_cast<std::size_t>(j)], 0.0, 0.6);
                // Folds about the plate's lower edge, one radius below its centre. After 0.3
                // seconds the height is 1 - 0.3 / 0.6 = half; the floor of 0.08 leaves a thin
                // strip lying there instead of an outline without height.
                plate(painter, foldedAbout(outline, c.y() + r, std::max(0.08, 1 - s / 0.6)), false, j == 5);
            }
        }
    }
    SportTargetsPainter::text(painter,
                              QString::number(m_model.cleared()) + QStringLiteral("  :  ") + QString::number(rivalHits),
                              QPointF(0.49 * w, 0.4 * h), 24 * u);
}

void SportSceneTargetsPainter::paintTargets(QPainter &painter, QSizeF size, double u, double r)
{
    const SportKind kind = m_model.kind();
    for (int i = 0; i < targetCount(m_model); ++i) {
        const bool gold = kind == SportKind::duel && i == 5;
        const std::optional<double> fell = m_model.fallTimes()[static_cast<std::size_t>(i)];
        const QPointF centre = m_model.center(i, size);
        // The fall is tested before availability, so a mechanical target that was hit keeps its
        // falling outline even while its slot is closed.
        if (!fell) {
            if (kind != SportKind::mechanical || m_model.available(i)) {
                plate(painter, m_model.targetPath(i, size), false, gold);
            } else {
                // Closed: the target is turned away or lowered out of its slot.
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgba(closedColour));
                painter.drawRoundedRect(QRectF(centre - QPointF(1.25 * r, 1.25 * r), QSizeF(2.5 * r, 2.5 * r)), 3 * u,
                                        3 * u);
                SportTargetsPainter::beam(painter, centre - QPointF(r, r), centre + QPointF(r, r), 2 * u);
            }
            continue;
        }
        // No outline means that nothing is drawn for this target, and paintedArea skips it by the
        // same test.
        if (const std::optional<QPainterPath> outline = fallenOutline(i, *fell, size, u, r))
            plate(painter, *outline, false, gold);
    }
}

// Shared by paintTargets and paintedArea, so that the drawn shape and its reported area come from
// one calculation. Popper outlines need only the time of the fall; other targets also need an
// entry in fallMotion(), and without one the result is empty.
std::optional<QPainterPath> SportSceneTargetsPainter::fallenOutline(int i, double fell, QSizeF size, double u,
                                                                    double r) const
{
    const double clock = m_model.clock();
    if (m_model.kind() == SportKind::pendulum && i % 2 == 0) {
        // A popper tips over backwards about its base.
        const double s = std::clamp((clock - fell) / 0.45, 0.0, 1.0);
        // The cosine makes the fold slow at first and fast at the end: halfway, after 0.225
        // seconds, the popper still has 0.71 of its height. It stops at 0.08 and stays that way.
        return foldedAbout(m_model.targetPath(i, size), m_model.center(i, size).y() + 1.3 * r,
                           std::max(0.08, std::cos(s * std::numbers::pi / 2)));
    }
    const auto motion = m_model.fallMotion().find(i);
    if (motion == m_model.fallMotion().end())
        return std::nullopt;
    // Holding the time at flightSeconds freezes the plate in its last pose, where it stays for as
    // long as its fall is recorded.
    const double s = std::clamp(clock - fell, 0.0, flightSeconds);
    const QPointF start = motion->second.start;
    const QPointF velocity = motion->second.velocity;
    // Sideways travel ends after 0.6 seconds, while the drop goes on and speeds up: after 1 second
    // the square term alone adds 260 u. The limit at fallStop keeps the centre from sinking below
    // that share of the height.
    const QPointF at(start.x() + velocity.x() * std::min(s, 0.6),
                     std::min(fallStop * size.height(), start.y() + velocity.y() * s + 260 * u * s * s));
    // Products of QTransform apply from left to right: turn, flatten, then move. The disc is built
    // about the origin, so it turns and flattens about its own centre; moving it first would swing
    // it round the scene's corner. The height is 0.6 after half a second and reaches its floor of
    // 0.16 after 1.05 seconds.
    const QTransform pose = QTransform().rotateRadians(2 * s) * QTransform().scale(1, std::max(0.16, 1 - 0.8 * s))
                            * QTransform::fromTranslate(at.x(), at.y());
    return pose.map(disc(QPointF(0, 0), r));
}

void SportSceneTargetsPainter::paintCovers(QPainter &painter, QSizeF size, double u)
{
    // The covers stand still in front of the plates: they are kept as one picture per size, with their labels.
    QRectF bounds;
    for (int k = 0; k < 3; ++k) {
        const QRectF cover = m_model.cover(k, size);
        // The slats are 2 u thick and so reach u past the cover's edges. Four pixels come on top,
        // with 2 more on the right and 3 more below for the shadow.
        bounds |= cover.adjusted(-(u + 4), -(u + 4), u + 6, u + 7);
        bounds |= SportTargetsPainter::textArea(m_steel.coverLabel(),
                                                QPointF(cover.center().x(), cover.bottom() + 7 * u), 8 * u)
                      .adjusted(-2, -2, 2, 2);
    }
    m_pendulumCovers.paint(painter, size, bounds, [this, size, u](QPainter &p) {
        for (int k = 0; k < 3; ++k) {
            const QRectF cover = m_model.cover(k, size);
            QLinearGradient wood(QPointF(cover.left(), cover.center().y()),
                                 QPointF(cover.right(), cover.center().y()));
            wood.setColorAt(0, QColor::fromRgba(0xFF736649));
            wood.setColorAt(0.5, QColor::fromRgba(0xFF423C2B));
            wood.setColorAt(1, QColor::fromRgba(0xFF635B43));
            p.fillRect(cover, wood);
            for (int n = 0; n < 9; ++n) {
                // Nine slats, the first on the top edge and the last at eight ninths of the
                // height: a cover 90 high has them at 0, 10 and so on to 80.
                const double y = cover.top() + n * cover.height() / 9;
                SportTargetsPainter::beam(p, QPointF(cover.left(), y), QPointF(cover.right(), y), 2 * u);
            }
            fillDisc(p, QPointF(cover.left() + 5 * u, cover.top() + 6 * u), 2 * u, coverBoltColour);
            fillDisc(p, QPointF(cover.right() - 5 * u, cover.top() + 6 * u), 2 * u, coverBoltColour);
            SportTargetsPainter::text(p, m_steel.coverLabel(), QPointF(cover.center().x(), cover.bottom() + 7 * u),
                                      8 * u);
        }
    });
}

// Gives the blurred oval for a size in device pixels, making it on first use. The reference points
// into the hash and holds only until the next call, which may insert or clear, so the caller has
// to draw it at once.
const QImage &SportSceneTargetsPainter::dustStamp(QSize size, double ratio)
{
    // Width in the upper 32 bits, height in the lower. The cast must come before the shift,
    // because an int cannot be shifted by 32. Both sides are at least 1, as paintDust sees to.
    const quint64 key = (quint64(size.width()) << 32) | quint64(size.height());
    const auto found = m_dustStamps.constFind(key);
    if (found != m_dustStamps.constEnd())
        return *found;
    // At the cap the whole cache goes, not single entries; sizes still in use are blurred again
    // when they are next asked for.
    if (m_dustStamps.size() >= maxDustStamps)
        m_dustStamps.clear();
    // Room for three sigmas of blur on each side, 21 pixels at a ratio of 1 and 42 at 2. A
    // narrower margin would cut the soft edge off in a straight line.
    const int margin = static_cast<int>(std::ceil(3 * dustSigma * ratio));
    QImage oval(size + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    oval.fill(Qt::transparent);
    {
        // The inner block ends this painter before the blur reads the image it paints on.
        QPainter p(&oval);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(dustColour));
        p.drawEllipse(QRectF(margin, margin, size.width(), size.height()));
    }
    QImage blurred = gaussianBlur(oval, dustSigma * ratio);
    blurred.setDevicePixelRatio(ratio);
    return *m_dustStamps.insert(key, std::move(blurred));
}

void SportSceneTargetsPainter::paintDust(QPainter &painter, QSizeF size, double u)
{
    const double clock = m_model.clock();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF centre(0.5 * size.width(), groundLine * size.height());
    for (const std::optional<double> &fell : m_model.fallTimes()) {
        if (!fell)
            continue;
        const double s = clock - *fell - 0.6;
        // Written as a negation so that a time that is not a number is skipped as well.
        if (!(s > 0 && s < 0.6))
            continue;
        // The oval grows in whole device pixels, so each size is blurred once; only the opacity changes per frame.
        const QSize pixels(std::max(1, qRound((70 * u * s + 40 * u) * ratio)),
                           std::max(1, qRound((10 * u * s + 8 * u) * ratio)));
        const QImage &stamp = dustStamp(pixels, ratio);
        painter.save();
        // Fades evenly from 0.09 to nothing: 0.045 at s = 0.3. Plates that fall close together
        // each draw their own stamp on the same spot, so their dust adds up. The save and restore
        // keep the opacity from whatever is painted next.
        painter.setOpacity(0.09 * (1 - s / 0.6));
        // QImage counts its width in device pixels, so it is divided back. At u = 1 and a ratio of
        // 2, an 80 x 16 oval has a stamp of 164 x 100, which is drawn 82 x 50 with its middle on
        // the ground line.
        const QSizeF logical(stamp.width() / ratio, stamp.height() / ratio);
        painter.drawImage(QRectF(centre - QPointF(logical.width() / 2, logical.height() / 2), logical), stamp);
        painter.restore();
    }
}

} // namespace velkor
