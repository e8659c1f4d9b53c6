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
    // A box that is missing, not finite or not above 0 in both sides is no box: the spot is judged at its point.
    QSizeF box;
    const std::optional<double> boxWidth = spot[u"boxWidth"].toNumber();
    const std::optional<double> boxHeight = spot[u"boxHeight"].toNumber();
    if (boxWidth && boxHeight && std::isfinite(*boxWidth) && std::isfinite(*boxHeight) && *boxWidth > 0
        && *boxHeight > 0)
        box = QSizeF(std::min(*boxWidth, 1.0), std::min(*boxHeight, 1.0));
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
    return read;
}

} // namespace velkor
