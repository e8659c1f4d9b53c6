#include "forest_patrol/patrol_model_pose.h"

#include "forest_patrol/patrol_test_pictures.h"

#include <gtest/gtest.h>


namespace velkor {
namespace {

using test::patrolCoverOpaqueRows;

PatrolPose poseOf(PatrolPoseClass poseClass, int sprite, int picture = 0)
{
    PatrolPose pose;
    pose.poseClass = poseClass;
    pose.sprite = sprite;
    pose.picture = picture;
    return pose;
}

TEST(PatrolPoseLook, oneRuleGivesEveryPoseItsSheetOrPictureAndTrim)
{
    struct Case {
        const char *name;
        PatrolPoseClass poseClass;
        int sprite;
        bool walker;
        int index;
        double trim;
        int picture = 0;
    };
    const Case cases[] = {
        {"pine", PatrolPoseClass::patrol, 0, false, 0, 0.945},
        {"birch", PatrolPoseClass::patrol, 1, false, 1, 0.945},
        {"shrub", PatrolPoseClass::patrol, 2, false, 2, 1},
        {"maleOpponent", PatrolPoseClass::patrol, 3, true, 0, 1},
        {"femaleOpponent", PatrolPoseClass::patrol, 4, true, 1, 1},
        {"patrolHighCodeIsAWalker", PatrolPoseClass::patrol, 25, true, 22, 1},
        {"journeyTreeIsNotTrimmed", PatrolPoseClass::journey, 0, false, 0, 1},
        {"journeyWalker", PatrolPoseClass::journey, 3, true, 0, 1},
        {"journeyLastWalker", PatrolPoseClass::journey, 19, true, 16, 1},
        {"journeyCabinTakesPictureThree", PatrolPoseClass::journey, 20, false, 3, 1},
        {"journeyForklift", PatrolPoseClass::journey, 21, false, 3, 1},
        {"obstacleTakesItsOwnPicture", PatrolPoseClass::journeyObstacle, 30, false, 4, 1, 4},
        {"obstacleIsNeverTrimmed", PatrolPoseClass::journeyObstacle, 30, false, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PatrolPoseLook look = patrolPoseLook(poseOf(c.poseClass, c.sprite, c.picture));
        EXPECT_EQ(look.walker, c.walker);
        EXPECT_EQ(look.index, c.index);
        EXPECT_EQ(look.trim, c.trim);
    }
}

class PatrolPoseAlphaTest : public ::testing::Test {
protected:
    // A cover pose of 100 × 200 px at (100, 100); the test picture is opaque in its left half.
    static PatrolPose cover(int sprite)
    {
        PatrolPose pose;
        pose.rect = QRectF(100, 100, 100, 200);
        pose.sprite = sprite;
        return pose;
    }
    static QPointF at(const PatrolPose &pose, double u, double v)
    {
        return {pose.rect.left() + u * pose.rect.width(), pose.rect.top() + v * pose.rect.height()};
    }

    test::TestPatrolPictures pictures;
};

TEST_F(PatrolPoseAlphaTest, treesShowTheirUpperPartAndFadeAtTheFootWhileShrubsShowAll)
{
    // The picture's lowest 5 % is transparent: a tree samples only its upper 94.5 % and so shows none of it.
    const double footRow = double(patrolCoverOpaqueRows + 2) / test::patrolCoverHeight;
    EXPECT_EQ(patrolPoseAlpha(pictures, cover(0), at(cover(0), 0.25, footRow)), 255);
    EXPECT_EQ(patrolPoseAlpha(pictures, cover(2), at(cover(2), 0.25, footRow)), 0);
    // Over the lowest 1.8 % of the rectangle the tree fades out linearly.
    EXPECT_NEAR(patrolPoseAlpha(pictures, cover(1), at(cover(1), 0.25, 0.991)), 255 * 0.5, 1e-6);
    EXPECT_EQ(patrolPoseAlpha(pictures, cover(1), at(cover(1), 0.25, 1.0)), 0);
    // Opacity scales what is drawn.
    PatrolPose faded = cover(2);
    faded.opacity = 0.4;
    EXPECT_NEAR(patrolPoseAlpha(pictures, faded, at(faded, 0.25, 0.5)), 102, 1e-9);
}

TEST_F(PatrolPoseAlphaTest, aFlippedCoverMirrorsAboutItsOwnCentreAndASwayLeansAboutItsBottom)
{
    PatrolPose pose = cover(2);
    EXPECT_EQ(patrolPoseAlpha(pictures, pose, at(pose, 0.25, 0.5)), 255);
    EXPECT_EQ(patrolPoseAlpha(pictures, pose, at(pose, 0.75, 0.5)), 0);
    pose.flip = true;
    EXPECT_EQ(patrolPoseAlpha(pictures, pose, at(pose, 0.25, 0.5)), 0);
    EXPECT_EQ(patrolPoseAlpha(pictures, pose, at(pose, 0.75, 0.5)), 255);

    // Leaning by 0.2: the picture's point at the top (200 px above the bottom) moves 40 px to the left.
    PatrolPose leaning = cover(2);
    leaning.sway = 0.2;
    EXPECT_EQ(patrolPoseAlpha(pictures, leaning, QPointF(125 - 40, 101)), 255);
    EXPECT_EQ(patrolPoseAlpha(pictures, leaning, QPointF(125 - 40 + 30, 101)), 0);
    EXPECT_EQ(patrolPoseAlpha(pictures, leaning, QPointF(125, 280)), 255); // near the foot it hardly moves
}

TEST_F(PatrolPoseAlphaTest, aWalkerIsTheCrossFadeOfItsFrameAndTheNextOverTheirWholeCells)
{
    PatrolPose walker;
    walker.rect = QRectF(0, 0, 160, 320);
    walker.sprite = 3;
    walker.frame = 4; // even: its own stripe at the left, the next frame's at the right
    const QPointF left(10, 100);
    const QPointF middle(80, 100);
    const QPointF right(150, 100);
    walker.blend = 0.4;
    EXPECT_NEAR(patrolPoseAlpha(pictures, walker, left), 255 * 0.6, 1e-9);
    EXPECT_NEAR(patrolPoseAlpha(pictures, walker, right), 255 * 0.4, 1e-9);
    EXPECT_EQ(patrolPoseAlpha(pictures, walker, middle), 255);
    walker.frame = 15; // the next frame wraps to 0
    walker.blend = 0.75;
    EXPECT_NEAR(patrolPoseAlpha(pictures, walker, left), 255 * 0.75, 1e-9);
    walker.sprite = 9; // no such sheet
    EXPECT_EQ(patrolPoseAlpha(pictures, walker, middle), 0);
}

} // namespace
} // namespace velkor
