/*
 * Turns a detector result or an event map into the same ordered list of spots. Each source is
 * first reduced to SpotNumbers by its own numbersOf, and spotOf then applies one set of checks to
 * both. A spot is dropped only for its position; a bad area, colour or box just leaves that part
 * empty. The winner goes in first and sets hasWinner, which vetLaserHit relies on when it picks
 * the limit for the first spot.
 */
#include "calibration/laser_hit_event.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// One spot's numbers, whether the detector gave them or a map: both go through spotOf, so that a hit handed over
// and the same hit sent as a map become the same spots.
struct SpotNumbers {
    std::optional<double> x, y, area, r, g, b, boxLeft, boxTop, boxWidth, boxHeight;
};

SpotNumbers numbersOf(const LaserSpotHit &spot)
{
    return SpotNumbers{spot.x,       spot.y,      double(spot.area), double(spot.r),    double(spot.g),
                       double(spot.b), spot.boxLeft, spot.boxTop,      spot.boxWidth, spot.boxHeight};
}

// A field that gives no number stays empty here; spotOf decides whether the spot can do without
// it.
SpotNumbers numbersOf(const ChannelValue &spot)
{
    return SpotNumbers{spot[u"x"].toNumber(),        spot[u"y"].toNumber(),       spot[u"area"].toNumber(),
                       spot[u"r"].toNumber(),        spot[u"g"].toNumber(),       spot[u"b"].toNumber(),
                       spot[u"boxLeft"].toNumber(),  spot[u"boxTop"].toNumber(),  spot[u"boxWidth"].toNumber(),
                       spot[u"boxHeight"].toNumber()};
}

std::optional<double> finite(std::optional<double> number)
{
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<int> truncatedWhole(std::optional<double> number)
{
    if (!finite(number))
        return std::nullopt;
    // Clamped before the cast, because converting a double outside int's range is undefined: 1e12
    // becomes 1000000000, while -2.7 is only truncated to -2.
    return static_cast<int>(std::clamp(std::trunc(*number), -1e9, 1e9));
}

std::optional<LaserHitSpot> spotOf(const SpotNumbers &spot)
{
    if (!finite(spot.x) || !finite(spot.y))
        return std::nullopt;
    // A box that is incomplete, not finite or without area inside the frame is no box: the spot is then judged
    // at its point alone.
    QRectF box;
    const std::optional<double> left = finite(spot.boxLeft);
    const std::optional<double> top = finite(spot.boxTop);
    const std::optional<double> width = finite(spot.boxWidth);
    const std::optional<double> height = finite(spot.boxHeight);
    if (left && top && width && height && *width > 0 && *height > 0) {
        // Only the part inside the frame counts: a box from -0.1 with width 0.3 becomes one from 0
        // with width 0.2. An empty remainder is reset to a null box, since sceneArea tests isNull,
        // which needs both width and height to be zero.
        box = QRectF(*left, *top, *width, *height).intersected(QRectF(0, 0, 1, 1));
        if (box.isEmpty())
            box = QRectF();
    }
    return LaserHitSpot{QPointF(*spot.x, *spot.y), truncatedWhole(spot.area), truncatedWhole(spot.r),
                        truncatedWhole(spot.g),         truncatedWhole(spot.b),    box};
}

} // namespace

std::optional<LaserHitSpots> laserHitSpots(const LaserSpotResult &result)
{
    // Only a frame without any spot gives no hit. If every spot is then dropped for its position,
    // the caller still gets a value, with an empty list.
    if (!result.hit && result.alternatives().empty())
        return std::nullopt;
    LaserHitSpots hit;
    if (result.hit) {
        if (std::optional<LaserHitSpot> winner = spotOf(numbersOf(*result.hit))) {
            hit.spots.push_back(*winner);
            hit.hasWinner = true;
        }
    }
    for (const LaserSpotHit &alternative : result.alternatives())
        if (std::optional<LaserHitSpot> spot = spotOf(numbersOf(alternative)))
            hit.spots.push_back(*spot);
    // Taken from the detector's own spots, so the time survives even when the winner was dropped
    // above. Without a hit there is at least one alternative, as the early return has ruled out
    // having neither.
    hit.timestamp = finite(result.hit ? result.hit->timestamp : result.alternatives().front().timestamp);
    hit.arrivalMonotonicMs = result.frameArrivalMonotonicMs;
    return hit;
}

std::optional<LaserHitSpots> readLaserHitEvent(const ChannelValue &event)
{
    if (!event.isMap())
        return std::nullopt;
    LaserHitSpots read;
    // An event without x and y leaves hasWinner false, so its first alternative is vetted as an
    // alternative and not as the winner.
    if (std::optional<LaserHitSpot> winner = spotOf(numbersOf(event))) {
        read.spots.push_back(*winner);
        read.hasWinner = true;
    }
    for (const ChannelValue &alternative : event[u"alternatives"].toList())
        if (std::optional<LaserHitSpot> spot = spotOf(numbersOf(alternative)))
            read.spots.push_back(*spot);
    read.timestamp = finite(event[u"timestamp"].toNumber());
    read.automaticModel = event[u"automaticModel"].toBool().value_or(false);
    read.sceneTimestamp = finite(event[u"sceneTimestamp"].toNumber());
    return read;
}

} // namespace velkor
