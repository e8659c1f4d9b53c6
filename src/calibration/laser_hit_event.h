#pragma once

// The "laserHit" camera event, written by the camera service and read by the laser shot road.
//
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

// The event of one frame's result; none when the frame kept no spot.
std::optional<ChannelMap> laserHitEvent(const LaserSpotResult &result);

// One spot as the event gives it: the camera point normalised to the frame, and what came with it. `box` is
// the spot's bounding box normalised to the frame; null when the event gives none.
struct LaserHitSpot {
    QPointF camera;
    std::optional<int> area;
    std::optional<int> r;
    std::optional<int> g;
    std::optional<int> b;
    QRectF box;
};

// The spots of one event in the order they are to be tried: the winner (when there is one), then the
// alternatives in their order. Entries without a finite "x" and "y" are skipped.
struct LaserHitSpots {
    std::vector<LaserHitSpot> spots;
    bool hasWinner = false;
    std::optional<double> timestamp;
    bool automaticModel = false; // the event's "automaticModel" is true
    // The event's "sceneTimestamp" when finite: seconds since the Unix epoch of the flash, for the scene's clock.
    std::optional<double> sceneTimestamp;
};

// None when the event is not a map.
std::optional<LaserHitSpots> readLaserHitEvent(const ChannelValue &event);

} // namespace velkor
