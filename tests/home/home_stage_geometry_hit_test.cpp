// The projection stage's hit test on small synthetic stages: which target, or the moving object, a shot lands on,
// against the targets where and as large as they are drawn at that moment.
#include "home/shot_input.h"

#include "home_model/home_stage_geometry_fixtures.h"

#include "targets/moving_object_definition.h"
#include "targets/scene_target_motion.h"

#include <gtest/gtest.h>

// A namespace of the file's own: the fixtures' names reach no other file batched with it.
namespace velkor::stage_hit_test {
namespace {

using namespace stage_fixtures;

ShotInput shoot(const ProjectionStageInputs &inputs, QPointF pixel)
{
    return shotAt(inputs, normalised(pixel), stageSize, masks());
}

TEST(StageHitTest, theTopmostTargetWinsWhereTwoOverlap)
{
    // Target 1 is drawn over target 0; target 0 reaches out to the left of it.
    const ProjectionStageInputs stage =
        stageWith({placed(boxType, {0.45, 0.5}), placed(boxType, {0.5, 0.5})});
    const QRectF top = drawnBox(stage, 1);

    const ShotInput centre = shoot(stage, top.center());
    EXPECT_EQ(centre.stageTargetIndex, 1);
    EXPECT_EQ(centre.attachment, ShotAttachment::screen);
    EXPECT_NEAR(centre.localPoint.x(), 0.5, 1e-9);
    EXPECT_NEAR(centre.localPoint.y(), 0.5, 1e-9);
    EXPECT_NEAR(centre.point.x(), 0.5, 1e-9);

    EXPECT_EQ(shoot(stage, {top.left() - 2, top.center().y()}).stageTargetIndex, 0);
}

TEST(StageHitTest, aPointOffTheTopTargetsBodyFallsThroughToTheTargetBelow)
{
    // The picture on top is transparent on its left half; the box below covers the same place.
    const ProjectionStageInputs stage =
        stageWith({placed(boxType, {0.5, 0.5}), placed(halfPictureType, {0.5, 0.5})});
    const QRectF picture = drawnBox(stage, 1);
    const double y = picture.center().y();

    const ShotInput onTransparent = shoot(stage, {picture.left() + 0.25 * picture.width(), y});
    EXPECT_EQ(onTransparent.stageTargetIndex, 0);
    const QRectF below = drawnBox(stage, 0);
    EXPECT_NEAR(onTransparent.localPoint.x(), (picture.left() + 0.25 * picture.width() - below.left()) / below.width(),
                1e-9) << "the local point is the lower target's";

    const ShotInput onOpaque = shoot(stage, {picture.left() + 0.75 * picture.width(), y});
    EXPECT_EQ(onOpaque.stageTargetIndex, 1);
    EXPECT_NEAR(onOpaque.localPoint.x(), 0.75, 1e-9);

    // Off a paper outline: the IPSC box's top corners are not part of the target.
    const ProjectionStageInputs paper = stageWith({placed(ipscType, {0.5, 0.5})});
    const QRectF ipsc = drawnBox(paper, 0);
    EXPECT_FALSE(shoot(paper, ipsc.topLeft() + QPointF(1, 1)).stageTargetIndex);
    EXPECT_EQ(shoot(paper, ipsc.center()).stageTargetIndex, 0);
}

TEST(StageHitTest, boxesHoldTheirLeftAndTopEdgesButNotTheirRightAndBottomOnes)
{
    const ProjectionStageInputs stage = stageWith({placed(boxType, {0.5, 0.5})});
    const QRectF box = drawnBox(stage, 0);
    const QPointF c = box.center();
    struct Case {
        const char *name;
        QPointF pixel;
        bool hit;
    };
    const Case cases[] = {
        {"left edge", {box.left(), c.y()}, true},
        {"top edge", {c.x(), box.top()}, true},
        {"top-left corner", box.topLeft(), true},
        {"right edge", {box.right(), c.y()}, false},
        {"bottom edge", {c.x(), box.bottom()}, false},
        {"just inside the right edge", {box.right() - 0.01, c.y()}, true},
    };
    for (const Case &k : cases) {
        // Pixel points straight to the hit test, so that no rounding through the normalised point blurs the edge.
        const ShotInput shot =
            shotInput(stage, k.pixel, stageSize, {-1000, -1000}, MovingObjectDefinition::catalogue().at(0), masks());
        EXPECT_EQ(shot.stageTargetIndex.has_value(), k.hit) << k.name;
    }
}

TEST(StageHitTest, theMovingObjectIsTestedFirstAndOnlyWhenSwitchedOn)
{
    ProjectionStageInputs stage = stageWith({placed(boxType, {0.68, 0.48})});
    stage.scenario.movingTargets = true;
    const MovingObjectDefinition &person = MovingObjectDefinition::catalogue().at(0);
    // Before its delay the object stands with its corner at its path's centre less (76, 104).
    const QPointF corner(0.68 * 1920 - 76, 0.48 * 1080 - 104);
    const QPointF pixel = corner + QPointF(0.25 * person.width, 0.5 * person.height);

    const ShotInput onObject = shoot(stage, pixel);
    EXPECT_EQ(onObject.attachment, ShotAttachment::movingObject);
    EXPECT_FALSE(onObject.stageTargetIndex);
    EXPECT_NEAR(onObject.localPoint.x(), 0.25, 1e-9);
    EXPECT_NEAR(onObject.localPoint.y(), 0.5, 1e-9);

    // Its box holds its left and top edges only.
    const auto atPixel = [&](QPointF p) { return shotInput(stage, p, stageSize, corner, person, masks()); };
    EXPECT_EQ(atPixel(corner).attachment, ShotAttachment::movingObject);
    EXPECT_EQ(atPixel(corner + QPointF(person.width, 10)).attachment, ShotAttachment::screen);
    EXPECT_EQ(atPixel(corner + QPointF(10, person.height)).attachment, ShotAttachment::screen);

    // The stage's object sets the box: 200 px right of the corner is past the person (150 wide) but on the
    // vehicle (330 wide), which an index past the catalogue also picks.
    const QPointF farRight = corner + QPointF(200, 50);
    EXPECT_EQ(shoot(stage, farRight).attachment, ShotAttachment::screen);
    for (int vehicle : {2, 9}) {
        ProjectionStageInputs withVehicle = stage;
        withVehicle.movingObjectIndex = vehicle;
        const ShotInput shot = shoot(withVehicle, farRight);
        EXPECT_EQ(shot.attachment, ShotAttachment::movingObject) << vehicle;
        EXPECT_NEAR(shot.localPoint.x(), 200.0 / 330.0, 1e-9) << vehicle;
    }

    ProjectionStageInputs switchedOff = stage;
    switchedOff.scenario.movingTargets = false;
    ProjectionStageInputs featureOff = stage;
    for (StageFeatureDefinition &feature : featureOff.scenario.stageFeatures)
        if (feature.name == QStringLiteral("Cele ruchome"))
            feature.enabled = false;
    for (const ProjectionStageInputs *off : {&switchedOff, &featureOff}) {
        const ShotInput shot = shoot(*off, pixel);
        EXPECT_EQ(shot.attachment, ShotAttachment::screen);
        EXPECT_EQ(shot.stageTargetIndex, 0) << "the target under the object takes the shot";
    }
}

TEST(StageHitTest, onlyShownTargetsCatchShotsExceptObstaclesWhichAlwaysDo)
{
    ProjectionStageInputs stage =
        stageWith({placed(boxType, {0.25, 0.5}), placed(obstacleType, {0.75, 0.5}), placed(boxType, {0.5, 0.5})});
    stage.visibleTargetIndexes = {2, 7}; // an index past the list is skipped

    EXPECT_FALSE(shoot(stage, drawnBox(stage, 0).center()).stageTargetIndex);
    EXPECT_EQ(shoot(stage, drawnBox(stage, 1).center()).stageTargetIndex, 1);
    EXPECT_EQ(shoot(stage, drawnBox(stage, 2).center()).stageTargetIndex, 2);
    EXPECT_TRUE(isPersistentCoverTarget(stage, 1));
    EXPECT_FALSE(isPersistentCoverTarget(stage, 0));
    EXPECT_FALSE(isPersistentCoverTarget(stage, 3));
    EXPECT_FALSE(isPersistentCoverTarget(stage, -1));
}

TEST(StageHitTest, aMovingTargetIsHitWhereItIsDrawnAtThatTime)
{
    StageTargetInstance walker = placed(boxType, {0.2, 0.5});
    walker.motion = SceneTargetMotion{.waypoints = {{0.8, 0.5}}, .seconds = 4.0};
    ProjectionStageInputs stage = stageWith({walker});
    stage.running = true;
    stage.elapsedSeconds = 2.0; // halfway along its path

    const QRectF box = drawnBox(stage, 0);
    EXPECT_NEAR(box.center().x(), 0.5 * 1920, 1e-6);
    EXPECT_EQ(shoot(stage, box.center()).stageTargetIndex, 0);
    EXPECT_FALSE(shoot(stage, {0.2 * 1920, 0.5 * 1080}).stageTargetIndex) << "nothing is left where it was placed";

    // A swaying target of a situational stage is hit on its swayed box, not on its stored one.
    ProjectionStageInputs sway = stageWith({placed(boxType, {0.5, 0.5})});
    sway.scenario.category = QStringLiteral("SYTUACYJNE");
    sway.running = true;
    sway.elapsedSeconds = 1.0;
    const QRectF swayed = drawnBox(sway, 0);
    ProjectionStageInputs still = sway;
    still.running = false;
    const QRectF stored = drawnBox(still, 0);
    ASSERT_GT(swayed.left() - stored.left(), 1.0);
    EXPECT_EQ(shoot(sway, {swayed.left() + 0.1, swayed.center().y()}).stageTargetIndex, 0);
    EXPECT_FALSE(shoot(sway, {stored.left() + 0.1, stored.center().y()}).stageTargetIndex);
}

TEST(StageHitTest, aNatureTargetHitLessThanAMomentAgoCannotBeHitAgain)
{
    ProjectionStageInputs stage = stageWith({placed(boxType, {0.5, 0.5})});
    stage.scenario.name = QStringLiteral("Natura");
    stage.running = true;
    stage.elapsedSeconds = 1.0; // target 0 shows during its first 2.6 s
    ASSERT_TRUE(isNatureTargetVisible(stage, 0));

    stage.shotRows = {hitOn(0, 0.5)};
    const QPointF centre = drawnBox(stage, 0).center();
    EXPECT_TRUE(isStageTargetCleared(stage, 0));
    EXPECT_FALSE(isNatureTargetVisible(stage, 0));
    EXPECT_FALSE(shoot(stage, centre).stageTargetIndex);

    // The newest hit counts, not an older one; a missed shot and another target's hit do not count at all.
    ShotRow missed = hitOn(0, 0.95);
    missed.isHit = false;
    stage.shotRows = {missed, hitOn(1, 0.9), hitOn(0, 0.4), hitOn(0, 0.0)};
    EXPECT_TRUE(isStageTargetCleared(stage, 0));
    stage.elapsedSeconds = 1.26;
    EXPECT_FALSE(isStageTargetCleared(stage, 0));
    EXPECT_EQ(shoot(stage, drawnBox(stage, 0).center()).stageTargetIndex, 0);

    // Outside a NATURA stage a hit hides nothing.
    stage.scenario.name = QStringLiteral("Las");
    stage.elapsedSeconds = 0.5;
    EXPECT_FALSE(isStageTargetCleared(stage, 0));
}

TEST(StageHitTest, beforeTheRunTargetsStandWherePlacedAndTheNatureSpansDoNotApply)
{
    StageTargetInstance walker = placed(boxType, {0.2, 0.5});
    walker.motion = SceneTargetMotion{.waypoints = {{0.8, 0.5}}, .seconds = 4.0};
    ProjectionStageInputs stage = stageWith({walker, placed(boxType, {0.7, 0.3})});
    stage.scenario.name = QStringLiteral("NATURA");
    stage.elapsedSeconds = 3.9; // where target 1 would be hidden in a running NATURA stage
    stage.shotRows = {hitOn(1, 3.8)};

    EXPECT_EQ(shoot(stage, {0.2 * 1920, 0.5 * 1080}).stageTargetIndex, 0);
    EXPECT_EQ(shoot(stage, {0.7 * 1920, 0.3 * 1080}).stageTargetIndex, 1);

    stage.running = true;
    EXPECT_FALSE(isNatureTargetVisible(stage, 1));
}

TEST(StageHitTest, aMissGivesNoTargetAndTheStagePointAsItsLocalPoint)
{
    const ProjectionStageInputs stage = stageWith({placed(boxType, {0.2, 0.2})});
    const ShotInput miss = shoot(stage, {0.9 * 1920, 0.9 * 1080});
    EXPECT_EQ(miss.attachment, ShotAttachment::screen);
    EXPECT_FALSE(miss.stageTargetIndex);
    EXPECT_NEAR(miss.point.x(), 0.9, 1e-12);
    EXPECT_NEAR(miss.point.y(), 0.9, 1e-12);
    EXPECT_EQ(miss.localPoint, miss.point);

    // A stage not laid out yet shows nothing and hits nothing, and its shot stays a finite point.
    const ShotInput unsized = shotAt(stage, {0.2, 0.2}, QSizeF(0, 0), masks());
    EXPECT_FALSE(unsized.stageTargetIndex);
    EXPECT_EQ(unsized.point, QPointF(0.2, 0.2));
    EXPECT_EQ(unsized.localPoint, unsized.point);
}

} // namespace
} // namespace velkor::stage_hit_test
