#pragma once

// How hits on a custom target picture score: an ordered list of zones (the first zone holding a point wins), the
// points of a hit on the picture outside every zone, and what a hit does to the target in a run.

#include "targets/custom_target_zone.h"

#include <optional>

namespace velkor {

struct CustomTargetRules {
    QList<CustomTargetZone> zones;
    std::optional<int> outsidePoints; // none: a hit outside every zone is a miss
    CustomHitAction onHit = CustomHitAction::inherit;
    int hitsToHide = 1;

    static QString formatErrorText();

    // Strict: throws FormatError with this type's text, or the zone's text when a zone is bad.
    static CustomTargetRules fromJson(const Json &value);
    Json toJson() const;

    // The first zone, in list order, that contains `point`.
    std::optional<CustomTargetZone> zoneAt(QPointF point) const;

    bool operator==(const CustomTargetRules &) const = default;
};

} // namespace velkor
