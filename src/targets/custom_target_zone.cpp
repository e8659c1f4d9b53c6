/*
 * Validates zones read from JSON, writes them back and decides whether a point lies in one.
 * fromJson builds a zone step by step and throws on the first bad member; for polygons it also
 * compares the stored bounds with those computed from the corners. contains relies on these
 * checks, for instance on bounds that have a width and a height. The name tables at the top serve
 * both reading and writing.
 */
#include "targets/custom_target_zone.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

// The position in each table is the enum value: names are found by index and indexes are cast back
// to the enum. Reordering a table or its enum alone would change the meaning of names, as index 1
// here must remain CustomZoneShape::ellipse.
constexpr std::array<std::string_view, 3> shapeNames = {"rectangle", "ellipse", "polygon"};
constexpr std::array<std::string_view, 3> roleNames = {"score", "noShoot", "obstacle"};
constexpr std::array<std::string_view, 3> actionNames = {"inherit", "hide", "keep"};

constexpr int maxNameLength = 80;
constexpr int pointsLimit = 1000;
constexpr double minZoneSize = 0.001;
constexpr int minVertices = 3;
constexpr int maxVertices = 32;
// Compared with a squared length, so the shortest allowed edge is 1e-6.
constexpr double minEdgeSquared = 1e-12;
// Compared with twice the area, so the smallest allowed polygon area is 1e-6.
constexpr double minDoubleArea = 2e-6;
constexpr double boundsTolerance = 1e-9;
constexpr double hitTolerance = 1e-9;

template <typename Enum, std::size_t N>
std::optional<Enum> enumFromName(const std::array<std::string_view, N> &names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

// Accepts numbers from 0 to 1, both ends included; anything else throws, including values of
// another type.
double unitCoordinate(const Json &value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number >= 0.0 && number <= 1.0)
            return number;
    }
    throw FormatError(CustomTargetZone::formatErrorText());
}

template <typename Enum, std::size_t N>
Enum requireEnum(const Json &object, std::string_view key, const std::array<std::string_view, N> &names)
{
    const QString error = CustomTargetZone::formatErrorText();
    const Json &member = requireMember(object, key, error);
    if (!member.is_string())
        throw FormatError(error);
    const std::optional<Enum> value = enumFromName<Enum>(names, member.get_ref<const std::string &>());
    if (!value)
        throw FormatError(error);
    return *value;
}

QList<QPointF> readVertices(const Json &object)
{
    const QString error = CustomTargetZone::formatErrorText();
    const Json &array = requireArray(requireMember(object, "vertices", error), error);
    if (array.size() < minVertices || array.size() > maxVertices)
        throw FormatError(error);
    QList<QPointF> vertices;
    for (const Json &vertex : array) {
        if (!vertex.is_array() || vertex.size() != 2)
            throw FormatError(error);
        vertices.append(QPointF(unitCoordinate(vertex[0]), unitCoordinate(vertex[1])));
    }
    // The shoelace sum gives twice the signed area, with the modulo closing the polygon from last
    // corner to first. For (0,0), (1,0), (0,1) the terms are 0, 1 and 0, so the sum is 1 for an
    // area of 0.5.
    double doubleArea = 0.0;
    for (qsizetype i = 0; i < vertices.size(); ++i) {
        const QPointF a = vertices[i];
        const QPointF b = vertices[(i + 1) % vertices.size()];
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        // Also catches a last corner that repeats the first, because the closing edge is measured
        // too.
        if (dx * dx + dy * dy < minEdgeSquared)
            throw FormatError(error);
        doubleArea += a.x() * b.y() - b.x() * a.y();
    }
    // The sign depends on the direction in which the corners run, so the absolute value accepts
    // both.
    if (std::abs(doubleArea) < minDoubleArea)
        throw FormatError(error);
    return vertices;
}

// Stored bounds and corners are separate decimal numbers, so they are compared with a small
// tolerance instead of exactly.
bool boundsMatch(const CustomZoneBounds &a, const CustomZoneBounds &b)
{
    return std::abs(a.left - b.left) <= boundsTolerance && std::abs(a.top - b.top) <= boundsTolerance
           && std::abs(a.right - b.right) <= boundsTolerance && std::abs(a.bottom - b.bottom) <= boundsTolerance;
}

// Tests the border first, edge by edge, then counts how many edges a ray from p towards larger x
// crosses; an odd count means inside. In the square (0,0), (1,0), (1,1), (0,1), the point
// (0.5,0.5) has one crossing, at x = 1, since the one at x = 0 lies behind it.
bool tolerantPolygonContains(const QList<QPointF> &vertices, QPointF p)
{
    bool inside = false;
    for (qsizetype i = 0; i < vertices.size(); ++i) {
        // Each edge runs from the previous corner to this one; the first pass takes the last
        // corner and so closes the polygon.
        const QPointF a = vertices[i == 0 ? vertices.size() - 1 : i - 1];
        const QPointF b = vertices[i];
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        const double lengthSquared = dx * dx + dy * dy;
        // An edge without length would make both cross and dot zero, and the border test would
        // then accept any point.
        if (lengthSquared < 1e-18)
            continue;
        // The cross product is the distance from the edge's line multiplied by the edge's length,
        // so it is near zero for points on that line.
        const double cross = dx * (p.y() - a.y()) - dy * (p.x() - a.x());
        if (std::abs(cross) <= hitTolerance) {
            // Being on the line is not enough: dot runs from 0 at a to lengthSquared at b, which
            // limits the match to the edge itself.
            const double dot = (p.x() - a.x()) * dx + (p.y() - a.y()) * dy;
            if (dot >= -hitTolerance && dot <= lengthSquared + hitTolerance)
                return true;
        }
        // Strict on one side only, so a corner level with p is not counted twice when the border
        // passes through it. A horizontal edge never qualifies, which keeps dy nonzero in the
        // division.
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            const double crossingX = a.x() + dx * (p.y() - a.y()) / dy;
            if (p.x() < crossingX)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

std::string_view customZoneShapeName(CustomZoneShape shape) { return shapeNames[static_cast<std::size_t>(shape)]; }
std::string_view customZoneRoleName(CustomZoneRole role) { return roleNames[static_cast<std::size_t>(role)]; }
std::string_view customHitActionName(CustomHitAction action) { return actionNames[static_cast<std::size_t>(action)]; }

std::optional<CustomHitAction> customHitActionFromName(std::string_view name)
{
    return enumFromName<CustomHitAction>(actionNames, name);
}

QString CustomTargetZone::formatErrorText()
{
    return QStringLiteral("Nieprawidłowa strefa tarczy.");
}

CustomTargetZone CustomTargetZone::fromJson(const Json &object)
{
    const QString error = formatErrorText();
    requireObject(object, error);
    CustomTargetZone zone;

    const QString name = requireString(object, "name", error);
    // The length is measured before trimming, so surrounding spaces count towards the 80.
    if (name.size() > maxNameLength || name.trimmed().isEmpty())
        throw FormatError(error);
    zone.name = name.trimmed();

    const std::int64_t points = requireInteger(object, "points", error);
    if (points < -pointsLimit || points > pointsLimit)
        throw FormatError(error);
    zone.points = static_cast<int>(points);

    const Json &bounds = requireArray(requireMember(object, "bounds", error), error);
    if (bounds.size() != 4)
        throw FormatError(error);
    // The order is left, top, right, bottom, the same as toJson writes.
    zone.bounds = {unitCoordinate(bounds[0]), unitCoordinate(bounds[1]), unitCoordinate(bounds[2]),
                   unitCoordinate(bounds[3])};
    // Swapped edges give a negative size and fail here too. The minimum size also keeps the
    // ellipse radii in contains above zero.
    if (zone.bounds.right - zone.bounds.left < minZoneSize || zone.bounds.bottom - zone.bounds.top < minZoneSize)
        throw FormatError(error);

    zone.role = requireEnum<CustomZoneRole>(object, "role", roleNames);
    // A no-shoot zone has to cost points: -5 passes, while 0 is refused.
    if (zone.role == CustomZoneRole::noShoot && zone.points >= 0)
        throw FormatError(error);
    zone.shape = requireEnum<CustomZoneShape>(object, "shape", shapeNames);

    // Other shapes leave vertices empty, even if the object has such a member.
    if (zone.shape == CustomZoneShape::polygon) {
        zone.vertices = readVertices(object);
        if (!boundsMatch(polygonBounds(zone.vertices), zone.bounds))
            throw FormatError(error);
    }
    return zone;
}

Json CustomTargetZone::toJson() const
{
    Json json = Json::object();
    json["name"] = jsonString(name);
    json["shape"] = std::string(customZoneShapeName(shape));
    json["role"] = std::string(customZoneRoleName(role));
    json["points"] = points;
    json["bounds"] = Json::array({bounds.left, bounds.top, bounds.right, bounds.bottom});
    if (shape == CustomZoneShape::polygon) {
        Json corners = Json::array();
        for (const QPointF &vertex : vertices)
            corners.push_back(Json::array({vertex.x(), vertex.y()}));
        json["vertices"] = std::move(corners);
    }
    return json;
}

// Unset changes keep the current value. Shape, bounds and corners cannot be changed this way, so
// they stay consistent with each other.
CustomTargetZone CustomTargetZone::copyWith(const Changes &changes) const
{
    CustomTargetZone copy = *this;
    if (changes.name)
        copy.name = *changes.name;
    if (changes.points)
        copy.points = *changes.points;
    if (changes.role)
        copy.role = *changes.role;
    return copy;
}

CustomZoneBounds CustomTargetZone::polygonBounds(const QList<QPointF> &vertices)
{
    Q_ASSERT(!vertices.isEmpty());
    // Q_ASSERT is normally compiled out of release builds, where an empty list then gives a zero
    // box instead of reading a missing front element.
    if (vertices.isEmpty())
        return {0.0, 0.0, 0.0, 0.0};
    CustomZoneBounds box{vertices.front().x(), vertices.front().y(), vertices.front().x(), vertices.front().y()};
    for (const QPointF &vertex : vertices) {
        box.left = std::min(box.left, vertex.x());
        box.top = std::min(box.top, vertex.y());
        box.right = std::max(box.right, vertex.x());
        box.bottom = std::max(box.bottom, vertex.y());
    }
    return box;
}

bool CustomTargetZone::contains(QPointF point) const
{
    // Comparisons with NaN are false, so the bounds test below would let such a point through and
    // a rectangle would accept it.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    // Polygons are decided by their corners alone; the bounds are not consulted.
    if (shape == CustomZoneShape::polygon)
        return tolerantPolygonContains(vertices, point);
    if (point.x() < bounds.left - hitTolerance || point.x() > bounds.right + hitTolerance
        || point.y() < bounds.top - hitTolerance || point.y() > bounds.bottom + hitTolerance)
        return false;
    if (shape == CustomZoneShape::rectangle)
        return true;
    const double cx = (bounds.left + bounds.right) / 2.0;
    const double cy = (bounds.top + bounds.bottom) / 2.0;
    const double rx = (bounds.right - bounds.left) / 2.0;
    const double ry = (bounds.bottom - bounds.top) / 2.0;
    const double nx = (point.x() - cx) / rx;
    const double ny = (point.y() - cy) / ry;
    // Offsets are scaled by the radii, which turns the ellipse into a unit circle. With bounds
    // 0.2, 0.2, 0.6, 0.4 the radii are 0.2 and 0.1: the point (0.5, 0.35) gives 0.25 + 0.25 and is
    // inside, while the corner (0.6, 0.4) gives 2 and is outside. The excess over 1 keeps border
    // points in despite rounding.
    return nx * nx + ny * ny <= 1.000000001;
}

} // namespace velkor
