/*
 * Converts a zone's label row to and from a JSON object.
 */
#include "targets/target_hitbox_definition.h"

#include "targets/record_json.h"

namespace velkor {

TargetHitboxDefinition TargetHitboxDefinition::fromJson(const Json &object)
{
    // The values fill the struct by position, so their order must follow its fields, and the keys
    // must match those in toJson.
    return {readRecordText(object, "name", {}), readRecordText(object, "description", {}),
            readRecordText(object, "scoreLabel", {})};
}

Json TargetHitboxDefinition::toJson() const
{
    Json json = Json::object();
    json["name"] = jsonString(name);
    json["description"] = jsonString(description);
    json["scoreLabel"] = jsonString(scoreLabel);
    return json;
}

} // namespace velkor
