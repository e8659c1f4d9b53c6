#pragma once

// What a journey route draws and hit-tests, beyond the patrol's own poses: figures and objects that may be
// protected (a bystander or a working vehicle, whose hit costs points) or shown edge-on (a turning range target),
// and obstacles (gates, machines, doors, hatches, logs) with the outline that stops shots. The pose list of a route
// mixes all three, so it holds them as JourneyPoseEntry; what every entry shares is its PatrolPose part, and its
// picture follows the patrol's one pose-kind rule (patrolPoseLook).

#include "forest_patrol/patrol_model_pose.h"
#include "journeys/journey_kind.h"

#include <QPainterPath>

#include <variant>

namespace velkor {

struct JourneyPose : PatrolPose {
    JourneyPose() { poseClass = PatrolPoseClass::journey; }

    bool isProtected = false; // a bystander or working vehicle: a hit on it is a no-shoot shot off the range
    bool facing = true;       // false only while a turning range target shows its edge
};

struct JourneyObstacle : PatrolPose {
    // The obstacle code every obstacle pose carries as its sprite.
    static constexpr int obstacleSprite = 30;

    JourneyObstacle(int picture, QRectF rect, ObstacleType type, double depth, double open);

    ObstacleType type;
    double open; // 0..1, how far a gate, door or hatch has opened

    // The closed outline that stops shots, in scene pixels: the gate's two leaves parting from the middle, the
    // machine with its round top, the door swinging out from its left hinge, the lifting hatch, the rounded log.
    QPainterPath silhouette() const;
};

using JourneyPoseEntry = std::variant<PatrolPose, JourneyPose, JourneyObstacle>;

// The PatrolPose part of an entry.
inline const PatrolPose &journeyPoseBase(const JourneyPoseEntry &entry)
{
    return std::visit([](const auto &pose) -> const PatrolPose & { return pose; }, entry);
}

} // namespace velkor
