/*
 * Reads and writes a background entry and tells whether it can be used. Reading does not judge
 * that: an entry with no source loads without an error, and only isUsable turns it down.
 */
#include "targets/stage_background.h"

#include "targets/record_json.h"
#include "targets/stage_picture_source.h"

namespace velkor {

StageBackground StageBackground::fromJson(const Json &object)
{
    const StageBackground defaults;
    // The values fill the fields by position, so this order must match the struct's; swapped texts
    // would still compile.
    return {readRecordText(object, "name", defaults.name), readRecordText(object, "description", defaults.description),
            readRecordText(object, "source", defaults.source), readRecordSwitch(object, "isAsset")};
}

Json StageBackground::toJson() const
{
    Json json = Json::object();
    json["name"] = jsonString(name);
    json["description"] = jsonString(description);
    json["source"] = jsonString(source);
    json["isAsset"] = isAsset;
    return json;
}

bool StageBackground::isUsable() const
{
    // Blanks alone count as empty, but the source is resolved below exactly as stored.
    if (name.trimmed().isEmpty() || source.trimmed().isEmpty())
        return false;
    return resolveStagePicture(source, isAsset).has_value();
}

} // namespace velkor
