// The run of the active stage: start signal, live phase, series breaks, par time, stops and their records.

#include "home/home_run_control.h"
#include "home_run_fixture.h"
#include "training/timer_start_controller.h"

#include <gtest/gtest.h>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

// Runs the active stage from the start signal through live phases and breaks to its end, on a
// clock and timers that move only when a test advances them, so times can be compared exactly.
// Each test sets the stage builder's values before starting, brings the run live, shoots, and then
// reads the run's status and the records it asked to keep. Where the way there matters too, the
// list of status changes gathered by the fixture is compared as a whole.
class HomeRunLifecycle : public HomeRunFixture {};

// With repeating on, one shot ends a series, and the break's status counts the series against the
// shot limit, as in "przerwa 1/10". Time spent in breaks and start signals must not enter the
// elapsed time.
TEST_F(HomeRunLifecycle, repeatedSeriesGoLiveBreakAndGoLiveAgainWithTheClockRunningOnlyWhileLive)
{
    builder().autoRepeat = true;
    builder().shotLimit = 10;
    builder().repeatBreakSeconds = 45; // longer than any break may last

    await(state->runControl().startTraining());
    ASSERT_EQ(statuses.mid(0, 2), (QStringList{"gotowy", "stop"})) << "a start first stops any run";
    // Dropped so that the full list compared at the end begins with this run's own
    // "przygotowanie".
    statuses.remove(0, 2);
    settle();
    EXPECT_TRUE(run().running);
    EXPECT_FALSE(run().live);
    EXPECT_TRUE(run().visibleTargetIndexes.isEmpty()) << "nothing is shown before a repeated series starts";
    advance(500ms); // the start sequence does not count
    EXPECT_FALSE(run().live);
    giveSignal();
    advance(1500ms);
    shoot(0);
    EXPECT_DOUBLE_EQ(run().shotRows.first().time, 1.5);

    EXPECT_FALSE(run().live);
    EXPECT_EQ(run().status, "przerwa 1/10");
    EXPECT_TRUE(run().visibleTargetIndexes.isEmpty());
    // 29.9 s and then 0.1 s make up exactly the 30 s to which the configured 45 s are cut, while
    // the elapsed time stays at the 1.5 s of the shot.
    advance(29900ms);
    EXPECT_FALSE(run().live) << "the break is cut to 30 s";
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 1.5);
    advance(100ms);
    EXPECT_FALSE(run().live) << "the start signal sounds again first";
    giveSignal();
    EXPECT_EQ(run().visibleTargetIndexes, (QList<int>{0, 1}));
    advance(500ms);
    shoot(1);
    // The newest shot comes first in the rows. Its time is 1.5 s from the first series plus 0.5 s
    // from the second, and its split is the 0.5 s between the two, with the break left out.
    EXPECT_DOUBLE_EQ(run().shotRows.first().time, 2.0) << "the second series continues the first one's time";
    EXPECT_DOUBLE_EQ(run().shotRows.first().split, 0.5);
    EXPECT_EQ(run().status, "przerwa 2/10");

    state->runControl().stopTraining();
    EXPECT_FALSE(run().running);
    EXPECT_EQ(run().status, "stop");
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 2.0);
    EXPECT_EQ(timers->pendingCount(), 0) << "a stop cancels the refresh, the break and the start delay";
    EXPECT_EQ(statuses.join(" | ").toStdString(), (QStringList{"przygotowanie", "OCZEKIWANIE NA SYGNAŁ", "START", "start beep",
                                     "pierwszy strzał 1.50s", "przerwa 1/10", "OCZEKIWANIE NA SYGNAŁ", "START",
                                     "start beep", "przerwa 2/10", "stop"})
                                                        .join(" | ")
                                                        .toStdString());
    // One "active" record for each of the two shots, then the final one from the stop.
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "active", "interrupted"}));
    EXPECT_DOUBLE_EQ(runRecords->saved.back().totalTime, 2.0);
    EXPECT_TRUE(runRecords->summaries.isEmpty()) << "a plain stop opens no summary";
}

TEST_F(HomeRunLifecycle, breaksAreHeldBetweenNoneAndThirtySeconds)
{
    struct Row {
        int configuredSeconds;
        std::chrono::microseconds length;
    };
    // 45 is cut to the upper bound, 2 lies within the range and is kept, and -3 is raised to no
    // break at all.
    for (const Row row : {Row{45, 30s}, Row{2, 2s}, Row{-3, 0s}}) {
        SCOPED_TRACE(row.configuredSeconds);
        builder().autoRepeat = true;
        builder().shotLimit = 10;
        builder().repeatBreakSeconds = row.configuredSeconds;
        startLive();
        shoot(0);
        ASSERT_EQ(run().status, "przerwa 1/10");
        // The refresh keeps running through the break; the break is the other timer.
        const std::vector<std::chrono::microseconds> delays = timers->pendingDelays();
        // No time is advanced after the shot, so the break's timer still has its full length ahead
        // of it.
        EXPECT_NE(std::find(delays.begin(), delays.end(), row.length), delays.end());
        state->runControl().resetTraining();
    }
}

// The shot falls at 0.5 s and the run is still going at 1.9 s. The next 200 ms cross the limit of
// 2 s, yet the elapsed time reads 2.0 and not 2.1, since it is held at the limit.
TEST_F(HomeRunLifecycle, parTimeEndsTheRunCompleteWithTheEndToneAndTheSummary)
{
    builder().parTimeSeconds = 2.0;
    startLive();
    advance(500ms);
    shoot(0);
    advance(1400ms);
    EXPECT_TRUE(run().running);
    advance(200ms);

    EXPECT_FALSE(run().running);
    EXPECT_EQ(run().status, "koniec czasu");
    EXPECT_EQ(run().sessionStatus, "complete");
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 2.0);
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "complete"}));
    // The camera channel is asked first, and the alert follows because that request brings no
    // tone.
    EXPECT_EQ(camera.count("playTrainingSound"), 1);
    EXPECT_EQ(alerts, 1) << "the camera service has no end tone, so the system alert sounds";
    EXPECT_EQ(runRecords->summaries, QStringList{run().sessionId});
}

TEST_F(HomeRunLifecycle, parTimeWithoutTheEndToneFeatureStopsSilently)
{
    // Features are matched by name, and this one has to be off before the run starts.
    for (StageFeatureDefinition &feature : builder().stageFeatures) {
        if (feature.name == "Koniec czasu beep")
            feature.enabled = false;
    }
    builder().parTimeSeconds = 1.0;
    startLive();
    advance(1100ms);
    EXPECT_EQ(run().status, "koniec czasu");
    EXPECT_EQ(camera.count("playTrainingSound"), 0);
    EXPECT_EQ(alerts, 0);
    EXPECT_TRUE(runRecords->saved.empty()) << "a run without shots leaves no record";
    EXPECT_TRUE(runRecords->summaries.isEmpty());
}

TEST_F(HomeRunLifecycle, parTimeZeroNeverEndsTheRun)
{
    builder().parTimeSeconds = 0;
    startLive();
    // Far longer than the limits used by the other tests, with the clock still counting at the
    // end.
    advance(60s);
    EXPECT_TRUE(run().live);
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 60.0);
}

TEST_F(HomeRunLifecycle, stopDuringTheStartSequenceStoresNothingAndNeverGoesLive)
{
    await(state->runControl().startTraining());
    settle();
    ASSERT_EQ(run().status, "OCZEKIWANIE NA SYGNAŁ");
    state->runControl().stopTraining(QStringLiteral("stop"), true);
    // The start delay is fixed at 1 s, so a start timer that survived the stop would have fired
    // well within these 5 s.
    advance(5s);
    EXPECT_FALSE(run().running);
    EXPECT_FALSE(run().live);
    EXPECT_EQ(run().status, "stop");
    EXPECT_TRUE(runRecords->saved.empty());
    EXPECT_TRUE(runRecords->summaries.isEmpty());
}

TEST_F(HomeRunLifecycle, startSignalFailureEndsTheRunInterruptedWithTheControllersMessage)
{
    // Replaces the successful answer set by the fixture, so the start sequence gets as far as the
    // signal and fails there.
    player.answer(QStringLiteral("beep"), ChannelReply::success(false));
    await(state->runControl().startTraining());
    settle();
    // Just past the fixed delay of 1 s, when the signal is due. giveSignal() would not do here, as
    // it asserts that the run goes live.
    advance(signalDelay + 20ms);
    EXPECT_FALSE(run().running);
    EXPECT_EQ(run().status, TimerStartController::failureText());
    EXPECT_EQ(run().sessionStatus, "interrupted");
}

TEST_F(HomeRunLifecycle, unreadableTimerSettingsStartNothingAndKeepThePreviousShots)
{
    startLive();
    shoot(0);
    state->runControl().stopTraining();
    ASSERT_EQ(run().shotRows.size(), 1);
    // Valid JSON with a number where the voice setting is a boolean. The earlier shot survives
    // because the settings are read before the old run is cleared.
    writeBytes(TimerSettingsStore::local().file(), QByteArrayLiteral("{\"voice\": 3}"));

    await(state->runControl().startTraining());
    settle();
    EXPECT_FALSE(run().running);
    EXPECT_EQ(run().status, "Nie udało się odczytać ustawień timera");
    EXPECT_EQ(run().shotRows.size(), 1);
}

TEST_F(HomeRunLifecycle, aNewerStartOvertakesAnOlderOneStillReadingSettings)
{
    // Started but not awaited, so the reset can come between the start and its reading of the
    // settings. The flag then shows that the overtaken start still completes and does not hang.
    auto first = start(state->runControl().startTraining());
    state->runControl().resetTraining(); // before the first start has read anything
    settle();
    EXPECT_TRUE(*first);
    EXPECT_FALSE(run().running) << "the overtaken start does nothing more";
    EXPECT_EQ(run().status, "gotowy");
}

TEST_F(HomeRunLifecycle, timersDoNothingOnceTheStateIsDisposed)
{
    builder().parTimeSeconds = 1.0;
    startLive();
    shoot(0);
    state->dispose();
    // Twice the time limit, so a timer left behind would have ended the run.
    advance(2s);
    EXPECT_TRUE(run().running) << "no timer of a disposed state stops its run";
    EXPECT_EQ(timers->pendingCount(), 0);
}

TEST_F(HomeRunLifecycle, runClockIsMonotonicAndCountsWholeMilliseconds)
{
    startLive();
    // 1234.9 ms are cut to 1234 and not rounded up, which gives 1.234 s. The timers stand still,
    // so the elapsed time comes straight from the clock; the wall clock, set back an hour, would
    // give a negative time.
    nanos += 1'234'900'000; // the clock alone moves; the wall clock plays no part
    wallMicros -= 3'600'000'000;
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 1.234);
}

} // namespace
} // namespace velkor::test
