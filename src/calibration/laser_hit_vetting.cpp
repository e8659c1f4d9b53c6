#include "calibration/laser_hit_vetting.h"

#include "calibration/scene_light_guard.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The guard's smallest red pixel limit.
constexpr int alternativeRedPixelLimit = 3;

// Half the size of the spot's box on the scene, normalised like the scene point: the largest distance, on
// each axis, from the scene point to the mapped corners of the box. Empty for a spot without a box.
QSizeF sceneReach(const LaserHitSpot &spot, QPointF scenePoint, const CameraToScene &toScene)
{
    if (spot.box.isEmpty())
        return {};
    const double halfWidth = spot.box.width() / 2;
    const double halfHeight = spot.box.height() / 2;
    double reachX = 0;
    double reachY = 0;
    for (const QPointF corner : {QPointF(-halfWidth, -halfHeight), QPointF(halfWidth, -halfHeight),
                                 QPointF(-halfWidth, halfHeight), QPointF(halfWidth, halfHeight)}) {
        // A corner off the mapped picture adds nothing; the others still give the spot its size.
        if (const std::optional<QPointF> mapped = toScene(spot.camera + corner)) {
            reachX = std::max(reachX, std::abs(mapped->x() - scenePoint.x()));
            reachY = std::max(reachY, std::abs(mapped->y() - scenePoint.y()));
        }
    }
    return {reachX, reachY};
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
        verdict.allowed = guard.allows(*scenePoint, spots.automaticModel, limit, sceneReach(spot, *scenePoint, toScene));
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
