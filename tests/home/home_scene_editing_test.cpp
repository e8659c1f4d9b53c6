// The scene editor on the home screen: what the editor is given, how an edited stage is taken into the current run,
// and when nothing happens (a run under way, a cancelled editor, a home screen gone meanwhile).

#include "home_state_support.h"

#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "l10n/app_language.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Runs the home state's scene edit against a scripted editor. start() builds the state with an
// editScene seam that records what it is given as an EditorCall and returns the answer the test
// has set; edit() awaits editCurrentScene, after which the tests look at the builder, the run and
// the messages. start() has to come first, since state is null until then, and answer and
// beforeAnswer have to be set before edit().
struct EditorCall {
    StageConfiguration stage;
    qsizetype typeCount = 0;
    qsizetype distanceCount = 0;
    int selected = -1;
};

class HomeSceneEditing : public ::testing::Test {
protected:
    HomeSceneEditing() : services(camera.port()) { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~HomeSceneEditing() override
    {
        // Members are destroyed in reverse order, so messages, answer and calls would go before
        // state, whose callbacks reach them through this. Dropping state here keeps them alive for
        // as long as it can call them, and settle() runs while the services still stand.
        state.reset();
        test::settle();
    }

    TrainerHomeState &start()
    {
        TrainerHomeState::Services seams = services.services();
        // The arguments are taken by value, so the coroutine's frame holds its own copies of them.
        seams.editScene = [this](StageConfiguration stage, QList<TargetTypeDefinition> types, QList<double> distances,
                                 int selected) -> QCoro::Task<std::optional<StageConfiguration>> {
            calls.append({stage, types.size(), distances.size(), selected});
            // Stands for something that happens while the editor is open: the call is already
            // recorded, the answer not yet given.
            if (beforeAnswer)
                beforeAnswer();
            co_return answer;
        };
        state = std::make_unique<TrainerHomeState>(std::move(seams));
        // Sticky and transient messages go into one list in the order they come, so an empty list
        // means that neither kind was shown.
        state->setStickyMessages([this](const QString &text, const QString &, std::function<void()>) {
            messages.append(text);
            return true;
        });
        state->setTransientMessages([this](const QString &text) {
            messages.append(text);
            return true;
        });
        state->initState();
        test::settle();
        return *state;
    }

    HomeBuilder &builder() { return TrainerHomeStateProbe::builder(*state); }
    HomeRun &run() { return TrainerHomeStateProbe::run(*state); }

    void edit()
    {
        test::await(state->stageBuilder().editCurrentScene());
        test::settle();
    }

    // Has to stay above services, which is built from this camera's port; members are initialised
    // in the order of their declaration.
    ScriptedCameraPort camera;
    HomeServices services;
    std::unique_ptr<TrainerHomeState> state;
    QList<EditorCall> calls;
    std::optional<StageConfiguration> answer;
    std::function<void()> beforeAnswer;
    QStringList messages;
};

TEST_F(HomeSceneEditing, nothingOpensWhileARunIsUnderWay)
{
    start();
    // Sets the flag directly, so the refusal is tested without playing a start sequence.
    run().running = true;
    edit();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(HomeSceneEditing, editorGetsTheActiveStageAndItsCataloguesAndAnEditedStageComesIntoTheRun)
{
    start();
    StageTargetInstance near;
    near.targetTypeIndex = 2;
    near.distanceIndex = 3;
    near.gongIndex = 1;
    builder().stageTargets = {StageTargetInstance{}, near};
    builder().selectedTargetIndex = 1;
    // This index and the hit count below refer to the old list of targets. Once the edit replaces
    // that list they would mark the wrong target, so the edit has to drop both.
    run().clearedTargetIndexes = {0};
    run().targetHitCounts[0] = 2;

    StageConfiguration edited = state->stageBuilder().activeScenario();
    edited.instructions = QStringLiteral("Najpierw bliski cel");
    edited.reactionMode = QStringLiteral("sequence");
    edited.missReaction = QStringLiteral("penalty");
    edited.parTimeSeconds = 240;
    edited.timedTargets = false;
    // Removes the target at index 0 and leaves near, which was selected at index 1, as the only
    // one.
    edited.targets = {near};
    answer = edited;
    edit();

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].stage.targets.size(), 2); // the stage as shown before the edit
    EXPECT_EQ(calls[0].stage.name, state->stageBuilder().activeScenario().name);
    EXPECT_EQ(calls[0].typeCount, state->stageLibrary().library().targetTypes.size());
    EXPECT_EQ(calls[0].distanceCount, state->stageLibrary().library().distanceOptions.size());
    EXPECT_EQ(calls[0].selected, 1);

    EXPECT_EQ(builder().instructionsOverride, QStringLiteral("Najpierw bliski cel"));
    EXPECT_EQ(state->stageBuilder().activeScenario().instructions, "Najpierw bliski cel");
    EXPECT_EQ(builder().reactionModeOverride, "sequence");
    EXPECT_EQ(builder().missReactionOverride, "penalty");
    EXPECT_EQ(builder().parTimeSeconds, 240);
    EXPECT_FALSE(builder().timedTargets);
    EXPECT_EQ(builder().stageTargets, QList<StageTargetInstance>{near});
    EXPECT_EQ(builder().selectedTargetIndex, 0); // clamped into the one target left
    // The builder's own choices follow the target that is now selected, so they take near's 2, 3
    // and 1.
    EXPECT_EQ(builder().targetTypeIndex, 2);
    EXPECT_EQ(builder().distanceIndex, 3);
    EXPECT_EQ(builder().gongIndex, 1);
    EXPECT_TRUE(run().clearedTargetIndexes.isEmpty());
    EXPECT_TRUE(run().targetHitCounts.empty());
    EXPECT_EQ(run().visibleTargetIndexes, QList<int>{0});
    EXPECT_EQ(state->stageBuilder().activeScenario().instructions, "Najpierw bliski cel");
    EXPECT_EQ(messages, QStringList{HomeStageBuilder::sceneEditAppliedText});
}

TEST_F(HomeSceneEditing, aResultWithoutTargetsLeavesTheBuilderAtTheDefaultTarget)
{
    start();
    StageTargetInstance far;
    far.targetTypeIndex = 3;
    far.distanceIndex = 20;
    far.gongIndex = 2;
    builder().stageTargets = {far, far};
    builder().selectedTargetIndex = 1;
    // The builder's choices are given far's values too, as if far had been picked, so what the
    // removed targets leave behind can be told from a return to the defaults.
    builder().targetTypeIndex = 3;
    builder().distanceIndex = 20;
    builder().gongIndex = 2;
    StageConfiguration edited = state->stageBuilder().activeScenario();
    edited.targets.clear();
    answer = edited;
    edit();

    // A default-constructed target supplies the expected values, so the test follows the defaults
    // if they change.
    const StageTargetInstance fallback;
    EXPECT_TRUE(builder().stageTargets.isEmpty());
    EXPECT_EQ(builder().selectedTargetIndex, 0);
    EXPECT_EQ(builder().targetTypeIndex, fallback.targetTypeIndex);
    EXPECT_EQ(builder().distanceIndex, fallback.distanceIndex);
    EXPECT_EQ(builder().gongIndex, fallback.gongIndex);
}

TEST_F(HomeSceneEditing, aCancelledEditorOrAHomeScreenGoneMeanwhileChangesNothing)
{
    start();
    // A copy, since builder() returns a reference into the state and would show the change along
    // with it.
    const HomeBuilder before = builder();
    // An empty answer is how the editor reports a cancel; the editor was still opened, so one call
    // is recorded.
    answer.reset();
    edit();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(builder().stageTargets, before.stageTargets);
    EXPECT_FALSE(builder().instructionsOverride);
    EXPECT_TRUE(messages.isEmpty());

    StageConfiguration edited = state->stageBuilder().activeScenario();
    edited.parTimeSeconds = 99;
    answer = edited;
    // Disposes of the state between the opening of the editor and its answer. The object itself
    // lives on, so the builder can still be read, and the edited 99 seconds must not have reached
    // it.
    beforeAnswer = [this] { state->dispose(); };
    edit();
    EXPECT_EQ(builder().parTimeSeconds, before.parTimeSeconds);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
} // namespace velkor
