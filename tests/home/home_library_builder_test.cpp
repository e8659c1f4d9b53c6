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

class HomeLibraryBuilder : public ::testing::Test {
protected:
    HomeLibraryBuilder() : services(camera.port()), state(services.services())
    {
        state.initState();
        test::settle();
        QObject::connect(&state, &TrainerHomeState::changed, [this] { ++updates; });
    }

    const HomeBuilder &builder() const { return state.stages().builder(); }
    void repeat(int times, const std::function<void()> &action)
    {
        for (int i = 0; i < times; ++i)
            action();
    }

    ScriptedCameraPort camera;
    HomeServices services;
    TrainerHomeState state;
    int updates = 0;
};

TEST_F(HomeLibraryBuilder, steppedValuesStopAtTheEndsOfTheirRanges)
{
    struct Case {
        const char *name;
        std::function<void(HomeStages &, int)> change;
        std::function<double(const TrainerHomeState &)> value;
        double initial, afterUp, lowest, highest;
    };
    const Case cases[] = {
        {"par time", &HomeStages::changeParTime, [](auto &s) { return s.stages().builder().parTimeSeconds; }, 10, 11, 3,
         60},
        {"exposure of the selected target", &HomeStages::changeTargetExposure,
         [](auto &s) { return s.stages().selectedStageTarget().exposureSeconds; }, 30, 31, 1, 120},
        {"shot limit", &HomeStages::changeShotLimit, [](auto &s) { return s.stages().builder().shotLimit; }, 0, 1, 0, 200},
        {"repeat break", &HomeStages::changeScenarioRepeatBreak,
         [](auto &s) { return s.stages().builder().repeatBreakSeconds; }, 2, 3, 0, 30},
        {"motion delay", &HomeStages::changeMotionDelay,
         [](auto &s) { return s.stages().builder().motionDelaySeconds; }, 1, 2, 0, 10},
        {"motion passes", &HomeStages::changeMotionRepeatCount,
         [](auto &s) { return s.stages().builder().motionRepeatCount; }, 4, 5, 1, 20},
        {"hit marker, two pixels a step", &HomeStages::changeHitMarkerDiameter,
         [](auto &s) { return s.stages().builder().hitMarkerDiameter; }, 30, 32, 18, 80},
        {"preparation", &HomeStages::changePreparationTime,
         [](auto &s) { return s.stages().builder().preparationSeconds; }, 2, 3, 0, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value(state), c.initial);
        updates = 0;
        c.change(state.stages(), +1);
        EXPECT_EQ(c.value(state), c.afterUp);
        EXPECT_EQ(updates, 1);
        repeat(250, [&] { c.change(state.stages(), +1); });
        EXPECT_EQ(c.value(state), c.highest);
        repeat(250, [&] { c.change(state.stages(), -1); });
        EXPECT_EQ(c.value(state), c.lowest);
    }
}

TEST_F(HomeLibraryBuilder, chosenIndexesArePulledIntoTheirLists)
{
    struct Case {
        const char *name;
        std::function<void(HomeStages &, int)> select;
        std::function<int(const TrainerHomeState &)> value;
        int last;
    };
    const int lastBackground = int(builtInBackgrounds().size()) - 1;
    const Case cases[] = {
        {"background", &HomeStages::selectBackground, [](auto &s) { return s.stages().builder().backgroundIndex; },
         lastBackground},
        {"moving object", &HomeStages::selectMovingObjectIndex,
         [](auto &s) { return s.stages().builder().movingObjectIndex; }, 2},
        {"motion path", &HomeStages::selectMotionPathIndex,
         [](auto &s) { return s.stages().builder().motionPathIndex; }, 2},
        {"motion speed", &HomeStages::selectMotionSpeedIndex,
         [](auto &s) { return s.stages().builder().motionSpeedIndex; }, 2},
        {"voice profile", &HomeStages::selectVoiceProfile,
         [](auto &s) { return s.stages().builder().voiceProfileIndex; }, 1},
        {"shot sound", &HomeStages::selectShotSoundProfile,
         [](auto &s) { return s.stages().builder().shotSoundIndex; }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.select(state.stages(), 99);
        EXPECT_EQ(c.value(state), c.last);
        c.select(state.stages(), -4);
        EXPECT_EQ(c.value(state), 0);
        c.select(state.stages(), 1);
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
    const Case cases[] = {{0, true, 10}, {1, true, 10}, {2, true, 2}, {10, false, 10}, {0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.limitBefore << (c.on ? " on" : " off"));
        repeat(250, [&] { state.stages().changeShotLimit(-1); });
        repeat(c.limitBefore, [&] { state.stages().changeShotLimit(+1); });
        state.stages().toggleAutoRepeatScenario(c.on);
        EXPECT_EQ(builder().autoRepeat, c.on);
        EXPECT_EQ(builder().shotLimit, c.limitAfter);
    }
    state.stages().toggleRandomizeScenarioTargets(true);
    EXPECT_TRUE(builder().randomizeTargets);
}

TEST_F(HomeLibraryBuilder, theMovingTargetsFeatureAloneSwitchesTheMovingObject)
{
    state.stages().toggleStageFeature("Cele ruchome");
    EXPECT_FALSE(state.stages().featureEnabled());
    EXPECT_FALSE(builder().movingTargets);
    state.stages().toggleStageFeature("Zapis sesji");
    EXPECT_FALSE(builder().movingTargets);
    EXPECT_TRUE(builder().stageFeatures[8].enabled);
    state.stages().toggleStageFeature("Cele ruchome");
    EXPECT_TRUE(builder().movingTargets);

    // An unknown name, or one differing in case, changes no feature.
    const QList<StageFeatureDefinition> before = builder().stageFeatures;
    state.stages().toggleStageFeature("cele ruchome");
    state.stages().toggleStageFeature("Brak");
    EXPECT_EQ(builder().stageFeatures, before);
}

TEST_F(HomeLibraryBuilder, addedTargetsFillRowsAndTakeTheBuilderChoices)
{
    state.stages().selectTargetTypeIndex(99);
    state.stages().selectGongIndex(2);
    state.stages().selectDistanceIndex(3);
    const int lastType = int(builtInTargetTypes().size()) - 1; // 16
    EXPECT_EQ(builder().targetTypeIndex, lastType);
    EXPECT_EQ(state.stages().selectedStageTarget().targetTypeIndex, lastType); // the first target took them too

    repeat(18, [&] { state.stages().addStageTarget(); });
    ASSERT_EQ(builder().stageTargets.size(), 19);
    EXPECT_EQ(builder().selectedTargetIndex, 18);
    // The target added to n others is the (n+1)th: index n. The first stands where the default one does.
    const QPointF expected[] = {{0.29, 0.55}, {0.335, 0.55}, {0.41, 0.55}, {0.485, 0.55}, {0.56, 0.55},
                                {0.635, 0.55}, {0.26, 0.65}};
    for (int n = 0; n < 7; ++n) {
        EXPECT_NEAR(builder().stageTargets[n].position.x(), expected[n].x(), 1e-12) << n;
        EXPECT_NEAR(builder().stageTargets[n].position.y(), expected[n].y(), 1e-12) << n;
    }
    const StageTargetInstance &last = builder().stageTargets[18]; // added to 18
    EXPECT_NEAR(last.position.x(), 0.26, 1e-12);
    EXPECT_NEAR(last.position.y(), 0.82, 1e-12);
    EXPECT_EQ(last.targetTypeIndex, lastType);
    EXPECT_EQ(last.gongIndex, 2);
    EXPECT_EQ(last.distanceIndex, 3);
    EXPECT_EQ(last.exposureSeconds, 30.0);
    EXPECT_EQ(last.widthScale, 1.0);
    EXPECT_FALSE(last.motion);
}

TEST_F(HomeLibraryBuilder, editingAPlacedTargetSelectsItAndKeepsItInTheStage)
{
    state.stages().addStageTarget();
    state.stages().addStageTarget();
    state.stages().selectGongIndex(1);      // only the third target
    state.stages().selectDistanceIndex(25); // the last distance

    // Selecting past the end selects the last and loads its choices.
    state.stages().selectStageTarget(0);
    EXPECT_EQ(builder().gongIndex, 0);
    EXPECT_EQ(builder().distanceIndex, 10);
    state.stages().selectStageTarget(7);
    EXPECT_EQ(builder().selectedTargetIndex, 2);
    EXPECT_EQ(builder().gongIndex, 1);
    EXPECT_EQ(builder().distanceIndex, 25);

    state.stages().moveStageTarget(0, {0.0, 1.0});
    EXPECT_EQ(builder().selectedTargetIndex, 0);
    EXPECT_EQ(builder().stageTargets[0].position, QPointF(0.06, 0.86));
    state.stages().moveStageTarget(1, {2.0, -1.0});
    EXPECT_EQ(builder().stageTargets[1].position, QPointF(0.94, 0.14));

    state.stages().resizeStageTarget(1, {0.5, 0.5}, 0.1, 9.0);
    EXPECT_EQ(builder().stageTargets[1].widthScale, 0.25);
    EXPECT_EQ(builder().stageTargets[1].heightScale, 4.0);
    EXPECT_EQ(builder().stageTargets[1].position, QPointF(0.5, 0.5));

    // Dragging steps the target's own distance; the builder's distance follows it.
    state.stages().changeStageTargetDistance(2, +1);
    EXPECT_EQ(builder().selectedTargetIndex, 2);
    EXPECT_EQ(builder().stageTargets[2].distanceIndex, 25);
    EXPECT_EQ(builder().distanceIndex, 25);
    state.stages().changeStageTargetDistance(0, -3);
    EXPECT_EQ(builder().stageTargets[0].distanceIndex, 7);
    EXPECT_EQ(builder().distanceIndex, 7);
    EXPECT_EQ(builder().stageTargets[2].distanceIndex, 25);
    EXPECT_EQ(builder().stageTargets[1].distanceIndex, 10);
}

} // namespace
} // namespace velkor
