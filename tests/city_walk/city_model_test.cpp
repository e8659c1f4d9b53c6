/*
 * Runs the city scene's model without a window, from fixed seeds, and checks its crowd, opponents,
 * shots, limits and labels. A test makes a model, starts the run with reset() and beginOnSignal(),
 * steps its clock with runFor(), and then reads poses or shoots at a scene point. Points are valid
 * only for the frame they were taken from, as the figures move with each step. A run ends by
 * arrival, time limit or shot limit, and then stands still. Snapshots go through JSON and back to
 * show that a stored run can be read.
 */
#include "city_walk/city_model.h"

#include "city_walk/city_test_sheets.h"
#include "scene_framework/arena_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace velkor {
namespace {

// Poses, steps and shots all use this one size; a point found at another size would miss its
// figure.
const QSizeF sceneSize(1280, 720);
constexpr double frameStep = 1.0 / 60;

// The clock moved without a frame, as when a shot arrives before the frame that would notice an arrival.
class CityModelProbe : public CityModel {
public:
    using CityModel::CityModel;
    // Skips advance(), so the model has not yet checked for an arrival when the next call reaches
    // it.
    void moveClockWithoutFrame(double seconds) { m_clock += seconds; }
};

// The same seed gives the same crowd and opponents, so a test can rely on what its seed produces.
CityModelProbe makeModel(std::uint32_t seed, CitySessionSettings settings = {})
{
    return CityModelProbe(test::testCityAssets(), settings, std::mt19937(seed));
}

// A live run right after the start signal: no lead-in, run time 0.
void startRun(CityModel &model)
{
    // reset() draws the new run and, with awaitSignal set, leaves it waiting; beginOnSignal() then
    // starts it.
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model.beginOnSignal();
}

// Advances the model clock, which also counts the lead-in, by `seconds` or until the run
// completes. The last step is shortened to end on time: 0.5 s in steps of 0.2 goes 0.2, 0.2, 0.1.
// The tolerance avoids an extra step for a rounding remainder.
void runFor(CityModel &model, double seconds, double step = frameStep)
{
    const double until = model.clock() + seconds;
    while (model.clock() < until - 1e-9 && !model.completedAt())
        model.advance(sceneSize, std::min(step, until - model.clock()));
}

// Run time at which the first of the two opponents reaches the player: start plus walking time, so
// a start at 1.0 and a walk of 6.5 give 7.5. Both starts must be set.
double arrivalOf(const CityModel &model)
{
    double arrival = std::numeric_limits<double>::infinity();
    for (std::size_t slot = 0; slot < 2; ++slot)
        arrival = std::min(arrival, *model.enemyStarts()[slot] + model.opponents()[slot].duration);
    return arrival;
}

// fromJson() throws on a record it refuses; the JSON is printed when that happens. Pass
// `interrupted` for a run that is stored before its end.
void expectReadsBack(const CityModel &model, bool interrupted = false)
{
    const ArenaSession session = model.snapshot(interrupted);
    EXPECT_NO_THROW(ArenaSession::fromJson(session.toJson())) << toCompactJson(session.toJson());
}

// Gives nullopt while the slot has no figure, before it sets out or after it is hit. A bystander's
// empty `enemy` equals no slot number.
std::optional<CityPose> enemyPose(const CityModel &model, int slot)
{
    for (const CityPose &pose : model.poses(sceneSize)) {
        if (pose.enemy == slot)
            return pose;
    }
    return std::nullopt;
}

// An opaque point of the opponent's torso, in scene pixels.
QPointF torsoOf(const CityModel &model, const CityPose &pose)
{
    // The point is fixed in cell pixels, 16 across and 26 down, and scaled to the size at which
    // the frame is drawn.
    const QRectF drawn = model.assets().atlases[std::size_t(pose.sprite)].frameRect(pose.rect, pose.frame);
    return drawn.topLeft() + QPointF(drawn.width() * 16 / test::cityCellWidth, drawn.height() * 26 / test::cityCellHeight);
}

TEST(CityModel, everyResetMakesACrowdOfVariedBystandersAndAPairOfOpponents)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        CityModelProbe model = makeModel(seed);
        // The first round checks the crowd from the constructor, the second the one from the reset
        // in startRun() at the end of the loop.
        for (int round = 0; round < 2; ++round) {
            const std::vector<CityWalker> &walkers = model.walkers();
            ASSERT_GE(walkers.size(), 14u);
            ASSERT_LE(walkers.size(), 16u);
            std::multiset<int> firsts;
            for (std::size_t i = 0; i < walkers.size(); ++i) {
                const CityWalker &walker = walkers[i];
                firsts.insert(walker.actors[0]);
                for (std::size_t n = 0; n < walker.actors.size(); ++n) {
                    EXPECT_TRUE(std::ranges::find(CityAssets::bystanders, walker.actors[n]) != CityAssets::bystanders.end());
                    if (n > 0) {
                        // One walker's list may use a sheet again, but not twice in a row.
                        EXPECT_NE(walker.actors[n], walker.actors[n - 1]);
                    }
                }
                EXPECT_GE(std::abs(walker.lane), 0.65);
                EXPECT_LE(std::abs(walker.lane), 2.3);
                // Walker i starts in the first 70 % of its own share of the path. With 14 walkers,
                // i = 2 lies between 0.143 and 0.193, and the rest of the share keeps it apart
                // from the next one.
                EXPECT_GE(walker.offset, double(i) / double(walkers.size()));
                EXPECT_LT(walker.offset, (double(i) + 0.7) / double(walkers.size()));
                EXPECT_GE(walker.period, 12);
                EXPECT_LT(walker.period, 20);
                EXPECT_GE(walker.gait, 1.05);
                EXPECT_LT(walker.gait, 1.45);
            }
            // Every bystander sheet walks before any repeats.
            for (int sprite : CityAssets::bystanders)
                EXPECT_GE(firsts.count(sprite), 2u);

            EXPECT_NE(model.opponents()[0].actor, model.opponents()[1].actor);
            // Slot 0 keeps to negative lanes and slot 1 to positive ones; the tiny margin lets
            // exactly 0.7 pass.
            EXPECT_LT(model.opponents()[0].lane, -0.7 + 1e-12);
            EXPECT_GT(model.opponents()[1].lane, 0.7 - 1e-12);
            for (const CityOpponent &opponent : model.opponents()) {
                EXPECT_GE(opponent.duration, 6);
                EXPECT_LT(opponent.duration, 8);
            }
            startRun(model);
        }
    }
}

TEST(CityModel, opponentsSetOutBetweenPointEightAndOnePointNineSecondsAndNeverDuringTheLeadIn)
{
    for (std::uint32_t seed : {4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        CityModelProbe model = makeModel(seed);
        // Without a signal to wait for, the run begins with a lead-in during which run time stays
        // 0.
        model.reset({.awaitSignal = false, .demonstration = false, .motion = std::nullopt});
        // The lead-in: the crowd stands, no opponent shows and shots are refused.
        const std::vector<CityPose> still = model.poses(sceneSize);
        runFor(model, 1.4);
        EXPECT_EQ(model.elapsed(), 0);
        EXPECT_FALSE(model.enemyActive());
        EXPECT_TRUE(std::ranges::none_of(model.poses(sceneSize), [](const CityPose &pose) { return pose.enemy.has_value(); }));
        EXPECT_EQ(model.poses(sceneSize)[0].rect, still[0].rect);
        EXPECT_FALSE(model.shoot(QPointF(640, 400), sceneSize));
        // A refused shot leaves no record, unlike a miss.
        EXPECT_TRUE(model.shots().empty());
        runFor(model, 0.1);

        // Run time at which each slot is first seen walking.
        std::array<std::optional<double>, 2> seen;
        // The limit of 4 s ends the loop even if slot 1 never appears; the latest allowed start is
        // 1.9 + 0.55 = 2.45.
        while (!seen[1] && model.elapsed() < 4) {
            model.advance(sceneSize, 0.01);
            for (int slot : model.activeEnemies()) {
                if (!seen[std::size_t(slot)]) {
                    seen[std::size_t(slot)] = model.elapsed();
                    EXPECT_TRUE(enemyPose(model, slot));
                }
            }
        }
        ASSERT_TRUE(seen[0] && seen[1]);
        EXPECT_GE(*seen[0], 0.8);
        // The 0.01 is one step of this loop: a start between two frames is seen only at the later
        // one.
        EXPECT_LE(*seen[0], 1.9 + 0.01);
        EXPECT_GE(*seen[1] - *seen[0], 0.2 - 0.01);
        EXPECT_LE(*seen[1] - *seen[0], 0.55 + 0.01);
    }
}

TEST(CityModel, anArrivalEndsTheRunAtItsExactMomentWhateverTheFrameLength)
{
    // With steps of 0.9 an arrival at 7.5 falls between the frames at 7.2 and 8.1. The run must
    // still end at 7.5, not at 8.1.
    for (double step : {0.37, 0.9, 1.0 / 60}) {
        SCOPED_TRACE(step);
        CityModelProbe model = makeModel(11);
        startRun(model);
        const double arrival = arrivalOf(model);
        runFor(model, 30, step);
        ASSERT_TRUE(model.completedAt());
        EXPECT_EQ(model.outcome(), QStringLiteral("reached_player"));
        EXPECT_NEAR(model.elapsed(), arrival, 1e-9);
        // completedAt() is in clock time, while elapsed() above is run time.
        EXPECT_GT(model.clock(), *model.completedAt() - 1e-9);
        // The opponents who arrived stay in the picture, frozen; the warning is gone.
        EXPECT_FALSE(model.enemyActive());
        const std::vector<CityPose> frozen = model.poses(sceneSize);
        EXPECT_TRUE(std::ranges::any_of(frozen, [](const CityPose &pose) { return pose.enemy.has_value(); }));
        // A further second must not move anyone once the run is complete.
        model.advance(sceneSize, 1);
        EXPECT_EQ(model.poses(sceneSize)[0].rect, frozen[0].rect);
        EXPECT_EQ(model.snapshot().status(), QStringLiteral("complete"));
        expectReadsBack(model);
    }
}

TEST(CityModel, theTimeLimitEndsTheRunUnlessAnOpponentArrivesAtTheSameMoment)
{
    // The settings are mode, shot limit and minutes, so the time limit is 0.1 * 60 = 6 s. No
    // opponent can arrive sooner than 0.8 + 6 = 6.8 s, which leaves the end to the limit.
    CityModelProbe model = makeModel(21, {CitySessionMode::time, 30, 0.1});
    startRun(model);
    ASSERT_GT(arrivalOf(model), 6);
    // Steps of 0.7 go from 5.6 to 6.3, past the limit, so the end has to be set to the exact 6 s.
    runFor(model, 20, 0.7);
    EXPECT_EQ(model.outcome(), QStringLiteral("time_limit"));
    EXPECT_NEAR(model.elapsed(), 6, 1e-9);
    EXPECT_TRUE(model.poses(sceneSize).size() == model.walkers().size()); // no opponent after a limit
    expectReadsBack(model);

    // A limit set to the very moment of the arrival: the arrival wins.
    CityModelProbe tie = makeModel(22);
    // The opponents must be drawn first, because the limit is worked out from their arrival.
    // Changing the settings afterwards does not draw them again.
    tie.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    const double arrival = arrivalOf(tie);
    // Dividing by 60 and multiplying back can be off in the last bit. The two loops move `minutes`
    // one representable value at a time until the product is the arrival itself; a near miss would
    // not test a tie.
    double minutes = arrival / 60;
    while (minutes * 60 < arrival)
        minutes = std::nextafter(minutes, 1000.0);
    while (minutes * 60 > arrival)
        minutes = std::nextafter(minutes, 0.0);
    ASSERT_EQ(minutes * 60, arrival);
    tie.setSettings({CitySessionMode::time, 30, minutes});
    tie.beginOnSignal();
    runFor(tie, 20, 0.45);
    EXPECT_EQ(tie.outcome(), QStringLiteral("reached_player"));
}

TEST(CityModel, aShotLimitOfOneEndsOnTheFirstShotHitOrMiss)
{
    CityModelProbe model = makeModel(31, {CitySessionMode::shots, 1, 3.0});
    startRun(model);
    runFor(model, 0.5);
    EXPECT_FALSE(model.shoot(QPointF(3, 3), sceneSize)); // the sky: a miss
    ASSERT_EQ(model.shots().size(), 1u);
    EXPECT_FALSE(model.shots()[0].noShoot);
    // A miss scores nothing but uses up the only shot, which ends the run at the current clock.
    EXPECT_EQ(model.shots()[0].points, 0);
    EXPECT_EQ(model.outcome(), QStringLiteral("shot_limit"));
    EXPECT_EQ(model.completedAt(), model.clock());
    // After the end a shot is refused, so the count stays at one.
    EXPECT_FALSE(model.shoot(QPointF(3, 3), sceneSize));
    EXPECT_EQ(model.shots().size(), 1u);
    expectReadsBack(model);
}

TEST(CityModel, hitsFellOpponentsAndTheNextPairComesOnlyAfterBoth)
{
    CityModelProbe model = makeModel(41, {CitySessionMode::shots, 10, 3.0});
    startRun(model);
    // The latest start is 2.45 s and the earliest arrival 6.8 s, so at 2.6 s both are on their
    // way.
    runFor(model, 2.6); // both walk
    ASSERT_EQ(model.activeEnemies(), (std::vector<int>{0, 1}));
    std::optional<CityPose> first = enemyPose(model, 0);
    ASSERT_TRUE(first);
    // Nearer bystanders may stand in front of the torso: aim wherever the opponent is in front.
    const auto aimAt = [&model](int slot) -> std::optional<QPointF> {
        const std::optional<CityPose> pose = enemyPose(model, slot);
        // Tries points over the middle of the figure in steps of 2 % and takes the first one where
        // this slot is the front target. Gives nullopt if it is hidden at all of them. The slot
        // must have a pose.
        for (double y = 0.2; y < 0.9; y += 0.02) {
            for (double x = 0.3; x < 0.7; x += 0.02) {
                const QPointF point = pose->rect.topLeft() + QPointF(x * pose->rect.width(), y * pose->rect.height());
                if (model.targetAt(point, sceneSize) == slot)
                    return point;
            }
        }
        return std::nullopt;
    };
    std::optional<QPointF> at = aimAt(0);
    ASSERT_TRUE(at);
    EXPECT_EQ(model.shoot(*at, sceneSize), 0);
    EXPECT_EQ(model.shots().back().points, CityModel::opponentPoints);
    EXPECT_EQ(model.shots().back().target, 0);
    // A hit opponent leaves the poses at once, while the other walks on.
    EXPECT_FALSE(enemyPose(model, 0));
    EXPECT_EQ(model.activeEnemies(), (std::vector<int>{1}));
    // Kept to show that the second hit brings new starting times.
    const std::array<std::optional<double>, 2> starts = model.enemyStarts();

    runFor(model, 0.3);
    at = aimAt(1);
    ASSERT_TRUE(at);
    // Read before the shot, as the next pair's delay counts from this moment.
    const double secondHit = model.elapsed();
    EXPECT_EQ(model.shoot(*at, sceneSize), 1);
    EXPECT_EQ(model.cleared(), 2);
    EXPECT_FALSE(model.enemyActive());
    ASSERT_NE(model.enemyStarts(), starts);
    // The new pair follows the same rule as the first, 0.8 to 1.9 s, counted from the second hit.
    EXPECT_GE(*model.enemyStarts()[0], secondHit + 0.8);
    EXPECT_LT(*model.enemyStarts()[0], secondHit + 1.9);
    // The new pair must not take over the fall times of the old one.
    EXPECT_FALSE(model.fallTimes()[0] || model.fallTimes()[1]);
    EXPECT_FALSE(model.outcome());
    expectReadsBack(model);
}

// Searches the run for a shot where a nearer figure and the opponent behind it overlap; `wanted` says which
// figure the point must show in front.
struct Overlap {
    QPointF point;
    int slot = 0;
    // True if the bystander's own pixels cover the point, false if only its box does.
    bool bystanderInFront = false;
};

// Steps the model itself and leaves it at the frame where the overlap was found, so the caller
// must shoot before advancing again. Gives nullopt if the run ends or 12 s pass first.
std::optional<Overlap> findOverlap(CityModel &model, bool bystanderInFront)
{
    while (!model.completedAt() && model.elapsed() < 12) {
        model.advance(sceneSize, 0.05);
        // Poses are ordered from far to near, so a figure with a higher index stands in front.
        const std::vector<CityPose> poses = model.poses(sceneSize);
        for (std::size_t at = 0; at < poses.size(); ++at) {
            const CityPose &enemy = poses[at];
            // Leaves out opponents close to arriving, whose run is about to end.
            if (!enemy.enemy || model.progressOf(*enemy.enemy) >= 0.9)
                continue;
            for (double y = 0.05; y < 1; y += 0.025) {
                for (double x = 0.1; x < 0.9; x += 0.02) {
                    const QPointF point = enemy.rect.topLeft() + QPointF(x * enemy.rect.width(), y * enemy.rect.height());
                    // The point must lie on the opponent's drawn pixels, or the shot could not hit
                    // it through a gap.
                    if (!model.contains(enemy, point))
                        continue;
                    // A nearer bystander's box holds the point too.
                    for (std::size_t front = at + 1; front < poses.size(); ++front) {
                        if (poses[front].enemy || !poses[front].rect.contains(point))
                            continue;
                        // The box holds the point in either case; contains() tells a drawn pixel
                        // from a gap between the legs or beside the body.
                        if (model.contains(poses[front], point) == bystanderInFront)
                            return Overlap{point, *enemy.enemy, bystanderInFront};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

TEST(CityModel, aNearerBystanderTakesTheShotAsANoShootAndThePairWalksOn)
{
    std::optional<Overlap> overlap;
    // Held outside the loop because the overlap belongs to this model at its present frame.
    std::unique_ptr<CityModelProbe> model;
    // Not each seed gives an overlap, so up to thirty are tried and the first that does is kept.
    for (std::uint32_t seed = 50; seed < 80 && !overlap; ++seed) {
        model = std::make_unique<CityModelProbe>(test::testCityAssets(), CitySessionSettings{}, std::mt19937(seed));
        startRun(*model);
        overlap = findOverlap(*model, true);
    }
    ASSERT_TRUE(overlap);
    EXPECT_FALSE(model->targetAt(overlap->point, sceneSize));
    // Nobody is hit, so the result is empty, yet the shot is recorded as a no-shoot.
    EXPECT_EQ(model->shoot(overlap->point, sceneSize), std::nullopt);
    ASSERT_EQ(model->shots().size(), 1u);
    EXPECT_TRUE(model->shots()[0].noShoot);
    EXPECT_EQ(model->shots()[0].points, 0);
    EXPECT_FALSE(model->shots()[0].target);
    EXPECT_FALSE(model->fallTimes()[std::size_t(overlap->slot)]);
    EXPECT_TRUE(enemyPose(*model, overlap->slot));
    EXPECT_FALSE(model->outcome());
    // The shot itself holds 0 points; the 10 points are taken off in the session's total.
    EXPECT_EQ(model->snapshot().totalPoints(), -10);
    // The run has no outcome yet, so it is stored as interrupted.
    expectReadsBack(*model, true);
}

TEST(CityModel, aShotThroughTheGapOfANearerFigureHitsTheOpponentBehind)
{
    std::optional<Overlap> overlap;
    std::unique_ptr<CityModelProbe> model;
    for (std::uint32_t seed = 50; seed < 80 && !overlap; ++seed) {
        model = std::make_unique<CityModelProbe>(test::testCityAssets(), CitySessionSettings{}, std::mt19937(seed));
        startRun(*model);
        overlap = findOverlap(*model, false);
    }
    ASSERT_TRUE(overlap);
    // The bystander's box lies in front, but its pixels leave this point open, so the opponent
    // takes the hit with full points.
    EXPECT_EQ(model->shoot(overlap->point, sceneSize), overlap->slot);
    EXPECT_FALSE(model->shots()[0].noShoot);
    EXPECT_EQ(model->shots()[0].points, 5);
}

TEST(CityModel, theGapBetweenTheLegsOfALoneFigureIsAMiss)
{
    CityModelProbe model = makeModel(61);
    startRun(model);
    runFor(model, 3);
    const CityPose pose = model.poses(sceneSize).front(); // the farthest: nothing behind it but the street
    const QRectF drawn = model.assets().atlases[std::size_t(pose.sprite)].frameRect(pose.rect, pose.frame);
    // Both points are at the same height, 50 cell pixels down: 16 across falls between the legs,
    // 12 across on a leg.
    const QPointF gap = drawn.topLeft() + QPointF(drawn.width() * 16 / test::cityCellWidth, drawn.height() * 50 / test::cityCellHeight);
    const QPointF leg = drawn.topLeft() + QPointF(drawn.width() * 12 / test::cityCellWidth, drawn.height() * 50 / test::cityCellHeight);
    CityPose still = pose;
    // Leaves only the frame used to place the two points, so a second frame mixed in cannot fill
    // the gap.
    still.blend = 0;
    EXPECT_FALSE(model.contains(still, gap));
    EXPECT_TRUE(model.contains(still, leg));
}

TEST(CityModel, aShotInTheStepOfAnArrivalIsNotRecorded)
{
    CityModelProbe model = makeModel(71);
    startRun(model);
    const double arrival = arrivalOf(model);
    // Stops 0.2 s short, while the opponent can still be seen and aimed at.
    runFor(model, arrival - 0.2);
    ASSERT_FALSE(model.completedAt());
    // Finds which slot arrives first. Exact comparison works because arrivalOf() adds the same two
    // numbers.
    const int slot = *model.enemyStarts()[0] + model.opponents()[0].duration == arrival ? 0 : 1;
    const std::optional<CityPose> pose = enemyPose(model, slot);
    ASSERT_TRUE(pose);
    const QPointF at = torsoOf(model, *pose);
    // Moves the clock 0.1 s past the arrival. The shot itself must notice that the run is over,
    // before it looks for a target.
    model.moveClockWithoutFrame(0.3);
    EXPECT_FALSE(model.shoot(at, sceneSize));
    EXPECT_TRUE(model.shots().empty());
    EXPECT_EQ(model.outcome(), QStringLiteral("reached_player"));
    // The end is the arrival, not the later moment of the shot.
    EXPECT_NEAR(model.elapsed(), arrival, 1e-9);
}

TEST(CityModel, theTargetZoomEnlargesOpponentsOnlyAndTheStaticCameraStandsStill)
{
    CityModelProbe model = makeModel(81);
    startRun(model);
    runFor(model, 2.5);
    const std::vector<CityPose> before = model.poses(sceneSize);
    model.changeTargetScale(1.5);
    const std::vector<CityPose> after = model.poses(sceneSize);
    ASSERT_EQ(before.size(), after.size());
    int opponents = 0;
    for (const CityPose &pose : before) {
        // Pairs the figures by depth and slot, which the zoom leaves alone, and not by their place
        // in the list.
        const auto same = std::ranges::find_if(after, [&pose](const CityPose &other) {
            return other.depth == pose.depth && other.enemy == pose.enemy;
        });
        ASSERT_NE(same, after.end());
        if (pose.enemy) {
            ++opponents;
            // A figure 100 pixels high becomes 150 and grows upwards from its feet.
            EXPECT_NEAR(same->rect.height(), pose.rect.height() * 1.5, 1e-9);
            EXPECT_NEAR(same->rect.bottom(), pose.rect.bottom(), 1e-9); // feet stay on their line
            EXPECT_NEAR(same->rect.center().x(), pose.rect.center().x(), 1e-9);
        } else {
            EXPECT_EQ(same->rect, pose.rect);
        }
    }
    EXPECT_EQ(opponents, 2);

    // With motion left unset this model's camera moves; the reset with motion = false holds it at
    // zero.
    EXPECT_NE(model.cameraOffset(sceneSize), QPointF());
    model.reset({.awaitSignal = true, .demonstration = false, .motion = false});
    model.beginOnSignal();
    runFor(model, 1.3);
    EXPECT_EQ(model.cameraOffset(sceneSize), QPointF());
    const std::vector<CityPose> walking = model.poses(sceneSize);
    runFor(model, 0.2);
    EXPECT_NE(model.poses(sceneSize)[0].rect, walking[0].rect); // the crowd still walks
}

TEST(CityModel, clockWritesMinutesAndTwoDigitSeconds)
{
    const std::pair<double, const char *> cases[] = {{0, "0:00"},     {9.99, "0:09"},  {75.9, "1:15"},
                                                     {600, "10:00"},  {3599.5, "59:59"}, {-3, "0:00"}};
    // Seconds are cut, not rounded: 75.9 gives 1:15 and 3599.5 stays at 59:59. A negative time
    // shows as 0:00.
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(CityModel::clock(seconds), QLatin1String(text)) << seconds;
}

TEST(CityModel, gettersFollowTheLimitKind)
{
    CityModelProbe shots = makeModel(91, {CitySessionMode::shots, 12, 2.5});
    startRun(shots);
    runFor(shots, 1.0);
    // Both shots miss and still count towards the limit of 12, while cleared() stays 0.
    shots.shoot(QPointF(3, 3), sceneSize);
    shots.shoot(QPointF(5, 3), sceneSize);
    EXPECT_EQ(shots.goalCount(), 12);
    EXPECT_EQ(shots.progress(), 2);
    EXPECT_DOUBLE_EQ(shots.progressFraction(), 2.0 / 12);
    EXPECT_EQ(shots.progressLabel(), QStringLiteral("STRZAŁY"));
    EXPECT_EQ(shots.progressValueLabel(), QStringLiteral("2"));
    EXPECT_EQ(shots.progressGoalLabel(), QStringLiteral("/ 12"));
    EXPECT_EQ(shots.hudLabel(), QStringLiteral("Strzały / limit"));
    EXPECT_EQ(shots.hudResult(), QStringLiteral("2/12"));
    EXPECT_EQ(shots.modeLabel(), QStringLiteral("Spacer po mieście / limit: 12 strzałów"));
    EXPECT_EQ(shots.cleared(), 0);
    EXPECT_EQ(shots.sceneName(), QStringLiteral("City Walk"));
    EXPECT_EQ(shots.scoringMode(), QStringLiteral("survival"));

    // Here the limit is 2.5 minutes, so the goal is 150 s and the shot number is not used for it.
    CityModelProbe time = makeModel(91, {CitySessionMode::time, 12, 2.5});
    time.reset({.awaitSignal = true, .demonstration = false, .motion = false});
    time.beginOnSignal();
    runFor(time, 4.3);
    const double e = time.elapsed();
    ASSERT_FALSE(time.completedAt());
    EXPECT_EQ(time.goalCount(), 150);
    EXPECT_EQ(time.progress(), int(std::floor(e)));
    EXPECT_DOUBLE_EQ(time.progressFraction(), e / 150);
    EXPECT_EQ(time.progressLabel(), QStringLiteral("CZAS SESJI"));
    EXPECT_EQ(time.progressValueLabel(), CityModel::clock(e));
    EXPECT_EQ(time.progressGoalLabel(), QStringLiteral("/ 2:30"));
    EXPECT_EQ(time.hudLabel(), QStringLiteral("Pozostało"));
    EXPECT_EQ(time.progressValueLabel(), QStringLiteral("0:04"));
    // The time left is rounded up and the time passed is cut: after 4.3 s, 145.7 s remain and show
    // as 2:26, while the progress shows 0:04.
    EXPECT_EQ(time.hudResult(), QStringLiteral("2:26"));
    EXPECT_EQ(time.modeLabel(), QStringLiteral("Stała kamera / limit: 2,50 min"));

    // The stored run keeps the settings and no zoom suffix in its label.
    time.changeTargetScale(1.5);
    const ArenaSession session = time.snapshot();
    EXPECT_EQ(session.modeLabel(), QStringLiteral("Stała kamera / limit: 2,50 min"));
    EXPECT_EQ(session.goalCount(), 150);
    // The stored settings keep the shot limit of 12 too, although this run is limited by time.
    EXPECT_EQ(session.sessionSettings(), CitySessionSettings({CitySessionMode::time, 12, 2.5}).toJson());
    EXPECT_EQ(session.outcome(), std::nullopt);
    EXPECT_EQ(session.status(), QStringLiteral("active"));
    EXPECT_FALSE(session.moving());
}

TEST(CityModel, aDemonstrationShootsOpponentsByItselfAndStartsAgainAfterItsEnd)
{
    CityModelProbe model = makeModel(101);
    model.reset({.awaitSignal = false, .demonstration = true, .motion = std::nullopt});
    // The model fires the demonstration's shots itself, so a call from outside has no effect.
    EXPECT_FALSE(model.shoot(QPointF(640, 400), sceneSize)); // a live shot in a demonstration is refused
    // A new id is how the test recognises that another run has begun.
    const QString first = model.id();
    runFor(model, 20);
    ASSERT_FALSE(model.shots().empty());
    EXPECT_TRUE(std::ranges::all_of(model.shots(), [](const ArenaShot &shot) { return shot.source == QLatin1String("demo"); }));
    // Two hits mean that at least one whole pair was felled.
    EXPECT_GE(model.cleared(), 2);
    expectReadsBack(model);
    // Run to the shot limit (30) or an arrival, then past the loop's delay.
    for (int i = 0; i < 20000 && model.id() == first; ++i)
        model.advance(sceneSize, 0.05);
    EXPECT_NE(model.id(), first);
    // The restart stays a demonstration and begins without the old shots.
    EXPECT_TRUE(model.demonstration());
    EXPECT_TRUE(model.shots().empty());
}

} // namespace
} // namespace velkor
