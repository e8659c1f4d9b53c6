/*
 * Checks the rule that spaces out shots: one is accepted only if its verdict allows it and more
 * than the interval has passed since the last accepted one. Times are passed in, so nothing waits.
 */
#include "calibration/laser_refractory_gate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velkor;

TEST(LaserRefractoryGate, measuresTheIntervalFromTheLastAcceptedShotOnly)
{
    LaserRefractoryGate gate;
    struct Step {
        bool allowed;
        std::int64_t now;
        bool accepted;
    };
    // One gate runs through all steps. 1322 passes as it is 161 after 1161; had the refusal at
    // 5000 been remembered, it would fail.
    const Step timeline[] = {
        {true, 1000, true},
        {true, 1100, false},
        {true, 1160, false}, // exactly one interval: still too soon
        {true, 1161, true},
        {false, 1200, false},
        {false, 5000, false}, // a refused verdict never accepts, however late
        {true, 1322, true},
    };
    for (const Step &step : timeline)
        EXPECT_EQ(gate.accept(step.allowed, step.now, 160), step.accepted) << step.now;
    EXPECT_EQ(gate.lastAcceptedMs(), 1322);
}

TEST(LaserRefractoryGate, intervalFallsBackTo160AndIsClampedTo40Through10000)
{
    struct Case {
        double interval;
        std::int64_t tooSoon, lateEnough;
    };
    const Case cases[] = {
        {NAN, 160, 161},
        {INFINITY, 160, 161},
        {20, 40, 41},
        {20000, 10000, 10001},
        {60, 60, 61},
        {160.5, 160, 161},
    };
    for (const Case &c : cases) {
        LaserRefractoryGate gate;
        // The first shot has no predecessor, so it passes even at time 0 and starts the interval.
        ASSERT_TRUE(gate.accept(true, 0, c.interval));
        EXPECT_FALSE(gate.accept(true, c.tooSoon, c.interval)) << c.interval;
        EXPECT_TRUE(gate.accept(true, c.lateEnough, c.interval)) << c.interval;
    }
}
