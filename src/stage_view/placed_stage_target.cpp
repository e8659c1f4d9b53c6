/*
 * Turns a stored stage target into the box and parts the stage shows, then paints them. place()
 * resolves the catalogue indexes and computes baseSize and box; the rectangle methods derive
 * badge, handle and marker positions from that box, so drawing and hit testing share one geometry.
 * The placed value is a snapshot: after a change of stage size, distance or position it has to be
 * placed again.
 */
#include "stage_view/placed_stage_target.h"

#include "platform/app_palette.h"
#include "targets/bullet_hole_painter.h"
#include "targets/distance_badge_painter.h"
#include "targets/target_scoring_engine.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace velkor {

namespace {

const QColor frameSelected = AppPalette::accent;
const QColor frameIdle = AppPalette::withAlpha(AppPalette::hint, 0x88);
const QColor handleFill = AppPalette::withAlpha(AppPalette::accent, 0xCC);
const QColor handleBorder = QColor::fromRgba(0xFF050B0F);

// The list must have an entry: with size 0 the upper bound would be -1, below the lower one, which
// std::clamp does not allow. In a list of five, index 7 gives entry 4 and index -1 gives entry 0.
template <typename T>
const T &clampedEntry(const QList<T> &list, int index)
{
    return list.at(std::clamp(index, 0, int(list.size()) - 1));
}

} // namespace

PlacedStageTarget PlacedStageTarget::place(int index, const StageTargetInstance &target, bool selected, bool editing,
                                           QSizeF stageSize, const QList<TargetTypeDefinition> &targetTypes,
                                           const QList<GongDefinition> &gongs, const QList<double> &distanceOptions,
                                           const TargetScaleForDistance &scaleForDistance)
{
    PlacedStageTarget placed;
    placed.index = index;
    placed.target = target;
    placed.type = clampedEntry(targetTypes, target.targetTypeIndex);
    // Gong indexes above 2 end at the third entry even when the catalogue is longer: 5 becomes 2
    // before the clamp.
    placed.gong = clampedEntry(gongs, std::min(target.gongIndex, 2));
    placed.distanceMeters = clampedEntry(distanceOptions, target.distanceIndex);
    placed.stageSize = stageSize;
    placed.selected = selected;
    placed.editing = editing;
    const double scale = scaleForDistance(stageSize, placed.distanceMeters);
    // Kept without the target's own stretch because a resize divides the new box size by it to get
    // the new scales.
    placed.baseSize = TargetScoringEngine::naturalSize(placed.type.kind) * scale;
    const double width = placed.baseSize.width() * target.widthScale;
    const double height = placed.baseSize.height() * target.heightScale;
    // The position is a fraction of the stage: (0.5, 0.25) on 1200 x 800 puts the centre at (600,
    // 200), and a box 100 wide then starts at x = 550.
    const QPointF centre(target.position.x() * stageSize.width(), target.position.y() * stageSize.height());
    placed.box = QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    return placed;
}

bool PlacedStageTarget::showsDistanceBadge() const
{
    switch (type.kind) {
    case TargetKind::boarCutout:
    case TargetKind::boarPseudo3d:
    case TargetKind::boarWalkSprite:
        return false;
    // A kind that is not listed above gets a badge, newly added kinds included.
    default:
        return true;
    }
}

QString PlacedStageTarget::distanceText() const
{
    return distanceBadgeText(distanceMeters);
}

QRectF PlacedStageTarget::badgeRect() const
{
    return QRectF(QPointF(box.center().x() - distanceBadgeSize.width() / 2, box.top() - badgeRise), distanceBadgeSize);
}

// The handle is centred on the edge line, half inside the box and half outside. For a box with its
// left edge at x = 100 and its middle at y = 200, the left handle covers x 93 to 107 and y 177 to
// 223.
QRectF PlacedStageTarget::handleRect(PhotoZoneResizeEdge edge) const
{
    const bool across = edge == PhotoZoneResizeEdge::left || edge == PhotoZoneResizeEdge::right;
    const QSizeF size = across ? QSizeF(handleThickness, handleLength) : QSizeF(handleLength, handleThickness);
    QPointF centre;
    switch (edge) {
    case PhotoZoneResizeEdge::left: centre = QPointF(box.left(), box.center().y()); break;
    case PhotoZoneResizeEdge::right: centre = QPointF(box.right(), box.center().y()); break;
    case PhotoZoneResizeEdge::top: centre = QPointF(box.center().x(), box.top()); break;
    case PhotoZoneResizeEdge::bottom: centre = QPointF(box.center().x(), box.bottom()); break;
    }
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

std::optional<PhotoZoneResizeEdge> PlacedStageTarget::handleAt(QPointF stagePoint) const
{
    if (!showsResizeHandles())
        return std::nullopt;
    // Painted last is on top: the last edge wins where handles of a tiny zone overlap.
    for (auto edge = photoZoneResizeEdges.rbegin(); edge != photoZoneResizeEdges.rend(); ++edge) {
        if (handleRect(*edge).contains(stagePoint))
            return *edge;
    }
    return std::nullopt;
}

// The point is scaled with the box, the diameter is not: a stretched target moves its markers
// apart but leaves them round and equally large.
QRectF PlacedStageTarget::markerRect(QPointF localPoint, double d) const
{
    return QRectF(box.left() + localPoint.x() * box.width() - d / 2, box.top() + localPoint.y() * box.height() - d / 2,
                  d, d);
}

// The stage also uses this test to choose the hits in its target layer key, so the key and the
// painted markers stay in agreement.
bool isHitOnPlacedTarget(const ShotRow &row, int index)
{
    return row.isHit && row.attachment == ShotAttachment::screen && row.stageTargetIndex == index;
}

void paintPlacedStageTarget(QPainter &painter, const PlacedStageTarget &placed, const QList<ShotRow> &shots,
                            double markerDiameter, TargetKindPaintOptions kindOptions)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (placed.drawsPicture()) {
        // The options came by value, so this does not reach the caller's copy.
        kindOptions.stand = true;
        paintTargetKind(painter, placed.box, placed.type, placed.gong, kindOptions);
    }
    if (markerDiameter > 0) {
        const BulletHolePainter hole;
        for (const ShotRow &row : shots) {
            if (!isHitOnPlacedTarget(row, placed.index))
                continue;
            const QRectF marker = placed.markerRect(row.localPoint, markerDiameter);
            // The hole is painted from the origin, so the origin is moved to the marker; restoring
            // after each one keeps the offsets from adding up.
            painter.save();
            painter.translate(marker.topLeft());
            hole.paint(painter, marker.size());
            painter.restore();
        }
    }
    if (placed.showsEditFrame()) {
        const double width = placed.selected ? 2 : 1;
        painter.setPen(QPen(placed.selected ? frameSelected : frameIdle, width));
        painter.setBrush(Qt::NoBrush);
        // The stroke is centred on the box edge.
        painter.drawRoundedRect(placed.box, 6, 6);
    }
    if (placed.showsResizeHandles()) {
        painter.setPen(QPen(handleBorder, 1.2));
        painter.setBrush(handleFill);
        for (const PhotoZoneResizeEdge edge : photoZoneResizeEdges)
            painter.drawRoundedRect(placed.handleRect(edge), 7, 7);
    }
    if (placed.showsDistanceBadge())
        paintDistanceBadge(painter, placed.badgeRect(), placed.distanceText());
    painter.restore();
}

} // namespace velkor
