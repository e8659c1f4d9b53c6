/*
 * Finds what a shot lands on by testing its pixel against the boxes the stage draws at the current
 * run time. shotAt() turns a normalised point into pixels and supplies the stage's own moving
 * object, then shotInput() tests that object and the placed targets from the top down. Both use
 * the same geometry helpers as the painting code, so a change of placement made on one side only
 * would separate hits from pictures.
 */
#include "home/shot_input.h"

#include "targets/gong_definition.h"
#include "targets/target_scoring_engine.h"

#include <QRectF>

#include <algorithm>

namespace velkor {
namespace {

const QString movingTargetsFeature = QStringLiteral("Cele ruchome");

template <typename T>
const T &clampedEntry(const QList<T> &list, int index)
{
    // The list must have an entry: for an empty one the upper bound would be -1, below the lower
    // bound, which std::clamp does not allow.
    return list.at(std::clamp<qsizetype>(index, 0, list.size() - 1));
}

// Half-open, so that two boxes side by side never both hold their shared edge.
bool holds(const QRectF &box, QPointF p)
{
    return p.x() >= box.left() && p.x() < box.right() && p.y() >= box.top() && p.y() < box.bottom();
}

QPointF localIn(const QRectF &box, QPointF p)
{
    // Call this only after holds() has accepted the point. A box without width or height holds no
    // point, so the divisors are then above zero. Pixel (150, 100) in a 200 x 100 box at (100, 50)
    // gives (0.25, 0.5).
    return {(p.x() - box.left()) / box.width(), (p.y() - box.top()) / box.height()};
}

ShotInput miss(QPointF point)
{
    return {.point = point, .attachment = ShotAttachment::screen, .localPoint = point, .stageTargetIndex = {}};
}

} // namespace

ShotInput shotAt(const ProjectionStageInputs &inputs, QPointF point, QSizeF size, const TargetAlphaMaskCache &masks)
{
    // Nothing is drawn on a stage that has no area yet.
    if (size.isEmpty())
        return miss(point);
    const QPointF pixel(point.x() * size.width(), point.y() * size.height());
    const MovingObjectDefinition &movingObject =
        clampedEntry(MovingObjectDefinition::catalogue(), inputs.movingObjectIndex);
    return shotInput(inputs, pixel, size, stageMovingObjectTopLeft(inputs, size), movingObject, masks);
}

ShotInput shotInput(const ProjectionStageInputs &inputs, QPointF pixelPoint, QSizeF size, QPointF movingObjectTopLeft,
                    const MovingObjectDefinition &movingObject, const TargetAlphaMaskCache &masks)
{
    if (size.isEmpty())
        return miss({});
    const QPointF point(pixelPoint.x() / size.width(), pixelPoint.y() / size.height());

    if (inputs.scenario.movingTargets && inputs.scenario.hasFeature(movingTargetsFeature)) {
        const QRectF box(movingObjectTopLeft, QSizeF(movingObject.width, movingObject.height));
        if (holds(box, pixelPoint))
            return {.point = point,
                    .attachment = ShotAttachment::movingObject,
                    .localPoint = localIn(box, pixelPoint),
                    .stageTargetIndex = {}};
    }

    if (inputs.targetTypes.isEmpty() || inputs.distanceOptions.isEmpty())
        return miss(point);
    // The last target is drawn on top, so it is tested first.
    for (int i = static_cast<int>(inputs.stageTargets.size()) - 1; i >= 0; --i) {
        if (!isStageTargetShown(inputs, i))
            continue;
        const StageTargetInstance &target = inputs.stageTargets.at(i);
        const StageTargetInstance placed = animatedStageTarget(inputs, target, i);
        const TargetTypeDefinition &type = clampedEntry(inputs.targetTypes, target.targetTypeIndex);
        // The distance comes from the animated copy, because it sets the size at which the target
        // is drawn at this moment. The type and the gong are read from the stored target.
        const double distance = clampedEntry(inputs.distanceOptions, placed.distanceIndex);
        const QRectF box =
            stageTargetRect(placed, type.kind, size, targetScaleForDistance(inputs, size, distance));
        if (!holds(box, pixelPoint))
            continue;
        const QPointF local = localIn(box, pixelPoint);
        const double gongInches = clampedEntry(GongDefinition::catalogue(), target.gongIndex).diameterInches;
        // Being inside the box is not enough: if the body does not cover the point, the loop goes
        // on to the targets below.
        if (TargetScoringEngine::covers(type.kind, local, type.imageSource, gongInches, masks))
            return {.point = point, .attachment = ShotAttachment::screen, .localPoint = local, .stageTargetIndex = i};
    }
    return miss(point);
}

} // namespace velkor
