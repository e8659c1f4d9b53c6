// The builder's rules on their own: values brought back into range from outside it, the places of added targets,
// and the selected placed target of a list that shrank.

#include "stages/stage_builder_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>
#include <variant>

namespace velkor {
namespace {

using Ranges = StageBuilderRanges;

// The step is added first and the sum is then clamped: 300 - 1 is 299 and lands on 120, where
// clamping first would give 119.
TEST(StageBuilderRules, aStepFromOutsideTheRangeLandsInside)
{
    EXPECT_EQ(Ranges::parTimeSeconds.step(120.0, 1.0), 60.0);
    EXPECT_EQ(Ranges::parTimeSeconds.step(0.0, -1.0), 3.0);
    EXPECT_EQ(Ranges::parTimeSeconds.step(std::numeric_limits<double>::infinity(), -1.0), 60.0);
    // NaN compares false with both bounds, so a plain clamp would hand it back. It has to be
    // caught separately and becomes the lower bound.
    EXPECT_EQ(Ranges::parTimeSeconds.step(std::numeric_limits<double>::quiet_NaN(), 1.0), 3.0);
    EXPECT_EQ(Ranges::exposureSeconds.step(300.0, -1.0), 120.0);
    // Adding 1 to the largest int overflows, which is undefined for signed numbers, so the step
    // must not form this sum as a plain int.
    EXPECT_EQ(Ranges::motionRepeatCount.step(std::numeric_limits<int>::max(), 1), 20);
    EXPECT_EQ(Ranges::shotLimit.step(std::numeric_limits<int>::min(), -1), 0);
}

TEST(StageBuilderRules, addedTargetsFillRowsOfSixThenStayOnTheFourthRow)
{
    struct Case {
        qsizetype placed;
        QPointF position;
    };
    // The column is the count modulo 6, at 0.26 plus 0.075 each; the row is the count divided by
    // 6, at 0.55 plus 0.10 each, held at 0.82. For 11 that is column 5 and row 1, so 0.635 and
    // 0.65. For 18, row 3 would be 0.85 and is held at 0.82. At 40 the column still moves, to 4,
    // so x is 0.56.
    const Case cases[] = {{0, {0.26, 0.55}},  {1, {0.335, 0.55}}, {2, {0.41, 0.55}}, {3, {0.485, 0.55}},
                          {4, {0.56, 0.55}},  {5, {0.635, 0.55}}, {6, {0.26, 0.65}}, {11, {0.635, 0.65}},
                          {12, {0.26, 0.75}}, {18, {0.26, 0.82}}, {40, {0.56, 0.82}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.placed);
        const QPointF position = addedTargetPosition(c.placed);
        // The places are sums of fractions that a double cannot hold exactly, so they are compared
        // with a small tolerance.
        EXPECT_NEAR(position.x(), c.position.x(), 1e-12);
        EXPECT_NEAR(position.y(), c.position.y(), 1e-12);
    }
}

TEST(StageBuilderRules, replacingTheSelectedTargetOfAShortListReplacesTheLast)
{
    StageTargetInstance marked;
    // An exposure of 7 tells this target from the default ones, so the comparison shows which
    // entry was replaced.
    marked.exposureSeconds = 7.0;
    QList<StageTargetInstance> targets(3);
    int selected = 7;
    EXPECT_EQ(selectedPlacedTarget(targets, selected), targets[2]);
    replaceSelectedPlacedTarget(targets, selected, marked);
    EXPECT_EQ(targets, (QList<StageTargetInstance>{{}, {}, marked}));
    EXPECT_EQ(selected, 7); // the selection itself is left to the readers' clamp

    QList<StageTargetInstance> none;
    EXPECT_EQ(selectedPlacedTarget(none, 2), StageTargetInstance{});
    // With no entry to replace, the target is appended and the selection moves to it. Only in this
    // case is the index written.
    replaceSelectedPlacedTarget(none, selected, marked);
    EXPECT_EQ(none, QList<StageTargetInstance>{marked});
    EXPECT_EQ(selected, 0);
}

TEST(StageBuilderRules, anAppliedStageIsClampedToTheCataloguesAndTheBuilderRanges)
{
    using S = StageConfiguration;
    struct Case {
        const char *field;
        // A pointer to either an int or a double member lets one table cover fields of both types;
        // std::visit picks the right one.
        std::variant<int S::*, double S::*> member;
        double stored;
        double applied;
    };
    // The last valid index is the size less one: background 7 of 4 becomes 3, type 40 of 9 becomes
    // 8. The gong, motion, voice and sound indexes have no size here and are clamped to limits of
    // their own.
    const BuilderCatalogueSizes sizes{.backgrounds = 4, .distances = 26, .targetTypes = 9};
    const Case cases[] = {
        {"par time kept as stored", &S::parTimeSeconds, 300.0, 300.0},
        {"negative par time kept", &S::parTimeSeconds, -1.0, -1.0},
        {"small hit marker", &S::hitMarkerDiameter, 10.0, 18.0},
        {"large hit marker", &S::hitMarkerDiameter, 95.5, 80.0},
        {"hit marker in range", &S::hitMarkerDiameter, 41.5, 41.5},
        {"background past the list", &S::backgroundIndex, 7, 3},
        {"distance below the list", &S::distanceIndex, -2, 0},
        {"target type past the list", &S::targetTypeIndex, 40, 8},
        {"gong", &S::gongIndex, 3, 2},
        {"moving object", &S::movingObjectIndex, -1, 0},
        {"motion path", &S::motionPathIndex, 5, 2},
        {"motion speed", &S::motionSpeedIndex, 9, 2},
        {"voice profile", &S::voiceProfileIndex, 2, 1},
        {"shot sound", &S::shotSoundIndex, 3, 2},
        {"motion delay", &S::motionDelaySeconds, 11, 10},
        {"repeat count", &S::motionRepeatCount, 0, 1},
        {"shot limit", &S::shotLimit, 201, 200},
        {"repeat break", &S::repeatBreakSeconds, -5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        StageConfiguration stage;
        // The table stores doubles, so the value is cast to the type of the member before it is
        // assigned.
        std::visit([&](auto member) { stage.*member = static_cast<std::decay_t<decltype(stage.*member)>>(c.stored); },
                   c.member);
        const StageConfiguration applied = stageClampedForBuilder(stage, sizes);
        std::visit([&](auto member) { EXPECT_EQ(static_cast<double>(applied.*member), c.applied); }, c.member);
    }
}

TEST(StageBuilderRules, anAppliedStageWithoutTargetsGetsOneDefaultTargetOfItsClampedChoices)
{
    StageConfiguration stage;
    stage.targets.clear();
    stage.targetTypeIndex = 12;
    stage.gongIndex = -1;
    stage.distanceIndex = 30;
    // Type 12 of 5 becomes 4, gong -1 becomes 0 and distance 30 of 26 becomes 25. The new target
    // takes these clamped values, not the stored ones.
    const StageConfiguration applied =
        stageClampedForBuilder(stage, {.backgrounds = 1, .distances = 26, .targetTypes = 5});
    ASSERT_EQ(applied.targets.size(), 1);
    const StageTargetInstance &target = applied.targets.first();
    EXPECT_EQ(target.position, QPointF(0.29, 0.55));
    EXPECT_EQ(target.appearAtSeconds, 0.0);
    EXPECT_EQ(target.exposureSeconds, 30.0);
    EXPECT_EQ(target.widthScale, 1.0);
    EXPECT_EQ(target.heightScale, 1.0);
    EXPECT_EQ(target.targetTypeIndex, 4);
    EXPECT_EQ(target.gongIndex, 0);
    EXPECT_EQ(target.distanceIndex, 25);

    // Placed targets are taken as they are: their own indexes are read through clamps where they are used.
    StageTargetInstance placed;
    placed.targetTypeIndex = 12;
    // Type 12 lies past a list of 5 and is still kept, so code that reads a placed target's index
    // has to clamp it first.
    stage.targets = {placed};
    EXPECT_EQ(stageClampedForBuilder(stage, {1, 26, 5}).targets, QList<StageTargetInstance>{placed});
}

} // namespace
} // namespace velkor
