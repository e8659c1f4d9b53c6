// The stage builder's edits on the home state: each value stays in its range, the choices of the selected placed
// target follow it, and added, moved, resized and dragged targets land where the builder puts them.

#include "home/built_in_catalogues.h"
#include "home_state_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Drives the stage builder of a real TrainerHomeState, whose camera is a scripted port, and checks
// what its edits leave in the home state. Tests call the builder through state.stageBuilder() and
// read the result from the live HomeBuilder or the selected placed target. An edit lands in the
// builder's own choices, in the selected target, or in both, so the current selection decides
// which target changes. The table-driven tests run their rows on one shared state, so a row starts
// from what the rows before it left.
class HomeLibraryBuilder : public ::testing::Test {
protected:
    HomeLibraryBuilder() : services(camera.port()), state(services.services())
    {
        // The start is run and settled before the signal is connected, so changes announced while
        // starting do not count in updates.
        state.initState();
        test::settle();
        QObject::connect(&state, &TrainerHomeState::changed, [this] { ++updates; });
    }

    // Returns a reference into the live state: a later read through it sees the edits made since.
    const HomeBuilder &builder() const { return state.stageBuilder().builder(); }
    void repeat(int times, const std::function<void()> &action)
    {
        for (int i = 0; i < times; ++i)
            action();
    }

    // Declaration order matters: state is built from services, and services from the camera's
    // port, so moving one of these up would use a member not yet constructed.
    ScriptedCameraPort camera;
    HomeServices services;
    TrainerHomeState state;
    int updates = 0;
};

TEST_F(HomeLibraryBuilder, steppedValuesStopAtTheEndsOfTheirRanges)
{
    struct Case {
        const char *name;
        std::function<void(HomeStageBuilder &, int)> change;
        std::function<double(const TrainerHomeState &)> value;
        double initial, afterUp, lowest, highest;
    };
    // No value is reset between rows, so the check of a row's initial value also fails when an
    // earlier row's edits spilled over into it.
    const Case cases[] = {
        {"par time", &HomeStageBuilder::changeParTime, [](auto &s) { return s.stageBuilder().builder().parTimeSeconds; }, 10, 11, 3,
         60},
        {"exposure of the selected target", &HomeStageBuilder::changeTargetExposure,
         [](auto &s) { return s.stageBuilder().selectedStageTarget().exposureSeconds; }, 10, 11, 1, 120},
        {"shot limit", &HomeStageBuilder::changeShotLimit, [](auto &s) { return s.stageBuilder().builder().shotLimit; }, 0, 1, 0, 200},
        {"repeat break", &HomeStageBuilder::changeScenarioRepeatBreak,
         [](auto &s) { return s.stageBuilder().builder().repeatBreakSeconds; }, 2, 3, 0, 30},
        {"motion delay", &HomeStageBuilder::changeMotionDelay,
         [](auto &s) { return s.stageBuilder().builder().motionDelaySeconds; }, 1, 2, 0, 10},
        {"motion passes", &HomeStageBuilder::changeMotionRepeatCount,
         [](auto &s) { return s.stageBuilder().builder().motionRepeatCount; }, 4, 5, 1, 20},
        {"hit marker, two pixels a step", &HomeStageBuilder::changeHitMarkerDiameter,
         [](auto &s) { return s.stageBuilder().builder().hitMarkerDiameter; }, 30, 32, 18, 80},
        {"preparation", &HomeStageBuilder::changePreparationTime,
         [](auto &s) { return s.stageBuilder().builder().preparationSeconds; }, 2, 3, 0, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value(state), c.initial);
        // Cleared here so that the count below covers the single step alone.
        updates = 0;
        c.change(state.stageBuilder(), +1);
        EXPECT_EQ(c.value(state), c.afterUp);
        EXPECT_EQ(updates, 1);
        // 250 steps outrun the widest range, the shot limit's 0 to 200. The hit marker needs far
        // fewer: from 32, 24 steps of two reach 80, and from there 31 steps down reach 18.
        repeat(250, [&] { c.change(state.stageBuilder(), +1); });
        EXPECT_EQ(c.value(state), c.highest);
        repeat(250, [&] { c.change(state.stageBuilder(), -1); });
        EXPECT_EQ(c.value(state), c.lowest);
    }
}

TEST_F(HomeLibraryBuilder, chosenIndexesArePulledIntoTheirLists)
{
    struct Case {
        const char *name;
        std::function<void(HomeStageBuilder &, int)> select;
        std::function<int(const TrainerHomeState &)> value;
        int last;
    };
    // Taken from the catalogue, so a background added there does not break the row; the other rows
    // state their last index as a number.
    const int lastBackground = int(builtInBackgrounds().size()) - 1;
    const Case cases[] = {
        {"background", &HomeStageBuilder::selectBackground, [](auto &s) { return s.stageBuilder().builder().backgroundIndex; },
         lastBackground},
        {"moving object", &HomeStageBuilder::selectMovingObjectIndex,
         [](auto &s) { return s.stageBuilder().builder().movingObjectIndex; }, 2},
        {"motion path", &HomeStageBuilder::selectMotionPathIndex,
         [](auto &s) { return s.stageBuilder().builder().motionPathIndex; }, 2},
        {"motion speed", &HomeStageBuilder::selectMotionSpeedIndex,
         [](auto &s) { return s.stageBuilder().builder().motionSpeedIndex; }, 2},
        {"voice profile", &HomeStageBuilder::selectVoiceProfile,
         [](auto &s) { return s.stageBuilder().builder().voiceProfileIndex; }, 1},
        {"shot sound", &HomeStageBuilder::selectShotSoundProfile,
         [](auto &s) { return s.stageBuilder().builder().shotSoundIndex; }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An index past the end gives the last entry and a negative one the first, rather than
        // being ignored: 99 becomes 2 for the motion path, and -4 becomes 0.
        c.select(state.stageBuilder(), 99);
        EXPECT_EQ(c.value(state), c.last);
        c.select(state.stageBuilder(), -4);
        EXPECT_EQ(c.value(state), 0);
        c.select(state.stageBuilder(), 1);
        EXPECT_EQ(c.value(state), 1);
    }
}

TEST_F(HomeLibraryBuilder, autoRepeatGivesSeriesOfTenOnlyWhereThereWereNone)
{
    struct Case {
        int limitBefore;
        bool on;
        int limitAfter;
    };
    // A limit of 1 counts as no series too: 0 and 1 both become 10, while 2 is kept. Switching off
    // leaves the limit alone, whether 10 or 0.
    const Case cases[] = {{0, true, 10}, {1, true, 10}, {2, true, 2}, {10, false, 10}, {0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.limitBefore << (c.on ? " on" : " off"));
        // Brings the limit down to 0 first, since the row before may have left 10; the steps up
        // then give exactly limitBefore.
        repeat(250, [&] { state.stageBuilder().changeShotLimit(-1); });
        repeat(c.limitBefore, [&] { state.stageBuilder().changeShotLimit(+1); });
        // Sets the state it is given instead of flipping it: the first three rows pass true one
        // after another and each must end switched on.
        state.stageBuilder().toggleAutoRepeatScenario(c.on);
        EXPECT_EQ(builder().autoRepeat, c.on);
        EXPECT_EQ(builder().shotLimit, c.limitAfter);
    }
    state.stageBuilder().toggleRandomizeScenarioTargets(true);
    EXPECT_TRUE(builder().randomizeTargets);
}

TEST_F(HomeLibraryBuilder, theMovingTargetsFeatureAloneSwitchesTheMovingObject)
{
    // This call does flip. The feature is on at the start, so the first call switches it off and
    // the third call below brings it back.
    state.stageBuilder().toggleStageFeature("Cele ruchome");
    EXPECT_FALSE(state.stageBuilder().featureEnabled());
    EXPECT_FALSE(builder().movingTargets);
    state.stageBuilder().toggleStageFeature("Zapis sesji");
    EXPECT_FALSE(builder().movingTargets);
    EXPECT_TRUE(builder().stageFeatures[8].enabled);
    state.stageBuilder().toggleStageFeature("Cele ruchome");
    EXPECT_TRUE(builder().movingTargets);

    // An unknown name, or one differing in case, changes no feature.
    const QList<StageFeatureDefinition> before = builder().stageFeatures;
    state.stageBuilder().toggleStageFeature("cele ruchome");
    state.stageBuilder().toggleStageFeature("Brak");
    // before is a copy taken ahead of the two calls, so this compares whole definitions with the
    // live list, not the list with itself.
    EXPECT_EQ(builder().stageFeatures, before);
}

TEST_F(HomeLibraryBuilder, addedTargetsFillRowsAndTakeTheBuilderChoices)
{
    // 99 is pulled to the last type, and the choice goes to the builder and to the selected target
    // alike.
    state.stageBuilder().selectTargetTypeIndex(99);
    state.stageBuilder().selectGongIndex(2);
    state.stageBuilder().selectDistanceIndex(3);
    const int lastType = int(builtInTargetTypes().size()) - 1; // 16
    EXPECT_EQ(builder().targetTypeIndex, lastType);
    EXPECT_EQ(state.stageBuilder().selectedStageTarget().targetTypeIndex, lastType); // the first target took them too

    // With the default target that makes 19, and the newest is selected, hence index 18.
    repeat(18, [&] { state.stageBuilder().addStageTarget(); });
    ASSERT_EQ(builder().stageTargets.size(), 19);
    EXPECT_EQ(builder().selectedTargetIndex, 18);
    // The target added to n others is the (n+1)th: index n. The first stands where the default one does.
    const QPointF expected[] = {{0.29, 0.55}, {0.335, 0.55}, {0.41, 0.55}, {0.485, 0.55}, {0.56, 0.55},
                                {0.635, 0.55}, {0.26, 0.65}};
    // Columns are 0.075 apart from 0.26, six to a row, with rows 0.1 apart: index 5 stands at 0.26
    // + 5 * 0.075 = 0.635, and index 6 starts the second row at 0.65. The default target at 0.29
    // is off this grid.
    for (int n = 0; n < 7; ++n) {
        EXPECT_NEAR(builder().stageTargets[n].position.x(), expected[n].x(), 1e-12) << n;
        EXPECT_NEAR(builder().stageTargets[n].position.y(), expected[n].y(), 1e-12) << n;
    }
    const StageTargetInstance &last = builder().stageTargets[18]; // added to 18
    EXPECT_NEAR(last.position.x(), 0.26, 1e-12);
    // Index 18 opens the fourth row, which at 0.1 a row would be 0.55 + 0.3 = 0.85; the expected
    // height is 0.82.
    EXPECT_NEAR(last.position.y(), 0.82, 1e-12);
    EXPECT_EQ(last.targetTypeIndex, lastType);
    EXPECT_EQ(last.gongIndex, 2);
    EXPECT_EQ(last.distanceIndex, 3);
    // Not the 10 seconds the default target starts with: exposure is not copied from it.
    EXPECT_EQ(last.exposureSeconds, 30.0);
    EXPECT_EQ(last.widthScale, 1.0);
    EXPECT_FALSE(last.motion);
}

TEST_F(HomeLibraryBuilder, editingAPlacedTargetSelectsItAndKeepsItInTheStage)
{
    state.stageBuilder().addStageTarget();
    state.stageBuilder().addStageTarget();
    state.stageBuilder().selectGongIndex(1);      // only the third target
    state.stageBuilder().selectDistanceIndex(25); // the last distance

    // Selecting past the end selects the last and loads its choices.
    state.stageBuilder().selectStageTarget(0);
    // The first target still has its starting gong and distance, because the two choices above
    // went to the third, which was selected as the last one added.
    EXPECT_EQ(builder().gongIndex, 0);
    EXPECT_EQ(builder().distanceIndex, 10);
    state.stageBuilder().selectStageTarget(7);
    EXPECT_EQ(builder().selectedTargetIndex, 2);
    EXPECT_EQ(builder().gongIndex, 1);
    EXPECT_EQ(builder().distanceIndex, 25);

    // Editing by index selects that target as well. The two moves reach opposite corners of the
    // allowed area: x from 0.06 to 0.94, y from 0.14 to 0.86.
    state.stageBuilder().moveStageTarget(0, {0.0, 1.0});
    EXPECT_EQ(builder().selectedTargetIndex, 0);
    EXPECT_EQ(builder().stageTargets[0].position, QPointF(0.06, 0.86));
    state.stageBuilder().moveStageTarget(1, {2.0, -1.0});
    EXPECT_EQ(builder().stageTargets[1].position, QPointF(0.94, 0.14));

    // Width and height scales are limited separately, to 0.25 at the low end and 4 at the high
    // end, and the position is set in the same call.
    state.stageBuilder().resizeStageTarget(1, {0.5, 0.5}, 0.1, 9.0);
    EXPECT_EQ(builder().stageTargets[1].widthScale, 0.25);
    EXPECT_EQ(builder().stageTargets[1].heightScale, 4.0);
    EXPECT_EQ(builder().stageTargets[1].position, QPointF(0.5, 0.5));

    // Dragging steps the target's own distance; the builder's distance follows it.
    state.stageBuilder().changeStageTargetDistance(2, +1);
    EXPECT_EQ(builder().selectedTargetIndex, 2);
    EXPECT_EQ(builder().stageTargets[2].distanceIndex, 25);
    EXPECT_EQ(builder().distanceIndex, 25);
    // Counts from the target's own 10, giving 7; counting from the builder's 25, left by the edit
    // before, would give 22.
    state.stageBuilder().changeStageTargetDistance(0, -3);
    EXPECT_EQ(builder().stageTargets[0].distanceIndex, 7);
    EXPECT_EQ(builder().distanceIndex, 7);
    // Moving the selection must not write the new distance into the target selected before, nor
    // into one not involved.
    EXPECT_EQ(builder().stageTargets[2].distanceIndex, 25);
    EXPECT_EQ(builder().stageTargets[1].distanceIndex, 10);
}

} // namespace
} // namespace velkor
