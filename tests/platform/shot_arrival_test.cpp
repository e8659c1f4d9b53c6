/*
 * Checks how long an input event or a camera frame had waited, worked out from its stamp and the
 * monotonic clock. A table gives inputEventWait fixed stamps and times, so its results are exact,
 * while the camera test reads the real clock and checks bounds. In both, a stamp that cannot
 * belong to this clock gives a wait of zero.
 */
#include "platform/shot_arrival.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velkor;
using std::chrono::milliseconds;

namespace {

struct InputEventCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    quint64 eventMs;
    qint64 nowMs;
    milliseconds wait;
};

class InputEventWait : public ::testing::TestWithParam<InputEventCase> {};

TEST_P(InputEventWait, isTheEventsAgeOnTheMonotonicClockOrNone)
{
    const InputEventCase &c = GetParam();
    EXPECT_EQ(inputEventWait(c.eventMs, c.nowMs), c.wait);
}

// This is 2^32, one full turn of a 32-bit stamp, so adding multiples of it leaves the low 32 bits
// alone. In the wrap case the stamp lies 100 ms before a turn and the time 100 ms after one, which
// makes 200.
constexpr qint64 past32Bits = qint64(std::numeric_limits<quint32>::max()) + 1;

// The longest wait is itself still accepted; one millisecond more gives zero.
INSTANTIATE_TEST_SUITE_P(Stamps, InputEventWait, ::testing::Values(
        InputEventCase{"fresh", 1'000'000, 1'000'000, milliseconds(0)},
        InputEventCase{"waited", 1'000'000, 1'000'170, milliseconds(170)},
        InputEventCase{"atTheLongestWait", 1'000'000, 1'000'000 + maxShotWait.count(), maxShotWait},
        InputEventCase{"olderThanAnyWaitIsAnotherClock", 1'000'000, 1'000'000 + maxShotWait.count() + 1,
                       milliseconds(0)},
        InputEventCase{"synthesisedByATest", 42, 3'600'000, milliseconds(0)},
        InputEventCase{"fromTheFuture", 1'000'300, 1'000'000, milliseconds(0)},
        // X11 stamps the low 32 bits of the monotonic milliseconds.
        InputEventCase{"thirtyTwoBitsOfALongUptime", 5'000, past32Bits * 3 + 5'250, milliseconds(250)},
        InputEventCase{"acrossTheWrap", std::numeric_limits<quint32>::max() - 99, past32Bits * 2 + 100,
                       milliseconds(200)}),
    [](const ::testing::TestParamInfo<InputEventCase> &info) { return std::string(info.param.name); });

TEST(ShotArrival, aMonotonicStampIsACameraFramesAgeOrNone)
{
    const qint64 now = monotonicNowMs();
    // Real time only moves on between the stamp and the read: the wait is at least the stamp's age.
    const milliseconds wait = monotonicStampWait(now - 250);
    EXPECT_GE(wait, milliseconds(250));
    EXPECT_LE(wait, maxShotWait);
    EXPECT_EQ(monotonicStampWait(now + 60'000), milliseconds(0)) << "from the future";
    EXPECT_EQ(monotonicStampWait(now - 3'600'000), milliseconds(0)) << "an hour old: another clock";
    EXPECT_EQ(monotonicStampWait(0), milliseconds(0)) << "a stamp of no clock";
}

} // namespace
