/*
 * Reads and writes one named switch as a JSON object, and holds the list that a stage without
 * stored features falls back on.
 */
#include "targets/stage_feature_definition.h"

#include "targets/record_json.h"

namespace velkor {

StageFeatureDefinition StageFeatureDefinition::fromJson(const Json &object)
{
    // The braces fill members in declaration order, so name must stay ahead of enabled in the
    // struct.
    return {readRecordText(object, "name", {}), readRecordSwitch(object, "enabled")};
}

Json StageFeatureDefinition::toJson() const
{
    Json json = Json::object();
    json["name"] = jsonString(name);
    json["enabled"] = enabled;
    return json;
}

const QList<StageFeatureDefinition> &defaultStageFeatures()
{
    // Built on the first call and shared by reference afterwards.
    static const QList<StageFeatureDefinition> features = {
        {QStringLiteral("Dźwięk strzału"), true},
        {QStringLiteral("Komenda: Strzelec gotów"), true},
        {QStringLiteral("Losowy start beep"), true},
        {QStringLiteral("Koniec czasu beep"), true},
        {QStringLiteral("Gong: dźwięk trafienia"), true},
        {QStringLiteral("Pokazuj przestrzeliny"), true},
        {QStringLiteral("Cele ruchome"), true},
        {QStringLiteral("No-shoot / kary"), true},
        {QStringLiteral("Zapis sesji"), false},
    };
    return features;
}

} // namespace velkor
