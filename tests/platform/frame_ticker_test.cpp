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
