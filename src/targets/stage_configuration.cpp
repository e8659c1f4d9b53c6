/*
 * Converts a stage to and from JSON, judges how much of a stored object that conversion can take
 * in, and makes changed copies. fromJson starts from a default stage and replaces each field with
 * what the object holds, filling gaps left by older files as it goes. toJson writes a fixed set of
 * members, and readCoverage takes that same set as its list of known keys, so the two stay in
 * step. A store can call readCoverage before writing back, to learn whether a rewrite would lose
 * something.
 */
#include "targets/stage_configuration.h"

#include "targets/record_json.h"

#include <algorithm>

namespace velkor {

namespace {

// Stages saved before the engine was stored are recognised by their exact stored name.
QString inferredEngine(const Json &object)
{
    // The comparison is exact, so "vehicle escape" in lower case falls through to "builder".
    const QString rawName = readRecordRawText(object, "name", {});
    if (rawName == QStringLiteral("Auto Sytuacyjne"))
        return QStringLiteral("parking");
    if (rawName == QStringLiteral("Vehicle Escape"))
        return QStringLiteral("vehicleEscape");
    return QStringLiteral("builder");
}

Json recordList(const auto &records)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json list = Json::array();
    for (const auto &record : records)
        list.push_back(record.toJson());
    return list;
}

// A member fromJson reads: one the writer writes, or an older name the reader still takes.
bool isStageMember(const std::string &key)
{
    // The known keys come from writing a default stage once, so a member added to toJson is
    // recognised here without further work. This holds only while toJson writes each member
    // unconditionally. An older key that fromJson accepts has to be added by hand on the next
    // line.
    static const Json written = StageConfiguration{}.toJson();
    return written.contains(key) || key == "movingTargetTypeIndex" || key == "movingTargetName";
}

// A list of records whose elements that are not objects fromJson skips.
bool holdsOnlyObjects(const Json &stored, std::string_view key)
{
    const Json *list = findMember(stored, key);
    // A list that is absent, or a value that is not an array, passes: only the elements of a real
    // array are judged here. An empty array passes too.
    return !list || !list->is_array()
           || std::all_of(list->begin(), list->end(), [](const Json &element) { return element.is_object(); });
}

} // namespace

QString StageConfiguration::formatErrorText()
{
    return QStringLiteral("Nieprawidłowy zapis scenariusza.");
}

StageConfiguration StageConfiguration::fromJson(const Json &object)
{
    // Any other value would read as the default stage, since it has none of the keys.
    requireObject(object, formatErrorText());
    // Fallback values come from the member initialisers, so changing one in the struct also
    // changes how stored stages lacking that member are read.
    const StageConfiguration defaults;
    StageConfiguration stage;

    stage.name = readRecordText(object, "name", defaults.name);
    stage.description = readRecordText(object, "description", defaults.description);
    stage.instructions = readRecordText(object, "instructions", defaults.instructions);
    // Upper-cased on reading, so "custom" and "Custom" both load as "CUSTOM"; toJson and copyWith
    // leave the case as it is.
    stage.category = readRecordText(object, "category", defaults.category).toUpper();
    stage.hitSound = readRecordText(object, "hitSound", defaults.hitSound);
    stage.motionPathName = readRecordText(object, "motionPathName", defaults.motionPathName);
    stage.motionSpeedName = readRecordText(object, "motionSpeedName", defaults.motionSpeedName);
    stage.reactionMode = readRecordText(object, "reactionMode", defaults.reactionMode);
    stage.missReaction = readRecordText(object, "missReaction", defaults.missReaction);

    // A stored engine wins over the name: a stage called "Vehicle Escape" with engine "builder"
    // stays a builder stage. The name decides only when the engine is not there.
    stage.engine = presentMember(object, "engine") ? readRecordRawText(object, "engine", {}) : inferredEngine(object);

    // Switches read this way are given no default and are off when missing. One that starts as
    // true needs its own handling, as movingTargets has below.
    stage.favorite = readRecordSwitch(object, "favorite");
    stage.backgroundIndex = readRecordWhole(object, "backgroundIndex", defaults.backgroundIndex);
    stage.distanceIndex = readRecordWhole(object, "distanceIndex", defaults.distanceIndex);
    stage.targetTypeIndex = readRecordWhole(object, "targetTypeIndex", defaults.targetTypeIndex);
    stage.gongIndex = readRecordWhole(object, "gongIndex", defaults.gongIndex);
    stage.targetScale = readRecordReal(object, "targetScale", defaults.targetScale);
    stage.motionPathIndex = readRecordWhole(object, "motionPathIndex", defaults.motionPathIndex);
    stage.motionSpeedIndex = readRecordWhole(object, "motionSpeedIndex", defaults.motionSpeedIndex);
    stage.motionDelaySeconds = readRecordWhole(object, "motionDelaySeconds", defaults.motionDelaySeconds);
    stage.motionRepeatCount = readRecordWhole(object, "motionRepeatCount", defaults.motionRepeatCount);
    stage.voiceProfileIndex = readRecordWhole(object, "voiceProfileIndex", defaults.voiceProfileIndex);
    stage.shotSoundIndex = readRecordWhole(object, "shotSoundIndex", defaults.shotSoundIndex);
    stage.hitMarkerDiameter = readRecordReal(object, "hitMarkerDiameter", defaults.hitMarkerDiameter);
    stage.parTimeSeconds = readRecordReal(object, "parTimeSeconds", defaults.parTimeSeconds);
    stage.shotLimit = readRecordWhole(object, "shotLimit", defaults.shotLimit);
    stage.autoRepeat = readRecordSwitch(object, "autoRepeat");
    stage.repeatBreakSeconds = readRecordWhole(object, "repeatBreakSeconds", defaults.repeatBreakSeconds);
    stage.timedTargets = readRecordSwitch(object, "timedTargets");
    stage.randomizeTargets = readRecordSwitch(object, "randomizeTargets");
    stage.lowLight = readRecordSwitch(object, "lowLight");
    // Moving objects are on unless explicitly switched off.
    const Json *movingTargets = findMember(object, "movingTargets");
    // Only a JSON false turns this off. A missing member, null, or a value of another type such as
    // 0 leaves it on.
    stage.movingTargets = !(movingTargets && movingTargets->is_boolean() && !movingTargets->get<bool>());

    // Older files name the moving object "movingTarget…"; the newer key wins when both are there.
    stage.movingObjectIndex = presentMember(object, "movingObjectIndex")
                                  ? readRecordWhole(object, "movingObjectIndex", defaults.movingObjectIndex)
                                  : readRecordWhole(object, "movingTargetTypeIndex", defaults.movingObjectIndex);
    // Index and name choose between new and old key separately, so a file with movingObjectIndex
    // and movingTargetName gets both values. The old keys are also listed in isStageMember;
    // without that, readCoverage would count them as foreign.
    stage.movingObjectName = presentMember(object, "movingObjectName")
                                 ? readRecordText(object, "movingObjectName", defaults.movingObjectName)
                                 : readRecordText(object, "movingTargetName", defaults.movingObjectName);

    // Stages from before multi-target stages hold one target in their top-level indexes.
    if (readRecordArray(object, "targets")) {
        stage.targets = readRecordList(object, "targets", QList<StageTargetInstance>{}, StageTargetInstance::fromJson);
    } else {
        // Uses the top-level indexes already read above, so this must stay after them. For
        // example, {"distanceIndex": 4} yields one target at distance 4, with the default type,
        // gong, position and scale. An empty object yields one default target, the same as a
        // default-constructed stage.
        StageTargetInstance only;
        only.targetTypeIndex = stage.targetTypeIndex;
        only.gongIndex = stage.gongIndex;
        only.distanceIndex = stage.distanceIndex;
        stage.targets = {only};
    }

    // The fallbacks differ: a stage without hitboxes gets an empty list, while one without
    // features gets the default nine.
    stage.targetHitboxes =
        readRecordList(object, "targetHitboxes", defaults.targetHitboxes, TargetHitboxDefinition::fromJson);
    stage.stageFeatures =
        readRecordList(object, "stageFeatures", defaults.stageFeatures, StageFeatureDefinition::fromJson);
    // A record cannot declare itself built in: toJson writes no such member and a stored one is
    // not read.
    stage.builtIn = false;
    return stage;
}

Json StageConfiguration::toJson() const
{
    // Values equal to their defaults are written too. isStageMember depends on this, since a
    // member left out for a default stage would be taken for a foreign one.
    Json json = Json::object();
    json["engine"] = jsonString(engine);
    json["name"] = jsonString(name);
    json["description"] = jsonString(description);
    json["instructions"] = jsonString(instructions);
    json["category"] = jsonString(category);
    json["favorite"] = favorite;
    json["backgroundIndex"] = backgroundIndex;
    // The top-level indexes are written as held beside "targets", not derived from its first
    // entry. When reading back, they shape a target only if there is no target list.
    json["distanceIndex"] = distanceIndex;
    json["targetTypeIndex"] = targetTypeIndex;
    json["gongIndex"] = gongIndex;
    json["targetScale"] = targetScale;
    json["targetHitboxes"] = recordList(targetHitboxes);
    json["stageFeatures"] = recordList(stageFeatures);
    json["hitSound"] = jsonString(hitSound);
    json["targets"] = recordList(targets);
    json["movingObjectIndex"] = movingObjectIndex;
    json["movingObjectName"] = jsonString(movingObjectName);
    json["motionPathIndex"] = motionPathIndex;
    json["motionPathName"] = jsonString(motionPathName);
    json["motionSpeedIndex"] = motionSpeedIndex;
    json["motionSpeedName"] = jsonString(motionSpeedName);
    json["motionDelaySeconds"] = motionDelaySeconds;
    json["motionRepeatCount"] = motionRepeatCount;
    json["voiceProfileIndex"] = voiceProfileIndex;
    json["shotSoundIndex"] = shotSoundIndex;
    json["hitMarkerDiameter"] = hitMarkerDiameter;
    json["parTimeSeconds"] = parTimeSeconds;
    json["shotLimit"] = shotLimit;
    json["autoRepeat"] = autoRepeat;
    json["repeatBreakSeconds"] = repeatBreakSeconds;
    json["timedTargets"] = timedTargets;
    json["movingTargets"] = movingTargets;
    json["randomizeTargets"] = randomizeTargets;
    json["reactionMode"] = jsonString(reactionMode);
    json["missReaction"] = jsonString(missReaction);
    json["lowLight"] = lowLight;
    return json;
}

// Counts the members that belong to a stage and compares the count with the object's size.
// {"name": "A", "extra": 1} gives 1 of 2 and is partly read; {"extra": 1} gives 0 of 1 and is
// none; {} gives 0 of 0 and is whole. Values are not type-checked, so a whole result does not
// promise that fromJson will succeed.
StageConfiguration::ReadCoverage StageConfiguration::readCoverage(const Json &stored)
{
    if (!stored.is_object())
        return ReadCoverage::none;
    qsizetype stageMembers = 0;
    for (const auto &member : stored.items()) {
        if (isStageMember(member.key()))
            ++stageMembers;
    }
    // The empty object is let through here, as it would otherwise look like one with no stage
    // members.
    if (stageMembers == 0 && !stored.empty())
        return ReadCoverage::none;
    const bool listsWhole = holdsOnlyObjects(stored, "targets") && holdsOnlyObjects(stored, "targetHitboxes")
                            && holdsOnlyObjects(stored, "stageFeatures");
    return stageMembers == qsizetype(stored.size()) && listsWhole ? ReadCoverage::whole : ReadCoverage::partly;
}

// An unset option keeps the current value, while a set one is applied even if it holds an empty
// text or list.
StageConfiguration StageConfiguration::copyWith(const Changes &changes) const
{
    StageConfiguration copy = *this;
    if (changes.name) {
        // Compared with this stage's name, so passing the same name keeps the built-in mark.
        // Changing other fields, such as the par time, keeps it as well.
        if (*changes.name != name)
            copy.builtIn = false;
        copy.name = *changes.name;
    }
    if (changes.instructions)
        copy.instructions = *changes.instructions;
    if (changes.category)
        copy.category = *changes.category;
    if (changes.favorite)
        copy.favorite = *changes.favorite;
    if (changes.targets)
        copy.targets = *changes.targets;
    if (changes.timedTargets)
        copy.timedTargets = *changes.timedTargets;
    if (changes.parTimeSeconds)
        copy.parTimeSeconds = *changes.parTimeSeconds;
    if (changes.reactionMode)
        copy.reactionMode = *changes.reactionMode;
    if (changes.missReaction)
        copy.missReaction = *changes.missReaction;
    return copy;
}

bool StageConfiguration::hasFeature(const QString &featureName) const
{
    // A switched-off entry does not end the search, so a later enabled entry with the same name
    // still counts.
    return std::any_of(stageFeatures.begin(), stageFeatures.end(), [&](const StageFeatureDefinition &feature) {
        return feature.enabled && feature.name == featureName;
    });
}

bool StageConfiguration::isValidFor(qsizetype backgroundCount, qsizetype distanceCount) const
{
    // A name of spaces alone counts as missing. With a count of 3, indexes 0 to 2 pass; with a
    // count of 0 none does. Only the stage's own two indexes are tested, not those inside its
    // targets.
    return !name.trimmed().isEmpty() && backgroundIndex >= 0 && backgroundIndex < backgroundCount
           && distanceIndex >= 0 && distanceIndex < distanceCount;
}

} // namespace velkor
