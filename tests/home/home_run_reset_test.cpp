// The reset of the home run and the records it keeps.

#include "home/home_run_control.h"
#include "home_run_fixture.h"

#include <gtest/gtest.h>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

// Brings a run to a chosen point with startLive, shoot and advance, calls resetTraining, and then
// compares the run's state and the list of stored statuses with what is expected. The list grows
// in order of saving, so a reset that stores something shows up as one more entry at its end.
class HomeRunReset : public HomeRunFixture {};

TEST_F(HomeRunReset, afterAFinishedRunStoresNothingMore)
{
    builder().shotLimit = 2;
    startLive();
    shoot(0);
    shoot(1);
    ASSERT_EQ(run().status, "seria zakończona");
    // Each shot stores an active record and the end of the run stores one more, so a limit of 2
    // gives three entries.
    ASSERT_EQ(savedStatuses(), (QStringList{"active", "active", "complete"}));

    state->runControl().resetTraining();
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "active", "complete"}));
    EXPECT_EQ(run().status, "gotowy");
    EXPECT_TRUE(run().shotRows.isEmpty());
    EXPECT_EQ(run().score, 0);
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 0.0);
}

TEST_F(HomeRunReset, midwayThroughASecondRunStoresItInterrupted)
{
    builder().shotLimit = 1;
    startLive();
    shoot(0);
    ASSERT_EQ(run().sessionStatus, "complete");
    const QString firstId = run().sessionId;

    builder().shotLimit = 0;
    // One minute in microseconds, so that the second run starts at another wall time than the
    // first.
    wallMicros += 60'000'000;
    startLive();
    EXPECT_NE(run().sessionId, firstId);
    advance(400ms);
    shoot(1);
    advance(600ms);
    state->runControl().resetTraining();

    EXPECT_EQ(savedStatuses(), (QStringList{"active", "complete", "active", "interrupted"}));
    // 400 ms up to the shot and 600 ms after it make 1.0 s: the interrupted record counts up to
    // the reset, not up to the last shot at 0.4 s.
    EXPECT_DOUBLE_EQ(runRecords->saved.back().totalTime, 1.0);
    EXPECT_FALSE(run().running);
    EXPECT_FALSE(run().live);
    EXPECT_EQ(timers->pendingCount(), 0);
    advance(5s);
    EXPECT_EQ(run().status, "gotowy") << "no timer of the reset run fires";
}

TEST_F(HomeRunReset, withoutShotsStoresNothing)
{
    startLive();
    state->runControl().resetTraining();
    EXPECT_TRUE(runRecords->saved.empty());
}

TEST_F(HomeRunReset, showsTheStagesTargetsAsAtTimeZeroAgain)
{
    setModes(QStringLiteral("hideOnHit"), QStringLiteral("none"));
    builder().stageTargets = {target(ipscType(), {0.3, 0.5}), target(ipscType(), {0.6, 0.5}),
                              target(ipscType(), {0.8, 0.5})};
    startLive();
    shoot(0);
    shoot(2);
    // Target 1 still stands, so the run has not ended by itself and the reset meets it midway.
    ASSERT_EQ(run().visibleTargetIndexes, QList<int>{1});
    state->runControl().resetTraining();
    EXPECT_TRUE(run().clearedTargetIndexes.isEmpty());
    EXPECT_EQ(run().visibleTargetIndexes, (QList<int>{0, 1, 2}));
}

} // namespace
} // namespace velkor::test
