/*
 * Draws the moving figures of the parking scene from the model's present state and, separately,
 * works out the region they cover. paint() and paintedArea() walk through the same poses, labels,
 * markers and leaves, the second adding margins for blur and filtering, so a position or size
 * changed in one must be changed in the other. Both do nothing once the model is gone. Between
 * paints the painter keeps the list of labels drawn and the opponent's picture scaled for its last
 * board.
 */
#include "parking/parking_targets_painter.h"

#include "l10n/app_language.h"
#include "parking/parking_model.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/text_plate_painter.h"
#include "targets/target_materials.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

// Takes full width and height, while addEllipse wants radii: 40 by 10 becomes radii of 20 and 5.
QPainterPath ellipseAt(QPointF centre, double width, double height)
{
    QPainterPath oval;
    oval.addEllipse(centre, width / 2, height / 2);
    return oval;
}

QFont labelFont(int fontSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(fontSize);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

// Painting and measuring both take their style from here, which keeps labelPlate() equal to the
// plate that label() draws. The fill goes through fromRgba because a QColor made straight from the
// number would drop the alpha.
TextPlateStyle labelStyle(int fontSize)
{
    return TextPlateStyle{.font = labelFont(fontSize),
                          .padding = QSizeF(16, 9),
                          .textInset = QPointF(8, 4),
                          .radius = 4,
                          .fill = QColor::fromRgba(0xD9132026),
                          .rowBand = 0};
}

// Where leaf `k` drifts at walk time `t`, as a fraction of the scene.
QPointF leafAt(int k, double t)
{
    // The fraction wraps a leaf from the right edge back to the left: leaf 5 at t = 20 gives 0.865
    // + 0.24 = 1.105, so 0.105. fmod keeps the sign of its argument, hence the correction below
    // zero.
    double across = std::fmod(0.173 * k + 0.012 * t, 1.0);
    if (across < 0)
        across += 1;
    return {across, 0.9 + 0.009 * k + 0.007 * std::sin(0.7 * t + k)};
}

// Each leaf lies 0.009 lower than the one before, so the count has a limit: a twelfth leaf (k =
// 11) could sway to 1.006, below the scene.
constexpr int leafCount = 6;

} // namespace

ParkingTargetsPainter::ParkingTargetsPainter(const ParkingModel &model, ParkingAssets assets, bool english)
    : m_model(&model), m_assets(std::move(assets)), m_english(english)
{
}

ParkingTargetsPainter::ParkingTargetsPainter(const ParkingModel &model, ParkingAssets assets)
    : ParkingTargetsPainter(model, std::move(assets), AppLanguage::selected().isEnglish())
{
}

void ParkingTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    // Cleared before the early return, so labels() is empty after a paint that drew nothing.
    m_labels.clear();
    if (!m_model || size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintOpponent(painter, size);
    paintPeople(painter, size);
    paintMarkers(painter);
    paintLeaves(painter, size);
    const std::vector<ArenaShot> &shots = m_model->shots();
    // Only the last shot is asked, so the notice stays for as long as the pedestrian hit is the
    // latest shot.
    if (!shots.empty() && shots.back().noShoot) {
        drawLabel(painter, noShootText(), QPointF(0.5 * size.width(), 0.22 * size.height()),
                  QColor::fromRgba(0xFFFFBC76), 16);
    }
    painter.restore();
}

QString ParkingTargetsPainter::pedestrianText() const
{
    return m_english ? QStringLiteral("DO NOT SHOOT") : QStringLiteral("NIE STRZELAĆ");
}

QString ParkingTargetsPainter::noShootText() const
{
    return m_english ? QStringLiteral("NO-SHOOT  −10 pts") : QStringLiteral("NO-SHOOT  −10 pkt");
}

// In each of these cases walkTime() is constant, or there is no model to ask, so neither
// pedestrians nor leaves move with the scene clock.
bool ParkingTargetsPainter::followsRunTimeOnly() const
{
    return !m_model || !m_model->motion() || m_model->completedAt().has_value();
}

WalkerFrames ParkingTargetsPainter::walkerFrames(const PedestrianPose &pose) const
{
    const std::array<QRect, PedestrianMask::frameCount> &figures = m_assets.walkerFigures[std::size_t(pose.sprite)];
    WalkerFrames frames;
    frames.frame = pose.frame;
    frames.blend = pose.blend;
    frames.current = pose.rect; // whole cells into the box, both frames
    frames.next = pose.rect;
    frames.mirrored = pose.flip;
    frames.mirrorAxis = pose.rect.center().x();
    // The next frame wraps round: after frame 15 of a 16-frame walk comes frame 0.
    frames.currentFigure = figures[std::size_t(pose.frame % PedestrianMask::frameCount)];
    frames.nextFigure = figures[std::size_t((pose.frame + 1) % PedestrianMask::frameCount)];
    return frames;
}

std::optional<QRegion> ParkingTargetsPainter::paintedArea(QSizeF size) const
{
    if (!m_model || size.isEmpty())
        return QRegion();
    const ParkingModel &model = *m_model;
    QRegion area;
    if (model.visibility() > 0) {
        // The shadow's numbers follow from the oval in paintOpponent: centred 0.035 of the height
        // above the foot and 0.025 high, its top lies 0.035 + 0.0125 = 0.0475 above. The margin of
        // 13 is three sigmas, 12, and one pixel. For a board 400 high with its foot at 400, the
        // oval starts at 381 and the area at 368.
        const QRectF b = model.board(size);
        area |= covering(b);
        // The blurred shadow at the board's foot: three sigmas of 4 beyond the oval.
        area |= covering(QRectF(b.center().x() - 0.25 * b.width() - 13, b.bottom() - 0.0475 * b.height() - 13,
                                0.5 * b.width() + 26, 0.025 * b.height() + 26));
        // Text and centre must match the drawLabel call in paintOpponent, since the plate is
        // measured from them.
        area |= covering(labelPlate(QStringLiteral("PRZECIWNIK  •  +5"), QPointF(b.center().x(), b.top() - 8)));
    }
    const QRectF scene(QPointF(), size);
    for (const PedestrianPose &pose : model.people(size)) {
        // The same test as in paintPeople: a pedestrian whose box is wholly outside gets no shadow
        // or label either.
        if (!pose.rect.intersects(scene))
            continue;
        const QRectF &rect = pose.rect;
        // Only round the figures: the rest of their cells is transparent. A figure drawn larger than its cell is
        // scaled up from a cell-sized layer, whose whole pixels and filtering reach up to two cell pixels further.
        const WalkerFrames frames = walkerFrames(pose);
        const QSizeF sheetSize(m_assets.walkers[std::size_t(pose.sprite)].size());
        const double cellHeight = sheetSize.height() / PedestrianMask::rows;
        // A figure 300 high from a cell 200 high is scaled by 1.5 and spills 3 pixels; one drawn
        // smaller than its cell keeps 2. An empty sheet has cell height 0 and must not be divided
        // by.
        const double spill = cellHeight > 0 ? 2 * std::max(1.0, rect.height() / cellHeight) : 1.0;
        QRectF figure = WalkerFramePainter::reach(rect, WalkerFramePainter::cellOf(sheetSize, frames.frame),
                                                  frames.currentFigure)
                            .united(WalkerFramePainter::reach(
                                rect, WalkerFramePainter::cellOf(sheetSize, frames.frame + 1), frames.nextFigure))
                            .adjusted(-spill, -spill, spill, spill);
        // Mirroring turns the left edge into the right one: with the axis at 100, a figure from 80
        // to 110 moves to 90 to 120.
        if (pose.flip)
            figure.moveRight(2 * frames.mirrorAxis - figure.left());
        area |= covering(figure);
        // The blurred shadow at the feet: three sigmas of 5 beyond the oval.
        area |= covering(QRectF(rect.center().x() - 0.325 * rect.width() - 16,
                                rect.bottom() - 0.0675 * rect.height() - 16, 0.65 * rect.width() + 32,
                                0.025 * rect.height() + 32));
        area |= covering(labelPlate(pedestrianText(), QPointF(rect.center().x(), rect.top() - 5), 9));
    }
    for (const ShotMarker &marker : model.markers())
        area |= covering(QRectF(marker.point - QPointF(4, 4), QSizeF(8, 8)));
    for (int k = 0; k < leafCount; ++k) {
        // A leaf is 6 by 2 and turns about its centre, so a 6 by 6 square holds it at any angle.
        const QPointF leaf = leafAt(k, model.walkTime());
        area |= covering(QRectF(leaf.x() * size.width() - 3, leaf.y() * size.height() - 3, 6, 6));
    }
    const std::vector<ArenaShot> &shots = model.shots();
    if (!shots.empty() && shots.back().noShoot)
        area |= covering(labelPlate(noShootText(), QPointF(0.5 * size.width(), 0.22 * size.height()), 16));
    return area;
}

void ParkingTargetsPainter::paintOpponent(QPainter &painter, QSizeF size)
{
    const ParkingModel &model = *m_model;
    const double visibility = model.visibility();
    if (!(visibility > 0))
        return;
    const QRectF b = model.board(size);
    QColor shadow(Qt::black);
    shadow.setAlphaF(float(std::clamp(0.3 * visibility, 0.0, 1.0)));
    drawBlurredShape(painter,
                     ellipseAt(QPointF(b.center().x(), b.bottom() - 0.035 * b.height()), 0.5 * b.width(),
                               0.025 * b.height()),
                     {}, 4, shadow);
    // A new place or scene size changes the board, and the picture scaled for the former one is
    // dropped.
    if (b != m_opponentBoard) {
        m_opponent = StaticLayerPicture();
        m_opponentBoard = b;
    }
    painter.save();
    // The fade is set on the painter and not drawn into the kept picture, so one picture serves
    // the whole rise and drop. The label comes after the restore and therefore does not fade.
    painter.setOpacity(painter.opacity() * std::min(visibility, 1.0));
    // The scaled picture's antialiased edges reach a pixel beyond the board.
    m_opponent.paint(painter, size, b.adjusted(-1, -1, 1, 1),
                     [this, b](QPainter &picture) { picture.drawImage(b, m_assets.opponent); });
    painter.restore();
    drawLabel(painter, QStringLiteral("PRZECIWNIK  •  +5"), QPointF(b.center().x(), b.top() - 8),
              QColor::fromRgba(0xFFFFC48A));
}

void ParkingTargetsPainter::paintPeople(QPainter &painter, QSizeF size)
{
    // A copy, so sorting leaves the model alone; the stable sort keeps pedestrians with equal feet
    // lines in their order from one paint to the next.
    std::array<PedestrianPose, 3> poses = m_model->people(size);
    // Farther figures (feet higher up) first, so the nearer ones cover them.
    std::ranges::stable_sort(poses, {}, [](const PedestrianPose &pose) { return pose.rect.bottom(); });
    const QRectF scene(QPointF(), size);
    const QString text = pedestrianText();
    // Shadow, figure and label are finished for one pedestrian before the next, so a nearer figure
    // also covers a farther one's label.
    for (const PedestrianPose &pose : poses) {
        if (!pose.rect.intersects(scene))
            continue;
        const QRectF &rect = pose.rect;
        drawBlurredShape(painter,
                         ellipseAt(QPointF(rect.center().x(), rect.bottom() - 0.055 * rect.height()),
                                   0.65 * rect.width(), 0.025 * rect.height()),
                         {}, 5, QColor::fromRgba(0x66000000));
        m_walker.paint(painter, m_assets.walkers[std::size_t(pose.sprite)], walkerFrames(pose));
        drawLabel(painter, text, QPointF(rect.center().x(), rect.top() - 5), QColor::fromRgba(0xFFE5C48B), 9);
    }
}

void ParkingTargetsPainter::paintMarkers(QPainter &painter)
{
    const ParkingModel &model = *m_model;
    painter.save();
    painter.setPen(Qt::NoPen);
    // setOpacity replaces the value instead of multiplying it, so the caller's opacity is read
    // once and applied to each marker. A marker 0.25 s old is drawn at 0.75 of it.
    const double base = painter.opacity();
    for (const ShotMarker &marker : model.markers()) {
        painter.setOpacity(base * std::clamp(1 - (model.clock() - marker.at), 0.0, 1.0));
        painter.setBrush(QColor::fromRgba(marker.hit ? 0xFF7AE2C1 : 0xFFF0AF61));
        painter.drawEllipse(marker.point, 4, 4);
    }
    painter.restore();
}

void ParkingTargetsPainter::paintLeaves(QPainter &painter, QSizeF size)
{
    const double t = m_model->walkTime();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x998C7650));
    for (int k = 0; k < leafCount; ++k) {
        const QPointF leaf = leafAt(k, t);
        // Translation and rotation add up on the painter, so each leaf starts again from the
        // scene's own coordinates.
        painter.save();
        painter.translate(leaf.x() * size.width(), leaf.y() * size.height());
        // The angle is in radians and rotate() takes degrees: leaf 1 at t = 0 stands at about 57
        // degrees.
        painter.rotate((0.6 * t + k) * 180 / std::numbers::pi);
        painter.drawEllipse(QRectF(-3, -1, 6, 2));
        painter.restore();
    }
    painter.restore();
}

// The drawing methods go through here so that labels() records the text; the static label() draws
// without recording.
void ParkingTargetsPainter::drawLabel(QPainter &painter, const QString &text, QPointF centre, QColor colour,
                                      int fontSize)
{
    label(painter, text, centre, colour, fontSize);
    m_labels << text;
}

QRectF ParkingTargetsPainter::labelPlate(const QString &text, QPointF centre, int fontSize)
{
    return textPlateRect(labelStyle(fontSize), text, centre);
}

void ParkingTargetsPainter::label(QPainter &painter, const QString &text, QPointF centre, QColor colour, int fontSize)
{
    paintTextPlate(painter, labelStyle(fontSize), text, centre, colour);
}

} // namespace velkor
