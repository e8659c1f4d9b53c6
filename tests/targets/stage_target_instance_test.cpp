/*
 * Checks a single target of a stage: its defaults, its written form and copies with changes. Most
 * of the care goes to the optional motion, which is written only when set, and which copyWith must
 * be able to keep, replace or remove.
 */
#include "targets/record_json.h"
#include "targets/stage_target_instance.h"

#include "record_fixtures.h"

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::json;

namespace {

SceneTargetMotion slide()
{
    SceneTargetMotion motion;
    motion.waypoints = {QPointF(0.9, 0.5)};
    motion.seconds = 2.0;
    return motion;
}

} // namespace

TEST(StageTargetInstance, readsDefaultsAndWritesMotionOnlyWhenPresent)
{
    const StageTargetInstance target = StageTargetInstance::fromJson(json(R"({"x": 1, "motion": null})"));
    EXPECT_EQ(target.position, QPointF(1.0, 0.55));
    EXPECT_FALSE(target.motion.has_value());
    // An unset motion leaves no key at all, not a null. The x read from the integer 1 goes out as
    // 1.0, because the coordinate is held as a double.
    EXPECT_EQ(toCompactJson(target.toJson()),
              R"({"targetTypeIndex":0,"gongIndex":0,"distanceIndex":10,"x":1.0,"y":0.55,"widthScale":1.0,)"
              R"("heightScale":1.0,"appearAtSeconds":0.0,"exposureSeconds":30.0})");
    EXPECT_THROW(StageTargetInstance::fromJson(json(R"({"y": "0.5"})")), RecordTypeError);
    EXPECT_THROW(StageTargetInstance::fromJson(json(R"({"motion": 1})")), FormatError);
}

TEST(StageTargetInstance, copyWithReplacesOrClearsTheMotion)
{
    StageTargetInstance target;
    target.motion = slide();

    SceneTargetMotion other = slide();
    other.loop = true;
    EXPECT_EQ(target.copyWith({.motion = other}).motion, other);
    EXPECT_EQ(target.copyWith({.distanceIndex = 3}).motion, slide());
    // Leaving motion out already means "keep it", so removal needs a flag of its own. The flag
    // wins when a new motion is given along with it.
    EXPECT_FALSE(target.copyWith({.clearMotion = true}).motion.has_value());
    EXPECT_FALSE(target.copyWith({.motion = other, .clearMotion = true}).motion.has_value());

    const StageTargetInstance moved = target.copyWith({.position = QPointF(0.1, 0.2), .exposureSeconds = 5.0});
    EXPECT_EQ(moved.position, QPointF(0.1, 0.2));
    EXPECT_EQ(moved.exposureSeconds, 5.0);
    EXPECT_EQ(moved.distanceIndex, target.distanceIndex);
}
