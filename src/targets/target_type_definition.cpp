/*
 * Converts a target type to and from JSON and answers what the type amounts to: whether it can be
 * used, and whether it consists of obstacles or no-shoot zones alone. Those answers go by the kind
 * first, and by the custom rules only for a custom image.
 */
#include "targets/target_type_definition.h"

#include "targets/record_json.h"
#include "targets/stage_picture_source.h"

#include <algorithm>

namespace velkor {

QList<TargetHitboxDefinition> TargetTypeDefinition::defaultHitboxes()
{
    return {
        {QStringLiteral("obszar"), QStringLiteral("widoczny obszar celu"), QStringLiteral("hit")},
        {QStringLiteral("poza"), QStringLiteral("obszar poza celem"), QStringLiteral("miss")},
    };
}

TargetTypeDefinition TargetTypeDefinition::fromJson(const Json &object)
{
    // A default-constructed type supplies the fallbacks for most fields, so a default changed in
    // the class applies to reading too. The kind is the exception and falls back to customImage.
    const TargetTypeDefinition defaults;
    TargetTypeDefinition type;
    type.name = readRecordText(object, "name", defaults.name);
    type.description = readRecordText(object, "description", defaults.description);
    type.kind = targetKindFromName(toUtf8(readRecordText(object, "kind", QStringLiteral("customImage"))));
    type.dimensions = readRecordText(object, "dimensions", defaults.dimensions);
    type.scoringModel = readRecordText(object, "scoringModel", defaults.scoringModel);
    type.hitboxes = readRecordList(object, "hitboxes", defaults.hitboxes, TargetHitboxDefinition::fromJson);
    // Set only when the member is present, so that having no picture stays distinct from having an
    // empty path.
    if (presentMember(object, "imageSource"))
        type.imageSource = readRecordText(object, "imageSource", {});
    type.isAsset = readRecordSwitch(object, "isAsset");
    if (const Json *rules = presentMember(object, "customRules"))
        type.customRules = CustomTargetRules::fromJson(*rules);
    return type;
}

Json TargetTypeDefinition::toJson() const
{
    Json rows = Json::array();
    for (const TargetHitboxDefinition &row : hitboxes)
        rows.push_back(row.toJson());
    Json json = Json::object();
    json["name"] = jsonString(name);
    json["description"] = jsonString(description);
    json["kind"] = std::string(targetKindName(kind));
    json["dimensions"] = jsonString(dimensions);
    json["scoringModel"] = jsonString(scoringModel);
    json["hitboxes"] = std::move(rows);
    // A missing picture is written as an explicit null, whereas missing custom rules leave their
    // key out.
    json["imageSource"] = imageSource ? jsonString(*imageSource) : Json(nullptr);
    json["isAsset"] = isAsset;
    if (customRules)
        json["customRules"] = customRules->toJson();
    return json;
}

bool TargetTypeDefinition::isUsable() const
{
    if (name.trimmed().isEmpty())
        return false;
    if (kind != TargetKind::customImage)
        return true;
    // A custom image needs an existing file; the other kinds need no more than a name that is not
    // blank.
    return imageSource && isRegularFile(imageSource->trimmed());
}

bool TargetTypeDefinition::isObstacleOnly() const
{
    if (kind == TargetKind::obstacle)
        return true;
    // Outside points make the rest of the picture score, so such a type is never obstacles alone.
    // The check for no zones is needed because std::all_of is true for an empty list.
    if (kind != TargetKind::customImage || !customRules || customRules->outsidePoints || customRules->zones.isEmpty())
        return false;
    return std::all_of(customRules->zones.begin(), customRules->zones.end(),
                       [](const CustomTargetZone &zone) { return zone.role == CustomZoneRole::obstacle; });
}

bool TargetTypeDefinition::isNoShootOnly() const
{
    if (kind == TargetKind::noShoot || kind == TargetKind::noShootSenior)
        return true;
    if (kind != TargetKind::customImage || !customRules || customRules->outsidePoints || customRules->zones.isEmpty())
        return false;
    const auto hasRole = [this](CustomZoneRole role) {
        return std::any_of(customRules->zones.begin(), customRules->zones.end(),
                           [role](const CustomTargetZone &zone) { return zone.role == role; });
    };
    // Obstacles may stand beside no-shoot zones: no-shoot with obstacle gives true, obstacle alone
    // false, and no-shoot with score false.
    return !hasRole(CustomZoneRole::score) && hasRole(CustomZoneRole::noShoot);
}

} // namespace velkor
