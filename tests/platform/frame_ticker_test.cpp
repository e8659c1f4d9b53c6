#include "platform/frame_ticker.h"
#include "support/wait_limits.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velkor;
using namespace std::chrono_literals;

namespace {

constexpr qint64 msec = 1'000'000; // nanoseconds

class FrameTickerTest : public ::testing::Test {
protected:
    // Waits for the next frame the timer delivers and answers its dt; the fake clock decides the value.
    double nextFrame()
    {
        spy.clear();
        if (!spy.wait(test::waitLimit(2000)))
            return -1;
        return spy.first().first().toDouble();
    }

    qint64 now = 1000 * msec;
    FrameTicker ticker{nullptr, [this] { return now; }, 1ms};
    QSignalSpy spy{&ticker, &FrameTicker::frame};
};

} // namespace

TEST_F(FrameTickerTest, reportsSecondsSincePreviousFrame)
{
    ticker.start();
    now += 16 * msec;
    EXPECT_DOUBLE_EQ(nextFrame(), 0.016);
    now += 33 * msec + 500'000;
    EXPECT_DOUBLE_EQ(nextFrame(), 0.0335);
    EXPECT_DOUBLE_EQ(nextFrame(), 0.0); // the clock did not move
}

TEST_F(FrameTickerTest, pauseLeavesNoHugeStep)
{
    ticker.start();
    now += 16 * msec;
    EXPECT_DOUBLE_EQ(nextFrame(), 0.016);

    ticker.pause();
    EXPECT_FALSE(ticker.isTicking());
    now += 5000 * msec; // a dialog stayed open for five seconds
    ticker.resume();
    now += 20 * msec;
    EXPECT_DOUBLE_EQ(nextFrame(), 0.020);
}

TEST_F(FrameTickerTest, startAndPauseCombine)
{
    ticker.pause();
    ticker.start(); // started while paused: still silent
    EXPECT_TRUE(ticker.isStarted());
    EXPECT_FALSE(ticker.isTicking());

    ticker.resume();
    EXPECT_TRUE(ticker.isTicking());
    ticker.stop();
    ticker.resume(); // resuming a stopped ticker does not start it
    EXPECT_FALSE(ticker.isTicking());

    now += 700 * msec;
    ticker.start(); // a fresh start counts from now, not from the last frame
    now += 10 * msec;
    EXPECT_DOUBLE_EQ(nextFrame(), 0.010);
}

TEST_F(FrameTickerTest, clockGoingBackwardsGivesZeroNotNegative)
{
    ticker.start();
    now -= 50 * msec;
    EXPECT_DOUBLE_EQ(nextFrame(), 0.0);
    now += 8 * msec;
    EXPECT_DOUBLE_EQ(nextFrame(), 0.008);
}

TEST(FrameTicker, realClockTicksForward)
{
    FrameTicker ticker;
    QSignalSpy spy(&ticker, &FrameTicker::frame);
    ticker.start();
    ASSERT_TRUE(spy.wait(test::waitLimit(2000)));
    EXPECT_GE(spy.first().first().toDouble(), 0.0);
}

// Frames kept to the screen's beat out of whole-millisecond waits (16 or 17 ms on time): a timer that fires on time
// or a little late, as timers do, still gives sixty frames a second, not the 62.5 of a plain 16 ms timer.
TEST(FrameBeat, sixtyFramesASecondOutOfWholeMillisecondWaits)
{
    const qint64 interval = FrameTicker::screenFrame.count();
    for (const qint64 lateness : {qint64(0), qint64(300'000), qint64(900'000)}) {
        SCOPED_TRACE(lateness);
        qint64 now = 0;
        qint64 due = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const FrameBeat beat = nextFrameBeat(due, now, interval);
            if (lateness == 0)
                ASSERT_TRUE(beat.waitMs == 16 || beat.waitMs == 17) << "frame " << frame << " waits " << beat.waitMs;
            due = beat.due;
            now += beat.waitMs * msec + lateness;
        }
        // Ten seconds of frames, give or take the last one's lateness and rounding.
        EXPECT_NEAR(static_cast<double>(now) / msec, 10'000.0, 1.5);
    }
}

TEST(FrameBeat, lateFramesAndClocksGoingBack)
{
    constexpr qint64 interval = 16'666'667;
    struct Case {
        const char *name;
        qint64 due, now;
        qint64 nextDue;
        int waitMs;
    };
    const Case cases[] = {
        {"on time", 100 * msec, 100 * msec, 100 * msec + interval, 17},
        {"a little late keeps the beat", 100 * msec, 105 * msec, 100 * msec + interval, 12},
        {"a timer rounded down came early", 100 * msec, 99'500'000, 100 * msec + interval, 17},
        {"late past the next frame starts a new beat, no burst", 100 * msec, 120 * msec, 120 * msec + interval, 17},
        {"late by exactly an interval", 100 * msec, 100 * msec + interval, 100 * msec + 2 * interval, 17},
        {"clock went back", 100 * msec, 40 * msec, 40 * msec + interval, 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FrameBeat beat = nextFrameBeat(c.due, c.now, interval);
        EXPECT_EQ(beat.due, c.nextDue);
        EXPECT_EQ(beat.waitMs, c.waitMs);
    }
}

TEST_F(FrameTickerTest, receiverThatStopsTheTickerGetsNoFurtherFrame)
{
    QObject::connect(&ticker, &FrameTicker::frame, &ticker, [this] { ticker.stop(); });
    ticker.start();
    nextFrame();
    EXPECT_FALSE(ticker.isTicking());
    spy.clear();
    EXPECT_FALSE(spy.wait(50));
}
