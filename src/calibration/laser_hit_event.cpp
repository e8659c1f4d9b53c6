#include "calibration/laser_hit_event.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

ChannelMap spotFields(const LaserSpotHit &spot)
{
    return ChannelMap{{QStringLiteral("x"), spot.x},
                      {QStringLiteral("y"), spot.y},
                      {QStringLiteral("area"), spot.area},
                      {QStringLiteral("r"), spot.r},
                      {QStringLiteral("g"), spot.g},
                      {QStringLiteral("b"), spot.b},
                      {QStringLiteral("boxLeft"), spot.boxLeft},
                      {QStringLiteral("boxTop"), spot.boxTop},
                      {QStringLiteral("boxWidth"), spot.boxWidth},
                      {QStringLiteral("boxHeight"), spot.boxHeight}};
}

std::optional<int> wholeNumber(const ChannelValue &value)
{
    const std::optional<double> number = value.toNumber();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return static_cast<int>(std::clamp(std::trunc(*number), -1e9, 1e9));
}

std::optional<LaserHitSpot> readSpot(const ChannelValue &spot)
{
    const std::optional<double> x = spot[u"x"].toNumber();
    const std::optional<double> y = spot[u"y"].toNumber();
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
        return std::nullopt;
    // A box that is incomplete, not finite or without area inside the frame is no box: the spot is then judged
    // at its point alone.
    QRectF box;
    const std::optional<double> left = spot[u"boxLeft"].toNumber();
    const std::optional<double> top = spot[u"boxTop"].toNumber();
    const std::optional<double> width = spot[u"boxWidth"].toNumber();
    const std::optional<double> height = spot[u"boxHeight"].toNumber();
    if (left && top && width && height && std::isfinite(*left) && std::isfinite(*top) && std::isfinite(*width)
        && std::isfinite(*height) && *width > 0 && *height > 0) {
        box = QRectF(*left, *top, *width, *height).intersected(QRectF(0, 0, 1, 1));
        if (box.isEmpty())
            box = QRectF();
    }
    return LaserHitSpot{QPointF(*x, *y),           wholeNumber(spot[u"area"]), wholeNumber(spot[u"r"]),
                        wholeNumber(spot[u"g"]),   wholeNumber(spot[u"b"]),    box};
}

} // namespace

std::optional<ChannelMap> laserHitEvent(const LaserSpotResult &result)
{
    if (!result.hit && result.alternatives().empty())
        return std::nullopt;
    ChannelMap event;
    if (result.hit)
        event = spotFields(*result.hit);
    const double timestamp = result.hit ? result.hit->timestamp : result.alternatives().front().timestamp;
    event.insert(QStringLiteral("timestamp"), timestamp);
    if (!result.alternatives().empty()) {
        ChannelList alternatives;
        for (const LaserSpotHit &spot : result.alternatives())
            alternatives.append(spotFields(spot));
        event.insert(QStringLiteral("alternatives"), std::move(alternatives));
    }
    return event;
}

std::optional<LaserHitSpots> readLaserHitEvent(const ChannelValue &event)
{
    if (!event.isMap())
        return std::nullopt;
    LaserHitSpots read;
    if (std::optional<LaserHitSpot> winner = readSpot(event)) {
        read.spots.push_back(*winner);
        read.hasWinner = true;
    }
    for (const ChannelValue &alternative : event[u"alternatives"].toList())
        if (std::optional<LaserHitSpot> spot = readSpot(alternative))
            read.spots.push_back(*spot);
    if (const std::optional<double> timestamp = event[u"timestamp"].toNumber(); timestamp && std::isfinite(*timestamp))
        read.timestamp = timestamp;
    read.automaticModel = event[u"automaticModel"].toBool().value_or(false);
    if (const std::optional<double> scene = event[u"sceneTimestamp"].toNumber(); scene && std::isfinite(*scene))
        read.sceneTimestamp = scene;
    return read;
}

} // namespace velkor
