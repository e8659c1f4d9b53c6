/*
 * Drives a LaserControlGate with hits given as fractions of a stage widget, and checks both its
 * return value and whether the press callback ran. A true result means the gate consumed the hit,
 * which is not the same as a press: disabled or locked-out hits return true without running
 * anything. Time comes from a counter the tests advance by hand, so the 800 ms lockout is checked
 * to the millisecond without waiting.
 */
#include "calibration/laser_control_gate.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace velkor;

namespace {

// A 256 × 256 stage with a start button at (64, 64) and a stop button at (160, 64), both 64 × 32, so the
// edges fall on exact fractions: the start button spans x 0.25..0.5 and y 0.25..0.375.
class LaserControlGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage.setFixedSize(256, 256);
        start = new QPushButton(QStringLiteral("START"), &stage);
        start->setGeometry(64, 64, 64, 32);
        stop = new QPushButton(QStringLiteral("STOP"), &stage);
        stop->setGeometry(160, 64, 64, 32);
        stage.move(40, 30);
        stage.show();
        // Hits map onto laid-out geometry, so the window must be exposed first; a failed assertion
        // here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    }

    // Records the control only if the gate runs the callback, so `pressed` lists real presses in
    // order while the return value reports consumed hits.
    bool press(const QWidget *control, QPointF point, bool enabled = true)
    {
        return gate.handle([this, control] { pressed.push_back(control); }, control, enabled, point, &stage);
    }

    std::int64_t clockMs = 5;
    // The gate's clock reads clockMs through `this` at call time, so adding to clockMs moves the
    // gate's time.
    LaserControlGate gate{[this] { return clockMs; }};
    QWidget stage;
    QPushButton *start = nullptr;
    QPushButton *stop = nullptr;
    std::vector<const QWidget *> pressed;
    const QPointF onStart{0.3, 0.3};
    const QPointF onStop{0.7, 0.3};
};

} // namespace

TEST_F(LaserControlGateTest, firstPressRunsThenTheSameRectangleIsLockedFor800Ms)
{
    EXPECT_TRUE(press(start, onStart));
    EXPECT_EQ(pressed.size(), 1u);

    clockMs += 799;
    EXPECT_TRUE(press(start, onStart));
    EXPECT_EQ(pressed.size(), 1u);

    // The swallowed hit at 799 ms must not have restarted the lockout, or this one would fail too.
    clockMs += 1; // 800 ms after the press
    EXPECT_TRUE(press(start, onStart));
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(LaserControlGateTest, firstPressRunsWhateverTheClockReads)
{
    // A last-press time that merely defaulted to 0 would make a reading of 0 look locked out.
    for (std::int64_t reading : {std::int64_t{0}, std::int64_t{-5000}}) {
        std::int64_t now = reading;
        LaserControlGate fresh([&now] { return now; });
        int runs = 0;
        EXPECT_TRUE(fresh.handle([&runs] { ++runs; }, start, true, onStart, &stage));
        EXPECT_EQ(runs, 1) << reading;
    }
}

TEST_F(LaserControlGateTest, disabledControlSwallowsTheHitWithoutRunningOrLocking)
{
    EXPECT_TRUE(press(start, onStart, false));
    EXPECT_TRUE(pressed.empty());
    clockMs += 10;
    EXPECT_TRUE(press(start, onStart));
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(LaserControlGateTest, twoControlsShareOneLockout)
{
    EXPECT_TRUE(press(start, onStart));
    clockMs += 500;
    EXPECT_TRUE(press(stop, onStop));
    EXPECT_EQ(pressed, (std::vector<const QWidget *>{start}));
    clockMs += 300;
    EXPECT_TRUE(press(stop, onStop));
    EXPECT_EQ(pressed, (std::vector<const QWidget *>{start, stop}));
}

TEST_F(LaserControlGateTest, aControlReplacedInPlaceCannotBePressedBySameFlash)
{
    EXPECT_TRUE(press(start, onStart));
    // The start button gives way to the stop button in the same place.
    start->hide();
    stop->setGeometry(64, 64, 64, 32);
    // Only 300 of the 800 ms have passed, so the hit is consumed although stop was never pressed.
    clockMs += 300;
    EXPECT_TRUE(press(stop, onStart));
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(LaserControlGateTest, hitsOffTheControlOrWithoutALaidOutViewAreNotPresses)
{
    const QPointF elsewhere(0.1, 0.9);
    EXPECT_FALSE(press(start, elsewhere));

    QWidget hiddenStage;
    hiddenStage.resize(256, 256);
    EXPECT_FALSE(gate.handle([this] { pressed.push_back(nullptr); }, start, true, onStart, &hiddenStage));
    EXPECT_FALSE(gate.handle([this] { pressed.push_back(nullptr); }, start, true, onStart, nullptr));
    EXPECT_FALSE(press(start, {NAN, 0.3}));
    EXPECT_FALSE(press(start, {0.3, INFINITY}));
    EXPECT_FALSE(press(nullptr, onStart));
    // Has no parent and is never shown, so it has no place on the stage.
    QPushButton unshown(QStringLiteral("X"));
    EXPECT_FALSE(press(&unshown, onStart));
    EXPECT_TRUE(pressed.empty());
}

TEST_F(LaserControlGateTest, controlIncludesLeftAndTopEdgesButNotRightAndBottom)
{
    struct Case {
        QPointF point;
        bool onControl;
    };
    const Case cases[] = {
        {{0.25, 0.25}, true},     // top-left corner
        {{0.5, 0.3}, false},      // right edge
        {{0.3, 0.375}, false},    // bottom edge
        {{0.49, 0.37}, true},
        {{0.2499, 0.3}, false},
    };
    for (const Case &c : cases) {
        std::int64_t now = 0;
        LaserControlGate fresh([&now] { return now; });
        // Disabled hits return true without running, so the empty callback is enough and the
        // result shows containment alone. For example, 0.49 × 256 = 125.44 lies left of the edge
        // at 128.
        EXPECT_EQ(fresh.handle({}, start, false, c.point, &stage), c.onControl) << c.point.x() << "," << c.point.y();
    }

    // The same edges bound the lockout rectangle.
    ASSERT_TRUE(press(start, {0.25, 0.25}));
    clockMs += 100;
    // With no control given, only the locked rectangle can consume a hit.
    EXPECT_FALSE(press(nullptr, {0.5, 0.3}));
    EXPECT_TRUE(press(nullptr, {0.25, 0.25}));
}
