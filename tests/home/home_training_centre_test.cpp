// Going back from the stage to the training centre: a run in progress is stored once and everything of it stops.

#include "home/home_run_control.h"
#include "home_run_fixture.h"

#include <gtest/gtest.h>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

// Both tests start a run through the fixture, go back with openTrainingCenter() and then move the
// clock well on, so that a timer or wait left behind would show as a live run, a changed time or
// another record. The first returns after a shot, the second before the start signal.
class HomeTrainingCentre : public HomeRunFixture {};

TEST_F(HomeTrainingCentre, returningMidRunStoresItOnceAndStopsItsTimers)
{
    state->openPanelFromCenter();
    state->closeProjectionPanel();
    builder().parTimeSeconds = 30.0;
    startLive();
    // 1.2 s before the shot and 0.3 s after it give the 1.5 s expected below. The 30 s par time is
    // then still pending, and the later 40 s advance would pass it.
    advance(1200ms);
    shoot(0);
    advance(300ms);
    ASSERT_TRUE(run().live);
    ASSERT_EQ(savedStatuses(), QStringList{"active"});
    ASSERT_GT(timers->pendingCount(), 0);
    const int generation = run().runGeneration;

    state->openTrainingCenter();

    EXPECT_TRUE(state->view().showTrainingCenter);
    EXPECT_FALSE(state->view().panelOpen);
    EXPECT_FALSE(run().running);
    EXPECT_FALSE(run().live);
    EXPECT_FALSE(run().liveStartedAt);
    EXPECT_GT(run().runGeneration, generation) << "pending waits of the run stop";
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "interrupted"}));
    EXPECT_DOUBLE_EQ(runRecords->saved.back().totalTime, 1.5);
    EXPECT_EQ(timers->pendingCount(), 0) << "the refresh and par-time timers are cancelled";

    advance(40s);
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 1.5) << "the run time stays the one at the return";
    state->openTrainingCenter();
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "interrupted"})) << "returning again stores nothing more";
}

TEST_F(HomeTrainingCentre, returningDuringTheStartSignalCancelsItAndStoresNothing)
{
    state->openPanelFromCenter();
    state->closeProjectionPanel();
    // The clock is not advanced after the start, so the run is still waiting for its signal when
    // the return comes.
    await(state->runControl().startTraining());
    settle();
    ASSERT_FALSE(run().live);

    state->openTrainingCenter();
    advance(20s);

    EXPECT_FALSE(run().live) << "the start signal never comes";
    EXPECT_FALSE(run().running);
    EXPECT_TRUE(savedStatuses().isEmpty()) << "a run without shots leaves no record";
    EXPECT_EQ(timers->pendingCount(), 0);
    EXPECT_TRUE(state->view().showTrainingCenter);
}

} // namespace
} // namespace velkor::test
