/*
 * Tests the run logic of the forest scene without a window: how boars walk, when a shot counts,
 * and how the tree cover moves and stops shots. Tests build a model on a test sheet's mask, set
 * pace or zoom, start a run and then drive it with explicit time steps, so clock, pose and cover
 * depend only on those steps. Shots are aimed through the pose of the moment, because a hit
 * freezes the boar and hands over to the next one after a delay. A few cases check the mask and
 * the cover geometry on their own.
 */
#include "forest_motion/forest_cover.h"
#include "forest_motion/forest_model.h"

#include "forest_motion/forest_test_sheet.h"
#include "scene_framework/arena_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace velkor {
namespace {

using test::boarCell;
using test::scenePoint;

// Expected positions are fractions of this size: 0.5 W is x = 640 and 0.85 H is y = 612.
constexpr QSizeF scene{1280, 720};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A live run (no demonstration, no start signal) whose lead-in is over: boar 0 sets out now.
void startLive(ForestModel &model, bool walking = true)
{
    // Pace and zoom are set before this call in the tests and survive the reset. Advancing by
    // exactly the lead-in leaves the walk time at 0, so later steps add up directly to time
    // walked. A failed ASSERT here leaves only this helper, not the calling test.
    model.reset({.awaitSignal = false, .demonstration = false, .motion = walking});
    model.advance(scene, ArenaModel::defaultLeadIn);
    ASSERT_TRUE(model.takesShots());
    ASSERT_DOUBLE_EQ(model.walkTime(), 0);
}

// The middle of the body of `boar` as drawn now.
QPointF bodyCentre(const ForestModel &model, int boar)
{
    // Takes sheet cell coordinates through the current pose, so the point follows the boar's
    // position, size and direction. It has to be asked for again after each advance.
    return scenePoint(model.pose(boar, scene), 32, 30);
}

bool inAnyCover(const std::vector<QPainterPath> &cover, QPointF point)
{
    return std::ranges::any_of(cover, [point](const QPainterPath &path) { return path.contains(point); });
}

// The cover lists each tree as one trunk followed by its frond paths, so a trunk sits at every
// multiple of the group size.
bool isTrunk(std::size_t index)
{
    return index % forestPathsPerTrunk == 0;
}

TEST(ForestMask, aPointReadsItsOwnFrameCellEvenAHairBeforeTheCellsEdge)
{
    // 4 × 2 cells of 8 × 8: frame 2's last column, frame 3's last column and frame 4's last row opaque.
    QImage sheet(32, 16, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    // Frame 2 covers x 16 to 23 and frame 3 covers x 24 to 31 of the upper row; frame 4 starts the
    // lower row, so its last line is y = 15.
    for (int i = 0; i < 8; ++i) {
        sheet.setPixel(23, i, qRgba(255, 255, 255, 255));
        sheet.setPixel(31, i, qRgba(255, 255, 255, 255));
        sheet.setPixel(i, 15, qRgba(255, 255, 255, 255));
    }
    // The two pixels lie either side of the threshold: alpha 128 counts as opaque, 127 does not.
    // They are read at their middles, 5.5 / 8 and 6.5 / 8 of the cell.
    sheet.setPixel(5, 5, qRgba(0, 0, 0, 128));
    sheet.setPixel(6, 5, qRgba(0, 0, 0, 127));
    const ForestMask mask(sheet);
    // The largest double below 1. Adding a whole number to it rounds up, so a lookup that adds the
    // frame's column to u before scaling would land in the next cell.
    const double almostOne = 1 - std::ldexp(1.0, -53);

    struct Case {
        int frame;
        double u, v;
        bool opaque;
    };
    // Valid u and v run from 0 up to but not including 1, and frames from 0 to 7; anything else,
    // nan and infinities included, reads as transparent. Frame 3 at u = 0 is the column right
    // beside frame 2's opaque edge and must not pick it up.
    const Case cases[] = {
        {2, almostOne, 0.5, true}, // 2 + u rounds to 3.0, the next cell's first (transparent) column
        {3, almostOne, 0.5, true}, // 3 + u rounds to 4.0, past the picture
        {4, 0.5, almostOne, true}, // 1 + v rounds to 2.0, past the picture
        {3, 0.0, 0.5, false},
        {0, 5.5 / 8, 5.5 / 8, true},  // alpha 128
        {0, 6.5 / 8, 5.5 / 8, false}, // alpha 127
        {2, 1.0, 0.5, false},
        {2, -1e-9, 0.5, false},
        {2, nan, 0.5, false},
        {4, 0.5, infinity, false},
        {4, 0.5, -infinity, false},
        {-1, 0.5, 0.5, false},
        {8, 0.5, 0.5, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mask.contains(c.frame, c.u, c.v), c.opaque) << c.frame << " " << c.u << " " << c.v;
    // A mask made without a sheet has no opaque point.
    EXPECT_FALSE(ForestMask().contains(0, 0.5, 0.5));
}

TEST(ForestModel, aRoundOutAndBackTakesTwentyFiveSecondsAtPaceOne)
{
    struct Case {
        double delta;
        double round;
    };
    // The pace is 1 + delta and the round lasts 25 s divided by it: 25 / 1.5 is about 16.67 s, 25
    // / 0.5 is 50 s.
    for (const Case c : {Case{0, 25}, Case{0.5, 25 / 1.5}, Case{-0.5, 50}}) {
        ForestModel model(test::forestTestAssets().mask);
        model.changeSpeed(c.delta);
        startLive(model);
        // Takes the total time walked, not a step, and advances by the difference. Calls must go
        // forward in time, as the model ignores a step that is zero or negative.
        const auto at = [&model](double walked) {
            model.advance(scene, walked - model.walkTime());
            return std::pair{model.pose(0, scene), model.pose(1, scene)};
        };
        // An eighth of 25 s is 3.125 s; at 0.12 W a second that is 0.375 W, hence 0.5 + 0.375 =
        // 0.875 W. Boar 1 is not active yet, but its pose follows the same walk time mirrored.
        auto [first, second] = at(c.round / 8);
        EXPECT_NEAR(first.position.x(), 0.875 * scene.width(), 1e-6) << c.round;
        EXPECT_EQ(first.direction, 1);
        EXPECT_NEAR(second.position.x(), 0.125 * scene.width(), 1e-6); // odd boars set out to the left
        EXPECT_EQ(second.direction, -1);
        std::tie(first, second) = at(c.round / 2);
        EXPECT_NEAR(first.position.x(), 0.5 * scene.width(), 1e-6);
        EXPECT_EQ(first.direction, -1); // on its way back
        // The boar now comes back from beyond the left edge. The missing thousandth of a 3 W round
        // is 0.003 W, inside the tolerance of 0.01 W.
        std::tie(first, second) = at(c.round * 0.999);
        EXPECT_NEAR(first.position.x(), 0.5 * scene.width(), 0.01 * scene.width());
        EXPECT_EQ(first.direction, 1);
    }
}

TEST(ForestModel, inTheStaticModeEveryBoarStandsAtTheMiddleInItsFirstFrame)
{
    ForestModel model(test::forestTestAssets().mask);
    startLive(model, false);
    model.advance(scene, 7.3);
    // The static place is 0.51 W, not the 0.5 W a walk sets out from, while the direction still
    // alternates from boar to boar.
    for (int boar = 0; boar < ForestModel::boarCount; ++boar) {
        const ForestPose pose = model.pose(boar, scene);
        EXPECT_DOUBLE_EQ(pose.position.x(), 0.51 * scene.width()) << boar;
        EXPECT_EQ(pose.direction, boar % 2 == 0 ? 1 : -1) << boar;
        EXPECT_EQ(pose.frame, 0) << boar;
    }
    // The fronds keep the lean of t = 0.
    EXPECT_EQ(model.cover(scene)[1], forestCover(scene, 0)[1]);
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Statyczne"));
}

TEST(ForestModel, atHalfTheZoomTheBoarIsHalfAsLargeAndItsLegsMoveTwiceAsOften)
{
    ForestModel full(test::forestTestAssets().mask);
    ForestModel half(test::forestTestAssets().mask);
    half.changeTargetScale(0.5);
    startLive(full);
    startLive(half);
    EXPECT_DOUBLE_EQ(half.pose(0, scene).size, full.pose(0, scene).size / 2);
    // The same strides at half the size take half the ground: half's frame at t is full's at 2t.
    std::vector<int> fullFrames;
    std::vector<int> halfFrames;
    // Each turn moves half by 0.05 s and full by 0.10 s, so the 24 pairs compare frames up to 1.2
    // s against 2.4 s.
    for (int step = 1; step <= 24; ++step) {
        half.advance(scene, 0.05);
        halfFrames.push_back(half.pose(0, scene).frame);
        full.advance(scene, 0.05);
        full.advance(scene, 0.05);
        fullFrames.push_back(full.pose(0, scene).frame);
    }
    EXPECT_EQ(halfFrames, fullFrames);
    // Two boars stuck in one frame would also give equal lists, so the legs must really have gone
    // through at least six frames.
    EXPECT_GE(std::set<int>(halfFrames.begin(), halfFrames.end()).size(), 6u);

    // Hit-tested at the drawn size: the body's edge of a full-size boar is beyond a half-size one.
    ForestModel model(test::forestTestAssets().mask);
    model.changeTargetScale(0.5);
    startLive(model);
    const ForestPose small = model.pose(0, scene);
    // Cell column 12, measured from the cell's middle and doubled: the place of the body's edge if
    // the boar were drawn at full size. The same column at the true size, two lines on, is a hit.
    const QPointF fullEdge(small.position.x() + (12.0 / boarCell - 0.5) * 2 * small.size, small.position.y());
    EXPECT_EQ(model.targetAt(fullEdge, scene), std::nullopt);
    EXPECT_EQ(model.targetAt(scenePoint(small, 12, 30), scene), 0);
}

TEST(ForestModel, leafletsAndTrunksInFrontStopTheShotAndAGapBetweenLeafletsLetsItThrough)
{
    ForestModel model(test::forestTestAssets().mask);
    startLive(model);
    ASSERT_EQ(model.shoot(bodyCentre(model, 0), scene), 0);
    // Boar 1, the nearest of all (its feet lowest), walks left to the ferns at the foot of the left trunk (0.34 W).
    model.advance(scene, ForestModel::nextBoarDelay + (0.91 - 0.75) / 0.12);
    // After the delay boar 1 has walked 0.16 / 0.12 = 1.33 s to the left, from 0.5 W to 0.34 W.
    // The clock then stands still for the rest of the test, so this pose and cover stay valid for
    // all three shots.
    const ForestPose pose = model.pose(1, scene);
    ASSERT_NEAR(pose.position.x(), 0.34 * scene.width(), 1);
    const std::vector<QPainterPath> cover = model.cover(scene);
    ASSERT_EQ(cover.size(), std::size_t(forestCoverPathCount));

    std::optional<QPointF> onLeaflet;
    std::optional<QPointF> onTrunk;
    std::optional<QPointF> betweenLeaflets;
    // Counts every path that is not a trunk, whatever part of a frond it is.
    const auto leafletAt = [&cover](QPointF point) {
        for (std::size_t i = 0; i < cover.size(); ++i) {
            if (!isTrunk(i) && cover[i].contains(point))
                return true;
        }
        return false;
    };
    // Searches the boar's cell in quarter-pixel steps for one point of each kind. Points where the
    // mask is transparent are skipped, so a later miss can only come from the cover, not from a
    // hole in the boar.
    for (double y = 0; y < boarCell; y += 0.25) {
        for (double x = 0; x < boarCell; x += 0.25) {
            const QPointF point = scenePoint(pose, x, y);
            const QPointF local = pose.local(point);
            if (!model.mask().contains(pose.frame, local.x(), local.y()))
                continue;
            // Leaflets are tested first, so a trunk point has no leaflet over it, and a gap point
            // lies on neither but has foliage 3 pixels to its left and right. The first point
            // found of each kind is kept.
            if (leafletAt(point))
                onLeaflet = onLeaflet.value_or(point);
            else if (cover[0].contains(point))
                onTrunk = onTrunk.value_or(point);
            else if (!betweenLeaflets && leafletAt(point - QPointF(3, 0)) && leafletAt(point + QPointF(3, 0)))
                betweenLeaflets = point;
        }
    }
    ASSERT_TRUE(onLeaflet.has_value());
    ASSERT_TRUE(onTrunk.has_value());
    ASSERT_TRUE(betweenLeaflets.has_value());

    // The blocked shots come before the hit, which would freeze this boar and end its turn. A
    // blocked shot is still recorded, with no target and a miss marker; the three shots include
    // the earlier hit on boar 0.
    EXPECT_EQ(model.shoot(*onLeaflet, scene), std::nullopt);
    EXPECT_EQ(model.shoot(*onTrunk, scene), std::nullopt);
    ASSERT_EQ(model.shots().size(), 3u);
    EXPECT_FALSE(model.shots()[1].target.has_value());
    EXPECT_FALSE(model.markers().back().hit);
    EXPECT_EQ(model.shoot(*betweenLeaflets, scene), 1);
    EXPECT_TRUE(model.markers().back().hit);
}

TEST(ForestModel, aShotBetweenTheLegsMissesAndOneOnTheBodyHits)
{
    ForestModel model(test::forestTestAssets().mask);
    startLive(model);
    const ForestPose pose = model.pose(0, scene);
    // With no cover at this point, the miss can only come from the transparent gap between the
    // legs.
    ASSERT_FALSE(inAnyCover(model.cover(scene), scenePoint(pose, 32, 51)));
    EXPECT_EQ(model.shoot(scenePoint(pose, 32, 51), scene), std::nullopt);
    EXPECT_EQ(model.shoot(scenePoint(pose, 20, 52), scene), 0); // the leg beside the gap
}

TEST(ForestModel, afterAHitTheBoarFreezesAndTheNextSetsOutFromTheCentreAfterNineTenths)
{
    ForestModel model(test::forestTestAssets().mask);
    startLive(model);
    model.advance(scene, 0.8);
    const ForestPose hitPose = model.pose(0, scene);
    ASSERT_EQ(model.shoot(bodyCentre(model, 0), scene), 0);
    const double hitAt = model.clock();
    EXPECT_EQ(model.fallTimes()[0], hitAt);
    EXPECT_EQ(model.frozen()[0], hitPose);
    ASSERT_TRUE(model.shots()[0].reactionTime.has_value());
    // Reaction time counts from the moment the boar set out, so 0.8 s of walking gives 0.8 s.
    EXPECT_NEAR(*model.shots()[0].reactionTime, 0.8, 1e-9);
    EXPECT_EQ(model.active(), 1);
    EXPECT_DOUBLE_EQ(model.walkStart(), hitAt + 0.9);

    // Where the next boar will stand: nothing to hit until it sets out.
    model.advance(scene, 0.85);
    const QPointF next = bodyCentre(model, 1);
    // At 0.85 s of the 0.9 s wait the next boar cannot be hit, but the shot is still recorded as a
    // miss. The following 0.05 s ends the wait, and the boar is a target at once.
    EXPECT_EQ(model.shoot(next, scene), std::nullopt);
    EXPECT_EQ(model.shots().size(), 2u);
    model.advance(scene, 0.05);
    EXPECT_NEAR(model.pose(1, scene).position.x(), 0.5 * scene.width(), 1e-6);
    EXPECT_EQ(model.pose(0, scene), hitPose); // the hit boar stays where it was hit
    EXPECT_EQ(model.shoot(bodyCentre(model, 1), scene), 1);
}

TEST(ForestModel, theSixthHitCompletesTheRunAtItsClockAndASeventhShotIsRefused)
{
    ForestModel model(test::forestTestAssets().mask);
    startLive(model);
    for (int boar = 0; boar < ForestModel::boarCount; ++boar) {
        // 0.95 s outlasts the 0.9 s wait, so from the second boar on each is shot 0.05 s into its
        // walk.
        model.advance(scene, 0.95);
        ASSERT_EQ(model.shoot(bodyCentre(model, boar), scene), boar);
    }
    const double sixth = model.clock();
    EXPECT_EQ(model.completedAt(), sixth);
    // No boar is active after the last hit, so -1 must not be used as an index.
    EXPECT_EQ(model.active(), -1);
    model.advance(scene, 0.5);
    EXPECT_EQ(model.shoot(QPointF(640, 400), scene), std::nullopt);
    EXPECT_EQ(model.shots().size(), 6u);
    EXPECT_DOUBLE_EQ(model.walkTime(), 0); // stopped at the completion, after the sixth boar's own 0.9 s wait

    const ArenaSession session = model.snapshot();
    EXPECT_EQ(session.status(), QStringLiteral("complete"));
    EXPECT_EQ(session.modeLabel(), QStringLiteral("Przejście / tempo 1.00×"));
    EXPECT_EQ(session.sceneName(), QStringLiteral("Forest Motion"));
    const ArenaSession read = ArenaSession::fromJson(session.toJson());
    EXPECT_EQ(read.toJson(), session.toJson());
}

TEST(ForestModel, aFrameTimeOrAShotPointThatIsNotANumberChangesNothing)
{
    ForestModel model(test::forestTestAssets().mask);
    startLive(model);
    model.advance(scene, 0.4);
    const double clock = model.clock();
    // Only finite, positive steps move the clock; one nan let through would spoil every later
    // time.
    for (const double dt : {nan, infinity, -infinity, 0.0, -1.0})
        model.advance(scene, dt);
    EXPECT_EQ(model.clock(), clock);

    for (const QPointF point : {QPointF(nan, 400), QPointF(640, nan), QPointF(infinity, 400), QPointF(640, -infinity)}) {
        EXPECT_EQ(model.targetAt(point, scene), std::nullopt);
        EXPECT_EQ(model.shoot(point, scene), std::nullopt);
    }
    // Unlike a shot that merely misses, one at a point that is not finite leaves neither a record
    // nor a marker.
    EXPECT_TRUE(model.shots().empty());
    EXPECT_TRUE(model.markers().empty());
    EXPECT_NO_THROW(ArenaSession::fromJson(model.snapshot(true).toJson()));
}

TEST(ForestModel, whileAwaitingTheSignalTheBoarWalksUnhittableAndTheSignalRestartsItsWalk)
{
    ForestModel model(test::forestTestAssets().mask);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    // Four seconds at 0.12 W carry the boar from 0.5 W to 0.98 W, well clear of the centre that
    // the signal has to bring it back to.
    model.advance(scene, 4);
    EXPECT_GT(model.pose(0, scene).position.x(), 0.7 * scene.width());
    EXPECT_EQ(model.targetAt(bodyCentre(model, 0), scene), std::nullopt);
    EXPECT_EQ(model.shoot(bodyCentre(model, 0), scene), std::nullopt);
    EXPECT_TRUE(model.shots().empty());

    model.beginOnSignal();
    EXPECT_DOUBLE_EQ(model.pose(0, scene).position.x(), 0.5 * scene.width());
    model.advance(scene, 0.1);
    EXPECT_EQ(model.shoot(bodyCentre(model, 0), scene), 0);
}

TEST(ForestModel, theCoverIsRemadeOnlyAtTheNextThirtiethOfASecondOrForANewSize)
{
    ForestModel model(test::forestTestAssets().mask);
    startLive(model);
    // The clock stands at tick 60.5. Another 1/120 s makes it 60.75, the same tick, and 1/30 s
    // more makes it 61.75, a new one; staying off the tick edges keeps rounding out of the result.
    model.advance(scene, 2 + 1.0 / 60 - model.clock()); // tick 60 of the clock's 30 a second, half-way in
    // A copy, since cover() returns a reference to paths the model keeps and remakes later.
    const std::vector<QPainterPath> first = model.cover(scene);
    ASSERT_EQ(first.size(), std::size_t(forestCoverPathCount));
    EXPECT_EQ(first[1], forestCover(scene, 60.0 / 30)[1]);
    model.advance(scene, 1.0 / 120);
    EXPECT_EQ(&model.cover(scene), &model.cover(scene));
    EXPECT_EQ(model.cover(scene)[1], first[1]); // the same tick
    model.advance(scene, 1.0 / 30);
    EXPECT_NE(model.cover(scene)[1], first[1]); // the fronds swayed on
    EXPECT_EQ(model.cover(scene)[0], first[0]); // the trunk did not

    const QSizeF other(800, 600);
    EXPECT_EQ(model.cover(other)[0], forestCover(other, 0)[0]);
    // A paused clock holds the fronds still.
    model.togglePause();
    const QPainterPath held = model.cover(scene)[1];
    model.advance(scene, 0.5);
    EXPECT_EQ(model.cover(scene)[1], held);
}

TEST(ForestModel, theCoverIsTwoTrunksEachWithSevenFrondsOfEighteenLeaflets)
{
    const std::vector<QPainterPath> cover = forestCover(scene, 0);
    // 268 = 2 × (1 + 7 × 19): eighteen leaflets leave one further path for each frond.
    ASSERT_EQ(cover.size(), 268u);
    for (std::size_t i = 0; i < cover.size(); ++i) {
        const QRectF bounds = cover[i].boundingRect();
        EXPECT_EQ(bounds.height() > 0.3 * scene.height(), isTrunk(i)) << i;
        EXPECT_EQ(cover[i].fillRule(), Qt::WindingFill);
    }
    // The trunks run from above the top edge to their roots at about 0.85 H.
    for (const std::size_t trunk : {std::size_t(0), std::size_t(forestPathsPerTrunk)}) {
        const QRectF bounds = cover[trunk].boundingRect();
        EXPECT_NEAR(bounds.top(), -0.03 * scene.height(), 1);
        EXPECT_NEAR(bounds.bottom(), 0.853 * scene.height(), 2);
        EXPECT_NEAR(bounds.center().x(), forestTrunks[trunk == 0 ? 0 : 1] * scene.width(), 0.01 * scene.width());
    }
}

TEST(ForestModel, aDemonstrationShootsEachBoarAfterTwoSecondsOfItsWalkAndStartsAgainAfterTheRun)
{
    ForestModel model(test::forestTestAssets().mask);
    model.reset({.awaitSignal = false, .demonstration = true, .motion = true});
    std::optional<double> completed;
    std::optional<QString> runId;
    // At most 60 s in steps of 1/60 s. The loop ends once the run has completed and the model
    // carries a new id; runId is read only after completion, when it has been set.
    for (int step = 0; step < 60 * 60 && !(completed && model.id() != *runId); ++step) {
        model.advance(scene, 1.0 / 60);
        // The shots have to be checked at the very step that completes the run, because the
        // restart clears them.
        if (!completed && model.completedAt()) {
            completed = model.completedAt();
            runId = model.id();
            ASSERT_EQ(model.shots().size(), 6u);
            for (const ArenaShot &shot : model.shots()) {
                EXPECT_EQ(shot.source, QStringLiteral("demo"));
                ASSERT_TRUE(shot.reactionTime.has_value());
                EXPECT_GT(*shot.reactionTime, ForestModel::demonstrationShotAfter);
            }
        }
        // A live click never counts in a demonstration.
        EXPECT_EQ(model.shoot(bodyCentre(model, std::max(0, model.active())), scene), std::nullopt);
    }
    ASSERT_TRUE(completed);
    EXPECT_NE(model.id(), *runId);
    // The clock runs on through the restart instead of returning to zero. The tolerance of 0.02 s
    // is just over one step of 1/60 s.
    EXPECT_NEAR(model.clock() - *completed, ArenaModel::demonstrationRestartDelay, 0.02);
    EXPECT_TRUE(model.shots().empty());
    EXPECT_EQ(model.active(), 0);
}

TEST(ForestModel, thePaceStaysWithinHalfAndOneAndAHalfAndNamesTheMode)
{
    ForestModel model(test::forestTestAssets().mask);
    EXPECT_TRUE(model.motion());
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Przejście / tempo 1.00×"));
    // Five steps from 1.00 would reach 2.25 and six down from 1.50 would reach 0, so both loops
    // run well past the limits.
    for (int i = 0; i < 5; ++i)
        model.changeSpeed(0.25);
    EXPECT_DOUBLE_EQ(model.speed(), 1.5);
    model.changeSpeed(nan);
    EXPECT_DOUBLE_EQ(model.speed(), 1.5);
    for (int i = 0; i < 6; ++i)
        model.changeSpeed(-0.25);
    EXPECT_DOUBLE_EQ(model.speed(), 0.5);
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Przejście / tempo 0.50×"));
}

} // namespace
} // namespace velkor
