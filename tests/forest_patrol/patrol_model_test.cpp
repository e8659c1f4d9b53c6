/*
 * Runs the patrol model without a window by feeding it frame times by hand, then checks its clock,
 * encounters, shots, outcome, camera and saved session. A test builds a model from a fixed seed,
 * starts it by a reset followed by the start signal, and steps it to a chosen run time before it
 * looks or shoots. Small subclasses open the model where a test needs it: one lets runs go on past
 * arrivals, another sets a tree before each opponent. With the default settings the first opponent
 * comes at 2 s and arrives at 9 s, and many of the times below follow from these two.
 */
#include "forest_patrol/patrol_model.h"

#include "forest_patrol/patrol_test_pictures.h"
#include "scene_framework/arena_session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>
#include <string>

namespace velkor {
namespace {

const QSizeF sceneSize(1280, 720);
constexpr double frameStep = 1.0 / 60;

// Reaches into the model the way the journeys do.
class PatrolModelProbe : public PatrolModel {
public:
    using PatrolModel::PatrolModel;
    PatrolEncounter &slot(int index) { return *m_slots[std::size_t(index)]; }
};

// Arrivals do not end the run: the arrived opponent counts as gone, so that a long run meets many encounters.
class EndlessPatrol : public PatrolModel {
public:
    using PatrolModel::PatrolModel;

protected:
    // Does not call the base handler, so no outcome is set here. An encounter is held twice, in
    // its slot and in the numbered list, and both copies must get the same time. The 1e-9 lets a
    // deadline count as reached when summed frame times fall short of it by rounding.
    void handleArrival() override
    {
        const double now = elapsed();
        for (int slot : activeEnemies()) {
            PatrolEncounter &encounter = *m_slots[std::size_t(slot)];
            if (encounter.deadline() <= now + 1e-9) {
                encounter.hitAt = now;
                // Encounter numbers start at 1, so number 1 lies at index 0.
                m_encounters[std::size_t(encounter.number - 1)].hitAt = now;
            }
        }
    }
};

// A tree in front of the opponent, over the left half of its rectangle (the test cover is opaque in its left half).
class TreeInFront : public PatrolModel {
public:
    using PatrolModel::PatrolModel;

    // Walks a second, separate copy of the base poses, because appending to the list being walked
    // would invalidate its iterators. The trees go to the end of a list ordered from far to near,
    // one metre nearer than the opponent they cover.
    std::vector<PatrolPose> poses(QSizeF size) const override
    {
        std::vector<PatrolPose> list = PatrolModel::poses(size);
        for (const PatrolPose &pose : PatrolModel::poses(size)) {
            // Sprites 0 to 2 are the covers (pine, birch, shrub); from 3 on a patrol pose is a
            // walker.
            if (pose.sprite >= 3) {
                PatrolPose tree;
                tree.rect = pose.rect;
                tree.depth = pose.depth - 1;
                tree.sprite = 0;
                tree.coverId = 999;
                list.push_back(tree);
            }
        }
        return list;
    }
};

// Takes a plain function pointer, so only a lambda without captures can be passed.
PatrolSettings settingsWith(void (*change)(PatrolSettings &))
{
    PatrolSettings settings;
    change(settings);
    return settings;
}

template <typename Model = PatrolModelProbe>
Model makeModel(std::uint32_t seed, const PatrolSettings &settings = {}, bool coversStopShots = false)
{
    // The model is a QObject and cannot be copied or moved. Returning the freshly built value
    // directly constructs it in the caller's variable; a named local returned here would not
    // compile.
    return Model(test::testPatrolPictures(coversStopShots), settings, std::mt19937(seed));
}

// A live run right after the start signal: no lead-in, run time 0.
void startRun(PatrolModel &model)
{
    // The reset must come first: it puts the model into the state that waits for the signal, and
    // the signal then starts the clock.
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model.beginOnSignal();
}

// Advances until the run time reaches `until` or the run ends.
void runUntil(PatrolModel &model, double until, double step = frameStep)
{
    // The last step is cut so that the clock lands on the wanted time: up to 2.5 s in steps of 1.9
    // s it advances by 1.9 and then 0.6. The 1e-9 keeps a rounding remainder from costing one more
    // tiny frame. The run must be started and not paused, or the clock stands still and the loop
    // does not end.
    while (!model.completedAt() && model.elapsed() < until - 1e-9)
        model.advance(sceneSize, std::min(step, until - model.elapsed()));
}

// A point of the opponent's body (the middle of its frame, opaque in every frame).
QPointF bodyOf(const PatrolModel &model, int slot, double across = 0.5)
{
    const QRectF rect = model.enemyPose(slot, sceneSize).rect;
    return {rect.left() + across * rect.width(), rect.center().y()};
}

// Counts what is drawn rather than which slots are active, so it can also be checked while a hit
// opponent is still falling.
int walkersShown(const PatrolModel &model)
{
    const std::vector<PatrolPose> list = model.poses(sceneSize);
    return static_cast<int>(std::ranges::count_if(list, [](const PatrolPose &pose) { return pose.sprite >= 3; }));
}

TEST(PatrolModel, theFirstSpawnComesAtExactlyTwoSecondsEvenInsideOneLongFrame)
{
    // The 5 s step crosses the spawn in its first frame, 1.9 s stops just short of it and crosses
    // in the next, and 1/60 s creeps up to it.
    for (double step : {5.0, 1.9, frameStep}) {
        SCOPED_TRACE(step);
        PatrolModelProbe model = makeModel(7);
        startRun(model);
        // The spy is attached after the start, so signals sent by the reset do not count. One call
        // to advance must give one signal even where the model divides the frame at a spawn.
        QSignalSpy changed(&model, &ArenaModel::changed);
        model.advance(sceneSize, step);
        EXPECT_EQ(changed.count(), 1);
        runUntil(model, 2.5, step);
        ASSERT_FALSE(model.encounters().empty());
        // Frames of 1/60 s add up to 2 s only within rounding; one frame across 2 s stops the clock on it.
        if (step > 1)
            EXPECT_EQ(model.encounters().front().born, 2.0);
        else
            EXPECT_NEAR(model.encounters().front().born, 2.0, 1e-9);
        EXPECT_EQ(model.encounters().front().number, 1);
        // The default gap is 3 to 6 s, counted from the spawn at 2 s, so the next attempt lies
        // between 5 and 8 s.
        EXPECT_GE(model.nextSpawn(), 2.0 + 3.0);
        EXPECT_LE(model.nextSpawn(), 2.0 + 6.0);
    }
}

// A single 60 s frame has to pass through the same spawns and deadlines, in the same order, as
// 3600 short ones. Any random draw made per frame instead of per event would make the two models
// drift apart.
TEST(PatrolModel, oneLongFrameAndManyShortOnesMeetTheSameEncountersAndEnd)
{
    const PatrolSettings oneMinute = settingsWith([](PatrolSettings &s) { s.minutes = 1; });
    for (std::uint32_t seed : {3u, 41u, 2024u}) {
        SCOPED_TRACE(seed);
        EndlessPatrol long_ = makeModel<EndlessPatrol>(seed, oneMinute);
        EndlessPatrol short_ = makeModel<EndlessPatrol>(seed, oneMinute);
        startRun(long_);
        startRun(short_);
        long_.advance(sceneSize, 60);
        for (int frame = 0; frame < 3600; ++frame)
            short_.advance(sceneSize, 1.0 / 60);
        ASSERT_TRUE(long_.completedAt() && short_.completedAt());
        EXPECT_EQ(long_.outcome(), QStringLiteral("time_limit"));
        EXPECT_EQ(short_.outcome(), long_.outcome());
        EXPECT_NEAR(long_.elapsed(), 60, 1e-9);
        EXPECT_NEAR(short_.elapsed(), 60, 1e-9);
        // Guards the comparison below against passing with next to nothing to compare.
        ASSERT_GT(long_.encounters().size(), 5u);
        ASSERT_EQ(short_.encounters().size(), long_.encounters().size());
        for (std::size_t i = 0; i < long_.encounters().size(); ++i) {
            const PatrolEncounter &a = long_.encounters()[i];
            const PatrolEncounter &b = short_.encounters()[i];
            EXPECT_NEAR(a.born, b.born, 1e-9);
            EXPECT_EQ(a.actor, b.actor);
            EXPECT_EQ(a.cover, b.cover);
            // An encounter without a hit stands as -1, which no run time can equal, so a hit in
            // only one of the two runs fails.
            EXPECT_NEAR(a.hitAt.value_or(-1), b.hitAt.value_or(-1), 1e-9);
        }

        // The patrol itself ends at the first arrival, at the same moment either way.
        PatrolModelProbe plainLong = makeModel(seed);
        // These use the default two minutes; the first arrival at 9 s ends them long before that
        // limit.
        PatrolModelProbe plainShort = makeModel(seed);
        startRun(plainLong);
        startRun(plainShort);
        plainLong.advance(sceneSize, 60);
        for (int frame = 0; frame < 3600 && !plainShort.completedAt(); ++frame)
            plainShort.advance(sceneSize, 1.0 / 60);
        EXPECT_EQ(plainLong.outcome(), QStringLiteral("reached_player"));
        EXPECT_EQ(plainShort.outcome(), plainLong.outcome());
        EXPECT_NEAR(plainShort.elapsed(), plainLong.elapsed(), 1e-9);
    }
}

TEST(PatrolModel, withTheDefaultsOpponentsStepOutAheadAndArriveAtTwoPointEightMetresSevenSecondsLater)
{
    for (std::uint32_t seed : {1u, 2u, 5u, 77u, 1234u}) {
        SCOPED_TRACE(seed);
        PatrolModelProbe model = makeModel(seed);
        startRun(model);
        runUntil(model, 2.0);
        ASSERT_EQ(model.encounters().size(), 1u);
        const PatrolEncounter encounter = model.encounters().front();
        // 1.2 m/s × 7 s + 5 m to 9 m further, plus 0.2 m behind the cover.
        EXPECT_GE(encounter.offset, 13.4 + 0.2 - 1e-9);
        // In 7 s the viewer walks 1.2 × 7 = 8.4 m. Adding 5 m gives the lower bound of 13.4 m, and
        // 9 m more gives 22.4 m.
        EXPECT_LE(encounter.offset, 22.4 + 0.2 + 1e-9);
        EXPECT_TRUE(encounter.cover.canHide);
        EXPECT_EQ(model.activeEnemies(), std::vector<int>{0});
        // At the moment of birth the pose lies exactly at the encounter's offset, so the offset is
        // a distance from the viewer and not a place along the path.
        EXPECT_NEAR(model.enemyPose(0, sceneSize).depth, encounter.offset, 1e-9);
        EXPECT_EQ(model.enemyPose(0, sceneSize).target, 0);

        runUntil(model, 5.0);
        EXPECT_GT(model.enemyPose(0, sceneSize).depth, 2.8 + 1);
        // Asks for 30 s but stops at the arrival, 2 + 7 = 9 s, because the loop ends once the run
        // is completed.
        runUntil(model, 30);
        EXPECT_EQ(model.outcome(), QStringLiteral("reached_player"));
        EXPECT_NEAR(model.elapsed(), 9.0, 1e-9);
        EXPECT_NEAR(model.enemyPose(0, sceneSize).depth, 2.8, 1e-9);
        EXPECT_FALSE(model.takesShots());
        // The point lies on the opponent's body, so only the ended run can be the reason for
        // finding no target.
        EXPECT_EQ(model.targetAt(bodyOf(model, 0), sceneSize), std::nullopt);
    }
}

TEST(PatrolModel, aTenthOfAMinuteEndsWithTimeLimitAtSixSecondsAlsoWhenADeadlineFallsOnIt)
{
    struct Case {
        const char *name;
        double reaction;
        double step;
    };
    // 0.1 min is 6 s. An opponent born at 2 s with a reaction of 4 s arrives at exactly 6 s, and
    // on such a tie the time limit must win over the arrival. Frames of 0.37 s do not land on the
    // limit: sixteen make 5.92 s and the seventeenth crosses it.
    const Case cases[] = {{"deadlineLater", 7, 10}, {"deadlineOnTheLimitOneFrame", 4, 10},
                          {"deadlineOnTheLimitShortFrames", 4, frameStep}, {"deadlineOnTheLimitOddFrames", 4, 0.37}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PatrolSettings settings;
        settings.minutes = 0.1;
        settings.reaction = c.reaction;
        PatrolModelProbe model = makeModel(11, settings);
        startRun(model);
        runUntil(model, 20, c.step);
        EXPECT_EQ(model.outcome(), QStringLiteral("time_limit"));
        EXPECT_NEAR(model.elapsed(), 6.0, 1e-9);
        // With the default gap the next spawn attempt can come as early as 5 s, so this count can
        // rest on the chosen seed.
        ASSERT_EQ(model.encounters().size(), 1u);
    }
}

TEST(PatrolModel, oneOpponentAtATimeAndTheSlotFreesSixtyFiveHundredthsAfterTheHit)
{
    struct Case {
        double hitAt;
        double secondBorn;
    };
    // Spawn attempts every second from 2 s on.
    for (const Case c : {Case{2.5, 4}, Case{3.3, 4}, Case{3.4, 5}}) {
        SCOPED_TRACE(c.hitAt);
        PatrolSettings settings;
        settings.opponents = 1;
        // Equal bounds leave the gap no randomness, so the attempts fall on whole seconds whatever
        // the seed.
        settings.gapMin = 1;
        settings.gapMax = 1;
        PatrolModelProbe model = makeModel(5, settings);
        startRun(model);
        runUntil(model, c.hitAt);
        ASSERT_EQ(model.encounters().size(), 1u);
        ASSERT_EQ(model.shoot(bodyOf(model, 0), sceneSize), 0);
        // The 10 s cap ends the loop if no second opponent comes; the size check after it then
        // reports that.
        while (model.encounters().size() < 2 && model.elapsed() < 10) {
            model.advance(sceneSize, frameStep);
            EXPECT_LE(walkersShown(model), 1);
        }
        ASSERT_EQ(model.encounters().size(), 2u);
        EXPECT_NEAR(model.encounters()[1].born, c.secondBorn, 1e-9);
        EXPECT_TRUE(model.encounters()[0].hitAt.has_value());
        EXPECT_FALSE(model.encounters()[1].hitAt.has_value());
    }
}

TEST(PatrolModel, aDemonstrationWithOneOpponentNeverShowsTwoAndShootsItsOwnOpponents)
{
    PatrolSettings settings;
    settings.opponents = 1;
    settings.gapMin = 1;
    settings.gapMax = 1.5;
    PatrolModelProbe model = makeModel(9, settings);
    model.reset({.awaitSignal = false, .demonstration = true, .motion = std::nullopt});
    int most = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        model.advance(sceneSize, frameStep);
        most = std::max(most, walkersShown(model));
        EXPECT_LE(model.activeEnemies().size(), 1u);
    }
    // Demands exactly one: zero would mean that the demonstration showed no opponent, two that it
    // broke the limit.
    EXPECT_EQ(most, 1);
    EXPECT_GT(model.shots().size(), 3u);
    for (const ArenaShot &shot : model.shots())
        EXPECT_EQ(shot.source, QStringLiteral("demo"));
    // A live shot does not count in a demonstration.
    EXPECT_EQ(model.shoot(QPointF(640, 360), sceneSize), std::nullopt);
}

TEST(PatrolModel, aTreeInFrontStopsTheShotAndAFallingOpponentIsAMiss)
{
    TreeInFront model = makeModel<TreeInFront>(21, {}, true);
    startRun(model);
    runUntil(model, 3.0);
    ASSERT_EQ(model.activeEnemies(), std::vector<int>{0});
    // The body runs over the middle half of the frame; the tree covers the left half of the rectangle.
    const QPointF behindTheTree = bodyOf(model, 0, 0.35);
    // Both points lie within the body, which spans 0.25 to 0.75 of the width. The tree is opaque
    // up to 0.5, so 0.35 is covered and 0.65 is open.
    const QPointF beside = bodyOf(model, 0, 0.65);

    EXPECT_EQ(model.shoot(behindTheTree, sceneSize), std::nullopt);
    ASSERT_EQ(model.shots().size(), 1u);
    EXPECT_EQ(model.shots()[0].points, 0);
    // A miss is still recorded as a shot, but it has no reaction time to give.
    EXPECT_FALSE(model.shots()[0].reactionTime);
    EXPECT_FALSE(model.shots()[0].noShoot);

    EXPECT_EQ(model.shoot(beside, sceneSize), 0);
    ASSERT_EQ(model.shots().size(), 2u);
    EXPECT_EQ(model.shots()[1].points, PatrolModel::hitPoints);
    // Born at 2 s and hit at 3 s gives a reaction of 1 s.
    EXPECT_NEAR(*model.shots()[1].reactionTime, 1.0, 1e-9);
    EXPECT_NEAR(*model.encounters()[0].hitAt, 3.0, 1e-9);
    EXPECT_TRUE(model.markers().back().hit);

    // 0.2 s into the fall the opponent is still drawn, but shooting it again must neither score
    // nor raise the cleared count.
    runUntil(model, 3.2);
    EXPECT_EQ(model.shoot(bodyOf(model, 0, 0.65), sceneSize), std::nullopt);
    EXPECT_EQ(model.shots().back().points, 0);
    EXPECT_EQ(model.cleared(), 1);
    EXPECT_EQ(model.hudResult(), QStringLiteral("1"));
    // Gone once the fall is over.
    runUntil(model, 3.7);
    // The fall ends at 3.65 s, and the next spawn cannot come before 5 s, so the scene holds no
    // walker whatever the seed.
    EXPECT_EQ(walkersShown(model), 0);
}

TEST(PatrolModel, shotsAreRefusedUntilTheRunTakesThemAndTheShotLimitEndsItAtOnce)
{
    PatrolSettings settings;
    settings.mode = PatrolLimit::shots;
    settings.shots = 1;
    PatrolModelProbe model = makeModel(4, settings);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    EXPECT_EQ(model.shoot(QPointF(10, 10), sceneSize), std::nullopt);
    model.beginOnSignal();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With a limit of one shot, a counted NaN shot would already end the run, so refused shots
    // must leave no record.
    EXPECT_EQ(model.shoot(QPointF(nan, 10), sceneSize), std::nullopt);
    EXPECT_EQ(model.targetAt(QPointF(10, nan), sceneSize), std::nullopt);
    EXPECT_TRUE(model.shots().empty());

    runUntil(model, 1.0);
    // At 1 s no opponent has been born yet, so this is a plain miss. A miss uses up the shot limit
    // just as a hit does.
    EXPECT_EQ(model.shoot(QPointF(10, 10), sceneSize), std::nullopt);
    EXPECT_EQ(model.outcome(), QStringLiteral("shot_limit"));
    EXPECT_EQ(model.completedAt(), model.clock());
    EXPECT_EQ(model.progressValueLabel(), QStringLiteral("1"));
    EXPECT_EQ(model.progressGoalLabel(), QStringLiteral("/ 1"));
    // The run stays frozen at its end.
    model.advance(sceneSize, 5);
    EXPECT_NEAR(model.elapsed(), 1.0, 1e-9);
    // The 5 s frame would have passed the spawn at 2 s had the clock still been running.
    EXPECT_TRUE(model.encounters().empty());
}

TEST(PatrolModel, framesThatAreNotAPositiveNumberChangeNothing)
{
    PatrolModelProbe model = makeModel(8);
    startRun(model);
    runUntil(model, 1.0);
    QSignalSpy changed(&model, &ArenaModel::changed);
    // The infinite and NaN values need their own rejection: infinity passes a simple test for
    // being positive, and NaN would spoil each sum it enters.
    for (double dt : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        model.advance(sceneSize, dt);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_NEAR(model.elapsed(), 1.0, 1e-9);
    model.togglePause();
    model.advance(sceneSize, 1);
    EXPECT_NEAR(model.elapsed(), 1.0, 1e-9);
}

TEST(PatrolModel, equalSeedsGiveEqualWorldsAndAnEvictedSegmentComesBackTheSame)
{
    PatrolModelProbe first = makeModel(100);
    PatrolModelProbe second = makeModel(100);
    // The seed stays 0 until a reset draws one, so the worlds are compared only after both runs
    // have started.
    EXPECT_EQ(first.seed(), 0);
    startRun(first);
    startRun(second);
    EXPECT_EQ(first.seed(), second.seed());
    EXPECT_GE(first.seed(), 0);
    EXPECT_LE(first.seed(), 999999);
    EXPECT_EQ(first.worldObjects(), second.worldObjects());
    const std::vector<PatrolCover> firstSegment = patrolSegment(first.seed(), 0);
    // One segment holds 18 objects and segment 0 comes first, so the first 18 world objects must
    // be that segment.
    EXPECT_TRUE(std::ranges::equal(first.worldObjects() | std::views::take(18), firstSegment));

    // Walk 60 m (segment 8): segments far behind leave the cache; regenerated, segment 0 is the same.
    runUntil(first, 50.0, 0.5);
    first.poses(sceneSize);
    const std::vector<int> cached = first.cachedSegments();
    // Taken from the distance really walked, so the bounds below hold wherever the run stands.
    // From two segments behind to twelve ahead makes 2 + 1 + 12 = 15.
    const int s = static_cast<int>(std::floor(first.distance() / 7));
    EXPECT_GE(cached.front(), s - 2);
    EXPECT_LE(cached.back(), s + 12);
    EXPECT_LE(cached.size(), 15u);
    EXPECT_EQ(patrolSegment(first.seed(), 0), firstSegment);

    // Each reset draws a new seed, so the next run walks another world.
    const std::int64_t seed = first.seed();
    startRun(first);
    EXPECT_NE(first.seed(), seed);
    EXPECT_NE(patrolSegment(first.seed(), 0), firstSegment);
}

// The order within a segment is fixed: indices 0 to 2 are the left cover and its two trees, 3 to 5
// the same on the right, and 6 to 17 the plants. Code that finds objects by index depends on it.
TEST(PatrolModel, aSegmentHoldsAHidingCoverAndTwoTreesEachSideAndTwelvePlants)
{
    const std::vector<PatrolCover> objects = patrolSegment(4242, 3);
    ASSERT_EQ(objects.size(), 18u);
    const double z0 = 7 * 3 + 5;
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -1 : 1;
        const PatrolCover &cover = objects[std::size_t(3 * side)];
        // Ids take ten per segment, so segment 3 starts at 30: covers are 30 and 31, the left
        // trees 32 and 33, the right trees 35 and 36.
        EXPECT_EQ(cover.id, 30 + side);
        EXPECT_TRUE(cover.canHide);
        // Multiplying by the sign turns a distance to the left into a positive one, so a single
        // bound serves both sides.
        EXPECT_GE(sign * (cover.x - patrolPathX(cover.z)), 2.1);
        EXPECT_EQ(cover.height == 1.65, cover.kind == 2);
        for (int j = 0; j < 2; ++j) {
            const PatrolCover &tree = objects[std::size_t(3 * side + 1 + j)];
            EXPECT_EQ(tree.id, 30 + (side == 0 ? 2 : 5) + j);
            EXPECT_FALSE(tree.canHide);
            EXPECT_LE(tree.kind, 1);
            EXPECT_GE(sign * (tree.x - patrolPathX(tree.z)), 4 + 2 * j);
            EXPECT_GE(tree.z, z0 + 2.5 * j);
        }
    }
    for (int i = 0; i < 12; ++i) {
        const PatrolCover &plant = objects[std::size_t(6 + i)];
        // Plants count downwards from -1000000 with a hundred ids per segment, which keeps them
        // apart from the positive ids of covers and trees.
        EXPECT_EQ(plant.id, -1000000 - 300 - i);
        EXPECT_EQ(plant.kind, 2);
        EXPECT_FALSE(plant.canHide);
        EXPECT_EQ(plant.x > patrolPathX(plant.z), i % 2 == 1);
    }
}

TEST(PatrolModel, anUnfinishedRunWithAnEncounterAndNoShotSnapshotsAsActiveAndReadsBack)
{
    PatrolModelProbe model = makeModel(12);
    startRun(model);
    runUntil(model, 2.5);
    ASSERT_EQ(model.encounters().size(), 1u);
    // The checkpoint version follows the number of encounters, so it moves on even when no shot
    // has been fired.
    EXPECT_EQ(model.checkpointVersion(), 1);
    model.changeTargetScale(1.2);

    const ArenaSession session = model.snapshot();
    EXPECT_EQ(session.status(), QStringLiteral("active"));
    EXPECT_EQ(session.outcome(), std::nullopt);
    EXPECT_EQ(session.modeLabel(), QStringLiteral("Spacer / 120% / 2.0 min"));
    EXPECT_EQ(session.sceneName(), QStringLiteral("Leśny patrol"));
    EXPECT_EQ(session.scoringMode(), QStringLiteral("patrol"));
    EXPECT_EQ(session.goalCount(), 120);
    EXPECT_NO_THROW(ArenaSession::fromJson(session.toJson())) << toCompactJson(session.toJson());

    const Json &details = *session.sessionSettings();
    std::string keys;
    for (auto entry = details.begin(); entry != details.end(); ++entry)
        keys += entry.key() + ' ';
    // Compares the order of the keys as well as their names, so adding, renaming or moving a
    // setting must be matched here.
    EXPECT_EQ(keys, "mode minutes shots speed gapMin gapMax reaction opponents sway targetScale distance encounters ");
    // 2.5 s at 1.2 m/s is 3 m.
    EXPECT_NEAR(details["distance"].get<double>(), 3.0, 1e-9);
    const Json &encounter = details["encounters"][0];
    std::string encounterKeys;
    for (auto entry = encounter.begin(); entry != encounter.end(); ++entry)
        encounterKeys += entry.key() + ' ';
    EXPECT_EQ(encounterKeys, "number actor cover born deadline hitAt reaction ");
    EXPECT_TRUE(encounter["hitAt"].is_null());
    EXPECT_TRUE(encounter["reaction"].is_null());
    EXPECT_EQ(encounter["deadline"].get<double>(), encounter["born"].get<double>() + 7);
    const std::string actor = encounter["actor"].get<std::string>();
    EXPECT_TRUE(actor == "mężczyzna" || actor == "kobieta") << actor;
    const std::string cover = encounter["cover"].get<std::string>();
    EXPECT_EQ(cover, model.encounters()[0].cover.kind == 2 ? "krzak" : "drzewo");

    EXPECT_EQ(model.snapshot(true).status(), QStringLiteral("interrupted"));
    ASSERT_EQ(model.shoot(bodyOf(model, 0), sceneSize), 0);
    // Kept by value: the snapshot is a temporary, and a reference into its settings would dangle
    // after this line.
    const Json hit = model.snapshot().sessionSettings()->at("encounters")[0];
    EXPECT_NEAR(hit["hitAt"].get<double>(), 2.5, 1e-9);
    EXPECT_NEAR(hit["reaction"].get<double>(), 0.5, 1e-9);
}

TEST(PatrolModel, figuresFollowTheLimitKind)
{
    // A plain run would end at the first arrival, long before 75 s.
    EndlessPatrol timed = makeModel<EndlessPatrol>(1);
    startRun(timed);
    runUntil(timed, 75.4, 0.5);
    EXPECT_EQ(timed.progressLabel(), QStringLiteral("CZAS SESJI"));
    EXPECT_EQ(timed.progress(), 75);
    // The same 75.4 s are rounded down to 75 for the progress but up to 76 for the clock text,
    // which gives 1:16.
    EXPECT_EQ(timed.progressValueLabel(), QStringLiteral("1:16"));
    EXPECT_EQ(timed.progressGoalLabel(), QStringLiteral("/ 2:00"));
    EXPECT_NEAR(timed.progressFraction(), 75.4 / 120, 1e-9);
    EXPECT_EQ(timed.hudLabel(), QStringLiteral("Strzały / trafienia"));
    EXPECT_EQ(timed.checkpointVersion(), static_cast<int>(timed.encounters().size()));

    PatrolSettings settings;
    settings.mode = PatrolLimit::shots;
    settings.shots = 40;
    PatrolModelProbe counted = makeModel(1, settings);
    startRun(counted);
    EXPECT_EQ(counted.modeLabel(), QStringLiteral("Spacer / 100% / 40 strzałów"));
    EXPECT_EQ(counted.goalCount(), 40);
    EXPECT_EQ(counted.progressLabel(), QStringLiteral("STRZAŁY"));
    EXPECT_EQ(counted.progressGoalLabel(), QStringLiteral("/ 40"));
}

TEST(PatrolModel, clockRoundsUpToWholeSeconds)
{
    // 59.2 s rounds up to 60 and must carry over into 1:00 instead of showing 0:60; 600.01 s
    // becomes 601 and shows 10:01.
    const std::pair<double, const char *> cases[] = {{150, "2:30"}, {6, "0:06"}, {59.2, "1:00"},
                                                     {0, "0:00"}, {600.01, "10:01"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(PatrolModel::clock(seconds), QString::fromUtf8(text)) << seconds;
}

// The camera's path and bob are those of the walked distance, number for number, whichever run, distance or size
// was asked for last: two runs at different paces asked in turn at two sizes, one of them reset and walked again.
TEST(PatrolModel, theCameraFollowsTheWalkedDistanceWhateverWasAskedBefore)
{
    PatrolSettings brisk;
    brisk.speed = 1.9;
    PatrolModelProbe slow = makeModel(5);
    PatrolModelProbe fast = makeModel(6, brisk);
    startRun(slow);
    startRun(fast);
    const auto expectCamera = [](const PatrolModel &model, QSizeF size) {
        const double d = model.distance();
        const QPointF bob = model.cameraOffset(size);
        // Compared without tolerance, so the model must multiply in this very order; regrouping
        // the factors can change the last bit and fail the test.
        EXPECT_EQ(bob.x(), std::sin(4.2 * d) * 0.0016 * size.width()) << d;
        EXPECT_EQ(bob.y(), std::sin(8.4 * d) * 0.0012 * size.height()) << d;
        EXPECT_EQ(model.cameraX(), PatrolModel::pathX(d)) << d;
        const QPointF ground = model.project(size, 0.4, 7);
        EXPECT_EQ(ground.x(), 0.5 * size.width() + model.focal(size) * (0.4 - PatrolModel::pathX(d)) / 7 + bob.x());
    };
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        if (step == 6) {
            startRun(fast); // back to the start of the path
            runUntil(fast, 0.5);
        }
        // Twelve steps of 0.7 s make 8.4 s, which keeps the slow run short of its arrival at 9 s.
        runUntil(slow, slow.elapsed() + 0.7);
        runUntil(fast, fast.elapsed() + 0.3);
        ASSERT_NE(slow.distance(), fast.distance());
        for (const QSizeF size : {sceneSize, QSizeF(1920, 1080)}) {
            expectCamera(slow, size);
            expectCamera(fast, size);
            // Asking the slow model again right after the fast one would expose any remembered
            // value that is shared between models or not tied to the distance and size.
            expectCamera(slow, size);
        }
    }
}

TEST(PatrolModel, awaitingTheSignalShowsTheStillPathWithCoversOnly)
{
    PatrolModelProbe model = makeModel(30);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    // Three seconds would be enough for a spawn in a live run; while waiting for the signal they
    // must move neither the walk nor the encounters.
    model.advance(sceneSize, 3);
    EXPECT_EQ(model.distance(), 0);
    EXPECT_EQ(model.cameraOffset(sceneSize), QPointF());
    const std::vector<PatrolPose> list = model.poses(sceneSize);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(walkersShown(model), 0);
    EXPECT_TRUE(std::ranges::is_sorted(list, std::ranges::greater(), &PatrolPose::depth));
    EXPECT_TRUE(std::ranges::all_of(list, [](const PatrolPose &pose) { return pose.depth > 0.65; }));
    // With no opponent in slot 0, the centre falls back to the middle of the 1280 × 720 scene.
    EXPECT_EQ(model.center(0, sceneSize), QPointF(640, 360));
}

} // namespace
} // namespace velkor
