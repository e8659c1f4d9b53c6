// The active stage: the selected library stage rebuilt from the builder, its target scale and hit sound, and the
// scene key and zoom that belong to it.

#include "home/built_in_catalogues.h"
#include "home/home_equipment.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "home_state_support.h"
#include "stages/stage_builder_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Builds the active stage from a real home state over a scripted camera and checks what the stage
// builder makes of the selected library stage, the builder's own settings, the scene overrides,
// the distance and the zoom. Each test changes one of these inputs, through the builder's or the
// equipment's actions or directly through TrainerHomeStateProbe, and then reads the result back
// with activeScenario(). The direct writes skip whatever an action would do to the value, so they
// show how the read itself copes. Zooms are saved under a key made from the stage's name.
class HomeActiveStage : public ::testing::Test {
protected:
    HomeActiveStage() : services(camera.port()), state(services.services()) {}

    // Gives the index of the first library type of this kind. When no type has it, the result is
    // the size of the list, which is past the end, so a caller has to compare it with the size
    // before using it.
    int typeOfKind(TargetKind kind) const
    {
        const QList<TargetTypeDefinition> &types = state.stageLibrary().library().targetTypes;
        const auto found =
            std::find_if(types.begin(), types.end(), [kind](const auto &type) { return type.kind == kind; });
        return int(found - types.begin());
    }

    // The order of these members matters: the services are built on the camera's port and the
    // state on the services, so each has to be declared after what it uses. Destruction runs the
    // other way and takes the state down first.
    ScriptedCameraPort camera;
    HomeServices services;
    TrainerHomeState state;
};

TEST_F(HomeActiveStage, theSelectedStageIsRebuiltFromTheBuilder)
{
    // The figures expected below, 15 s after +5 and 3 shots after +3, rest on the values a fresh
    // builder starts with. Changing those starting values changes the figures here.
    state.stageBuilder().changeParTime(+5);
    state.stageBuilder().changeShotLimit(+3);
    state.stageBuilder().selectMotionPathIndex(2);
    state.stageBuilder().addStageTarget();
    state.stageBuilder().toggleRandomizeScenarioTargets(true);

    const StageConfiguration stage = state.stageBuilder().activeScenario();
    const StageConfiguration &selected = builtInStages()[0];
    EXPECT_EQ(stage.name, "IPSC Short");
    EXPECT_EQ(stage.description, selected.description);
    EXPECT_EQ(stage.instructions, selected.instructions);
    EXPECT_EQ(stage.category, selected.category);
    EXPECT_EQ(stage.favorite, selected.favorite);
    // The texts, category and favourite mark are taken over from the selected stage, but the
    // engine and the built-in mark are not: the result counts as a stage of the builder.
    EXPECT_EQ(stage.engine, "builder");
    EXPECT_FALSE(stage.builtIn);
    EXPECT_EQ(stage.parTimeSeconds, 15.0);
    EXPECT_EQ(stage.shotLimit, 3);
    EXPECT_EQ(stage.motionPathIndex, 2);
    // Only the index was chosen; the name is looked up in the library's list at that index, so
    // index 2 must give the name of motionPaths[2].
    EXPECT_EQ(stage.motionPathName, state.stageLibrary().library().motionPaths[2].name);
    EXPECT_EQ(stage.motionSpeedName, "Średnio");
    EXPECT_EQ(stage.movingObjectName, state.stageLibrary().library().movingObjects[0].name);
    EXPECT_EQ(stage.targets, state.stageBuilder().builder().stageTargets);
    EXPECT_EQ(stage.stageFeatures, defaultStageFeatures());
    EXPECT_EQ(stage.targetHitboxes, state.stageLibrary().library().targetTypes[0].hitboxes);
    EXPECT_TRUE(stage.randomizeTargets);
    EXPECT_TRUE(stage.timedTargets);
    EXPECT_EQ(stage.distanceIndex, 10);
}

TEST_F(HomeActiveStage, theSceneEditorsOverridesWinOverTheLibraryTexts)
{
    // A reference to the state's own builder, not a copy: what is written through it shows in the
    // next activeScenario().
    HomeBuilder &builder = TrainerHomeStateProbe::builder(state);
    builder.instructionsOverride = QStringLiteral("Dwa strzały w każdy cel");
    builder.reactionModeOverride = QStringLiteral("sequence");
    const StageConfiguration stage = state.stageBuilder().activeScenario();
    EXPECT_EQ(stage.instructions, "Dwa strzały w każdy cel");
    EXPECT_EQ(stage.reactionMode, "sequence");
    // The miss reaction was given no override, so it still comes from the library stage; each
    // override works for its own field alone.
    EXPECT_EQ(stage.missReaction, builtInStages()[0].missReaction);
}

TEST_F(HomeActiveStage, aSelectionPastTheLibraryUsesTheLastStage)
{
    // Written past any action that could limit it, so the limit has to be applied where the index
    // is read. The stage and the zoom key must agree on it, or the zoom of another scene would be
    // used.
    TrainerHomeStateProbe::builder(state).selectedStageIndex = 40;
    EXPECT_EQ(state.stageBuilder().activeScenario().name, builtInStages().last().name);
    EXPECT_EQ(state.stageBuilder().zoomSceneKey(), "legacy:" + builtInStages().last().name);
    TrainerHomeStateProbe::builder(state).selectedStageIndex = 0;
    EXPECT_EQ(state.stageBuilder().zoomSceneKey(), "legacy:IPSC Short"); // the name as it is, case and blanks kept
}

TEST_F(HomeActiveStage, aSteelTargetSoundsItsGongAndAnyOtherADryHit)
{
    const int steel = typeOfKind(TargetKind::steel);
    // Stops here when the library has no steel type, for which typeOfKind() returns the list's
    // size.
    ASSERT_LT(steel, state.stageLibrary().library().targetTypes.size());
    state.stageBuilder().selectTargetTypeIndex(steel);
    // In the order of the library's gongs, as the second check in the loop confirms; the position
    // in this list is the gong index.
    const QStringList gongSounds{"metaliczny ping", "głęboki gong", "mocny steel hit"};
    for (int gong = 0; gong < 3; ++gong) {
        state.stageBuilder().selectGongIndex(gong);
        EXPECT_EQ(state.stageBuilder().activeScenario().hitSound, gongSounds[gong]);
        EXPECT_EQ(state.stageLibrary().library().gongs[gong].sound, gongSounds[gong]);
    }
    // A steel plate is a kind of its own. The gongs chosen in the loop have no effect on it, nor
    // on the first type.
    state.stageBuilder().selectTargetTypeIndex(typeOfKind(TargetKind::steelPlate));
    EXPECT_EQ(state.stageBuilder().activeScenario().hitSound, "suchy hit");
    state.stageBuilder().selectTargetTypeIndex(0);
    EXPECT_EQ(state.stageBuilder().activeScenario().hitSound, "suchy hit");
}

TEST_F(HomeActiveStage, movingTargetsNeedTheSwitchAndTheFeature)
{
    HomeBuilder &builder = TrainerHomeStateProbe::builder(state);
    builder.movingTargets = true;
    builder.stageFeatures = defaultStageFeatures();
    EXPECT_TRUE(state.stageBuilder().activeScenario().movingTargets);
    // Toggling a feature that is in the default set takes it out, so the switch is now on and the
    // feature off. The last lines try the opposite, feature on and switch off; either one missing
    // is enough to stop the targets.
    builder.stageFeatures = toggledFeature(builder.stageFeatures, "Cele ruchome");
    EXPECT_TRUE(builder.movingTargets); // the switch alone stays on
    EXPECT_FALSE(state.stageBuilder().featureEnabled());
    EXPECT_FALSE(state.stageBuilder().activeScenario().movingTargets);
    builder.stageFeatures = defaultStageFeatures();
    builder.movingTargets = false;
    EXPECT_FALSE(state.stageBuilder().activeScenario().movingTargets);
}

TEST_F(HomeActiveStage, theTargetScaleShowsTheDistanceAtRealSizeTimesTheZoom)
{
    // Saved under the key that zoomSceneKey() gives for the selected stage, and awaited so that
    // the zoom is there for the reads below.
    EXPECT_TRUE(test::await(state.targetZoom().store().forKey("legacy:IPSC Short").save(1.25)));
    EXPECT_EQ(state.stageBuilder().targetZoom(), 1.25);

    // 100 in diagonal, shooter at 5 m, target at 15 m (distance index 10).
    EXPECT_NEAR(state.stageBuilder().targetScaleForPanel() / 1.25, 0.76, 0.005);
    // The stage carries the scale with the zoom already in it: about 0.76 × 1.25 = 0.95.
    EXPECT_NEAR(state.stageBuilder().activeScenario().targetScale, state.stageBuilder().targetScaleForPanel(), 1e-12);
    // At 5 m the real size is over the largest scale.
    state.stageBuilder().selectDistanceIndex(0);
    // The real size is limited first and the zoom applied afterwards, so the result may pass the
    // limit: 2.2 × 1.25 = 2.75. Limiting the product instead would give 2.2. The small end works
    // alike, 0.42 × 1.25 = 0.525.
    EXPECT_DOUBLE_EQ(state.stageBuilder().targetScaleForPanel(), 2.2 * 1.25);
    state.stageBuilder().selectDistanceIndex(25); // 30 m: under the smallest one
    EXPECT_DOUBLE_EQ(state.stageBuilder().targetScaleForPanel(), 0.42 * 1.25);

    // Another stage has its own zoom.
    TrainerHomeStateProbe::builder(state).selectedStageIndex = 1;
    EXPECT_EQ(state.stageBuilder().targetZoom(), 1.0);
}

// The builder keeps the stage it built; whatever it was built from changes, in place or replaced, the next read
// shows it, through the same reference a reader holds from before.
TEST_F(HomeActiveStage, theKeptStageFollowsEveryChangeOfWhatItIsBuiltFrom)
{
    struct Case {
        const char *change;
        std::function<void()> apply;
        std::function<void(const StageConfiguration &)> check;
    };
    HomeStageBuilder &builder = state.stageBuilder();
    // The cases run in this order on one state and nothing is undone between them, so each must
    // alter something the earlier ones left different. The checks of the scale compare with
    // targetScaleForPanel() at that moment, not with a fixed number.
    const std::vector<Case> cases{
        {"an edit of the builder", [&] { builder.changeParTime(+5); },
         [](const StageConfiguration &stage) { EXPECT_EQ(stage.parTimeSeconds, 15.0); }},
        {"a placed target moved in its list",
         [&] { TrainerHomeStateProbe::builder(state).stageTargets[0].position = QPointF(0.25, 0.75); },
         [](const StageConfiguration &stage) { EXPECT_EQ(stage.targets[0].position, QPointF(0.25, 0.75)); }},
        {"the scene editor's override", [&] { TrainerHomeStateProbe::builder(state).missReactionOverride = "penalty"; },
         [](const StageConfiguration &stage) { EXPECT_EQ(stage.missReaction, "penalty"); }},
        {"the selected library stage renamed in its list",
         [&] { TrainerHomeStateProbe::library(state).stageConfigurations[0].description = "Nowy opis"; },
         [](const StageConfiguration &stage) { EXPECT_EQ(stage.description, "Nowy opis"); }},
        {"a moving object renamed in the catalogue",
         [&] { TrainerHomeStateProbe::library(state).movingObjects[0].name = "Dzik"; },
         [](const StageConfiguration &stage) { EXPECT_EQ(stage.movingObjectName, "Dzik"); }},
        {"the shooter's distance", [&] { state.equipment().changeShooterDistance(+1.0); },
         [&](const StageConfiguration &stage) { EXPECT_DOUBLE_EQ(stage.targetScale, builder.targetScaleForPanel()); }},
        {"the screen's diagonal", [&] { state.equipment().changeScreenDiagonal(-4); },
         [&](const StageConfiguration &stage) { EXPECT_DOUBLE_EQ(stage.targetScale, builder.targetScaleForPanel()); }},
        {"the scene's zoom",
         [&] { EXPECT_TRUE(test::await(state.targetZoom().store().forKey("legacy:IPSC Short").save(0.8))); },
         [&](const StageConfiguration &stage) { EXPECT_DOUBLE_EQ(stage.targetScale, builder.targetScaleForPanel()); }},
    };
    // Taken before the first change and held to the end, as a reader of the stage would hold it.
    const StageConfiguration &kept = builder.activeScenario();
    for (const Case &change : cases) {
        SCOPED_TRACE(change.change);
        // This has to be a copy. The kept stage is updated in its place, so a reference would show
        // the new content too and the comparison below would find no difference.
        const StageConfiguration before = builder.activeScenario();
        change.apply();
        const StageConfiguration &after = builder.activeScenario();
        EXPECT_NE(after, before) << "the change reaches the stage";
        change.check(after);
        EXPECT_EQ(&after, &kept);
    }

    // Counted after the last case has been read, when the kept stage is up to date, so a build
    // from here on would be a needless one.
    const int builds = TrainerHomeStateProbe::activeStageBuilds(state);
    for (int read = 0; read < 3; ++read)
        builder.activeScenario();
    EXPECT_EQ(TrainerHomeStateProbe::activeStageBuilds(state), builds) << "reads with nothing changed build none";
}

} // namespace
} // namespace velkor
