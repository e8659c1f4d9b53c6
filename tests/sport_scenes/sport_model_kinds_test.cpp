/*
 * Drives live SportModel runs of the pendulum, mechanical and duel kinds and checks when targets
 * can be hit, where they move and how a run ends. Each run starts from a fixed seed, is advanced
 * by runFor in short frames, and is shot at positions the model itself reports for the 1280 by 720
 * view. Time passes only in runFor, so shots between two calls share one moment, and positions of
 * moving targets must be read again after each advance.
 */
#include "sport_model_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {
namespace {

using test::liveSportModel;
using test::runFor;
using test::sportView;

// Equal bounds leave nothing to the draw, which makes the release time exactly predictable.
SportSettings withDelays(double low, double high)
{
    SportSettings settings;
    settings.delayMin = low;
    settings.delayMax = high;
    return settings;
}

// Targets come in pairs, an even popper and the odd plate after it, and releaseTimes has one entry
// per pair, empty until that popper falls.
TEST(SportModelPendulum, plateIsHittableFromItsReleaseTimeOn)
{
    auto model = liveSportModel(SportKind::pendulum, withDelays(1.2, 1.2), false);
    runFor(*model, 0.4);
    EXPECT_FALSE(model->targetAt(model->center(1, sportView), sportView)); // held until its popper falls
    ASSERT_EQ(model->shoot(model->center(0, sportView), sportView), 0);
    const double fell = model->shots().back().time;
    ASSERT_TRUE(model->releaseTimes()[0]);
    // 1.65 is the fixed 0.45 seconds after the fall plus the delay of 1.2.
    EXPECT_DOUBLE_EQ(*model->releaseTimes()[0], fell + 1.65);
    EXPECT_FALSE(model->releaseTimes()[1]);

    // Stops one millisecond short of the release; the 0.002 further down carries the run just past
    // it.
    runFor(*model, 1.649);
    EXPECT_FALSE(model->available(1));
    EXPECT_FALSE(model->targetAt(model->center(1, sportView), sportView));
    runFor(*model, 0.002);
    EXPECT_TRUE(model->available(1));
    EXPECT_EQ(model->shoot(model->center(1, sportView), sportView), 1);
    EXPECT_FALSE(model->available(3)); // the other pairs wait for their own poppers
}

TEST(SportModelPendulum, releaseDelayIsDrawnBetweenTheBounds)
{
    // Twenty seeds give twenty draws to hold against the bounds. Popper 4 belongs to the third
    // pair, hence releaseTimes()[2].
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        auto model = liveSportModel(SportKind::pendulum, withDelays(0.4, 1.2), false, 1.1, seed);
        runFor(*model, 0.2);
        ASSERT_EQ(model->shoot(model->center(4, sportView), sportView), 4);
        const double delay = *model->releaseTimes()[2] - model->shots().back().time;
        // With bounds 0.4 and 1.2 the plate is released from 0.85 up to, but not including, 1.65
        // seconds after the hit.
        EXPECT_GE(delay, 0.45 + 0.4);
        EXPECT_LT(delay, 0.45 + 1.2);
    }
}

TEST(SportModelPendulum, coversStopShotsAndTheReleasedPlateSwingsOutDamped)
{
    // Zero delays leave just the fixed 0.45 seconds between the popper's fall and the plate's
    // release.
    auto model = liveSportModel(SportKind::pendulum, withDelays(0, 0));
    runFor(*model, 0.3);
    // Unreleased, the plate hangs straight down behind its cover: the shot hits the cover.
    const QPointF hanging = model->center(1, sportView);
    EXPECT_TRUE(model->cover(0, sportView).contains(hanging));
    EXPECT_FALSE(model->shoot(hanging, sportView));
    EXPECT_EQ(model->shots().back().points, 0);

    // The popper is hit anywhere on its outline: head and base.
    const QPointF popper = model->center(0, sportView);
    const double r = model->radius(sportView);
    EXPECT_EQ(model->targetAt(popper - QPointF(0, 1.1 * r), sportView), 0);
    EXPECT_EQ(model->targetAt(popper + QPointF(0.55 * r, 1.2 * r), sportView), 0);
    EXPECT_FALSE(model->targetAt(popper + QPointF(0.6 * r, -1.0 * r), sportView)); // beside the head

    ASSERT_EQ(model->shoot(popper, sportView), 0);
    runFor(*model, 0.45 + 0.6); // a quarter swing after the release: out of the cover
    const QPointF out = model->center(1, sportView);
    EXPECT_FALSE(model->cover(0, sportView).contains(out));
    // At least 72 units to the right of where it hung, so leaving the cover is a real swing and
    // not a slight shift.
    EXPECT_GT(out.x(), hanging.x() + 0.1 * sportView.height());
    EXPECT_EQ(model->shoot(out, sportView), 1);
}

// The run is cut into slots of exposure seconds, and slot n belongs to order[n % 6]. With 2 second
// slots, time 5 falls in slot 2 and opens target 4, while time 13 falls in slot 6, which wraps
// round to target 2.
TEST(SportModelMechanical, withMotionOnlyTheSlotsTargetOpensAndOnlyWhileItIsTurnedFarEnough)
{
    SportSettings settings;
    settings.order = {2, 0, 4, 1, 5, 3};
    settings.exposure = 2;
    auto model = liveSportModel(SportKind::mechanical, settings);
    EXPECT_EQ(model->order(), settings.order);

    struct Probe {
        double at;   // run time
        int open;    // the slot's target, −1: none
    };
    // sin(π · 0.08 / 2) = 0.125 and sin(π · 0.1 / 2) = 0.156 around the 0.14 threshold.
    const Probe probes[] = {{0.08, -1}, {0.1, 2}, {1.0, 2}, {1.92, -1}, {3.0, 0}, {5.0, 4}, {11.0, 3}, {13.0, 2}};
    for (const Probe &probe : probes) {
        SCOPED_TRACE(probe.at);
        // runFor takes a length, not a moment, so the probes must be in rising order; a negative
        // length would leave the run where it was.
        runFor(*model, probe.at - model->elapsed());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(model->available(i), i == probe.open) << i;
        if (probe.open >= 0) {
            EXPECT_EQ(model->targetAt(model->center(probe.open, sportView), sportView), probe.open);
            // Any target but the slot's own is fully closed, with an exposure of exactly zero, not
            // merely under the threshold.
            const int closed = (probe.open + 1) % 6;
            EXPECT_EQ(model->exposure(closed), 0.0);
        }
    }
    EXPECT_NEAR(model->exposure(2), std::sin(std::numbers::pi * 0.5), 1e-9); // t = 13: the middle of its slot

    // Without motion the slots do not apply: all six targets are open together from the start.
    auto still = liveSportModel(SportKind::mechanical, settings, false);
    runFor(*still, 0.01);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(still->available(i));
        EXPECT_EQ(still->targetAt(still->center(i, sportView), sportView), i);
    }
}

TEST(SportModelMechanical, mountsMoveTheTargetsAsTheyOpen)
{
    auto model = liveSportModel(SportKind::mechanical);
    // At this moment target 0 has its slot, so targets 1 and 2 are seen in their closed positions.
    runFor(*model, 0.5);
    // Target 1 turns on its turntable: closed it shows its edge, 4 % of its width.
    const QRectF closedTurntable = model->targetPath(1, sportView).boundingRect();
    EXPECT_NEAR(closedTurntable.width(), 0.04 * 2 * model->radius(sportView), 1e-6);
    // Target 2 sits on a lift, 0.1 H below its place while closed.
    EXPECT_NEAR(model->center(2, sportView).y(), 0.46 * 720 + 0.1 * 720, 1e-9);
    // Target 0 slides sideways on its rail.
    EXPECT_NEAR(model->center(0, sportView).x(), 0.24 * 1280 + 0.07 * 1280 * std::sin(1.4 * 0.5), 1e-9);
}

// Shuffling affects only the run's own order. The session settings still report the order that was
// chosen.
TEST(SportModelMechanical, randomOrderIsAShuffleAndTheSessionKeepsTheChosenOrder)
{
    SportSettings settings;
    settings.randomOrder = true;
    bool differs = false;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        auto model = liveSportModel(SportKind::mechanical, settings, true, 1.1, seed);
        // The default order is ascending, so a sorted copy equal to it proves that no target was
        // lost or repeated.
        std::array<int, 6> sorted = model->order();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, settings.order);
        // One seed may happen to shuffle into the chosen order, so only one of the ten has to
        // differ.
        differs = differs || model->order() != settings.order;
        EXPECT_EQ(model->snapshot().sessionSettings()->at("order"), Json::array({0, 1, 2, 3, 4, 5}));
    }
    EXPECT_TRUE(differs);

    auto a = liveSportModel(SportKind::mechanical, settings, true, 1.1, 42);
    auto b = liveSportModel(SportKind::mechanical, settings, true, 1.1, 42);
    EXPECT_EQ(a->order(), b->order()); // the seed fixes the shuffle
}

TEST(SportModelDuel, goldCountsLastAndTheRivalLaneNeverScores)
{
    // The run stands at 0.2 seconds through all the shots, before the rival's first possible hit,
    // so the rival cannot end it early.
    auto model = liveSportModel(SportKind::duel, {}, true, 2.5);
    runFor(*model, 0.2);
    // Plate 5 is refused while the other plates stand, and the same shot scores once they are
    // down.
    EXPECT_FALSE(model->shoot(model->center(5, sportView), sportView));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(model->shoot(model->duelCenter(i, sportView, true), sportView)) << i;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(model->shoot(model->center(i, sportView), sportView), i);
    // Five plates do not finish the duel; the gold one does.
    EXPECT_FALSE(model->completedAt());
    EXPECT_EQ(model->shoot(model->center(5, sportView), sportView), 5);
    EXPECT_EQ(model->outcome(), QStringLiteral("duel_win"));
    EXPECT_EQ(model->cleared(), 6);
    EXPECT_EQ(model->snapshot().scoringMode(), QStringLiteral("duel"));
    EXPECT_EQ(model->snapshot().status(), QStringLiteral("complete"));
}

TEST(SportModelDuel, rivalIntervalByLevelAndTempo)
{
    struct Case {
        SportDifficulty difficulty;
        double speed;
        double adaptive;
        double interval;
    };
    // The interval is the level's seconds divided by speed: easy 2.2 / 0.5 gives 4.4. The adaptive
    // value is first held between 0.5 and 2.5, so 3.0 at speed 2 gives 2.5 / 2 = 1.25. The other
    // levels ignore it, as the medium row with 9.0 shows.
    const Case cases[] = {
        {SportDifficulty::hard, 2, 1.1, 0.325},     {SportDifficulty::adaptive, 2, 3.0, 1.25},
        {SportDifficulty::adaptive, 1, 0.2, 0.5},   {SportDifficulty::adaptive, 1, 1.1, 1.1},
        {SportDifficulty::easy, 0.5, 1.1, 4.4},     {SportDifficulty::medium, 1, 9.0, 1.15},
    };
    for (const Case &c : cases) {
        SportSettings settings;
        settings.difficulty = c.difficulty;
        settings.speed = c.speed;
        const SportModel model(SportKind::duel, settings, c.adaptive, 1);
        EXPECT_DOUBLE_EQ(model.rivalInterval(), c.interval) << sportDifficultyName(c.difficulty).toStdString();
    }
}

TEST(SportModelDuel, rivalHitsAtTimesDrawnAroundItsInterval)
{
    auto model = liveSportModel(SportKind::duel);
    const auto &times = model->rivalTimes();
    // The first gap is measured from 0.5 seconds, the later ones from the hit before. With an
    // interval of 1.1 each gap lies between 0.935 and 1.265; the tiny tolerance absorbs rounding
    // in the subtraction.
    double previous = 0.5;
    for (const double at : times) {
        EXPECT_GE(at - previous, 0.85 * 1.1 - 1e-12);
        EXPECT_LT(at - previous, 1.15 * 1.1);
        previous = at;
    }
    // Stops at the very moment of the third hit, which must already count.
    runFor(*model, times[2]);
    EXPECT_EQ(model->rivalHits(), 3);
    EXPECT_EQ(model->snapshot().sessionSettings()->at("rivalHits"), 3);
}

TEST(SportModelDuel, runEndsExactlyAtTheRivalsSixthHitOrAtAnEarlierLimit)
{
    SportSettings settings;
    settings.difficulty = SportDifficulty::easy;
    settings.speed = 0.5; // 4.4 s a plate: the sixth lands well past the shortest limit
    auto model = liveSportModel(SportKind::duel, settings);
    const double last = model->rivalTimes()[5];
    ASSERT_GE(last, 10.0);
    // The rival's times are known only once a model exists, so the limit is set on the running
    // model, which must keep the times it drew.
    settings.limit = last; // the limit falls on the same moment: the rival's hit decides
    model->setSettings(settings);
    // Frames of 0.7 seconds will hardly land on the last hit, so the model has to end the run
    // inside a frame. The 60 seconds are only an upper bound, as runFor stops on completion.
    runFor(*model, 60, 0.7);
    EXPECT_EQ(model->outcome(), QStringLiteral("duel_loss"));
    EXPECT_DOUBLE_EQ(model->elapsed(), last);
    EXPECT_EQ(model->rivalHits(), 6);
    EXPECT_DOUBLE_EQ(model->snapshot().duration(), last);

    // The same seed and level give the same rival times. Its sixth hit cannot come before 0.5 + 6
    // * 0.85 * 4.4 = 22.94 seconds, so the limit of 10 ends this run first.
    auto limited = liveSportModel(SportKind::duel, settings);
    settings.limit = 10;
    limited->setSettings(settings);
    runFor(*limited, 60, 0.7);
    EXPECT_EQ(limited->outcome(), QStringLiteral("time_limit"));
    EXPECT_DOUBLE_EQ(limited->elapsed(), 10.0);
    EXPECT_LT(limited->rivalHits(), 6);
}

TEST(SportModel, everyKindNamesItsSceneAndGoal)
{
    struct Case {
        SportKind kind;
        const char *label;
        int goal;
    };
    const Case cases[] = {
        {SportKind::texas, "Texas Star / tempo 1.0 / rozmiar 100%", 5},
        {SportKind::pendulum, "Popper i wahadło / tempo 1.0 / rozmiar 100%", 6},
        {SportKind::mechanical, "Strzelnica mechaniczna / tempo 1.0 / rozmiar 100%", 6},
        {SportKind::duel, "Pojedynek sportowy / tempo 1.0 / rozmiar 100%", 6},
    };
    for (const Case &c : cases) {
        const SportModel model(c.kind);
        EXPECT_EQ(model.modeLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(model.goalCount(), c.goal);
    }
    SportSettings settings;
    settings.speed = 1.5;
    settings.size = 0.5;
    SportModel model(SportKind::duel, settings);
    // The scale multiplies the size from the settings: 1.5 * 0.5 gives the 75% in the label, and
    // the radius shrinks by the same factor to 17.28.
    model.changeTargetScale(1.5);
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Pojedynek sportowy / tempo 1.5 / rozmiar 75%"));
    EXPECT_DOUBLE_EQ(model.radius(sportView), 0.032 * 720 * 1.5 * 0.5);
}

} // namespace
} // namespace velkor
