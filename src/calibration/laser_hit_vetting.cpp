#include "calibration/laser_hit_vetting.h"

#include "calibration/scene_light_guard.h"

namespace velkor {

std::optional<LaserHitVerdict> vetLaserHit(const LaserHitSpots &spots, const CameraToScene &toScene,
                                           SceneLightGuard &guard, int redPixelLimit)
{
    std::optional<LaserHitVerdict> firstRefused;
    for (const LaserHitSpot &spot : spots.spots) {
        const std::optional<QPointF> scenePoint = toScene ? toScene(spot.camera) : std::nullopt;
        if (!scenePoint)
            continue;
        LaserHitVerdict verdict{spot, *scenePoint, false, {}, {}};
        verdict.allowed = guard.allows(*scenePoint, spots.automaticModel, spot.b, spot.g, spot.r, redPixelLimit);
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
