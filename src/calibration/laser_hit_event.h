#pragma once

// The laser hit of one camera frame: the spots the laser road tries, in order.
//
// The camera service hands each frame's hit to the laser road as LaserHitSpots (laserHitSpots). A camera that
// speaks over a channel instead (a scripted camera of the tests) sends the same hit as the "laserHit" map, which
// readLaserHitEvent reads into the same spots:
// {"x", "y", "area", "r", "g", "b", "boxLeft", "boxTop", "boxWidth", "boxHeight", "timestamp"} describe the
// frame's winning spot, the box being the spot's bounding box normalised to the frame. When the frame kept
// further spots, "alternatives" lists them, largest first, each with the same fields but "timestamp". A frame
// whose largest spots were comparable has no winner: its event carries "timestamp" and "alternatives" only,
// so a reader that knows nothing of alternatives finds no "x" and "y" and drops it, as before.

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

#include "calibration/laser_spot_detector.h"
#include "platform/channel_value.h"

namespace velkor {

// One spot as the road takes it: the camera point normalised to the frame, and what came with it. `box` is
// the spot's bounding box normalised to the frame; null when the camera gave none.
struct LaserHitSpot {
    QPointF camera;
    std::optional<int> area;
    std::optional<int> r;
    std::optional<int> g;
    std::optional<int> b;
    QRectF box;
};

// The spots of one frame in the order they are to be tried: the winner (when there is one), then the
// alternatives in their order. Spots without a finite position are skipped.
struct LaserHitSpots {
    std::vector<LaserHitSpot> spots;
    bool hasWinner = false;
    std::optional<double> timestamp;
    // When its frame arrived on the monotonic clock (shot_arrival.h): how long the shot waited. None for a hit read
    // from an event map, which counts as arriving when it is taken.
    std::optional<qint64> arrivalMonotonicMs;
    bool automaticModel = false; // the hit comes from an automatic detection model
    // Seconds since the Unix epoch of the flash, when finite, for the scene's clock (an automatic model's hits).
    std::optional<double> sceneTimestamp;
};

// The hit of one frame's result; none when the frame kept no spot.
std::optional<LaserHitSpots> laserHitSpots(const LaserSpotResult &result);

// The hit of a "laserHit" map; none when the event is not a map.
std::optional<LaserHitSpots> readLaserHitEvent(const ChannelValue &event);

} // namespace velkor
