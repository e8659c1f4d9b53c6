/*
 * Reads, writes and applies the scoring rules of a custom target. fromJson checks each member
 * before storing it and throws at the first bad one, so a caller gets complete rules or none.
 * Zones are parsed by CustomTargetZone in list order, and that order is kept by toJson because
 * zoneAt depends on it.
 */
#include "targets/custom_target_rules.h"

namespace velkor {

namespace {

constexpr std::size_t maxZones = 64;
constexpr std::int64_t outsidePointsLimit = 1000;
constexpr std::int64_t maxHitsToHide = 20;

} // namespace

QString CustomTargetRules::formatErrorText()
{
    return QStringLiteral("Nieprawidłowe zasady własnej tarczy.");
}

CustomTargetRules CustomTargetRules::fromJson(const Json &value)
{
    const QString error = formatErrorText();
    requireObject(value, error);
    const Json &zones = requireArray(requireMember(value, "zones", error), error);
    // Checked before parsing, so an overlong list is refused without reading its zones.
    if (zones.size() > maxZones)
        throw FormatError(error);

    CustomTargetRules rules;
    const Json &onHit = requireMember(value, "onHit", error);
    // A value that is not a string becomes nullopt and fails in the same way as an unknown name.
    const std::optional<CustomHitAction> action =
        onHit.is_string() ? customHitActionFromName(onHit.get_ref<const std::string &>()) : std::nullopt;
    if (!action)
        throw FormatError(error);
    rules.onHit = *action;

    const std::int64_t hitsToHide = requireInteger(value, "hitsToHide", error);
    // The range is tested on the 64-bit value; narrowing to int first could turn a huge number
    // into an acceptable one.
    if (hitsToHide < 1 || hitsToHide > maxHitsToHide)
        throw FormatError(error);
    rules.hitsToHide = static_cast<int>(hitsToHide);

    // With no value here, outsidePoints stays unset, which is different from a stored 0.
    if (const std::optional<std::int64_t> outside = optionalStrictInteger(value, "outsidePoints", error)) {
        if (*outside < -outsidePointsLimit || *outside > outsidePointsLimit)
            throw FormatError(error);
        rules.outsidePoints = static_cast<int>(*outside);
    }

    for (const Json &zone : zones) {
        // Tested here so that an entry that is not an object reports the rules' error text instead
        // of the zone's.
        if (!zone.is_object())
            throw FormatError(error);
        rules.zones.append(CustomTargetZone::fromJson(zone));
    }
    return rules;
}

Json CustomTargetRules::toJson() const
{
    Json zoneList = Json::array();
    for (const CustomTargetZone &zone : zones)
        zoneList.push_back(zone.toJson());
    Json json = Json::object();
    json["zones"] = std::move(zoneList);
    json["outsidePoints"] = outsidePoints ? Json(*outsidePoints) : Json(nullptr);
    json["onHit"] = std::string(customHitActionName(onHit));
    json["hitsToHide"] = hitsToHide;
    return json;
}

std::optional<CustomTargetZone> CustomTargetRules::zoneAt(QPointF point) const
{
    // Where zones overlap, the earlier one wins, so a small zone inside a larger one must come
    // first in the list to be hit.
    for (const CustomTargetZone &zone : zones) {
        if (zone.contains(point))
            return zone;
    }
    return std::nullopt;
}

} // namespace velkor
