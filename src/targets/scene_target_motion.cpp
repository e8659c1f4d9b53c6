/*
 * Reads, writes, changes and evaluates the path of a moving target. Reading checks the ranges and
 * reports any failure with the same text. The range checks belong to reading alone: a path built
 * or changed in code may hold other values, so positionAt guards itself. It works from the fields
 * and the given time without keeping state, so times may be asked for in any order.
 */
#include "targets/scene_target_motion.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr int maxWaypoints = 16;

bool isUnitCoordinate(const Json &value)
{
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    return std::isfinite(number) && number >= 0.0 && number <= 1.0;
}

// Both limits are allowed values: a `seconds` of exactly 0.1 or 3600 passes.
double requireNumberIn(const Json &object, std::string_view key, double minimum, double maximum)
{
    const double number = requireNumber(object, key, SceneTargetMotion::formatErrorText());
    if (number < minimum || number > maximum)
        throw FormatError(SceneTargetMotion::formatErrorText());
    return number;
}

Json pointJson(QPointF point)
{
    return Json::array({point.x(), point.y()});
}

} // namespace

QString SceneTargetMotion::formatErrorText()
{
    return QStringLiteral("Nieprawidłowa ścieżka ruchu celu.");
}

SceneTargetMotion SceneTargetMotion::fromJson(const Json &value)
{
    const QString error = formatErrorText();
    requireObject(value, error);
    const Json &points = requireArray(requireMember(value, "waypoints", error), error);
    if (points.empty() || points.size() > maxWaypoints)
        throw FormatError(error);

    SceneTargetMotion motion;
    motion.seconds = requireNumberIn(value, "seconds", 0.1, 3600.0);
    motion.delay = requireNumberIn(value, "delay", 0.0, 86400.0);
    motion.loop = requireBool(value, "loop", error);
    motion.pingPong = requireBool(value, "pingPong", error);
    for (const Json &point : points) {
        // The size test must come before the indexing, because reading past the end of a const
        // JSON array is undefined.
        if (!point.is_array() || point.size() != 2 || !isUnitCoordinate(point[0]) || !isUnitCoordinate(point[1]))
            throw FormatError(error);
        motion.waypoints.append(QPointF(point[0].get<double>(), point[1].get<double>()));
    }
    return motion;
}

Json SceneTargetMotion::toJson() const
{
    Json points = Json::array();
    for (const QPointF &point : waypoints)
        points.push_back(pointJson(point));
    Json json = Json::object();
    json["waypoints"] = std::move(points);
    json["seconds"] = seconds;
    json["delay"] = delay;
    json["loop"] = loop;
    json["pingPong"] = pingPong;
    return json;
}

SceneTargetMotion SceneTargetMotion::copyWith(const Changes &changes) const
{
    SceneTargetMotion copy = *this;
    if (changes.waypoints)
        copy.waypoints = *changes.waypoints;
    // A refused duration leaves the old one in place, and the other changes still apply.
    if (changes.seconds && std::isfinite(*changes.seconds) && *changes.seconds > 0.0)
        copy.seconds = *changes.seconds;
    if (changes.delay)
        copy.delay = *changes.delay;
    if (changes.loop)
        copy.loop = *changes.loop;
    if (changes.pingPong)
        copy.pingPong = *changes.pingPong;
    return copy;
}

QPointF SceneTargetMotion::positionAt(QPointF base, double t) const
{
    if (!std::isfinite(t) || t <= delay || waypoints.isEmpty())
        return base;
    // A path built in code may carry a zero or non-finite duration; it then stays at its base.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return base;
    // `u` counts passes: 0 to 1 is the way out and, with pingPong, 1 to 2 the way back. A
    // there-and-back trip thus lasts twice `seconds`.
    const double span = pingPong ? 2.0 : 1.0;
    double u = (t - delay) / seconds;
    // A tiny duration can make the division overflow to infinity, and fmod would turn that into
    // NaN.
    if (!std::isfinite(u))
        return base;
    if (loop) {
        // Without pingPong a loop jumps from the last waypoint to the base: u = 1 already wraps to
        // 0.
        u = std::fmod(u, span);
        if (u < 0.0)
            u += span;
    } else {
        // A path that does not loop stays where it ends: at the last waypoint, or back at the base
        // with pingPong.
        u = std::clamp(u, 0.0, span);
    }
    // Folds the way back onto the way out: 1.25 becomes 0.75, the same place walked in the other
    // direction.
    if (pingPong && u > 1.0)
        u = 2.0 - u;

    const auto n = static_cast<double>(waypoints.size());
    // `k` is the segment and `f` the part of it covered. With 4 waypoints and u = 0.6, n * u is
    // 2.4, so the target is 0.4 of the way from waypoints[1] to waypoints[2]. At u = 1 the floor
    // is 4, one past the last segment; the clamp makes it 3 and `f` becomes 1, which is the last
    // waypoint.
    const double k = std::clamp(std::floor(n * u), 0.0, n - 1.0);
    const double f = std::clamp(n * u - k, 0.0, 1.0);
    const auto segment = static_cast<qsizetype>(k);
    const QPointF start = segment == 0 ? base : waypoints[segment - 1];
    const QPointF end = waypoints[segment];
    return start + (end - start) * f;
}

} // namespace velkor
