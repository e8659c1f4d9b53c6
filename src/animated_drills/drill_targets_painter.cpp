/*
 * Draws the targets and moving scenery of the three drills from one DrillModel, and reports the
 * region that drawing covers. paint() and paintedArea() both branch on the model's kind and work
 * out the same geometry separately, so a size, offset or blur changed in one needs the same change
 * in the other. Leaves, flags and flakes are computed from the model's clock alone, which lets
 * both agree without stored positions. Parts that stand still, such as the board, stands, standing
 * panels and paper, are kept as pictures in members and made again when the values they depend on
 * change.
 */
#include "animated_drills/drill_targets_painter.h"

#include "animated_drills/drill_model.h"
#include "platform/cubic_curve.h"
#include "sport_scenes/sport_model.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/row_bands.h"
#include "scene_kit/united_rects.h"
#include "sport_scenes/sport_targets_painter.h"
#include "targets/paper_target_painter.h"
#include "targets/target_materials.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace velkor {

namespace {


QColor mix(QColor from, QColor to, double amount)
{
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * amount),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(const QRectF &rect, double corner)
{
    QPainterPath path;
    path.addRoundedRect(rect, corner, corner);
    return path;
}

// Vertices lie evenly round the centre, starting straight up because y grows downwards and the
// angle begins at minus a quarter turn. Odd vertices are pulled in by innerFactor, so n = 10 with
// 0.44 makes a five-pointed star; a star needs an even n, or two outer vertices would meet where
// the outline closes.
QPainterPath regular(QPointF centre, int n, double size, double innerFactor = 1.0)
{
    QPainterPath path;
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * std::numbers::pi * k / n - std::numbers::pi / 2;
        const double distance = (k % 2 == 1) ? size * innerFactor : size;
        const QPointF vertex(centre.x() + distance * std::cos(angle), centre.y() + distance * std::sin(angle));
        if (k == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

// Where the tunnel's paper hangs and what carries it; the trolley rides high above a near target, level with a
// far one.
struct TunnelFrame {
    QRectF paper;
    double paperWidth;
    double paperHeight;
    double unit; // a 250th of the paper's height
    double centreX;
    QPointF trolley;
    QPointF floor; // the centre of the paper's shadow on the floor
};

// The one source of the tunnel's geometry for both painting and the painted area. The trolley's
// height falls from 0.43 of the scene at perspective 0 to -0.04 at 1, just above the top edge,
// while the floor shadow moves down from 0.56 to 0.81.
TunnelFrame tunnelFrame(const DrillModel &model, QSizeF size)
{
    const double p = model.perspective();
    const QRectF paper = model.paperRect(size);
    const double cx = model.center(0, size).x();
    return {paper,
            paper.width(),
            paper.height(),
            paper.height() / 250,
            cx,
            QPointF(cx, size.height() * (0.43 - 0.47 * p)),
            QPointF(paper.center().x(), size.height() * (0.56 + 0.25 * p))};
}

// Floor rather than fmod keeps the result from going negative: -0.25 gives 0.75, so a drifting
// position wraps round to the other side.
double frac(double value)
{
    return value - std::floor(value);
}

constexpr int leafCount = 10;

// Where leaf `i` drifts at clock `t`.
QPointF leafAt(int i, QSizeF size, double t)
{
    // x wraps over the full width, y within a band from 0.2 to 0.7 of the height. Leaf 3 at clock
    // 10 stands at 0.711 + 0.12 = 0.831 of the width and at fmod(0.729, 0.5) + 0.2 = 0.429 of the
    // height.
    return {frac(0.237 * i + 0.012 * t) * size.width(), (std::fmod(0.193 * i + 0.015 * t, 0.5) + 0.2) * size.height()};
}

void drawLeaves(QPainter &painter, QSizeF size, double t)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x99808A3A));
    for (int i = 0; i < leafCount; ++i) {
        const QPointF at = leafAt(i, size, t);
        painter.save();
        painter.translate(at);
        // i + t is an angle in radians, turned into degrees for the painter: a leaf turns one
        // radian per unit of the clock, and neighbours in the list differ by one radian.
        painter.rotate((i + t) * 180.0 / std::numbers::pi);
        painter.drawEllipse(QRectF(-3, -1.1, 6, 2.2));
        painter.restore();
    }
    painter.restore();
}

// The biathlon's wind flags stand at these fractions of the width; a flag's cloth reaches 58 px right of its pole.
constexpr std::array<double, 2> flagPoles{0.13, 0.83};

void drawFlag(QPainter &painter, double x, double height, double t)
{
    const double b = 0.35 * height;
    painter.setPen(QPen(QColor::fromRgba(0xFF8C9298), 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, 0.65 * height), QPointF(x, b));
    // Three sines, each one radian ahead of the last, make the wave run along the cloth. Their
    // swing grows from 4 to 7 px towards the free end, while the edge at the pole stays fixed.
    const double s1 = std::sin(2 * t);
    const double s2 = std::sin(2 * t + 1);
    const double s3 = std::sin(2 * t + 2);
    QPainterPath flag(QPointF(x, b));
    flag.cubicTo(QPointF(x + 20, b + 4 * s1), QPointF(x + 40, b + 8 + 5 * s2), QPointF(x + 58, b + 6 + 7 * s3));
    flag.lineTo(QPointF(x + 57, b + 22 + 7 * s3));
    // The lower edge runs back to the pole with the same sines as the upper one, so both move
    // together and the cloth keeps its thickness while it waves.
    flag.cubicTo(QPointF(x + 35, b + 25 + 5 * s2), QPointF(x + 20, b + 17 + 4 * s1), QPointF(x, b + 17));
    flag.closeSubpath();
    QLinearGradient cloth(QPointF(x, 0), QPointF(x + 58, 0));
    cloth.setColorAt(0, QColor::fromRgba(0xFFF28C28));
    cloth.setColorAt(1, QColor::fromRgba(0xFFC7521A));
    painter.setPen(Qt::NoPen);
    // The cloth's curved edges lay several spans a row: in bands of a few rows it is filled on the painting thread
    // instead of being handed to the raster engine's workers.
    paintInRowBands(painter, flag.boundingRect().adjusted(-1, -1, 1, 1), 8,
                    [&](QPainter &p) { p.fillPath(flag, cloth); });
}

constexpr int snowFlakes = 80;

struct Flake {
    QPointF at;
    double radius;
    double opacity;
};

// Where snow flake `j` falls at clock `t`, how large and how opaque it is.
Flake flakeAt(int j, QSizeF size, double t)
{
    // A depth factor from 0.3 to about 1.16, repeating every seven flakes. It scales speed, radius
    // and opacity together, so flakes that look nearer are larger, faster and denser: the radius
    // runs from 1.18 to about 2.56 px, the opacity from 0.35 to about 0.78.
    const double d = (j % 7) / 7.0 + 0.3;
    const double x = frac(0.6180339 * j + 0.018 * t * d) * size.width() + 3 * std::sin(j + t);
    const double y = frac(0.414213 * j + 0.048 * t * d) * size.height();
    return {QPointF(x, y), 1.6 * d + 0.7, 0.5 * d + 0.2};
}

void drawSnow(QPainter &painter, QSizeF size, double t)
{
    painter.setPen(Qt::NoPen);
    for (int j = 0; j < snowFlakes; ++j) {
        const Flake flake = flakeAt(j, size, t);
        painter.setOpacity(flake.opacity);
        painter.setBrush(Qt::white);
        painter.drawEllipse(flake.at, flake.radius, flake.radius);
    }
    // Opacity is painter state; left at the last flake's value, it would make the board drawn next
    // translucent.
    painter.setOpacity(1);
}

} // namespace

DrillTargetsPainter::DrillTargetsPainter(const DrillModel &model, bool scenery) : m_model(&model), m_scenery(scenery) {}

// Supplies the steel and foot drawing that all three drills share. The model is made before the
// painter that is built on it, and neither is deleted, so the returned reference holds until the
// process ends.
SportTargetsPainter &DrillTargetsPainter::material()
{
    // Kept for the process: it is made once, on the first drill drawn, and never changes.
    static SportModel *model = new SportModel(SportKind::texas);
    static SportTargetsPainter *painter = new SportTargetsPainter(*model, false);
    return *painter;
}

// Outline of a panel's symbol: 0 circle, 1 triangle, 2 square, 3 star, 4 diamond, and a cross for
// any other index. `size` is the distance from the centre to the outer points, except for the
// square, whose half side is 0.85 of it, and the cross, whose arms reach that far but end in flat
// edges.
QPainterPath DrillTargetsPainter::symbol(int index, QPointF centre, double size)
{
    switch (index) {
    case 0:
        return circle(centre, size);
    case 1:
        return regular(centre, 3, size);
    case 2: {
        QPainterPath path;
        path.addRect(QRectF(centre.x() - 0.85 * size, centre.y() - 0.85 * size, 1.7 * size, 1.7 * size));
        return path;
    }
    case 3:
        return regular(centre, 10, size, 0.44);
    case 4:
        return regular(centre, 4, size);
    default:
        break;
    }
    // Corners in units of `size`, in order round the outline; the arms are 0.64 wide.
    static constexpr QPointF cross[] = {{-0.32, -1}, {0.32, -1},  {0.32, -0.32}, {1, -0.32},  {1, 0.32},
                                        {0.32, 0.32}, {0.32, 1},  {-0.32, 1},    {-0.32, 0.32}, {-1, 0.32},
                                        {-1, -0.32},  {-0.32, -0.32}};
    QPainterPath path(centre + cross[0] * size);
    for (std::size_t i = 1; i < std::size(cross); ++i)
        path.lineTo(centre + cross[i] * size);
    path.closeSubpath();
    return path;
}

// Draws nothing without a model or with an empty size. Markers come last so that they lie over the
// targets of every kind, and the outer save and restore keep pens, brushes and hints from reaching
// the caller.
void DrillTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    if (!m_model || size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_model->kind()) {
    case DrillKind::biathlon:
        // The flags and the snow lie over the range, under the board: drawn here so that the range stands still.
        if (m_scenery) {
            for (const double pole : flagPoles)
                drawFlag(painter, pole * size.width(), size.height(), m_model->clock());
            if (m_model->settings().snow)
                drawSnow(painter, size, m_model->clock());
        }
        paintBiathlon(painter, size);
        break;
    case DrillKind::tunnel:
        paintTunnel(painter, size);
        break;
    case DrillKind::command:
        // paintCommand asks m_frames for plates, so these two calls have to enclose it.
        m_frames.beginPaint();
        paintCommand(painter, size);
        m_frames.dropUnused();
        break;
    }
    paintMarkers(painter);
    painter.restore();
}

// Tells whether the targets' picture is free of motion driven by the model's clock. Scenery rules
// that out for the biathlon and the command drill; without scenery, a biathlon shutter still does
// so while it slides.
bool DrillTargetsPainter::followsRunTimeOnly() const
{
    if (!m_model)
        return true;
    switch (m_model->kind()) {
    case DrillKind::biathlon: {
        if (m_scenery) // the flags wave and the snow falls
            return false;
        const double clock = m_model->clock();
        // A plate closed less than shutterTime ago is still being covered. Later the progress in
        // paintBiathlon is clamped to 1 and the clock no longer changes the plate; an open plate
        // has no closing time and does not count.
        return std::ranges::none_of(m_model->closedAt(), [clock](const std::optional<double> &closed) {
            return closed && clock - *closed < shutterTime;
        });
    }
    case DrillKind::tunnel:
        return true;
    case DrillKind::command:
        return !m_scenery; // the leaves drift
    }
    return false;
}

// The region that paint() may touch at the present clock, cut to the scene. It has to be at least
// as large as the drawing, so the parts below add margins for blur, pen width and antialiasing.
// Without a model or a size it is empty, as paint() then draws nothing.
std::optional<QRegion> DrillTargetsPainter::paintedArea(QSizeF size) const
{
    if (!m_model || size.isEmpty())
        return QRegion();
    QRegion area;
    switch (m_model->kind()) {
    case DrillKind::biathlon:
        area = biathlonArea(size);
        break;
    case DrillKind::tunnel:
        area = tunnelArea(size);
        break;
    case DrillKind::command:
        area = commandArea(size);
        break;
    }
    const double t = m_model->clock();
    for (const ShotMarker &marker : m_model->markers()) {
        const double age = t - marker.at;
        if (age > markerAge)
            continue;
        // The radius used in paintMarkers plus 2 px, for half of the 2 px pen and an antialiased
        // edge: the formula gives 17 at age 0.5, where the ring's radius is 15. A marker stamped
        // ahead of the clock counts as age 0.
        const double reach = 4 + 22 * std::max(age, 0.0) + 2;
        area |= covering(QRectF(marker.point.x() - reach, marker.point.y() - reach, 2 * reach, 2 * reach));
    }
    return area & QRect(QPoint(0, 0), size.toSize());
}

QRegion DrillTargetsPainter::biathlonArea(QSizeF size) const
{
    const DrillModel &model = *m_model;
    const double r = model.radius(size);
    const double t = model.clock();
    QRegion area;
    if (m_scenery) {
        // The flags: the pole from 0.35 to 0.65 of the height, the cloth flapping up to 7 px about its rest.
        for (const double pole : flagPoles) {
            const double x = pole * size.width();
            area |= covering(
                QRectF(QPointF(x - 2, 0.35 * size.height() - 8), QPointF(x + 59, 0.65 * size.height())));
        }
        // The flakes united in pairs: one by one, each would walk the growing region again.
        std::vector<QRect> flakes;
        // With the snow switched off the loop ends before its first flake and the list stays
        // empty.
        for (int j = 0; model.settings().snow && j < snowFlakes; ++j) {
            const Flake flake = flakeAt(j, size, t);
            const QPointF reach(flake.radius, flake.radius);
            flakes.push_back(covering(QRectF(flake.at - reach, flake.at + reach)));
        }
        area |= unitedRects(flakes);
    }
    // The board with its blurred shadow (offset 0.1 r, 0.18 r; three sigmas of 0.25 r), its legs and feet.
    const QPointF middle = model.center(2, size);
    const QRectF board(middle.x() - 7 * r, middle.y() - 1.7 * r, 14 * r, 3.4 * r);
    // The margins come from the shadow: three sigmas are 0.75 r, shifted right by 0.1 r and down
    // by 0.18 r. That makes 0.65 r on the left, 0.85 r on the right and 0.93 r below, each rounded
    // up here. paintBiathlon uses the same rectangle for its kept picture.
    area |= covering(board.adjusted(-0.7 * r - 2, -0.7 * r - 2, 0.9 * r + 2, 0.95 * r + 2));
    const double footWidth = 0.7 * r;
    for (const double x : {board.left() + r, board.right() - r}) {
        const QPointF foot(x, board.bottom() + 2 * r);
        area |= covering(QRectF(QPointF(x - std::max(0.09 * r, 1.5) - 2, board.bottom() - 0.1 * r),
                                QPointF(x + std::max(0.09 * r, 1.5) + 4, foot.y() + 4)));
        area |= covering(QRectF(QPointF(x - 1.5 * footWidth - 16, foot.y() - 0.2 * footWidth - 16),
                                QPointF(x + 1.7 * footWidth + 16, foot.y() + 0.4 * footWidth + 20)));
    }
    return area;
}

QRegion DrillTargetsPainter::tunnelArea(QSizeF size) const
{
    const auto [paper, pw, ph, b, cx, trolley, floor] = tunnelFrame(*m_model, size);
    // The trolley with its wheels, the hanger down to the cross bar and the bar's rods, each beam with its
    // offset shadow; the paper and its hole.
    const double barReach = std::max(5 * b, 4.0) / 2 + 4;
    // Minimum and maximum are taken because the trolley's height and the bar's follow different
    // formulas, so neither is assumed to be the upper one. The 13 b above the trolley are its
    // wheels: centres 8 b up, radius 5 b.
    QRegion area = covering(QRectF(QPointF(std::min(trolley.x() - 18 * b, cx - 0.4 * pw) - barReach,
                                           std::min(trolley.y() - 13 * b, paper.top() - 0.2 * ph) - barReach),
                                   QPointF(std::max(trolley.x() + 18 * b, cx + 0.4 * pw) + barReach,
                                           std::max(trolley.y() + 8 * b, paper.top() - 0.2 * ph) + barReach)));
    area |= covering(QRectF(QPointF(cx - 0.31 * pw - barReach, paper.top() - 0.2 * ph),
                            QPointF(cx + 0.31 * pw + barReach, paper.top() + 0.22 * ph + barReach)));
    area |= covering(paper);
    // The floor shadow, blurred with a sigma of 5.
    const QPointF shadowReach(0.6 * pw + 17, 0.03 * ph + 17);
    area |= covering(QRectF(floor - shadowReach, floor + shadowReach));
    return area;
}

QRegion DrillTargetsPainter::commandArea(QSizeF size) const
{
    const DrillModel &model = *m_model;
    const double r = model.radius(size);
    std::vector<QRect> leaves;
    // A leaf is 6 px long and turns about its middle, so a 6 by 6 square holds it at any angle.
    // Without scenery the loop does not run.
    for (int i = 0; m_scenery && i < leafCount; ++i)
        leaves.push_back(covering(QRectF(leafAt(i, size, model.clock()) - QPointF(3, 3), QSizeF(6, 6))));
    QRegion area = unitedRects(leaves);
    for (int i = 0; i < DrillModel::panels; ++i) {
        const QPointF c = model.center(i, size);
        // The frame, 0.1 r outside the panel, with its blurred shadow (offset 0.08 r, 0.14 r; three sigmas of
        // 0.18 r); the squeeze only narrows it.
        const QRectF frame = model.panelRect(i, size).adjusted(-0.1 * r, -0.1 * r, 0.1 * r, 0.1 * r);
        area |= covering(commandPanelReach(frame, r));
        area |= commandStandArea(c, size, r);
    }
    return area;
}

// How far a panel reaches with its shadow, shared by the painted area and the kept panel picture.
// Three sigmas are 0.54 r; with the shadow's offset that makes 0.62 r to the right and 0.68 r
// below, within the 0.75 r allowed.
QRectF DrillTargetsPainter::commandPanelReach(const QRectF &frame, double r)
{
    return frame.adjusted(-0.6 * r, -0.6 * r, 0.75 * r, 0.75 * r);
}

// Reach of one stand, used both for the painted area and as the bounds of the stand's kept
// picture. The foot's height of 0.84 and width of 0.8 r repeat the numbers in paintCommand and
// have to change with them, or the picture would cut the foot off.
QRegion DrillTargetsPainter::commandStandArea(QPointF c, QSizeF size, double r)
{
    const double footY = 0.84 * size.height();
    const double footWidth = 0.8 * r;
    const double beamReach = std::max(0.11 * r, 3.0) / 2 + 4;
    QRegion area = covering(QRectF(QPointF(c.x() - beamReach, c.y()), QPointF(c.x() + beamReach, footY + 4)));
    // The foot's bar and its blurred shadow (three widths wide, twelve pixels of blur all round).
    area |= covering(QRectF(QPointF(c.x() - 1.5 * footWidth - 16, footY - 0.2 * footWidth - 16),
                            QPointF(c.x() + 1.7 * footWidth + 16, footY + 0.4 * footWidth + 20)));
    return area;
}

void DrillTargetsPainter::paintBiathlon(QPainter &painter, QSizeF size)
{
    const DrillModel &model = *m_model;
    SportTargetsPainter &steel = material();
    const double r = model.radius(size);
    const double t = model.clock();

    const QPointF middle = model.center(2, size);
    const QRectF board(middle.x() - 7 * r, middle.y() - 1.7 * r, 14 * r, 3.4 * r);

    // The board with its legs and open plates stands still: kept as one picture per size and plate radius. The
    // shutters and numbers lie within and under each plate, apart from the others, so they go over it after.
    if (r != m_boardRadius) {
        m_board = StaticLayerPicture();
        m_boardRadius = r;
    }
    const QRectF boardReach = board.adjusted(-0.7 * r - 2, -0.7 * r - 2, 0.9 * r + 2, 0.95 * r + 2);
    const QRectF legsReach(QPointF(board.left() - 1.5 * 0.7 * r - 16, board.bottom() - 0.1 * r - 2),
                           QPointF(board.right() + 1.7 * 0.7 * r + 16, board.bottom() + 2 * r + 0.4 * 0.7 * r + 20));
    // The function draws the still layer from back to front: shadow, face, highlight, corner
    // bolts, legs, plates. Nothing in it may depend on the clock or on hits, because the result is
    // reused between frames.
    m_board.paint(painter, size, boardReach.united(legsReach), [&](QPainter &p) {
        const QPainterPath boardPath = roundedRect(board, 0.14 * r);
        drawBlurredShape(p, boardPath, QPointF(0.1 * r, 0.18 * r), 0.25 * r, QColor(0, 0, 0, 110));
        QLinearGradient face(board.topLeft(), board.bottomLeft());
        face.setColorAt(0, QColor::fromRgba(0xFFD9DDE0));
        face.setColorAt(1, QColor::fromRgba(0xFF9EA5AB));
        p.fillPath(boardPath, face);
        p.setPen(QPen(QColor::fromRgba(0xE6FFFFFF), 0.12 * r, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(board.left() + 0.14 * r, board.top() + 0.06 * r),
                   QPointF(board.right() - 0.14 * r, board.top() + 0.06 * r));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0xFF6E757B));
        const double inset = 0.3 * r;
        for (const QPointF &corner :
             {board.topLeft() + QPointF(inset, inset), board.topRight() + QPointF(-inset, inset),
              board.bottomLeft() + QPointF(inset, -inset), board.bottomRight() + QPointF(-inset, -inset)})
            p.drawEllipse(corner, 0.07 * r, 0.07 * r);
        // The legs stand on the board's shadow, from its bottom edge down.
        for (const double x : {board.left() + r, board.right() - r}) {
            const QPointF foot(x, board.bottom() + 2 * r);
            SportTargetsPainter::beam(p, QPointF(x, board.bottom()), foot, std::max(0.18 * r, 3.0));
            steel.foot(p, foot, 0.7 * r);
        }
        for (int i = 0; i < DrillModel::plates; ++i) {
            const QPointF c = model.center(i, size);
            p.setBrush(QColor::fromRgba(0xFF80878D));
            // A disc 2 px larger under the plate leaves a thin grey rim round it.
            p.drawEllipse(c, r + 2, r + 2);
            // The gradient's centre sits up and to the left of the plate's, which lights the dark
            // disc from that side.
            QRadialGradient plate(c - QPointF(0.3 * r, 0.3 * r), 1.3 * r);
            plate.setColorAt(0, QColor::fromRgba(0xFF2A2E33));
            plate.setColorAt(1, QColor::fromRgba(0xFF050607));
            p.setBrush(plate);
            p.drawEllipse(c, r, r);
        }
    });

    for (int i = 0; i < DrillModel::plates; ++i) {
        const QPointF c = model.center(i, size);
        if (const std::optional<double> closed = model.closedAt()[static_cast<std::size_t>(i)]) {
            // Progress of the closing, held within 0 and 1, so a plate closed long ago stays fully
            // covered.
            const double e = std::clamp((t - *closed) / shutterTime, 0.0, 1.0);
            const double h = smoothstep(e);
            painter.save();
            painter.setClipPath(circle(c, r));
            // The shutter is a disc of the plate's own size that slides down from two radii above.
            // At h = 0 it just touches the plate's top, at 0.5 it is one radius away and at 1 it
            // covers the plate; the clip hides what lies outside the plate.
            steel.steel(painter, circle(c - QPointF(0, 2 * r * (1 - h)), r));
            painter.restore();
            // The middle bolt appears once the shutter has come to rest. The exact comparison
            // works because the clamp holds e at exactly 1 from then on.
            if (h == 1.0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgba(0xFF7A8086));
                painter.drawEllipse(c, 0.13 * r, 0.13 * r);
            }
        }
        painter.setPen(Qt::NoPen);
        // Numbers count from 1 while the plates are indexed from 0; the text never gets smaller
        // than 9, even on small boards.
        SportTargetsPainter::text(painter, QString::number(i + 1), QPointF(c.x(), c.y() + 1.17 * r),
                                  std::max(0.34 * r, 9.0), QColor::fromRgba(0xFF30353A));
    }
}

void DrillTargetsPainter::paintTunnel(QPainter &painter, QSizeF size)
{
    const DrillModel &model = *m_model;
    SportTargetsPainter &steel = material();
    const auto [paper, pw, ph, b, cx, trolley, floor] = tunnelFrame(model, size);

    // The trolley first: the hanger rod hangs from its middle, over its body.
    steel.steel(painter, roundedRect(QRectF(trolley.x() - 18 * b, trolley.y() - 8 * b, 36 * b, 16 * b), 2 * b), true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF1C1F22));
    for (const double side : {-1.0, 1.0})
        painter.drawEllipse(QPointF(trolley.x() + side * 12 * b, trolley.y() - 8 * b), 5 * b, 5 * b);

    const QPointF anchor(cx, paper.top() - 0.2 * ph);
    // The hanger and the rods are long upright strokes of three lines whose antialiased edges lay three spans a
    // row: drawn in bands of rows, they stay on the painting thread instead of being handed to the raster engine's
    // workers.
    const auto beam = [&painter](QPointF from, QPointF to, double width) {
        const double reach = width / 2 + 4; // the shadow's offset and an antialiased pixel
        paintInRowBands(painter, QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach), 24,
                        [&](QPainter &p) { SportTargetsPainter::beam(p, from, to, width); });
    };
    beam(trolley, anchor, std::max(4 * b, 1.5));
    // The cross bar spans 0.8 of the paper's width, 0.2 of its height above the top edge. The two
    // rods then run down from it to 0.22 of the height inside the paper, and the paper drawn later
    // covers their lower ends.
    beam(anchor - QPointF(0.4 * pw, 0), anchor + QPointF(0.4 * pw, 0), 5 * b);
    for (const double side : {-1.0, 1.0}) {
        const double x = cx + side * 0.31 * pw;
        beam(QPointF(x, anchor.y()), QPointF(x, paper.top() + 0.22 * ph), 2 * b);
    }

    QPainterPath shadow;
    shadow.addEllipse(floor, 0.6 * pw, 0.03 * ph);
    drawBlurredShape(painter, shadow, QPointF(0, 0), 5, QColor(0, 0, 0, 120));

    paintPaper(painter, paper);

    if (const std::optional<QPointF> hit = model.lastPaperHit()) {
        // The hit is stored as fractions of the paper, so the hole travels and scales with the
        // target: (0.5, 0.5) is the paper's middle at any distance.
        const QPointF hole(paper.left() + hit->x() * pw, paper.top() + hit->y() * ph);
        // Hole radius, at least 1.4 px so that it stays visible on a far target. A paper 200 px
        // wide gets 2.6 px, with a pale torn rim of 4.68 px under it.
        const double s = std::max(0.013 * pw, 1.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFFE9DCC0));
        painter.drawEllipse(hole, 1.8 * s, 1.8 * s);
        painter.setBrush(QColor::fromRgba(0xFF1A1A1A));
        painter.drawEllipse(hole, s, s);
    }
}

// Draws the paper from a kept image where a plain pixel copy is possible, and prints it directly
// otherwise. The image depends on the paper's size, its offset within a pixel and the render
// hints, so a target moved by whole pixels reuses it.
void DrillTargetsPainter::paintPaper(QPainter &painter, const QRectF &paper)
{
    const auto print = [&paper](QPainter &onto) {
        onto.save();
        onto.translate(paper.topLeft());
        PaperTargetPainter(PaperTargetStyle::ipsc, 8.0).paint(onto, paper.size());
        onto.restore();
    };
    const QTransform world = painter.worldTransform();
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // A scaled or rotated painter, or a device with more than one pixel per unit, would resample
    // the copy, so the paper is printed straight onto it.
    if (world.type() > QTransform::TxTranslate || ratio != 1.0) {
        print(painter);
        return;
    }
    // The picture is drawn at the paper's place within a pixel, so its copy gives the pixels a paint in place
    // would; a margin takes in the print's shadow.
    constexpr int margin = 8;
    const QPointF at = world.map(paper.topLeft());
    const QPoint origin(int(std::floor(at.x())) - margin, int(std::floor(at.y())) - margin);
    // For a paper at (100.3, 50.7) the origin is (92, 42) and the phase (8.3, 8.7): the margin
    // plus the fraction of a pixel, without the whole-pixel position.
    const QPointF phase = at - QPointF(origin);
    if (m_paper.isNull() || m_paperSize != paper.size() || m_paperPhase != phase
        || m_paperHints != painter.renderHints()) {
        m_paper = QImage(int(std::ceil(phase.x() + paper.width())) + margin,
                         int(std::ceil(phase.y() + paper.height())) + margin, QImage::Format_ARGB32_Premultiplied);
        m_paper.fill(Qt::transparent);
        QPainter sheet(&m_paper);
        sheet.setRenderHints(painter.renderHints());
        // print() moves to the paper's own corner itself; subtracting that corner here makes it
        // land at the phase inside the image.
        sheet.translate(phase - paper.topLeft());
        print(sheet);
        m_paperSize = paper.size();
        m_paperPhase = phase;
        m_paperHints = painter.renderHints();
    }
    painter.save();
    // The origin is already in device pixels, so the painter's translation has to be taken out or
    // it would count twice.
    painter.setWorldTransform(QTransform());
    painter.drawImage(origin, m_paper);
    painter.restore();
}

void DrillTargetsPainter::paintCommand(QPainter &painter, QSizeF size)
{
    const DrillModel &model = *m_model;
    if (m_scenery)
        drawLeaves(painter, size, model.clock());
    SportTargetsPainter &steel = material();
    const double r = model.radius(size);
    // Width factor of the turning panels: it falls from 1 to nothing halfway through the pause and
    // grows back, the absolute value avoiding a mirrored panel. The floor of 0.025 keeps a thin
    // edge visible and the transform invertible. In the other phases it stays 1.
    const double squeeze = model.phase() == DrillPhase::between
        ? std::max(std::abs(std::cos(std::numbers::pi * model.phaseElapsed() / DrillModel::betweenLength)), 0.025)
        : 1.0;

    static_assert(std::tuple_size_v<decltype(m_stands)> == DrillModel::panels);
    // The pictures were drawn for the old radius, so all of them are dropped together when it
    // changes.
    if (r != m_standRadius) {
        m_stands = {};
        m_standRadius = r;
    }
    for (int i = 0; i < DrillModel::panels; ++i) {
        const QPointF c = model.center(i, size);
        const QRectF square = model.panelRect(i, size);
        const QPointF foot(c.x(), 0.84 * size.height());
        const QRectF stand(commandStandArea(c, size, r).boundingRect());
        // The stand is drawn before its panel, which covers the beam's upper end, and outside the
        // squeeze, so it stands still while the panel turns.
        m_stands[static_cast<std::size_t>(i)].paint(painter, size, stand, [&](QPainter &p) {
            SportTargetsPainter::beam(p, c, foot, std::max(0.11 * r, 3.0));
            steel.foot(p, foot, 0.8 * r);
        });

        const int colourIndex = model.panelColors()[static_cast<std::size_t>(i)];
        const int symbolIndex = model.panelSymbols()[static_cast<std::size_t>(i)];
        const QRectF outer = square.adjusted(-0.1 * r, -0.1 * r, 0.1 * r, 0.1 * r);
        // Draws one whole panel; used both to fill the kept picture and to paint directly while
        // the panel turns, so the two look alike.
        const auto panel = [&](QPainter &p) {
            const QPainterPath frame = roundedRect(outer, 0.17 * r);
            drawBlurredShape(p, frame, QPointF(0.08 * r, 0.14 * r), 0.18 * r, QColor(0, 0, 0, 110));
            m_frames.plate(p, steel, frame, true, false);
            const QColor colour = QColor::fromRgba(panelColours[static_cast<std::size_t>(colourIndex)]);
            QLinearGradient face(square.topLeft(), square.bottomRight());
            face.setColorAt(0, mix(colour, Qt::white, 0.2));
            face.setColorAt(0.5, colour);
            face.setColorAt(1, mix(colour, Qt::black, 0.22));
            p.fillPath(roundedRect(square, 0.12 * r), face);
            // A dark copy slightly lower, under the pale symbol, gives it a shadow at its lower
            // edge.
            p.fillPath(symbol(symbolIndex, c + QPointF(0, 0.025 * r), 0.52 * r), QColor(0, 0, 0, 90));
            p.fillPath(symbol(symbolIndex, c, 0.52 * r), QColor::fromRgba(0xFFFBF4E2));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(0xFF3A3F44));
            for (const double dx : {-0.82, 0.82}) {
                for (const double dy : {-0.82, 0.82})
                    p.drawEllipse(c + QPointF(dx * r, dy * r), 0.035 * r, 0.035 * r);
            }
        };
        if (squeeze == 1.0) {
            // A standing panel is copied from its picture, made again when a round gives it a new colour or
            // symbol: its gradient face, symbol, frame and shadow are each a fill of many rows.
            CommandPanel &kept = m_panels[static_cast<std::size_t>(i)];
            // Replacing the entry brings an empty picture together with its new key, so an old
            // drawing can't be copied under a new colour, symbol or radius.
            if (kept.colour != colourIndex || kept.symbol != symbolIndex || kept.radius != r)
                kept = CommandPanel{StaticLayerPicture(), colourIndex, symbolIndex, r};
            kept.picture.paint(painter, size, commandPanelReach(outer, r), panel);
            continue;
        }
        painter.save();
        // Moves the origin to the panel's centre, narrows, and moves back, so the panel shrinks
        // towards its own upright axis instead of the scene's left edge.
        painter.translate(c);
        painter.scale(squeeze, 1);
        painter.translate(-c);
        panel(painter);
        painter.restore();
    }
}

// Rings spread from 4 px by 22 px per unit of the clock and fade evenly until markerAge, after
// which they are skipped. The clamps keep a marker stamped ahead of the clock at its starting size
// and full opacity.
void DrillTargetsPainter::paintMarkers(QPainter &painter) const
{
    const double t = m_model->clock();
    painter.setBrush(Qt::NoBrush);
    for (const ShotMarker &marker : m_model->markers()) {
        const double age = t - marker.at;
        if (age > markerAge)
            continue;
        QColor colour = QColor::fromRgba(marker.hit ? hitMarkerColour : missMarkerColour);
        colour.setAlphaF(static_cast<float>(std::clamp(1 - age / markerAge, 0.0, 1.0)));
        painter.setPen(QPen(colour, 2));
        const double radius = 4 + 22 * std::max(age, 0.0);
        painter.drawEllipse(marker.point, radius, radius);
    }
}

} // namespace velkor
