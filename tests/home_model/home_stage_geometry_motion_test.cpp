// Where the projection stage puts things at a moment of the run: the NATURA walk and its show spans, the
// situational sway, and the moving object's path. Expected values are worked out by hand from the rules.
#include "home_model/home_stage_geometry.h"

#include "home_stage_geometry_fixtures.h"

#include "targets/scene_target_motion.h"

#include <gtest/gtest.h>

// A namespace of the file's own: the fixtures' names reach no other file batched with it.
namespace velkor::stage_motion_test {
namespace {

using namespace stage_fixtures;

// Sets a stage's clock, speed and targets by hand, asks the geometry functions where things stand
// at that moment, and compares the answer with precomputed numbers. Time is a plain input, so no
// case waits for a real clock. Targets go through animatedStageTarget, which takes the stage, the
// stored target and its index, because pace, phase and depth differ by index. The moving object is
// checked twice: through movingTargetPosition with bare parameters, then through
// stageMovingObjectTopLeft, which takes them from the stage.
ProjectionStageInputs natureStage(int targetCount)
{
    QList<StageTargetInstance> targets;
    for (int i = 0; i < targetCount; ++i)
        targets.append(placed(boxType, {0.5, 0.5}));
    ProjectionStageInputs stage = stageWith(targets);
    stage.scenario.name = QStringLiteral("natura");
    stage.running = true;
    return stage;
}

TEST(StageGeometryNature, targetsWalkAcrossInShowSpansThatVaryByCycleAndTarget)
{
    struct Case {
        const char *name;
        int index;
        double t;
        int hits;       // earlier hits on the target, long enough ago not to hide it
        int speedIndex; // 0 slow, 1 medium, 2 fast
        double x, y;
        int distanceIndex;
        bool visible;
    };
    // Depth and height move together in these rows: each distance step above 10 lifts the target
    // by 0.018, so index 13 gives 0.83 - 3 * 0.018 = 0.776 and index 17 gives 0.704. The x values
    // stop at 0.02 and 0.98.
    const Case cases[] = {
        {"first cycle, walking right", 0, 1.0, 0, 1, 0.301231, 0.83, 10, true},
        {"offset and longer cycle of the next target, walking left", 1, 0.0, 0, 1, 0.650895, 0.776, 13, true},
        {"a hit changes its pace and depth", 0, 1.0, 1, 1, 0.405615, 0.74, 15, true},
        {"fast speed walks off the edge", 0, 2.0, 0, 2, 0.98, 0.83, 10, true},
        {"past the show span", 0, 3.0, 0, 1, 0.98, 0.83, 10, false},
        {"a cycle it sits out", 3, 2.0, 0, 1, 0.142017, 0.83, 10, false},
        {"next cycle walks the other way, farther", 0, 7.8, 0, 1, 0.145077, 0.704, 17, true},
        {"slow, late in a cycle", 2, 10.0, 0, 0, 0.02, 0.758, 14, false},
    };
    for (const Case &k : cases) {
        // Four targets, because the rows ask for indexes up to 3. The stage is built anew for each
        // row, so hits added for one do not count in the next.
        ProjectionStageInputs stage = natureStage(4);
        stage.elapsedSeconds = k.t;
        stage.motionSpeedIndex = k.speedIndex;
        for (int h = 0; h < k.hits; ++h)
            stage.shotRows.append(hitOn(k.index, k.t - 5.0));
        const StageTargetInstance at = animatedStageTarget(stage, stage.stageTargets.at(k.index), k.index);
        EXPECT_NEAR(at.position.x(), k.x, 1e-6) << k.name;
        EXPECT_NEAR(at.position.y(), k.y, 1e-9) << k.name;
        EXPECT_EQ(at.distanceIndex, k.distanceIndex) << k.name;
        // Visibility is checked apart from position: at x = 0.98 the fast row is still shown while
        // the row past its span is not, so being at the edge does not decide it.
        EXPECT_EQ(isNatureTargetVisible(stage, k.index), k.visible) << k.name;
        EXPECT_EQ(natureTargetHitCount(stage, k.index), k.hits) << k.name;
    }
}

TEST(StageGeometryNature, ownPathsAndTheTimeBeforeTheRunOverrideTheWalk)
{
    ProjectionStageInputs stage = natureStage(2);
    // One second into a two-second path is half way from (0.5, 0.5) to (0.9, 0.1), hence (0.7,
    // 0.3) below.
    stage.stageTargets[1].motion = SceneTargetMotion{.waypoints = {{0.9, 0.1}}, .seconds = 2.0};
    stage.elapsedSeconds = 1.0;
    const StageTargetInstance onPath = animatedStageTarget(stage, stage.stageTargets.at(1), 1);
    EXPECT_NEAR(onPath.position.x(), 0.7, 1e-9);
    EXPECT_NEAR(onPath.position.y(), 0.3, 1e-9);
    EXPECT_EQ(onPath.distanceIndex, 10);

    // The clock still reads 1.0 and target 1 still has its path, so only the running flag can hold
    // both targets back. The whole instance is compared, not just its position.
    stage.running = false;
    for (int i : {0, 1})
        EXPECT_EQ(animatedStageTarget(stage, stage.stageTargets.at(i), i), stage.stageTargets.at(i)) << i;
}

TEST(StageGeometrySituational, targetsSwayWhileRunningExceptObstacles)
{
    struct Case {
        const char *name;
        int index;
        double t;
        QPointF stored;
        const char *reactionMode;
        QPointF expected;
    };
    // Between the first two rows only x changes, from 0.519821 to 0.537983: the reaction mode
    // widens the sideways sway and leaves the vertical one alone. In the last row the sway would
    // end near (1.01, 0.103), and the limits bring it to (0.96, 0.28).
    const Case cases[] = {
        {"standard mode", 0, 1.0, {0.5, 0.5}, "standard", {0.519821, 0.502704}},
        {"other modes sway wider", 0, 1.0, {0.5, 0.5}, "sequence", {0.537983, 0.502704}},
        {"each target has its own phase", 2, 0.0, {0.5, 0.5}, "standard", {0.505031, 0.505733}},
        {"kept inside the picture", 0, 1.0, {0.99, 0.1}, "standard", {0.96, 0.28}},
    };
    for (const Case &k : cases) {
        // Three targets share one stored position, so a difference between rows 0 and 2 can come
        // only from the index and the time.
        ProjectionStageInputs stage = stageWith({placed(boxType, k.stored), placed(boxType, k.stored),
                                                 placed(boxType, k.stored)});
        stage.scenario.category = QStringLiteral("SYTUACYJNE");
        stage.scenario.reactionMode = QString::fromLatin1(k.reactionMode);
        stage.running = true;
        stage.elapsedSeconds = k.t;
        const StageTargetInstance at = animatedStageTarget(stage, stage.stageTargets.at(k.index), k.index);
        EXPECT_NEAR(at.position.x(), k.expected.x(), 1e-6) << k.name;
        EXPECT_NEAR(at.position.y(), k.expected.y(), 1e-6) << k.name;
    }

    ProjectionStageInputs stage = stageWith({placed(obstacleType, {0.5, 0.5}), placed(boxType, {0.5, 0.5})});
    stage.scenario.category = QStringLiteral("SYTUACYJNE");
    stage.running = true;
    stage.elapsedSeconds = 1.0;
    EXPECT_EQ(animatedStageTarget(stage, stage.stageTargets.at(0), 0).position, QPointF(0.5, 0.5)) << "obstacle";
    // Target 1 is an ordinary box on a running stage, so here the category alone keeps it still.
    stage.scenario.category = QStringLiteral("IPSC");
    EXPECT_EQ(animatedStageTarget(stage, stage.stageTargets.at(1), 1).position, QPointF(0.5, 0.5)) << "category";
}

TEST(StageGeometryMovingObject, runsItsPassesAfterTheDelayThenStandsAtItsStart)
{
    // A 1000 × 500 stage, a pass every 4 s (speed 0.25) after 2 s, one pass. The path's centre is (680, 240) and
    // the corner lies (76, 104) up and left of it.
    const QSizeF size(1000, 500);
    const QPointF start(604, 136);
    struct Case {
        const char *name;
        int path;
        double t;
        int repeats;
        QPointF corner;
    };
    // At 2.5 s the object has moved for 0.5 s, an eighth of a 4 s pass, and sin(45°) is M_SQRT1_2.
    // The figure eight swings vertically twice per pass, so its y is already at the full 60: 136 +
    // 60 = 196. One pass ends at 6 s, long before the 100 s row.
    const Case cases[] = {
        {"before the delay", 2, 1.0, 1, start},
        {"left-right, an eighth in", 0, 2.5, 1, {604 + 120 * M_SQRT1_2, 136}},
        {"up-down, an eighth in", 1, 2.5, 1, {604, 136 + 60 * M_SQRT1_2}},
        {"figure eight, an eighth in", 2, 2.5, 1, {604 + 120 * M_SQRT1_2, 196}},
        {"after its passes", 0, 100.0, 1, start},
        {"unknown path index is the last path", 9, 2.5, 1, {604 + 120 * M_SQRT1_2, 196}},
        {"negative path index is the first path", -1, 2.5, 1, {604 + 120 * M_SQRT1_2, 136}},
        {"no passes", 0, 2.5, 0, start},
        {"a negative pass count is no pass", 0, 2.5, -3, start},
    };
    for (const Case &k : cases) {
        const QPointF corner = movingTargetPosition(size, k.path, 0.25, 2, k.repeats, k.t);
        EXPECT_NEAR(corner.x(), k.corner.x(), 1e-9) << k.name;
        EXPECT_NEAR(corner.y(), k.corner.y(), 1e-9) << k.name;
    }

    // The stage's own settings, its speed index clamped to the fast speed (0.28).
    ProjectionStageInputs stage = stageWith({});
    stage.motionPathIndex = 1;
    stage.motionSpeedIndex = 7;
    stage.motionDelaySeconds = 0;
    // Four passes at 0.28 per second last about 14 s, so the object is still under way at 1 s.
    // Path 1 moves only vertically, which leaves x at 604.
    stage.motionRepeatCount = 4;
    stage.elapsedSeconds = 1.0;
    const QPointF corner = stageMovingObjectTopLeft(stage, size);
    EXPECT_NEAR(corner.x(), 604, 1e-9);
    EXPECT_NEAR(corner.y(), 136 + 60 * std::sin(2 * M_PI * 0.28), 1e-9);
}

} // namespace
} // namespace velkor::stage_motion_test
