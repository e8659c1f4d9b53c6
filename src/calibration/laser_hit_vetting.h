#pragma once

// The first part of a laser shot's road: of the spots of one camera event, the one the shot is. Moving
// content of the projected scene makes spots of its own, often larger than the laser's, so the spots are
// tried in order, the winner first and then the alternatives, each mapped to the scene and put to the
// scene light guard; the first one the guard allows is the shot. The refractory gate comes after this,
// with the verdict's `allowed`.

#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

#include "calibration/laser_hit_event.h"
#include "platform/json_io.h"

namespace velkor {

class SceneLightGuard;

struct LaserHitVerdict {
    LaserHitSpot spot;   // the spot the verdict is about
    QPointF scenePoint;  // its point in the scene, normalised 0..1
    bool allowed = false;
    QString reason;      // the guard's reason for this spot; empty when allowed
    Json sceneReference; // the guard's measures for this spot
};

// A camera point's scene point; none when it has none (no mapping, calibrating, outside the picture).
using CameraToScene = std::function<std::optional<QPointF>(QPointF cameraPoint)>;

// The first spot that maps to the scene and that `guard` allows, with `redPixelLimit` the profile's rounded
// scene red pixel limit for the winner and the guard's smallest limit (3) for the alternatives. The guard
// judges each spot over the extent of its box on the scene, not only at its centre. When the guard refuses
// every spot that maps, the verdict is the first refused one, the one that most looked like the shot. None
// when no spot maps to the scene.
std::optional<LaserHitVerdict> vetLaserHit(const LaserHitSpots &spots, const CameraToScene &toScene,
                                           SceneLightGuard &guard, int redPixelLimit);

} // namespace velkor
