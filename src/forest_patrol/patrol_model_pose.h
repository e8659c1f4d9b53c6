#pragma once

// What the patrol's world painter draws and the patrol model's hit test tests: one pose per visible cover, plant
// or opponent. Whether a pose is drawn from a cover picture or a walker sheet, which picture it takes and how much
// of it is the one rule below (patrolPoseLook), shared by the painters and the hit tests, so that they cannot
// disagree about what is where.

#include "forest_patrol/patrol_model_pictures.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace velkor {

// Which model made a pose: the patrol's own poses, or the journeys' figures and objects and their obstacles, which
// pick their pictures by the same sprite codes with a few differences (patrolPoseLook).
enum class PatrolPoseClass { patrol, journey, journeyObstacle };

struct PatrolPose {
    QRectF rect;       // scene pixels; the bottom edge is the ground point
    double depth = 0;  // metres ahead of the camera
    double blend = 0;  // 0..1, the share of the next walk frame in the cross-fade
    double opacity = 1;
    // Shear about the bottom edge: the picture's point at scene height y is shifted across by sway × (y − bottom).
    double sway = 0;
    int sprite = 0;    // 0..2 cover picture, 3 + actor for a walker (journeys: more codes, see patrolPoseLook)
    int frame = 0;     // walk frame 0..15
    bool flip = false; // mirrored about its own vertical centre line
    std::optional<int> target;  // the slot of an unhit opponent
    std::optional<int> coverId; // the cover's id (journeys: also encounter numbers and bystander codes)
    int picture = 0;   // a journey obstacle's picture in the route's list (sprite holds the obstacle code)
    PatrolPoseClass poseClass = PatrolPoseClass::patrol;
};

struct PatrolPoseLook {
    // true: a walker sheet (PatrolModelPictures::walkerAtlas(index)); false: a cover picture (coverPicture(index)).
    bool walker = false;
    int index = 0;
    // The share of the picture's opaque bounds drawn from the top: 0.945 for the patrol's trees, whose roots sit in
    // the lowest rows, else 1. A trimmed picture also fades out over the lowest fadeShare of the pose rectangle.
    double trim = 1;
    // A journey walker: its figure is registered in the pose box (CityAtlas::frameRect) rather than its whole cell
    // stretched over it.
    bool registered = false;
    bool trimmed() const { return trim < 1; }
};

inline constexpr double patrolTreeTrim = 0.945;
inline constexpr double patrolTreeFadeShare = 0.018;

// The pose kind rule. A picture pose is a patrol pose with sprite below 3, an obstacle, or a journey pose with
// sprite below 3 or above 19; every other pose is a walker pose, of sheet sprite − 3. A journey pose with sprite 20
// or more takes picture 3, an obstacle its own `picture`. Patrol poses with sprite 0 or 1 (pine, birch) are
// trimmed.
PatrolPoseLook patrolPoseLook(const PatrolPose &pose);

// Where `point` falls in the pose's picture: the shear about the bottom edge and the mirror undone, (0, 0) at the
// rectangle's top left and (1, 1) at its bottom right. Not finite for an empty rectangle.
QPointF patrolPoseUv(const PatrolPose &pose, QPointF point);

// The drawn alpha (0..255, times the pose's opacity) of a picture or walker pose at `point`, as the world painter
// draws it: a cover picture sampled over its opaque bounds (a trimmed one over its upper `trim` share, fading out
// over the lowest fadeShare of the rectangle), a walker as the cross-fade of `frame` and the next frame over their
// whole cells (a registered one as CityAtlas::registeredAlpha draws it). Obstacles have their own outline test; this gives their picture's alpha only.
double patrolPoseAlpha(const PatrolModelPictures &pictures, const PatrolPose &pose, QPointF point);

// A point counts as hit where the drawn alpha is at least this.
inline constexpr double patrolHitAlpha = 128;

} // namespace velkor
