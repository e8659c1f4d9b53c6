/*
 * Turns one shot into JSON and back. Reading is strict: number, time and source are required, the
 * other fields are optional, and integers too large for int are cut to its limits instead of
 * wrapping. Writing keeps the same field names, so a stored shot can be read again.
 */
#include "steel_arena/arena_shot.h"

#include <cmath>
#include <limits>

namespace velkor {

namespace {

// A type failure carries no text of its own: whoever reads a session only needs to know it is unreadable.
const QString noText;

// Drops the fraction towards zero, so 7.9 gives 7 and -7.9 gives -7. The limits are tested before
// the cast, because casting a double outside int's range is undefined.
int saturatedInt(double value)
{
    const double cut = std::trunc(value);
    if (cut >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (cut <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(cut);
}

int saturatedInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

ArenaShot ArenaShot::fromJson(const Json &object)
{
    requireObject(object, noText);
    ArenaShot shot;
    shot.noShoot = optionalStrictBool(object, "noShoot", noText).value_or(false);
    shot.reactionTime = optionalStrictNumber(object, "reactionTime", noText);
    if (const auto points = optionalStrictNumber(object, "points", noText))
        shot.points = saturatedInt(*points);
    shot.x = optionalStrictNumber(object, "x", noText);
    shot.y = optionalStrictNumber(object, "y", noText);
    shot.number = saturatedInt(requireInteger(object, "number", noText));
    shot.time = requireNumber(object, "time", noText);
    shot.split = optionalStrictNumber(object, "split", noText);
    if (const auto target = optionalStrictInteger(object, "target", noText))
        shot.target = saturatedInt(*target);
    shot.source = requireString(object, "source", noText);
    return shot;
}

Json ArenaShot::toJson() const
{
    Json json = Json::object();
    if (noShoot)
        json["noShoot"] = true;
    if (reactionTime)
        json["reactionTime"] = *reactionTime;
    if (points)
        json["points"] = *points;
    if (x)
        json["x"] = *x;
    if (y)
        json["y"] = *y;
    json["number"] = number;
    json["time"] = time;
    // split and target are written even when empty, so a first shot has a null split and a miss a
    // null target; the optional fields above are left out instead.
    json["split"] = split ? Json(*split) : Json(nullptr);
    json["target"] = target ? Json(*target) : Json(nullptr);
    json["source"] = jsonString(source);
    return json;
}

} // namespace velkor
