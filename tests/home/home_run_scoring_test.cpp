// Shots of a live run: their scores, rows and sounds, the reaction modes and miss reactions, the time-outs of
// shown no-shoot targets, hits to hide, the shot limit and the end of a series, and randomised placement.

#include "home/home_run_control.h"
#include "home_run_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

// Plays shots into a live run and reads back its rows, score, status and visible targets, along
// with the stored records and the sounds played. Many of the tests walk a table: each row fills
// the builder and the modes, starts live, shoots and checks. The builder is filled before
// startLive, and most of the loops call resetTraining at the end of a row so that its run does not
// reach into the next. Tests move time with advance, which makes the seconds in rows and statuses
// exact.
class HomeRunScoring : public HomeRunFixture {};

TEST_F(HomeRunScoring, shotBecomesARowWithItsScoreSoundAndLiveRecord)
{
    startLive();
    advance(750ms);
    shoot(1, {0.6, 0.5});

    ASSERT_EQ(run().shotRows.size(), 1);
    const ShotRow &row = run().shotRows.first();
    EXPECT_EQ(row.number, 1);
    EXPECT_DOUBLE_EQ(row.time, 0.75);
    // The first shot has no shot before it, so its split is measured from the start and equals its
    // time, 0.75.
    EXPECT_DOUBLE_EQ(row.split, 0.75);
    EXPECT_TRUE(row.isHit);
    EXPECT_NE(row.zone, "MISS");
    EXPECT_GT(row.points, 0);
    EXPECT_EQ(row.stageTargetIndex, 1);
    EXPECT_EQ(row.point, QPointF(0.6, 0.5));
    EXPECT_EQ(run().score, row.points);
    EXPECT_EQ(run().status, "pierwszy strzał 0.75s");
    EXPECT_EQ(shotPlayer.methods(), QStringList{"playTrainingSound"});
    EXPECT_EQ(savedStatuses(), QStringList{"active"});
    EXPECT_TRUE(run().live) << "standard mode without a limit runs on";
}

TEST_F(HomeRunScoring, shotsOutsideTheLivePhaseAreDropped)
{
    shoot(0); // idle
    await(state->runControl().startTraining());
    // No signal is given here, unlike in a live start, so the run is still in its start sequence
    // when the second shot comes.
    settle();
    shoot(0); // start sequence
    EXPECT_TRUE(run().shotRows.isEmpty());
    EXPECT_TRUE(runRecords->saved.empty());
    EXPECT_TRUE(shotPlayer.calls().isEmpty());
}

TEST_F(HomeRunScoring, missesScoreByTheStagesTargetKinds)
{
    const int idpa = typeOfKind(TargetKind::idpa);
    struct Row {
        const char *name;
        QList<int> types;
        int points;
    };
    // The 5 points are lost only if all the stage's targets are IDPA; a single IPSC target among
    // them brings a miss back to 0.
    const Row rows[] = {
        {"IDPA targets only", {idpa, idpa}, -5},
        {"IDPA and IPSC", {idpa, ipscType()}, 0},
        {"IPSC only", {ipscType()}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<StageTargetInstance> targets;
        for (int type : row.types)
            targets.append(target(type, {0.2 + 0.2 * targets.size(), 0.5}));
        builder().stageTargets = targets;
        startLive();
        shoot(std::nullopt);
        EXPECT_EQ(run().shotRows.first().points, row.points);
        EXPECT_EQ(run().shotRows.first().zone, "MISS");
        EXPECT_FALSE(run().shotRows.first().isHit);
    }
}

TEST_F(HomeRunScoring, movingObjectScoresFiveAndLeavesTheTargetsAlone)
{
    // Both settings would betray a wrong path: hideOnHit would take out a target if the shot
    // counted as a hit on one, and penalty would lower the score and raise missCount if it counted
    // as a miss.
    setModes(QStringLiteral("hideOnHit"), QStringLiteral("penalty"));
    startLive();
    shootMovingObject();
    EXPECT_EQ(run().shotRows.first().zone, "RUCHOMY");
    EXPECT_EQ(run().score, 5);
    EXPECT_EQ(run().missCount, 0);
    EXPECT_EQ(run().visibleTargetIndexes, (QList<int>{0, 1}));
}

TEST_F(HomeRunScoring, targetWhoseExposureClosedScoresAMissUnlessItIsCover)
{
    const int obstacle = typeOfKind(TargetKind::obstacle);
    builder().timedTargets = true;
    // Both exposures run from 0.0 to 1.0 s, so at 1.5 s both are closed and only the kind of
    // target can make the two shots differ.
    builder().stageTargets = {target(ipscType(), {0.3, 0.5}, 0.0, 1.0), target(obstacle, {0.6, 0.5}, 0.0, 1.0)};
    startLive();
    advance(1500ms);
    shoot(0);
    EXPECT_EQ(run().shotRows.first().zone, "MISS");
    EXPECT_EQ(run().shotRows.first().points, 0);
    // Rows are kept newest first, so first() now reads this shot and no longer the miss before it.
    shoot(1);
    EXPECT_EQ(run().shotRows.first().zone, "PRZESZKODA") << "cover catches the shot whatever is shown";
}

// Each row: the stage's targets, its reaction mode, the shots (a target index or a miss), and what the run
// shows afterwards.
struct ReactionRow {
    const char *name;
    QString mode;
    QList<TargetKind> kinds;
    QList<std::optional<int>> shots;
    QList<int> visible;
    QString status;
    bool running;
};

TEST_F(HomeRunScoring, reactionModes)
{
    const TargetKind ipsc = TargetKind::ipsc;
    const TargetKind noShoot = TargetKind::noShoot;
    // No-shoot targets do not hold up the end: with IPSC, no-shoot, IPSC under hideOnHit, hits on
    // 0 and 2 finish the run while target 1 is still visible. A sequence does step onto a
    // no-shoot, which is why stopOnNoShoot shows target 1 after a hit on 0. With three IPSC
    // targets the hits on 0, 1 and 2 bring target 0 up again instead of ending the run.
    const ReactionRow rows[] = {
        {"standard hits clear nothing", "standard", {ipsc, ipsc}, {0, 0, 1}, {0, 1}, "pierwszy strzał 0.08s", true},
        {"hideOnHit removes a hit target", "hideOnHit", {ipsc, ipsc, noShoot}, {0}, {1, 2},
         "trafiony - następny", true},
        {"hideOnHit ends once every scoring target is hit", "hideOnHit", {ipsc, noShoot, ipsc}, {0, 2}, {1},
         "wszystkie cele trafione", false},
        {"sequence shows the next target", "sequence", {ipsc, ipsc, ipsc}, {0}, {1}, "trafiony - następny", true},
        {"sequence starts its cycle over", "sequence", {ipsc, ipsc, ipsc}, {0, 1, 2}, {0}, "trafiony - następny",
         true},
        {"stopOnNoShoot runs as a sequence", "stopOnNoShoot", {ipsc, noShoot, ipsc}, {0}, {1},
         "trafiony - następny", true},
        {"sequence ends when its only scoring target is hit", "sequence", {ipsc, noShoot}, {0}, {1},
         "wszystkie cele trafione", false},
        {"stopOnNoShoot ends on a no-shoot hit", "stopOnNoShoot", {noShoot, ipsc}, {0}, {0}, "no-shoot", false},
    };
    for (const ReactionRow &row : rows) {
        SCOPED_TRACE(row.name);
        setModes(row.mode, QStringLiteral("none"));
        QList<StageTargetInstance> targets;
        for (TargetKind kind : row.kinds)
            targets.append(target(typeOfKind(kind), {0.2 + 0.25 * targets.size(), 0.5}));
        builder().stageTargets = targets;
        startLive();
        // Gives the first shot a time of its own, which the standard row expects in its status as
        // 0.08s.
        advance(80ms);
        for (const std::optional<int> &shot : row.shots)
            shoot(shot);
        EXPECT_EQ(run().visibleTargetIndexes, row.visible);
        EXPECT_EQ(run().status, row.status);
        EXPECT_EQ(run().running, row.running);
        // Picks out the one row that goes through a whole cycle. Its three hits have taken out 0,
        // 1 and 2, and the list must be empty again for the next round.
        if (row.mode == "sequence" && row.shots.size() == 3)
            EXPECT_TRUE(run().clearedTargetIndexes.isEmpty()) << "a new cycle clears the taken-out targets";
        // Several rows leave their run going; it is ended here before the next row changes the
        // modes and the targets.
        state->runControl().resetTraining();
    }
}

TEST_F(HomeRunScoring, stopOnNoShootStoresTheShotBeforeItEndsTheRun)
{
    setModes(QStringLiteral("stopOnNoShoot"), QStringLiteral("none"));
    builder().stageTargets = {target(typeOfKind(TargetKind::noShoot), {0.3, 0.5})};
    startLive();
    shoot(0);
    EXPECT_EQ(run().status, "no-shoot");
    // The active record comes from the shot and the complete one from the end, so this order shows
    // that the shot was stored first. A run ended straight away would lose the hit that ended it.
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "complete"}));
    // The session gets a single summary although two records were stored for it.
    EXPECT_EQ(runRecords->summaries, QStringList{run().sessionId});
}

TEST_F(HomeRunScoring, missReactions)
{
    struct Row {
        const char *name;
        QString mode;
        QString reaction;
        int misses;
        int missCount;
        int score;
        QString status;
        QList<int> visible;
        bool running;
    };
    // The none row shows that a miss by itself scores 0 on this stage, so the -3 of the penalty
    // row comes from the reaction alone, one point for each of three misses. That none row also
    // keeps missCount at 0 after two misses: in standard mode they are counted only when a
    // reaction is set.
    const Row rows[] = {
        {"none in standard counts nothing", "standard", "none", 2, 0, 0, "pierwszy strzał 0.00s", {0, 1}, true},
        {"penalty takes a point a miss", "standard", "penalty", 3, 3, -3, "pudło 3: kara", {0, 1}, true},
        {"escape takes out the nearest target", "hideOnHit", "escape", 1, 1, 0, "cel uciekł", {0}, true},
        {"endOnMiss ends the run", "standard", "endOnMiss", 1, 1, 0, "pudło - koniec", {0, 1}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setModes(row.mode, row.reaction);
        startLive();
        for (int i = 0; i < row.misses; ++i)
            shoot(std::nullopt, {0.62, 0.5}); // nearer to target 1 at (0.6, 0.5)
        EXPECT_EQ(run().missCount, row.missCount);
        EXPECT_EQ(run().score, row.score);
        EXPECT_EQ(run().status, row.status);
        EXPECT_EQ(run().visibleTargetIndexes, row.visible);
        EXPECT_EQ(run().running, row.running);
        state->runControl().resetTraining();
    }
}

TEST_F(HomeRunScoring, shownNoShootIsSkippedAfterItsExposureHeldWithinOneToFourSeconds)
{
    struct Row {
        double exposure;
        std::chrono::milliseconds heldOff;
    };
    // The time a no-shoot stays up is its exposure clamped to 1 to 4 s: 2.0 is kept, 10.0 is cut
    // to 4000 ms and 0.5 is raised to 1000 ms.
    for (const Row row : {Row{2.0, 2000ms}, Row{10.0, 4000ms}, Row{0.5, 1000ms}}) {
        SCOPED_TRACE(row.exposure);
        setModes(QStringLiteral("sequence"), QStringLiteral("none"));
        builder().stageTargets = {target(typeOfKind(TargetKind::noShoot), {0.3, 0.5}, 0.0, row.exposure),
                                  target(ipscType(), {0.6, 0.5})};
        startLive();
        ASSERT_EQ(run().visibleTargetIndexes, QList<int>{0});
        // The checks stand 100 ms before and 100 ms after the expected moment. For an exposure of
        // 0.5 s that is 900 ms and 1100 ms, so the target must outlast its own exposure.
        advance(row.heldOff - 100ms);
        EXPECT_EQ(run().status, "nie strzelaj");
        EXPECT_EQ(run().visibleTargetIndexes, QList<int>{0});
        advance(200ms);
        EXPECT_EQ(run().status, "cel pominięty");
        EXPECT_EQ(run().visibleTargetIndexes, QList<int>{1});
        state->runControl().resetTraining();
    }
}

TEST_F(HomeRunScoring, customTargetHidesAfterItsHitsToHide)
{
    CustomTargetRules rules;
    rules.outsidePoints = 4;
    // The hiding comes from the target type's own rule and not from the reaction mode, so the IPSC
    // target beside it is not hidden by a hit.
    rules.onHit = CustomHitAction::hide;
    rules.hitsToHide = 3;
    const int custom = customType(rules);
    builder().stageTargets = {target(custom, {0.3, 0.5}), target(ipscType(), {0.6, 0.5})};
    startLive();
    shoot(0);
    shoot(0);
    EXPECT_EQ(run().visibleTargetIndexes, (QList<int>{0, 1}));
    // Each hit scores the 4 outsidePoints, so two make 8, and hits short of hitsToHide still
    // count.
    EXPECT_EQ(run().score, 8);
    shoot(0);
    EXPECT_EQ(run().visibleTargetIndexes, QList<int>{1}) << "the third hit hides it";
    EXPECT_TRUE(run().running) << "the IPSC target is still standing";
    shoot(1);
    EXPECT_EQ(run().status, "pierwszy strzał 0.00s") << "standard mode clears nothing on a plain hit";
}

TEST_F(HomeRunScoring, shotLimitEndsTheRunOrEachSeries)
{
    struct Row {
        const char *name;
        bool autoRepeat;
        int limit;
    };
    for (const Row row : {Row{"auto-repeat", true, 10}, Row{"single series", false, 5}}) {
        SCOPED_TRACE(row.name);
        builder().autoRepeat = row.autoRepeat;
        builder().shotLimit = row.limit;
        // The break has to be over after the advance(2s) in the loop, so the two values belong
        // together.
        builder().repeatBreakSeconds = 2;
        startLive();
        // Fires all shots but the last, which follows the loop because it alone ends the run. With
        // auto-repeat each shot is a series of its own, followed by a break and a new signal;
        // without it the run simply stays live between shots.
        for (int shot = 1; shot < row.limit; ++shot) {
            shoot(0);
            if (row.autoRepeat) {
                EXPECT_EQ(run().status, QStringLiteral("przerwa %1/10").arg(shot));
                advance(2s);
                giveSignal();
            } else {
                EXPECT_TRUE(run().live);
            }
        }
        shoot(0);
        EXPECT_FALSE(run().running);
        EXPECT_EQ(run().status, "seria zakończona");
        EXPECT_EQ(run().sessionStatus, "complete");
        // The last record counts the shots of the whole session, so with auto-repeat it holds 10
        // and not the one shot of the last series.
        EXPECT_EQ(runRecords->saved.back().shots, row.limit);
        state->runControl().resetTraining();
        runRecords->saved.clear();
    }
}

TEST_F(HomeRunScoring, randomisedTargetsStayInsideTheStageBandAndKeepEverythingElse)
{
    // Lies outside the band on both axes and carries a gong, a width and times of its own, so that
    // both the clamping and the loss of another field can be noticed.
    StageTargetInstance outside = target(3, {-0.4, 1.3}, 2.0, 5.0);
    outside.gongIndex = 2;
    outside.widthScale = 1.5;
    const QList<StageTargetInstance> targets{outside, target(1, {0.5, 0.5}), target(2, {0.95, 0.1})};
    // The offsets are random, so a single round could stay within the limits by chance; many
    // rounds make a breach likely to show.
    for (int round = 0; round < 200; ++round) {
        const QList<StageTargetInstance> moved = HomeRunControl::randomizedTargets(targets);
        ASSERT_EQ(moved.size(), targets.size());
        for (qsizetype i = 0; i < moved.size(); ++i) {
            const QPointF p = moved[i].position;
            ASSERT_GE(p.x(), 0.1);
            ASSERT_LE(p.x(), 0.9);
            ASSERT_GE(p.y(), 0.2);
            ASSERT_LE(p.y(), 0.82);
            // The offset applies to the clamped position: an x of -0.4 counts as 0.1 and may end
            // at 0.19 at most, and 0.95 counts as 0.9 and may go down to 0.81. The 1e-12 allows
            // for floating-point rounding.
            ASSERT_LE(std::abs(p.x() - std::clamp(targets[i].position.x(), 0.1, 0.9)), 0.09 + 1e-12);
            // With the old position put back, the whole target must equal the original, which
            // covers the other compared fields without naming them.
            StageTargetInstance unmoved = moved[i];
            unmoved.position = targets[i].position;
            ASSERT_EQ(unmoved, targets[i]);
        }
    }
}

TEST_F(HomeRunScoring, randomisingStageMovesItsTargetsAtEveryStart)
{
    builder().randomizeTargets = true;
    builder().stageTargets = {target(ipscType(), {0.05, 0.95})};
    startLive();
    // Read from the builder after the start, so the moved targets must have been written back into
    // the stage. The given point (0.05, 0.95) breaks both limits, so the checks hold whatever
    // offset is drawn, but fail if the target was not moved.
    const QPointF p = builder().stageTargets.first().position;
    EXPECT_GE(p.x(), 0.1);
    EXPECT_LE(p.y(), 0.82);
}

} // namespace
} // namespace velkor::test
