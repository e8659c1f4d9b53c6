#pragma once

// One user-drawn zone on a custom target picture, in coordinates normalised to the picture (x from the left edge,
// y from the top edge).

#include "platform/json_io.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <string_view>

namespace velkor {

enum class CustomZoneShape { rectangle, ellipse, polygon };
enum class CustomZoneRole { score, noShoot, obstacle };
enum class CustomHitAction { inherit, hide, keep };

std::string_view customZoneShapeName(CustomZoneShape shape);
std::string_view customZoneRoleName(CustomZoneRole role);
std::string_view customHitActionName(CustomHitAction action);
// Exact, case-sensitive match with the names.
std::optional<CustomHitAction> customHitActionFromName(std::string_view name);

// Left, top, right and bottom kept as given: a rectangle stored as origin and size would not write back the same
// digits.
struct CustomZoneBounds {
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;

    bool operator==(const CustomZoneBounds &) const = default;
};

struct CustomTargetZone {
    QString name;
    CustomZoneShape shape = CustomZoneShape::rectangle;
    CustomZoneRole role = CustomZoneRole::score;
    int points = 0;
    CustomZoneBounds bounds;
    QList<QPointF> vertices; // polygon corners in order; empty for the other shapes

    static QString formatErrorText();

    // Strict: throws FormatError with formatErrorText() for anything the zone editor could not have written.
    static CustomTargetZone fromJson(const Json &object);
    Json toJson() const;

    struct Changes {
        std::optional<QString> name;
        std::optional<int> points;
        std::optional<CustomZoneRole> role;
    };
    // No validation: the editor checks its result by writing and reading it back.
    CustomTargetZone copyWith(const Changes &changes) const;

    // The smallest box holding `vertices`, which must not be empty.
    static CustomZoneBounds polygonBounds(const QList<QPointF> &vertices);

    // Whether `point` lies in the zone; points on the border count as inside, a non-finite point is outside.
    bool contains(QPointF point) const;

    bool operator==(const CustomTargetZone &) const = default;
};

} // namespace velkor
