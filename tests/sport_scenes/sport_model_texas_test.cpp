/*
 * Checks the physics and bookkeeping of the five-plate star without painting anything. A live
 * model is advanced in frames and shot at the centres it reports itself, so a plate that has moved
 * is still hit where it now stands. Each hit removes a weight, which changes the torque, then the
 * star's velocity and angle, and with them the centres of the remaining plates. Tests that need
 * fixed positions switch motion off; the demonstration test builds its model directly, because the
 * model then fires its own shots.
 */
#include "sport_model_support.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>
#include <limits>
#include <numbers>

namespace velkor {
namespace {

using test::liveSportModel;
using test::runFor;
using test::sportView;

TEST(SportModelTexas, fullStarStaysBalancedAndTurnsOnceAPlateFalls)
{
    auto model = liveSportModel(SportKind::texas);
    const QPointF plate2 = model->center(2, sportView);
    // Five equal weights spaced 72° apart have cosines that sum to zero, so there is no torque;
    // the tolerance only absorbs rounding over ten seconds.
    runFor(*model, 10);
    EXPECT_NEAR(model->starAngle(), SportModel::startAngle, 1e-9);
    EXPECT_NEAR(model->center(2, sportView).x(), plate2.x(), 1e-6);

    // An empty result means no hit, while plate 0 is a real answer, so the result is compared with
    // the index instead of being tested for truth.
    ASSERT_EQ(model->shoot(model->center(0, sportView), sportView), 0);
    runFor(*model, 0.5);
    // Plate 0 sat left of the top: without its weight the others pull the star clockwise (angle growing).
    EXPECT_GT(model->starVelocity(), 0.05);
    EXPECT_GT(model->starAngle(), SportModel::startAngle + 0.01);
    EXPECT_GT(QLineF(model->center(2, sportView), plate2).length(), 1.0);
    // The arm keeps its length as it turns.
    EXPECT_NEAR(QLineF(model->hub(sportView), model->center(2, sportView)).length(), model->arm(sportView), 1e-9);
}

TEST(SportModelTexas, withoutMotionTheStarNeverTurnsAndPlatesDropStraight)
{
    auto model = liveSportModel(SportKind::texas, {}, false);
    runFor(*model, 0.3);
    ASSERT_EQ(model->shoot(model->center(0, sportView), sportView), 0);
    ASSERT_EQ(model->shoot(model->center(3, sportView), sportView), 3);
    // Two plates are gone, so with motion on the star would be out of balance; five seconds give
    // any drift time to show, and the exact comparisons below allow none.
    runFor(*model, 5);
    EXPECT_EQ(model->starAngle(), SportModel::startAngle);
    EXPECT_EQ(model->starVelocity(), 0.0);
    EXPECT_EQ(model->fallMotion().at(3).velocity, QPointF(0, 0));
}

TEST(SportModelTexas, plateHitOnATurningStarFliesAlongTheArmsTangent)
{
    auto model = liveSportModel(SportKind::texas);
    ASSERT_EQ(model->shoot(model->center(0, sportView), sportView), 0);
    EXPECT_EQ(model->fallMotion().at(0).velocity, QPointF(0, 0)); // the star stood still when it was hit
    runFor(*model, 1);
    // Velocity, centre and hub are read before the shot, since the plate must leave with the
    // star's state at the moment of the hit.
    const double w = model->starVelocity();
    const QPointF c = model->center(1, sportView);
    const QPointF h = model->hub(sportView);
    ASSERT_EQ(model->shoot(c, sportView), 1);
    EXPECT_EQ(model->fallMotion().at(1).start, c);
    // Angular velocity times the arm turned by a quarter: for an arm of (0, -100) and w = 0.5 the
    // plate leaves at (50, 0), so the top plate of a clockwise star flies right.
    EXPECT_EQ(model->fallMotion().at(1).velocity, w * QPointF(-(c.y() - h.y()), c.x() - h.x()));
}

TEST(SportModelTexas, turningFollowsTheSubSteppedEquation)
{
    // One 0.5 s frame is 60 sub-steps; the same frame cut in two gives the same star.
    auto whole = liveSportModel(SportKind::texas);
    auto halves = liveSportModel(SportKind::texas);
    for (auto *model : {whole.get(), halves.get()})
        ASSERT_TRUE(model->shoot(model->center(4, sportView), sportView));
    whole->advance(sportView, 0.5);
    halves->advance(sportView, 0.25);
    halves->advance(sportView, 0.25);
    // Each half frame is 30 sub-steps of 1/120 s, so both stars take the same 60 steps and can
    // differ only by rounding.
    EXPECT_NEAR(whole->starAngle(), halves->starAngle(), 1e-12);

    // By hand: four standing plates, inertia 0.45 · 4 + 0.8.
    double angle = SportModel::startAngle;
    double velocity = 0;
    const double h = 0.5 / 60;
    for (int i = 0; i < 60; ++i) {
        double torque = 0;
        // Stops at plate 3 because plate 4 was shot; the standing plates keep their places on the
        // star, so the divisor stays 5.
        for (int j = 0; j < 4; ++j)
            torque += std::cos(angle + 2 * std::numbers::pi * j / 5);
        // The inertia is 0.45 · 4 + 0.8 = 2.6, and 0.12 damps the velocity. The velocity is
        // updated first and the angle then uses the new value; the other order would drift beyond
        // the 1e-12 tolerance.
        velocity += (3 * torque / 2.6 - 0.12 * velocity) * h;
        angle += velocity * h;
    }
    EXPECT_NEAR(whole->starAngle(), angle, 1e-12);
    EXPECT_NEAR(whole->starVelocity(), velocity, 1e-12);
}

TEST(SportModelTexas, runEndsAtTheFifthHitOrExactlyAtTheLimit)
{
    auto model = liveSportModel(SportKind::texas, {}, false);
    runFor(*model, 1);
    for (int i = 0; i < 5; ++i) {
        ASSERT_FALSE(model->outcome());
        ASSERT_EQ(model->shoot(model->center(i, sportView), sportView), i);
    }
    EXPECT_EQ(model->outcome(), QStringLiteral("targets_cleared"));
    EXPECT_EQ(model->cleared(), 5);
    EXPECT_EQ(model->goalCount(), 5);
    EXPECT_FALSE(model->shoot(model->center(0, sportView), sportView)); // complete: refused
    const double ended = model->elapsed();
    runFor(*model, 2);
    EXPECT_EQ(model->elapsed(), ended);

    SportSettings settings;
    settings.limit = 10;
    auto timed = liveSportModel(SportKind::texas, settings);
    // The limit is no multiple of the 0.7 s frame: 14 frames reach 9.8 s and the next would reach
    // 10.5 s, so the elapsed time has to be cut at exactly 10.
    runFor(*timed, 12, 0.7);
    EXPECT_EQ(timed->outcome(), QStringLiteral("time_limit"));
    EXPECT_NEAR(timed->elapsed(), 10.0, 1e-9);
}

TEST(SportModelTexas, shotsRecordMissesHitsAndSplits)
{
    auto model = liveSportModel(SportKind::texas, {}, false);
    runFor(*model, 0.5);
    EXPECT_FALSE(model->shoot(QPointF(5, 5), sportView));
    runFor(*model, 0.25);
    EXPECT_EQ(model->shoot(model->center(2, sportView), sportView), 2);
    EXPECT_FALSE(model->shoot(QPointF(std::nan(""), 100), sportView));
    // Plate 1 still stands, so this shot is refused for being automatic, not for missing. Neither
    // it nor the NaN point above may enter the shot list, which is why two shots are expected
    // below.
    EXPECT_FALSE(model->shoot(model->center(1, sportView), sportView, {.automatic = true}));

    const auto &shots = model->shots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].points, 0);
    EXPECT_FALSE(shots[0].target);
    EXPECT_FALSE(shots[0].split);
    EXPECT_EQ(shots[1].points, 1);
    EXPECT_EQ(shots[1].target, 2);
    // The split runs from the previous shot even though that one missed: 0.75 s - 0.5 s = 0.25 s.
    EXPECT_NEAR(*shots[1].split, 0.25, 1e-9);
    EXPECT_TRUE(model->fallTimes()[2]);
    EXPECT_FALSE(model->available(2));

    // A fallen plate is no longer a target: the shot passes through it.
    EXPECT_FALSE(model->shoot(model->center(2, sportView), sportView));
}

TEST(SportModelTexas, framesThatAreNotTimeAndPausesChangeNothing)
{
    auto model = liveSportModel(SportKind::texas);
    model->shoot(model->center(0, sportView), sportView);
    runFor(*model, 0.5);
    const double clock = model->clock();
    const double angle = model->starAngle();
    int notified = 0;
    QObject::connect(model.get(), &ArenaModel::changed, [&notified] { ++notified; });
    for (const double dt : {0.0, -0.1, std::nan(""), std::numeric_limits<double>::infinity()})
        model->advance(sportView, dt);
    model->togglePause();
    // Zeroed after the pause is switched on, so the count covers the paused frame alone; the four
    // invalid frames are judged by the unchanged clock and angle.
    notified = 0;
    model->advance(sportView, 0.5);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(model->clock(), clock);
    EXPECT_EQ(model->starAngle(), angle);
}

TEST(SportModelTexas, demonstrationShootsItsOwnPlatesAndStartsOver)
{
    SportModel model(SportKind::texas, {}, SportModel::defaultAdaptiveInterval, 3);
    EXPECT_TRUE(model.demonstration());
    EXPECT_TRUE(model.motion());
    runFor(model, 1.5 + 0.69); // lead-in, then just short of the first shot
    EXPECT_TRUE(model.shots().empty());
    runFor(model, 0.05);
    ASSERT_EQ(model.shots().size(), 1u);
    EXPECT_EQ(model.shots()[0].source, QStringLiteral("demo"));
    EXPECT_EQ(model.shots()[0].target, 0);
    EXPECT_FALSE(model.shoot(model.center(1, sportView), sportView)); // real shots wait for a live run

    runFor(model, 10);
    ASSERT_TRUE(model.completedAt());
    EXPECT_EQ(model.outcome(), QStringLiteral("targets_cleared"));
    const QString firstRun = model.id();
    // Stops at the first frame that carries a new id, so the checks below see the fresh run before
    // its first shot. The cap of 200 frames, about 3.3 s, keeps a model that never restarts from
    // hanging the test.
    for (int i = 0; i < 200 && model.id() == firstRun; ++i)
        model.advance(sportView, 1.0 / 60);
    EXPECT_NE(model.id(), firstRun);
    EXPECT_TRUE(model.demonstration());
    EXPECT_EQ(model.cleared(), 0);
    EXPECT_EQ(model.starAngle(), SportModel::startAngle);
}

TEST(SportModelTexas, snapshotAndLabelCarryTheSettingsAndTheRun)
{
    auto model = liveSportModel(SportKind::texas);
    EXPECT_EQ(model->modeLabel(), QStringLiteral("Texas Star / tempo 1.0 / rozmiar 100%"));
    model->changeTargetScale(1.25);
    EXPECT_EQ(model->modeLabel(), QStringLiteral("Texas Star / tempo 1.0 / rozmiar 125%"));
    runFor(*model, 2);
    model->shoot(model->center(1, sportView), sportView);

    const ArenaSession running = model->snapshot();
    EXPECT_EQ(running.status(), QStringLiteral("active"));
    EXPECT_FALSE(running.outcome());
    EXPECT_EQ(model->snapshot(true).status(), QStringLiteral("interrupted"));
    EXPECT_EQ(running.sceneName(), QStringLiteral("Texas Star"));
    EXPECT_EQ(running.scoringMode(), QStringLiteral("hit"));
    EXPECT_EQ(running.goalCount(), 5);
    EXPECT_EQ(running.modeLabel(), model->modeLabel()); // the zoom is in the label once, not added again
    EXPECT_TRUE(running.moving());
    EXPECT_NEAR(running.duration(), 2.0, 1e-9);
    EXPECT_EQ(running.shots().size(), 1u);
    EXPECT_TRUE(running.isValid());

    Json expected = SportSettings{}.toJson();
    expected["rivalInterval"] = 1.1;
    expected["targetScale"] = 1.25;
    const Json &settings = *running.sessionSettings();
    // The loop below looks up expected keys only, so the size is what catches an extra one.
    ASSERT_EQ(settings.size(), 12u);
    for (const auto &[key, value] : expected.items())
        EXPECT_EQ(settings.at(key), value) << key;
    // get<int>() would also convert a floating-point number, so the stored JSON type is checked by
    // itself.
    EXPECT_TRUE(settings.at("rivalHits").is_number_integer());
    EXPECT_EQ(settings.at("rivalHits").get<int>(), model->rivalHits());
}

} // namespace
} // namespace velkor
