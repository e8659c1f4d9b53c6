/*
 * Converts one placed target to and from JSON and makes changed copies of it. Reading starts from
 * a default target, so a missing member keeps its initial value. The motion path is optional
 * throughout: it is read, written and copied only when there is one.
 */
#include "targets/stage_target_instance.h"

#include "targets/record_json.h"

namespace velkor {

StageTargetInstance StageTargetInstance::fromJson(const Json &object)
{
    const StageTargetInstance defaults;
    StageTargetInstance target;
    target.targetTypeIndex = readRecordWhole(object, "targetTypeIndex", defaults.targetTypeIndex);
    target.gongIndex = readRecordWhole(object, "gongIndex", defaults.gongIndex);
    target.distanceIndex = readRecordWhole(object, "distanceIndex", defaults.distanceIndex);
    // The position is stored as two flat numbers that fall back separately: {"x": 0.5} gives (0.5,
    // 0.55).
    target.position = QPointF(readRecordReal(object, "x", defaults.position.x()),
                              readRecordReal(object, "y", defaults.position.y()));
    target.widthScale = readRecordReal(object, "widthScale", defaults.widthScale);
    target.heightScale = readRecordReal(object, "heightScale", defaults.heightScale);
    target.appearAtSeconds = readRecordReal(object, "appearAtSeconds", defaults.appearAtSeconds);
    target.exposureSeconds = readRecordReal(object, "exposureSeconds", defaults.exposureSeconds);
    // Without this member motion stays empty, which is different from holding a default motion.
    if (const Json *motion = presentMember(object, "motion"))
        target.motion = SceneTargetMotion::fromJson(*motion);
    return target;
}

Json StageTargetInstance::toJson() const
{
    Json json = Json::object();
    json["targetTypeIndex"] = targetTypeIndex;
    json["gongIndex"] = gongIndex;
    json["distanceIndex"] = distanceIndex;
    json["x"] = position.x();
    json["y"] = position.y();
    json["widthScale"] = widthScale;
    json["heightScale"] = heightScale;
    json["appearAtSeconds"] = appearAtSeconds;
    json["exposureSeconds"] = exposureSeconds;
    // Left out when empty, so a target without a path reads back without one.
    if (motion)
        json["motion"] = motion->toJson();
    return json;
}

StageTargetInstance StageTargetInstance::copyWith(const Changes &changes) const
{
    // Unset options keep the current value, so changing only widthScale leaves the other fields as
    // they were.
    StageTargetInstance copy = *this;
    if (changes.targetTypeIndex)
        copy.targetTypeIndex = *changes.targetTypeIndex;
    if (changes.gongIndex)
        copy.gongIndex = *changes.gongIndex;
    if (changes.distanceIndex)
        copy.distanceIndex = *changes.distanceIndex;
    if (changes.position)
        copy.position = *changes.position;
    if (changes.widthScale)
        copy.widthScale = *changes.widthScale;
    if (changes.heightScale)
        copy.heightScale = *changes.heightScale;
    if (changes.appearAtSeconds)
        copy.appearAtSeconds = *changes.appearAtSeconds;
    if (changes.exposureSeconds)
        copy.exposureSeconds = *changes.exposureSeconds;
    // An empty motion option already means "keep the path", so removing it needs this separate
    // flag. With both given, the path is removed and the new one ignored.
    if (changes.clearMotion)
        copy.motion.reset();
    else if (changes.motion)
        copy.motion = *changes.motion;
    return copy;
}

} // namespace velkor
