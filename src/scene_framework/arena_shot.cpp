/*
 * Converts one shot between its JSON object and the struct. fromJson fails on a missing required
 * field or a wrong type and leaves absent optional values empty, so that missing points stay
 * distinct from 0; toJson writes the same keys back.
 */
#include "scene_framework/arena_shot.h"

#include "platform/number_format.h"

#include <cmath>
#include <limits>

namespace velkor {

namespace {

// A type failure carries no text of its own: whoever reads a session only needs to know it is unreadable.
const QString noText;

} // namespace

ArenaShot ArenaShot::fromJson(const Json &object)
{
    requireObject(object, noText);
    ArenaShot shot;
    shot.noShoot = optionalStrictBool(object, "noShoot", noText).value_or(false);
    shot.reactionTime = optionalStrictNumber(object, "reactionTime", noText);
    // points accepts any JSON number and is cut to an int, while number and target have to be
    // integers.
    if (const auto points = optionalStrictNumber(object, "points", noText))
        shot.points = truncateToInt(*points);
    shot.x = optionalStrictNumber(object, "x", noText);
    shot.y = optionalStrictNumber(object, "y", noText);
    shot.number = saturateToInt(requireInteger(object, "number", noText));
    shot.time = requireNumber(object, "time", noText);
    shot.split = optionalStrictNumber(object, "split", noText);
    if (const auto target = optionalStrictInteger(object, "target", noText))
        shot.target = saturateToInt(*target);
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
    // split and target are written as null when absent, so both keys are in each stored shot; the
    // optional fields above are left out instead.
    json["split"] = split ? Json(*split) : Json(nullptr);
    json["target"] = target ? Json(*target) : Json(nullptr);
    json["source"] = jsonString(source);
    return json;
}

} // namespace velkor
