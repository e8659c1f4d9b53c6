#include "calibration/laser_hit_vetting.h"

#include "calibration/scene_light_guard.h"

#include <algorithm>

namespace velkor {

namespace {

// The guard's smallest red pixel limit.
constexpr int alternativeRedPixelLimit = 3;

// The spot's box on the scene: the bounding rectangle of the scene point and the mapped corners of the box.
// Corners that map nowhere are left out. Null for a spot without a box.
QRectF sceneArea(const LaserHitSpot &spot, QPointF scenePoint, const CameraToScene &toScene)
{
    if (spot.box.isNull())
        return {};
    double left = scenePoint.x(), right = scenePoint.x();
    double top = scenePoint.y(), bottom = scenePoint.y();
    const QRectF &box = spot.box;
    for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        if (const std::optional<QPointF> mapped = toScene(corner)) {
            left = std::min(left, mapped->x());
            right = std::max(right, mapped->x());
            top = std::min(top, mapped->y());
            bottom = std::max(bottom, mapped->y());
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

std::optional<LaserHitVerdict> vetLaserHit(const LaserHitSpots &spots, const CameraToScene &toScene,
                                           SceneLightGuard &guard, int redPixelLimit)
{
    std::optional<LaserHitVerdict> firstRefused;
    for (std::size_t k = 0; k < spots.spots.size(); ++k) {
        const LaserHitSpot &spot = spots.spots[k];
        const std::optional<QPointF> scenePoint = toScene ? toScene(spot.camera) : std::nullopt;
        if (!scenePoint)
            continue;
        // An alternative lost to a larger spot and is taken only where the picture barely changed: the small
        // fragments that a moving object leaves along its rim sit where the object covers part of the patch.
        const bool winner = k == 0 && spots.hasWinner;
        const int limit = winner ? redPixelLimit : std::min(redPixelLimit, alternativeRedPixelLimit);
        LaserHitVerdict verdict{spot, *scenePoint, false, {}, {}};
        verdict.allowed =
            guard.allows(*scenePoint, spots.automaticModel, limit, sceneArea(spot, *scenePoint, toScene));
        verdict.reason = guard.reason();
        verdict.sceneReference = guard.sceneReferenceJson();
        if (verdict.allowed)
            return verdict;
        if (!firstRefused)
            firstRefused = std::move(verdict);
    }
    return firstRefused;
}

} // namespace velkor
