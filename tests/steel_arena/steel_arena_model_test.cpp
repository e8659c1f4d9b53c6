/*
 * Drives the steel arena model through its clock and its shots, without painting anything. The
 * tests call reset to open a run, advance to move time, and shoot or shootObserved to fire, then
 * read back plate progress, shots, markers and the session snapshot. Times of shots count from the
 * end of the 1.5 s lead-in, while the clock runs on across resets, so many expected values differ
 * by the run's start plus that lead-in. A fresh model plays the demonstration, which is why tests
 * of user shots first reset it to a live run.
 */
#include "steel_arena/steel_arena_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace velkor;

namespace {

const QSizeF view(1000, 600);
// The plates' centres lie 261 or more pixels down in this view and their radius is 43.8, so a shot
// at this point is a miss.
const QPointF nowhere(5, 5);

// A live run (no demonstration) that is ready to take shots: reset at clock 0, lead-in over.
void startLiveRun(SteelArenaModel &model)
{
    model.reset({.demonstration = false});
    model.advance(view, ArenaModel::defaultLeadIn);
}

// Without a latency the shot goes through shoot and counts as a mouse shot, with one through
// shootObserved as a laser shot. The result is an optional, so a hit on plate 0 still counts as
// true in EXPECT_FALSE.
std::optional<int> hitPlate(SteelArenaModel &model, int plate, std::optional<double> latency = std::nullopt)
{
    return latency ? model.shootObserved(model.center(plate, view), view, latency)
                   : model.shoot(model.center(plate, view), view);
}

} // namespace

TEST(SteelArenaGeometry, platesStandInTwoStaggeredRows)
{
    SteelArenaModel model;
    const double xs[] = {0.175, 0.305, 0.435, 0.565, 0.695, 0.825};
    for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
        const QPointF c = model.center(i, view);
        EXPECT_NEAR(c.x(), xs[i] * 1000, 1e-9) << i;
        // Odd plates form the upper row at 261 pixels, even ones the lower row at 291.
        EXPECT_NEAR(c.y(), (i % 2 ? 0.435 : 0.485) * 600, 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(model.radius(view), 43.8); // 0.073 H is smaller than 0.048 W
    // At a width of 500 the width limit takes over: 0.048 * 500 = 24 is less than 0.073 * 600 =
    // 43.8.
    EXPECT_DOUBLE_EQ(model.radius(QSizeF(500, 600)), 24);

    model.reset({.motion = true});
    model.advance(view, 0.5); // still in the demonstration's lead-in: no plate falls
    // The sway swings around the lane at 435: sin(2.425) is about 0.66, which puts plate 2 near
    // 446.8.
    EXPECT_NEAR(model.center(2, view).x(), 435 + 18 * std::sin(1.65 * 0.5 + 1.6), 1e-9);
}

// Plate 2 starts 0.18 s after plate 0, and a rise takes 0.65 s. At 0.4 s plate 2 has therefore
// risen for 0.22 s and plate 5 has not begun; by 1.1 s the last one stands.
TEST(SteelArenaGeometry, platesRiseOneAfterAnotherAndFall)
{
    SteelArenaModel model;
    model.reset({.demonstration = false});
    model.advance(view, 0.4);
    EXPECT_NEAR(model.reveal(0), 0.4 / 0.65, 1e-12);
    EXPECT_NEAR(model.reveal(2), 0.22 / 0.65, 1e-12);
    EXPECT_EQ(model.reveal(5), 0);
    model.advance(view, 0.7);
    EXPECT_NEAR(model.reveal(5), 1, 1e-12);

    // Brings the clock to 1.5, the end of the lead-in; a shot before that would be refused and
    // plate 3 would not fall.
    model.advance(view, 0.4);
    hitPlate(model, 3);
    EXPECT_EQ(model.fall(3), 0);
    // Half of the 0.65 s a fall takes; the further second below runs past its end, where progress
    // stays at exactly 1.
    model.advance(view, 0.325);
    EXPECT_NEAR(model.fall(3), 0.5, 1e-12);
    EXPECT_EQ(model.fall(2), 0);
    model.advance(view, 1);
    EXPECT_EQ(model.fall(3), 1);
}

TEST(SteelArenaRun, leadInHoldsShotsForOneAndAHalfSeconds)
{
    SteelArenaModel model;
    EXPECT_TRUE(model.demonstration());
    // Two seconds are past the lead-in but short of the first automatic shot at 1.5 + 0.72 = 2.22,
    // so an empty shot list proves that the user's shot was refused.
    model.advance(view, 2);
    EXPECT_FALSE(hitPlate(model, 0)) << "a fresh model runs the demonstration and takes no user shot";
    EXPECT_TRUE(model.shots().empty());

    model.reset({.demonstration = false});
    model.advance(view, 1.4);
    EXPECT_FALSE(hitPlate(model, 0));
    model.advance(view, 0.1);
    EXPECT_EQ(hitPlate(model, 0), 0);
    ASSERT_EQ(model.shots().size(), 1u);
    // The shot falls just as the lead-in ends, which is time zero for shots.
    EXPECT_EQ(model.shots()[0].time, 0);
    EXPECT_EQ(model.shots()[0].source, QStringLiteral("mouse"));
}

TEST(SteelArenaRun, startSignalWaitHoldsEverythingUntilTheSignal)
{
    SteelArenaModel model;
    model.reset({.awaitSignal = true, .demonstration = false});
    // Ten seconds of frames, far longer than the lead-in, must not start the run by themselves.
    for (int frame = 0; frame < 600; ++frame)
        model.advance(view, 1.0 / 60);
    EXPECT_EQ(model.elapsed(), 0);
    EXPECT_FALSE(model.ready());
    EXPECT_FALSE(hitPlate(model, 0));
    EXPECT_FALSE(model.targetAt(model.center(0, view), view));
    EXPECT_TRUE(model.shots().empty());

    // The signal also lifts a pause; otherwise the run would start but hold its clock and refuse
    // shots.
    model.togglePause();
    model.beginOnSignal();
    EXPECT_FALSE(model.paused());
    for (int i = 0; i < SteelArenaModel::plateCount; ++i)
        EXPECT_EQ(model.reveal(i), 1) << i;
    // After the signal there is no further lead-in, so a shot counts at once and at time 0.
    EXPECT_EQ(hitPlate(model, 4), 4);
    EXPECT_EQ(model.shots()[0].time, 0);
    model.advance(view, 0.25);
    EXPECT_DOUBLE_EQ(model.elapsed(), 0.25);
}

// No frame passes between reset and signal, so the signal itself must finish the rise: at this
// moment plate 5 would otherwise still be at 0.
TEST(SteelArenaRun, signalRightAfterResetShowsEveryPlateAtOnce)
{
    SteelArenaModel model;
    model.reset({.awaitSignal = true, .demonstration = false});
    model.beginOnSignal();
    EXPECT_EQ(model.reveal(5), 1);
    EXPECT_EQ(hitPlate(model, 5), 5);
}

TEST(SteelArenaRun, splitsAreMeasuredFromThePreviousShotHitOrMiss)
{
    SteelArenaModel model;
    startLiveRun(model);
    hitPlate(model, 1);
    model.advance(view, 0.4);
    EXPECT_FALSE(model.shoot(nowhere, view));
    model.advance(view, 0.3);
    hitPlate(model, 2);

    ASSERT_EQ(model.shots().size(), 3u);
    EXPECT_FALSE(model.shots()[0].split);
    EXPECT_EQ(model.shots()[0].target, 1);
    EXPECT_FALSE(model.shots()[1].target);
    EXPECT_NEAR(*model.shots()[1].split, 0.4, 1e-12);
    // Counted from the miss 0.3 s earlier, not from the hit 0.7 s earlier.
    EXPECT_NEAR(*model.shots()[2].split, 0.3, 1e-12);
    EXPECT_EQ(model.shots()[2].number, 3);
    EXPECT_DOUBLE_EQ(model.accuracy(), 2.0 / 3 * 100);
    EXPECT_EQ(model.markers().size(), 3u);
    EXPECT_FALSE(model.markers()[1].hit);

    // The clock is now 2.95 and the shots fell at 1.5, 1.9 and 2.2, so the markers are 1.45, 1.05
    // and 0.75 s old and the last one stays.
    model.advance(view, 0.75);
    EXPECT_EQ(model.markers().size(), 1u) << "markers older than one second are dropped";
}

TEST(SteelArenaRun, sixthHitCompletesTheRun)
{
    SteelArenaModel model;
    startLiveRun(model);
    for (int plate = 0; plate < SteelArenaModel::plateCount; ++plate) {
        model.advance(view, 0.5);
        EXPECT_EQ(hitPlate(model, plate), plate);
        // Fired on the same clock reading as the hit, when the fall has not progressed yet; the
        // plate must count as down from the hit itself, not from the end of its fall.
        EXPECT_FALSE(hitPlate(model, plate)) << "a fallen plate is not hit again";
    }
    ASSERT_TRUE(model.completedAt());
    EXPECT_DOUBLE_EQ(*model.completedAt(), model.clock());
    const double finalTime = model.elapsed();
    EXPECT_NEAR(finalTime, 3.0, 1e-12);

    // The completed run keeps its final time, although frames still arrive, and a further shot is
    // refused without being recorded as a miss.
    model.advance(view, 5);
    EXPECT_DOUBLE_EQ(model.elapsed(), finalTime);
    const auto shotsBefore = model.shots().size();
    EXPECT_FALSE(model.shoot(nowhere, view));
    EXPECT_EQ(model.shots().size(), shotsBefore);
    EXPECT_EQ(model.hudResult(), QStringLiteral("6/6"));
    EXPECT_EQ(model.progressFraction(), 1);

    const ArenaSession session = model.snapshot();
    EXPECT_EQ(session.status(), QStringLiteral("complete"));
    // Asking for an interrupted snapshot changes the status of an unfinished run only; a completed
    // one stays complete.
    EXPECT_EQ(model.snapshot(true).status(), QStringLiteral("complete"));
    EXPECT_DOUBLE_EQ(session.duration(), finalTime);
    EXPECT_TRUE(session.isValid());
}

TEST(SteelArenaRun, snapshotDescribesTheRunAndStaysFixed)
{
    SteelArenaModel model;
    startLiveRun(model);
    hitPlate(model, 0);
    model.advance(view, 0.2);
    ArenaSession active = model.snapshot();
    EXPECT_EQ(active.status(), QStringLiteral("active"));
    EXPECT_EQ(model.snapshot(true).status(), QStringLiteral("interrupted"));
    EXPECT_EQ(active.id(), model.id());
    EXPECT_EQ(active.sceneName(), QStringLiteral("Steel Arena"));
    EXPECT_EQ(active.scoringMode(), QStringLiteral("hit"));
    EXPECT_EQ(active.goalCount(), 6);
    EXPECT_EQ(active.startedAt(), model.startedAt());
    EXPECT_NEAR(active.duration(), 0.2, 1e-12);
    EXPECT_FALSE(active.outcome());
    EXPECT_FALSE(active.sessionSettings());

    // The snapshot taken earlier must keep its single shot when the run goes on, so it cannot
    // share the model's live list.
    hitPlate(model, 1);
    EXPECT_EQ(active.shots().size(), 1u);
    EXPECT_EQ(model.checkpointVersion(), 2);
}

TEST(SteelArenaRun, targetScaleIsClampedAndNamedInTheModeLabel)
{
    SteelArenaModel model;
    struct Case {
        double value;
        double scale;
        const char *label;
    };
    // The scale is held between 0.5 and 1.5, and the label rounds to whole percent without
    // rounding the scale: 0.805 is kept and shown as 81%. At scale 1 the label leaves the size
    // out.
    const Case cases[] = {
        {3, 1.5, "Statyczne / rozmiar 150%"},
        {0.2, 0.5, "Statyczne / rozmiar 50%"},
        {0.8, 0.8, "Statyczne / rozmiar 80%"},
        {0.805, 0.805, "Statyczne / rozmiar 81%"},
        {1, 1, "Statyczne"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "Statyczne"},
        {-std::numeric_limits<double>::infinity(), 1, "Statyczne"},
    };
    for (const Case &c : cases) {
        model.changeTargetScale(c.value);
        EXPECT_DOUBLE_EQ(model.targetScale(), c.scale) << c.value;
        EXPECT_EQ(model.snapshot().modeLabel(), QString::fromUtf8(c.label)) << c.value;
    }
    model.reset({.motion = true});
    EXPECT_EQ(model.snapshot().modeLabel(), QStringLiteral("Wahadło"));
    EXPECT_TRUE(model.snapshot().moving());
}

TEST(SteelArenaRun, upperPlateWinsWhereTwoOverlap)
{
    SteelArenaModel model;
    // The square view is needed for an overlap: the radius is 48 * 1.5 = 72 and the midpoint lies
    // about 69.6 from both centres. In the usual view the radius would be 65.7 and the midpoint
    // about 66.7 away, inside neither plate. The scale must also survive the reset in
    // startLiveRun.
    const QSizeF square(1000, 1000);
    model.changeTargetScale(1.5);
    startLiveRun(model);
    const QPointF between = (model.center(4, square) + model.center(5, square)) / 2;
    EXPECT_EQ(model.targetAt(between, square), 5);
    model.shoot(between, square);
    EXPECT_EQ(model.targetAt(between, square), 4) << "once plate 5 is down the one behind it is hit";
}

TEST(SteelArenaRun, pauseHoldsTheClockAndTheShots)
{
    SteelArenaModel model;
    startLiveRun(model);
    // Attached after the run has started, so the signals of reset and the lead-in do not count.
    QSignalSpy changes(&model, &SteelArenaModel::changed);
    model.togglePause();
    EXPECT_EQ(changes.count(), 1);
    model.advance(view, 1);
    EXPECT_EQ(model.clock(), 1.5);
    EXPECT_FALSE(hitPlate(model, 0));
    EXPECT_EQ(changes.count(), 1) << "held frames and refused shots notify nobody";
    model.togglePause();
    model.advance(view, 1);
    // The second spent paused is not caught up: 1.5 + 1 gives 2.5, not 3.5.
    EXPECT_EQ(model.clock(), 2.5);
}

TEST(SteelArenaRun, nonFiniteInputsAreIgnored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SteelArenaModel model;
    startLiveRun(model);
    QSignalSpy changes(&model, &SteelArenaModel::changed);
    // Zero and negative steps are dropped as well, so the clock cannot run backwards, and none of
    // these frames notifies listeners.
    for (double dt : {nan, inf, -inf, 0.0, -0.5})
        model.advance(view, dt);
    EXPECT_EQ(model.clock(), 1.5);
    // One bad coordinate is enough to refuse the shot entirely; it must not appear as a miss in
    // the shots or the markers.
    for (QPointF point : {QPointF(nan, 300), QPointF(200, inf)})
        EXPECT_FALSE(model.shoot(point, view));
    EXPECT_TRUE(model.shots().empty());
    EXPECT_TRUE(model.markers().empty());
    EXPECT_EQ(changes.count(), 0);
}

TEST(SteelArenaLatency, laserShotsAreBackDatedWithinLimits)
{
    struct Case {
        const char *name;
        std::optional<double> latency;
        double expectedTime;
    };
    // The run is 2 s old at the shot.
    const Case cases[] = {
        {"latency 0.3", 0.3, 1.7},
        {"latency 2 moves back 0.8 at most", 2.0, 1.2},
        {"negative latency", -1.0, 2.0},
        {"absent latency", std::nullopt, 2.0},
        {"NaN latency", std::numeric_limits<double>::quiet_NaN(), 2.0},
    };
    // The clock reads 3.5 at the shot. With latency 0.3 it is moved back to 3.2 while the shot is
    // handled, so the shot gets time 1.7, the plate's fall begins at 3.2, and afterwards the clock
    // reads 3.5 again. Negative, absent and NaN latencies move nothing.
    for (const Case &c : cases) {
        SteelArenaModel model;
        startLiveRun(model);
        model.advance(view, 2.0);
        const double before = model.clock();
        double clockSeenByListener = -1;
        QObject::connect(&model, &SteelArenaModel::changed, [&] { clockSeenByListener = model.clock(); });
        // Calls shootObserved directly because hitPlate would send an absent latency through
        // shoot, as a mouse shot.
        EXPECT_EQ(model.shootObserved(model.center(2, view), view, c.latency), 2) << c.name;
        EXPECT_EQ(model.clock(), before) << c.name;
        ASSERT_EQ(model.shots().size(), 1u);
        EXPECT_NEAR(model.shots()[0].time, c.expectedTime, 1e-12) << c.name;
        EXPECT_EQ(model.shots()[0].source, QStringLiteral("laser"));
        EXPECT_NEAR(*model.fallTimes()[2], before - (2.0 - c.expectedTime), 1e-12) << c.name;
        EXPECT_NEAR(clockSeenByListener, *model.fallTimes()[2], 1e-12) << "listeners see the moved clock";
    }
}

TEST(SteelArenaLatency, backDatedShotNeverPrecedesThePreviousOne)
{
    SteelArenaModel model;
    startLiveRun(model);
    model.advance(view, 1.0);
    hitPlate(model, 0);
    model.advance(view, 0.2);
    // The first shot has time 1.0. Moving this one back by 0.5 from 1.2 would give 0.7, so it
    // stops at 1.0 and its split is 0.
    EXPECT_EQ(hitPlate(model, 1, 0.5), 1);
    ASSERT_EQ(model.shots().size(), 2u);
    EXPECT_DOUBLE_EQ(model.shots()[1].time, model.shots()[0].time);
    EXPECT_EQ(*model.shots()[1].split, 0);
    EXPECT_TRUE(model.snapshot().isValid());

    // Here the floor arithmetic lands a hair before the previous shot's time; the stored split must not turn
    // negative, or the session could not be read back.
    SteelArenaModel rounding;
    // Makes the run start at 0.2 instead of 0, so that the shot times come from sums and
    // differences that binary fractions cannot hold exactly.
    rounding.advance(view, 0.2);
    rounding.reset({.demonstration = false});
    rounding.advance(view, 1.5);
    rounding.advance(view, 0.7);
    hitPlate(rounding, 0);
    rounding.advance(view, 0.1);
    EXPECT_EQ(hitPlate(rounding, 1, 0.5), 1);
    EXPECT_GE(*rounding.shots()[1].split, 0);
    EXPECT_TRUE(rounding.snapshot().isValid());
}

TEST(SteelArenaLatency, shotMovedIntoTheLeadInIsRefused)
{
    SteelArenaModel model;
    model.reset({.demonstration = false});
    model.advance(view, 1.6);
    // Moved back from 1.6 to 1.1, the shot lies before the end of the lead-in at 1.5. It is
    // refused, not shifted to time 0, and the clock returns to 1.6.
    EXPECT_FALSE(hitPlate(model, 0, 0.5));
    EXPECT_TRUE(model.shots().empty());
    EXPECT_DOUBLE_EQ(model.clock(), 1.6);
}

TEST(SteelArenaLatency, clockIsRestoredWhenTheShotThrows)
{
    // shootObserved reaches this override through the virtual shoot while the clock is moved back;
    // without a restore on the way out of the exception the clock would not read 4 again.
    struct Failing : SteelArenaModel {
        Failing() { m_clock = 4; }
        std::optional<int> shoot(QPointF, QSizeF, const ArenaShotOptions &) override { throw std::runtime_error("x"); }
    } model;
    EXPECT_THROW(model.shootObserved(nowhere, view, 0.5), std::runtime_error);
    EXPECT_EQ(model.clock(), 4);
}

TEST(SteelArenaDemonstration, knocksThePlatesDownInOrderAndRestarts)
{
    SteelArenaModel model;
    const QString firstId = model.id();
    const double frame = 1.0 / 60;
    std::vector<int> order;
    std::optional<double> sixthFellAt;
    std::optional<double> restartedAt;
    // Twelve seconds leave room for the last hit at 5.82 and the restart about three seconds
    // later, and they end the loop if no restart comes.
    for (int i = 0; i < 60 * 12 && !restartedAt; ++i) {
        const auto shotsBefore = model.shots().size();
        model.advance(view, frame);
        // On the frame that restarts the demonstration the list gets shorter, so this test does
        // not take it for a shot.
        if (model.shots().size() > shotsBefore) {
            EXPECT_EQ(model.shots().size(), shotsBefore + 1) << "at most one automatic shot per frame";
            order.push_back(*model.shots().back().target);
            EXPECT_EQ(model.shots().back().source, QStringLiteral("demo"));
            if (order.size() == 6)
                sixthFellAt = model.clock();
        }
        if (model.id() != firstId)
            restartedAt = model.clock();
    }
    // The lower row falls first, then the upper one, each from left to right.
    EXPECT_EQ(order, (std::vector<int>{0, 2, 4, 1, 3, 5}));
    ASSERT_TRUE(sixthFellAt);
    ASSERT_TRUE(restartedAt);
    // The end of the lead-in plus six intervals of 0.72 s: 5.82.
    const double due = 1.5 + 6 * 0.72;
    EXPECT_GE(*sixthFellAt, due - 1e-9);
    EXPECT_LT(*sixthFellAt - frame, due) << "the sixth plate falls at the first frame at or after its time";
    EXPECT_GT(*restartedAt - *sixthFellAt, 3);
    // One frame earlier the three-second wait was not yet over, so the restart came on the first
    // frame that could bring it.
    EXPECT_LE(*restartedAt - frame - *sixthFellAt, 3 + 1e-9);
    EXPECT_TRUE(model.shots().empty());
    EXPECT_TRUE(model.demonstration());
    EXPECT_DOUBLE_EQ(model.runStart(), *restartedAt);
}

TEST(SteelArenaDemonstration, takesNoUserShotsAndLiveRunsTakeNoAutomaticOnes)
{
    SteelArenaModel model;
    // Past the lead-in but before the first automatic shot at 2.22, so only the demonstration can
    // be the reason for the refusals.
    model.advance(view, 2);
    EXPECT_FALSE(model.shoot(model.center(0, view), view));
    EXPECT_FALSE(model.shootObserved(model.center(0, view), view, 0.0));

    startLiveRun(model);
    EXPECT_FALSE(model.shoot(model.center(0, view), view, {.automatic = true}));
    // Long enough for the demonstration to have fired all six shots, the last of them 4.32 s after
    // the lead-in.
    model.advance(view, 10);
    EXPECT_TRUE(model.shots().empty()) << "a live run never shoots by itself";
}

TEST(SteelArenaRun, everyRunGetsItsOwnIdAndStartTime)
{
    // The replacement affects every model in the process, so the previous clock is kept and put
    // back before the checks.
    const auto previous = ArenaModel::replaceWallClock([] { return std::int64_t{1'767'225'600'123'456}; });
    SteelArenaModel model;
    const QString first = model.id();
    model.advance(view, 7);
    model.reset();
    ArenaModel::replaceWallClock(previous);

    EXPECT_NE(model.id(), first) << "the sequence keeps runs apart when the wall clock stands still";
    EXPECT_TRUE(model.id().startsWith(QStringLiteral("1767225600123456_")));
    EXPECT_TRUE(ArenaSession::isValidId(model.id()));
    EXPECT_EQ(model.startedAt().microsecondsSinceEpoch, 1'767'225'600'123'456);
    // The new run begins at the current clock reading; its lead-in and its rising plates count
    // from 7, not from 0.
    EXPECT_EQ(model.runStart(), 7);
    EXPECT_EQ(model.revealStart(), 7);
    EXPECT_EQ(model.clock(), 7) << "a reset never sets the clock back";
}

// One long frame and the same time cut into many short frames must leave a live run in the same place.
TEST(SteelArenaProperty, oneLongFrameEqualsManyShortFrames)
{
    // The fixed seed repeats the same trials on every run, so a failing trial number can be
    // reproduced.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> length(0.05, 3.0);
    std::uniform_int_distribution<int> pieces(2, 200);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> plate(0, 5);

    for (int trial = 0; trial < 200; ++trial) {
        SteelArenaModel one;
        SteelArenaModel many;
        const bool awaitSignal = coin(random);
        const bool motion = coin(random);
        for (SteelArenaModel *model : {&one, &many}) {
            model->reset({.awaitSignal = awaitSignal, .demonstration = false, .motion = motion});
            // Leaves the plates partly risen when they are not waiting, and lets some time pass
            // before a signal may come.
            model->advance(view, 0.3);
        }
        // When the coin says no, both models go on waiting, so the comparison also covers runs
        // whose shot is refused and whose elapsed time stays at 0.
        if (awaitSignal && coin(random)) {
            one.beginOnSignal();
            many.beginOnSignal();
        }
        // Bring both to the same point with the same shot, so fall progress is under test too.
        one.advance(view, 1.5);
        many.advance(view, 1.5);
        const int target = plate(random);
        hitPlate(one, target);
        hitPlate(many, target);

        // Between 0.05 and 3 s, so some trials stop in the middle of the 0.65 s fall and others
        // long after it.
        const double total = length(random);
        one.advance(view, total);
        const int n = pieces(random);
        std::vector<double> cuts(static_cast<std::size_t>(n));
        double sum = 0;
        // The pieces are random weights that are divided by their sum, so together they last as
        // long as the single frame. Each weight is at least 0.05, so no piece is zero, which
        // advance would ignore.
        for (double &cut : cuts)
            sum += cut = length(random);
        for (double cut : cuts)
            many.advance(view, cut / sum * total);

        // The many small additions round differently from the single one, hence a tolerance
        // instead of equality.
        EXPECT_NEAR(one.clock(), many.clock(), 1e-9) << trial;
        EXPECT_NEAR(one.elapsed(), many.elapsed(), 1e-9) << trial;
        for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
            EXPECT_NEAR(one.reveal(i), many.reveal(i), 1e-9) << trial << " plate " << i;
            EXPECT_NEAR(one.fall(i), many.fall(i), 1e-9) << trial << " plate " << i;
        }
    }
}
