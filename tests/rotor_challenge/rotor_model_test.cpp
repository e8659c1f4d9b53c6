/*
 * Checks the rotor's geometry, turning, shots and demonstration on the model alone, without
 * widgets. A test puts the model in a known state with reset() or startLiveRun(), moves it with
 * advance() and shoots at points the model itself reports. The turning is compared with
 * integrated(), a second calculation of the same equations, so a change to the model's constants,
 * step length or order of updates has to be made there as well. Positions depend on the view size
 * and the current angle, so a plate's centre is asked for just before it is shot.
 */
#include "rotor_challenge/rotor_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace velkor;

namespace {

// Arm, radius and hub all scale with the view, so one size is used for both aiming and advancing.
const QSizeF view(1280, 720);

// A live run started on the signal, `runTime` seconds in.
void startLiveRun(RotorModel &model, bool motion = true, double runTime = 0)
{
    // Without awaitSignal a run opens with a lead-in during which the frame stands still. Started
    // on the signal, it turns from the first advance, so run time can be compared exactly.
    model.reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model.beginOnSignal();
    if (runTime > 0)
        model.advance(view, runTime);
}

// The turning of `seconds` of run time in `steps` equal steps, from the model's state, with `standing` plates.
std::pair<double, double> integrated(double angle, double velocity, double seconds, int steps,
                                     const std::array<bool, 6> &standing, double inertia)
{
    // The velocity is updated first and the angle then uses the new velocity. Swapping the two
    // lines gives other numbers and breaks the 1e-12 comparisons. With six plates standing the
    // cosines cancel, leaving only the damping of 0.1.
    const double h = seconds / steps;
    for (int s = 0; s < steps; ++s) {
        double torque = 0;
        for (int j = 0; j < 6; ++j)
            if (standing[static_cast<std::size_t>(j)])
                torque += std::cos(angle + j * std::numbers::pi / 3);
        velocity += h * (torque * 1.6 / inertia - 0.1 * velocity);
        angle += h * velocity;
    }
    return {angle, velocity};
}

} // namespace

TEST(RotorGeometry, platesSitAtTheEndsOfTheArmsOfTheFrame)
{
    RotorModel model;
    // The arm is 147.6 px in this view and plate 0 starts at -0.25 rad: 691.2 + 147.6 · cos 0.25 =
    // 834.21 and 396 - 147.6 · sin 0.25 = 359.48. Since y grows downwards, a negative angle lies
    // above the hub.
    EXPECT_NEAR(model.center(0, view).x(), 834.21, 0.005);
    EXPECT_NEAR(model.center(0, view).y(), 359.48, 0.005);
    EXPECT_NEAR(model.radius(view), 31.0, 0.005);
    EXPECT_EQ(model.hub(view), QPointF(691.2, 396));
    EXPECT_DOUBLE_EQ(model.arm(QSizeF(800, 900)), 176); // the width's share is the smaller one here
    for (int i = 0; i < 6; ++i) {
        const QPointF d = model.center(i, view) - model.hub(view);
        // remainder() brings the expected angle into the range atan2 returns: plate 4 is at -0.25
        // + 4.189 = 3.939, which becomes -2.344.
        EXPECT_NEAR(std::atan2(d.y(), d.x()), std::remainder(-0.25 + i * std::numbers::pi / 3, 2 * std::numbers::pi), 1e-9);
    }
    EXPECT_TRUE(model.motion()) << "the scene opens turning";
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Obrót / zmienne wyważenie"));
    model.reset({.motion = false});
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Statyczne"));
    EXPECT_EQ(model.sceneName(), QStringLiteral("Rotor Challenge"));
}

// A frame is integrated in steps of at most 1/120 s of run time, so the result does not depend on the frame rate.
TEST(RotorTurning, framesAreIntegratedInStepsOfAtMostOneHundredTwentiethOfASecond)
{
    EXPECT_EQ(RotorModel::integrationSteps(0.5), 60);
    EXPECT_EQ(RotorModel::integrationSteps(0.001), 1);
    EXPECT_EQ(RotorModel::integrationSteps(1.0 / 120), 1);
    // The step count is rounded up: 0.0084 · 120 = 1.008 needs two steps. A frame of no length
    // makes none.
    EXPECT_EQ(RotorModel::integrationSteps(0.0084), 2);
    EXPECT_EQ(RotorModel::integrationSteps(0), 0);

    RotorModel model;
    startLiveRun(model);
    // At the starting angle the missing plate 2 leaves a torque of -cos(-0.25 + 2.094) ≈ 0.27. The
    // standing array below must leave out the same plate, and 3.4 is the inertia with one plate
    // gone.
    model.shoot(model.center(2, view), view); // unbalanced: the torque is not zero
    const double angle = model.angle();
    const double velocity = model.angularVelocity();
    std::array<bool, 6> standing{true, true, false, true, true, true};
    model.advance(view, 0.5);
    const auto [a60, v60] = integrated(angle, velocity, 0.5, 60, standing, 3.4);
    const auto [a59, v59] = integrated(angle, velocity, 0.5, 59, standing, 3.4);
    EXPECT_NEAR(model.angle(), a60, 1e-12);
    EXPECT_NEAR(model.angularVelocity(), v60, 1e-12);
    EXPECT_GT(std::abs(model.angle() - a59), 1e-9) << "59 steps give another angle";

    const double before = model.angle();
    const double v = model.angularVelocity();
    // A frame shorter than 1/120 s is one step of its own length, not stretched to a full one.
    model.advance(view, 0.001);
    const auto [a1, v1] = integrated(before, v, 0.001, 1, standing, 3.4);
    EXPECT_NEAR(model.angle(), a1, 1e-15);
    EXPECT_NEAR(model.angularVelocity(), v1, 1e-15);
}

TEST(RotorTurning, balancedFrameOnlySlowsDown)
{
    RotorModel model;
    startLiveRun(model);
    // Holds the speed of the previous frame, so each frame is compared with the one before. The
    // 1e-12 allows for cosines that cancel only up to rounding.
    double fastest = model.angularVelocity();
    for (int frame = 0; frame < 600; ++frame) {
        model.advance(view, 1.0 / 60);
        EXPECT_LE(model.angularVelocity(), fastest + 1e-12);
        fastest = model.angularVelocity();
    }
    // Damping of 0.1 over 10 s gives exp(-1). Stepping at 1/120 s ends about 0.0001 below that,
    // well within the tolerance.
    EXPECT_NEAR(model.angularVelocity(), 0.65 * std::exp(-1.0), 0.001); // ≈ 0.239 rad/s after 10 s
}

// With one plate off the other five pull the frame with minus the cosine of the empty arm's angle.
TEST(RotorTurning, aFallenPlateUnbalancesTheFrame)
{
    // Each fallen plate takes 0.5 off: 3.9 - 1 · 0.5 = 3.4 and 3.9 - 5 · 0.5 = 1.4.
    EXPECT_DOUBLE_EQ(RotorModel::inertia(0), 3.9);
    EXPECT_DOUBLE_EQ(RotorModel::inertia(1), 3.4);
    EXPECT_DOUBLE_EQ(RotorModel::inertia(5), 1.4);

    RotorModel model;
    startLiveRun(model, true, 0.3);
    ASSERT_EQ(model.shoot(model.center(0, view), view), 0);
    const double angle = model.angle();
    const double velocity = model.angularVelocity();
    // Shorter than the longest step, so advance() makes exactly one and the next speed can be
    // written out by hand. Plate 0 sits at the frame's own angle, hence the plain cos(angle).
    const double h = 1.0 / 240;
    model.advance(view, h);
    const double expected = velocity + h * (-std::cos(angle) * 1.6 / 3.4 - 0.1 * velocity);
    EXPECT_NEAR(model.angularVelocity(), expected, 1e-12);
}

// One state in which the frame must not turn: arrange brings a fresh model into it, and name tells
// in a failure which one it was.
struct StillCase {
    const char *name;
    std::function<void(RotorModel &)> arrange;
};

TEST(RotorTurning, theFrameStandsStillOutsideTheLiveTurningRun)
{
    const StillCase cases[] = {
        {"lead-in", [](RotorModel &m) { m.reset({.demonstration = false, .motion = true}); }},
        {"awaiting the signal", [](RotorModel &m) { m.reset({.awaitSignal = true, .demonstration = false}); }},
        {"paused", [](RotorModel &m) {
             startLiveRun(m);
             m.togglePause();
         }},
        {"static", [](RotorModel &m) { startLiveRun(m, false); }},
        {"complete", [](RotorModel &m) {
             // Six hits without an advance between them complete the run while the frame still has
             // speed, so it is completion that must stop it.
             startLiveRun(m, true, 0.1);
             for (int i = 0; i < 6; ++i)
                 ASSERT_EQ(m.shoot(m.center(i, view), view), i);
         }},
    };
    for (const StillCase &c : cases) {
        RotorModel model;
        c.arrange(model);
        const double angle = model.angle();
        // One second of frames, compared exactly. The lead-in case therefore also requires that
        // the lead-in is not over within that second.
        for (int frame = 0; frame < 60; ++frame)
            model.advance(view, 1.0 / 60);
        EXPECT_EQ(model.angle(), angle) << c.name;
    }
}

// In the static mode a plate drops straight down; turning, it leaves along the tangent at the frame's speed.
TEST(RotorShots, fallingPlatesKeepTheSpeedTheFrameGaveThem)
{
    RotorModel still;
    startLiveRun(still, false, 0.5);
    ASSERT_EQ(still.shoot(still.center(1, view), view), 1);
    ASSERT_TRUE(still.falling()[1]);
    EXPECT_EQ(still.falling()[1]->velocity, QPointF(0, 0));
    EXPECT_EQ(still.falling()[1]->center, still.center(1, view));

    RotorModel turning;
    startLiveRun(turning, true, 0.5);
    const QPointF c = turning.center(4, view);
    ASSERT_EQ(turning.shoot(c, view), 4);
    const QPointF v = turning.falling()[4]->velocity;
    const QPointF radial = c - turning.hub(view);
    // A zero dot product with the radius means a right angle to the arm. The speed is angular
    // velocity times arm, here about 0.618 · 147.6 ≈ 91 px/s. With y downwards, a positive cross
    // product is clockwise.
    EXPECT_NEAR(v.x() * radial.x() + v.y() * radial.y(), 0, 1e-6) << "along the tangent";
    EXPECT_NEAR(std::hypot(v.x(), v.y()), turning.angularVelocity() * turning.arm(view), 1e-9);
    EXPECT_GT(radial.x() * v.y() - radial.y() * v.x(), 0) << "clockwise on screen, as the frame turns";
    EXPECT_FALSE(turning.falling()[0]);

    turning.reset();
    EXPECT_FALSE(turning.falling()[4]) << "a reset puts every plate back";
    EXPECT_EQ(turning.angle(), -0.25);
    EXPECT_EQ(turning.angularVelocity(), 0.65);
}

TEST(RotorShots, onlyThePlatesScore)
{
    RotorModel model;
    startLiveRun(model, false, 0.5);
    const double r = model.radius(view);
    const QPointF hub = model.hub(view);
    const QPointF c = model.center(0, view);
    // Dividing by the arm's length makes this a unit vector, so r can be used directly as a
    // distance from the plate's centre.
    const QPointF outward = (c - hub) / model.arm(view);
    // Kept a hair inside r, because rounding could put a point computed at exactly r outside the
    // disc.
    EXPECT_EQ(model.targetAt(c + outward * (r * (1 - 1e-12)), view), 0) << "on the rim";
    EXPECT_EQ(model.targetAt(c + outward * (r + 0.01), view), std::nullopt);
    EXPECT_EQ(model.targetAt(hub, view), std::nullopt) << "the hub";
    EXPECT_EQ(model.targetAt((hub + c) / 2, view), std::nullopt) << "the arm";
    EXPECT_EQ(model.shoot(hub, view), std::nullopt);
    ASSERT_EQ(model.shots().size(), 1u) << "a miss is still a shot";
    EXPECT_EQ(model.shots()[0].target, std::nullopt);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A point that is not a number is dropped without being recorded, unlike the miss on the hub,
    // so the count stays at 1. Infinite or NaN time likewise leaves the clock as it was.
    EXPECT_EQ(model.shoot(QPointF(nan, 10), view), std::nullopt);
    EXPECT_EQ(model.shots().size(), 1u);
    const double clock = model.clock();
    model.advance(view, std::numeric_limits<double>::infinity());
    model.advance(view, nan);
    EXPECT_EQ(model.clock(), clock);
}

TEST(RotorDemonstration, hitsInItsOrderEveryPointOneSecondAndLoops)
{
    RotorModel model;
    model.reset({.demonstration = true, .motion = true});
    // The limit of 20 s only keeps a stuck demonstration from looping forever; the last hit is due
    // at 6 · 1.1 = 6.6 s.
    for (int frame = 0; frame < 60 * 20 && !model.completedAt(); ++frame)
        model.advance(view, 1.0 / 60);
    ASSERT_TRUE(model.completedAt());
    const int order[] = {0, 3, 1, 4, 2, 5};
    ASSERT_EQ(model.shots().size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(model.shots()[k].target, order[k]);
        // A hit falls on a frame, so it may be up to one frame off its due time: the third, k = 2,
        // is due at 3.3 s.
        EXPECT_NEAR(model.shots()[k].time, (k + 1) * 1.1, 1.0 / 60 + 1e-9);
    }
    const QString run = model.id();
    const double completed = *model.completedAt();
    // A new id marks the next run, which starts 3 s after completion. The clock is not set back by
    // the restart, so the two times can be subtracted, and the angle is back at its start before
    // any turning.
    while (model.id() == run)
        model.advance(view, 1.0 / 60);
    EXPECT_NEAR(model.clock() - completed, 3.0, 1.0 / 60 + 1e-9);
    EXPECT_EQ(model.angle(), -0.25);
}
