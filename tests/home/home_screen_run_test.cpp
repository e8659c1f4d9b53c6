// The real home screen follows its run: the run's changes come with the run's own signal, which the screen takes
// to its stage (and to the panel while it is open) without refreshing the rest of the home screen.

#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_run_fixture.h"
#include "shown_home_screen.h"
#include "stage_view/projection_stage_view.h"
#include "support/widget_probe.h"
#include "training/training_hud_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

class HomeScreenRun : public HomeRunFixture {
protected:
    explicit HomeScreenRun(RunRecordsKept kept = RunRecordsKept::noted) : HomeRunFixture(kept) {}

    void SetUp() override
    {
        // The screen owns the state from here on; the fixture keeps pointing at it for its helpers.
        TrainerHomeState *shown = state.get();
        screen = showHomeScreen(shell, std::unique_ptr<TrainerHomeState>(state.release()), QSize(1280, 720));
        state.reset(shown);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        [[maybe_unused]] TrainerHomeState *ownedByTheScreen = state.release();
        closeHomeScreen(shell);
    }

    const ProjectionStageView::Data &shownOnStage() const { return screen->projectionStage().data(); }

    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(HomeScreenRun, eachRunChangeReachesTheStageAndNoneReachesTheWholeHome)
{
    ASSERT_EQ(screen->currentBody(), &screen->projectionStage());
    QSignalSpy wholeHome(state.get(), &TrainerHomeState::changed);

    startLive();
    EXPECT_EQ(shownOnStage().status, "start beep");
    const qsizetype afterStart = wholeHome.count();
    advance(400ms);
    EXPECT_EQ(wholeHome.count(), afterStart) << "run ticks refresh the stage alone";

    shoot(0);
    EXPECT_EQ(shownOnStage().score, run().score);
    EXPECT_GT(shownOnStage().score, 0);
    EXPECT_EQ(shownOnStage().inputs.visibleTargetIndexes, run().visibleTargetIndexes);
    const qsizetype afterShot = wholeHome.count();
    EXPECT_EQ(afterShot, afterStart) << "a shot is the run's change (this state's record keeping only notes it)";
    advance(400ms);
    EXPECT_EQ(wholeHome.count(), afterShot) << "run ticks refresh the stage alone";

    state->runControl().stopTraining(QStringLiteral("stop"));
    settle();
    EXPECT_EQ(shownOnStage().status, "stop");
    saveScreenshot(renderWidget(*shell), QStringLiteral("home_screen_run_stopped"));
}

TEST_F(HomeScreenRun, underTheOpenPanelTheStageFollowsTheRunAndTheCentreIsLeftAlone)
{
    startLive();
    advance(300ms);
    shoot(0);
    state->openProjectionPanel();
    state->openProjectionPanelSection(PanelSectionId::history);
    settle();
    ASSERT_TRUE(screen->projectionPanel().isVisible());
    ASSERT_GT(shownOnStage().score, 0);
    state->runControl().resetTraining();
    settle();
    EXPECT_EQ(shownOnStage().status, "gotowy");
    EXPECT_EQ(shownOnStage().score, 0);

    // With the centre shown, a run change leaves the centre as it is.
    state->openTrainingCenter();
    settle();
    QWidget *centre = screen->currentBody();
    ASSERT_NE(centre, &screen->projectionStage());
    state->runControl().setStatus(QStringLiteral("w centrum"));
    settle();
    EXPECT_EQ(screen->currentBody(), centre);
    EXPECT_NE(shownOnStage().status, "w centrum") << "the hidden stage is refreshed when it is shown again";
}

// The run with its records kept and written by the home state's record keeper, as in the program.
class HomeScreenKeptRun : public HomeScreenRun {
protected:
    HomeScreenKeptRun() : HomeScreenRun(RunRecordsKept::byTheRecordKeeper) {}
};

TEST_F(HomeScreenKeptRun, aTickMovesTheStagesClockAloneAndAShotRefreshesTheStageOnce)
{
    ProjectionStageView &stage = screen->projectionStage();
    startLive();
    advance(100ms);
    const int refreshes = stage.refreshes();
    const int placed = stage.layoutPasses();

    advance(800ms);
    EXPECT_EQ(stage.refreshes(), refreshes) << "ten ticks take no new data into the stage";
    EXPECT_EQ(stage.layoutPasses(), placed) << "and place none of its children";
    const double now = state->runControl().elapsed();
    EXPECT_NEAR(shownOnStage().inputs.elapsedSeconds, now, 0.08) << "the stage's clock follows the ticks";
    EXPECT_NEAR(stage.scoreOverlay()->hud()->values().elapsed, now, 0.08) << "and so does the HUD's";

    shoot(0);
    EXPECT_EQ(stage.refreshes(), refreshes + 1) << "one refresh for a shot, its record kept too";
    EXPECT_EQ(shownOnStage().score, run().score);
    EXPECT_EQ(shownOnStage().inputs.shotRows.size(), 1);
    EXPECT_EQ(state->recordKeeper().sessionsShown().size(), 1) << "the record keeper kept the run";
    saveScreenshot(renderWidget(*shell), QStringLiteral("home_screen_run_after_a_shot"));
}

// The run reads the active stage at every tick and several times a shot (its score, reactions, record, the stage's
// refresh); the builder builds it only when something it is built from changed.
TEST_F(HomeScreenKeptRun, aTickBuildsNoActiveStageAndAShotAtMostOne)
{
    startLive();
    advance(100ms);
    const int built = TrainerHomeStateProbe::activeStageBuilds(*state);

    advance(800ms);
    EXPECT_EQ(TrainerHomeStateProbe::activeStageBuilds(*state), built) << "ten ticks of the clock alone";

    shoot(0);
    EXPECT_EQ(TrainerHomeStateProbe::activeStageBuilds(*state), built) << "a shot on an unchanged stage";
    EXPECT_EQ(shownOnStage().inputs.shotRows.size(), 1);

    builder().hitMarkerDiameter += 2.0;
    shoot(1);
    EXPECT_EQ(TrainerHomeStateProbe::activeStageBuilds(*state), built + 1) << "a shot after a change of the stage";
    EXPECT_EQ(shownOnStage().inputs.scenario.hitMarkerDiameter, builder().hitMarkerDiameter);
    EXPECT_EQ(shownOnStage().inputs.shotRows.size(), 2);
    EXPECT_EQ(state->recordKeeper().sessionsShown().size(), 1);
}

TEST_F(HomeScreenRun, runTicksNeverReachThePanel)
{
    startLive();
    // A starting run closes the panel and opening it stops the run; held open here, the ticks leave it alone still.
    TrainerHomeStateProbe::view(*state).panelOpen = true;
    state->openProjectionPanelSection(PanelSectionId::settings);
    settle();
    ASSERT_TRUE(run().running);
    ASSERT_TRUE(screen->projectionPanel().isVisible());
    const QList<QWidget *> cards = screen->projectionPanel().sectionCards();
    ASSERT_FALSE(cards.isEmpty());

    advance(800ms);
    EXPECT_EQ(screen->projectionPanel().sectionCards(), cards);
}

} // namespace
} // namespace velkor::test
