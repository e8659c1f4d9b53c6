/*
 * Checks where the journey model places figures, covers, obstacles and the camera, and which
 * points on them take a shot. Most tests build a seeded probe, start it without a lead-in, run it
 * frame by frame to a chosen run time and then read the poses or fire at a point taken from them.
 * Poses describe the current moment only, so they are fetched again after the model advances. The
 * obstacle and picture tests skip the run and build a single pose by hand.
 */
#include "journeys/journey_model.h"

#include "journeys/journey_model_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velkor {
namespace {

using test::journeyBodyPoint;
using test::journeySceneSize;
using test::JourneyProbe;
using test::makeJourney;
using test::runJourneyUntil;
using test::startJourney;

// Both the pose class and the sprite range, ends included, must match; covers, which these tests
// find under sprite 0, are left out.
bool isFigure(const PatrolPose &pose)
{
    return pose.poseClass == PatrolPoseClass::journey && pose.sprite >= 3 && pose.sprite <= 19;
}

// Finds the figure whose coverId equals the encounter number, which starts at 1. A pose without a
// coverId never matches, because an empty optional is unequal to any number. The result is a copy,
// so it outlasts later frames.
std::optional<PatrolPose> figureNumbered(const JourneyModel &model, int number)
{
    for (const JourneyPoseEntry &entry : model.journeyPoses(journeySceneSize)) {
        const PatrolPose &pose = journeyPoseBase(entry);
        if (isFigure(pose) && pose.coverId == number)
            return pose;
    }
    return std::nullopt;
}

TEST(JourneyGeometry, anExpiredEncounterVanishesAtOnceWhileAShotOneFadesForSixTenths)
{
    JourneyProbe model = makeJourney(JourneyKind::factory, 0, 31);
    startJourney(model);
    runJourneyUntil(model, 7);
    ASSERT_EQ(model.encounters().size(), 1u);
    const double deadline = model.encounters().front().deadline();
    // Looks 0.01 s before and 0.001 s after the deadline, so even a short fade would show up as a
    // figure still listed.
    runJourneyUntil(model, deadline - 0.01);
    EXPECT_TRUE(figureNumbered(model, 1).has_value());
    runJourneyUntil(model, deadline + 0.001);
    ASSERT_EQ(model.expired(), std::vector<int>{1});
    EXPECT_FALSE(figureNumbered(model, 1).has_value());

    JourneyProbe shot = makeJourney(JourneyKind::factory, 0, 31);
    startJourney(shot);
    runJourneyUntil(shot, 7.5);
    const int slot = shot.activeEnemies().at(0);
    ASSERT_EQ(shot.shoot(journeyBodyPoint(shot.enemyPose(slot, journeySceneSize).rect), journeySceneSize), slot);
    runJourneyUntil(shot, 7.8);
    // The shot fell at 7.5, so 7.8 is halfway through the 0.6 s fade: 1 − 0.3 / 0.6 = 0.5. At
    // 8.11, 0.61 s after the hit, the figure must be gone.
    const std::optional<PatrolPose> falling = figureNumbered(shot, 1);
    ASSERT_TRUE(falling.has_value());
    EXPECT_NEAR(falling->opacity, 0.5, 0.02);
    EXPECT_FALSE(falling->target.has_value());
    runJourneyUntil(shot, 8.11);
    EXPECT_FALSE(figureNumbered(shot, 1).has_value());
}

TEST(JourneyGeometry, theGarageCarPullingOutIsListedOnceAsTheMovingObject)
{
    JourneyProbe model = makeJourney(JourneyKind::garage, 2, 6);
    startJourney(model);
    runJourneyUntil(model, 6.5); // at the station, half pulled out
    const double walked = model.distance();
    int coversAhead = 0;
    // Counts the covers still more than slotRelease ahead of the walker; nearer or passed ones are
    // not expected among the poses.
    for (const PatrolCover &cover : model.worldObjects())
        coversAhead += cover.z - walked > PatrolModel::slotRelease ? 1 : 0;
    int coverPoses = 0;
    int movingCars = 0;
    for (const JourneyPoseEntry &entry : model.journeyPoses(journeySceneSize)) {
        const PatrolPose &pose = journeyPoseBase(entry);
        if (isFigure(pose))
            continue;
        // Ordinary covers carry an index from 0 up, while the car in motion has sprite 0, no
        // coverId and a mirrored picture.
        if (pose.coverId && *pose.coverId >= 0)
            ++coverPoses;
        else if (pose.sprite == 0 && !pose.coverId && pose.flip)
            ++movingCars;
    }
    EXPECT_EQ(movingCars, 1);
    // One less than the covers ahead, since the car pulling out must not be listed a second time
    // as a standing cover.
    EXPECT_EQ(coverPoses, coversAhead - 1);
}

TEST(JourneyGeometry, theStormCameraSwingsAroundTheFallenTreeToTheSideOfTheVariantsParity)
{
    PatrolSettings settings;
    settings.speed = 2;
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        JourneyProbe model = makeJourney(JourneyKind::storm, variant, 2, settings);
        startJourney(model);
        model.setNextSpawn(1e9); // nobody to end the walk
        // Variant 0 gives −1 and variant 1 gives +1, the sign of the expected 2.2 sideways offset
        // from the path.
        const double side = variant % 2 == 1 ? 1 : -1;
        // 72 is 56 + 16, the same place in the next 56 m stretch. At speed 2 the two distances are
        // reached after 8 s and 36 s.
        for (double metres : {16.0, 72.0}) {
            runJourneyUntil(model, metres / settings.speed);
            EXPECT_NEAR(model.cameraX() - PatrolModel::pathX(model.distance()), side * 2.2, 1e-6);
        }
        runJourneyUntil(model, 110.0 / settings.speed); // 54 m past 56: back on the path
        EXPECT_NEAR(model.cameraX(), PatrolModel::pathX(model.distance()), 1e-9);
    }
}

TEST(JourneyGeometry, nightPointsLieTwelveHundredthsOfTheHeightLower)
{
    JourneyProbe night = makeJourney(JourneyKind::night, 0, 1);
    JourneyProbe port = makeJourney(JourneyKind::port, 0, 1);
    // Both models stay waiting for the signal, so neither has walked and only the route differs.
    // With a scene height of 720 the shift comes to 86.4, downwards because y grows towards the
    // bottom.
    night.reset({.awaitSignal = true});
    port.reset({.awaitSignal = true});
    const QPointF a = night.project(journeySceneSize, 1.5, 10, 0.4);
    const QPointF b = port.project(journeySceneSize, 1.5, 10, 0.4);
    EXPECT_DOUBLE_EQ(a.x(), b.x());
    EXPECT_NEAR(a.y() - b.y(), 0.12 * journeySceneSize.height(), 1e-9);
}

TEST(JourneyGeometry, anEdgeOnTurningTargetStopsTheShotWithoutATargetAndAFadingOneLetsShotsThrough)
{
    PatrolSettings settings;
    settings.reaction = 4;
    JourneyProbe model = makeJourney(JourneyKind::range, 1, 17, settings); // chapter 0 turns its targets
    startJourney(model);
    runJourneyUntil(model, 4.81);
    ASSERT_EQ(model.encounters().size(), 1u);
    EXPECT_EQ(model.action(model.encounters()[0]), EncounterAction::turning);
    // cos(2.1 × age) is 0 at age π / 4.2: edge-on.
    runJourneyUntil(model, model.encounters()[0].born + M_PI / 4.2);
    const JourneyPose edgeOn = model.journeyEnemyPose(0, journeySceneSize);
    EXPECT_FALSE(edgeOn.facing);
    EXPECT_FALSE(edgeOn.target.has_value());
    const QPointF middle(edgeOn.rect.center().x(), edgeOn.rect.top() + 0.3 * edgeOn.rect.height());
    // The turned target must still be the front entry at this point: it stops the shot, yet gives
    // neither a slot nor points.
    const auto front = model.entryAt(middle, journeySceneSize);
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(journeyPoseBase(*front).coverId, 1);
    EXPECT_EQ(model.shoot(middle, journeySceneSize), std::nullopt);
    EXPECT_EQ(model.shots().back().points, 0);

    // Facing again, hit, then fading: below half opacity it no longer takes shots.
    runJourneyUntil(model, model.encounters()[0].born + 2 * M_PI / 2.1);
    // A full turn has passed since birth, about 2.99 s with cos(2π) = 1, so the target faces the
    // shooter within the 4 s reaction set above.
    const JourneyPose facing = model.journeyEnemyPose(0, journeySceneSize);
    ASSERT_TRUE(facing.facing);
    const QPointF aZone(facing.rect.center().x(), facing.rect.top() + 0.3 * facing.rect.height());
    ASSERT_EQ(model.shoot(aZone, journeySceneSize), 0);
    // With a 0.6 s fade, opacity is about 0.58 at 0.25 s after the hit and about 0.42 at 0.35 s,
    // so the two checks lie on either side of one half.
    runJourneyUntil(model, model.elapsed() + 0.25);
    EXPECT_TRUE(model.containsEntry(model.journeyEnemyPose(0, journeySceneSize), aZone));
    runJourneyUntil(model, model.elapsed() + 0.1);
    EXPECT_FALSE(model.containsEntry(model.journeyEnemyPose(0, journeySceneSize), aZone));
}

TEST(JourneyGeometry, bystandersKeepTheirSizeWhileOpponentsScaleWithTheTargets)
{
    // Returns the heights of the protected figures and of the first active opponent for one target
    // scale. It runs to 2.5 s because the port's first spawn attempt comes at 2 s and an opponent
    // is needed.
    const auto heights = [](double scale) {
        JourneyProbe model = makeJourney(JourneyKind::port, 0, 5);
        startJourney(model);
        model.changeTargetScale(scale);
        runJourneyUntil(model, 2.5);
        std::vector<double> bystanders;
        for (const JourneyPoseEntry &entry : model.journeyPoses(journeySceneSize)) {
            const auto *pose = std::get_if<JourneyPose>(&entry);
            if (pose && pose->isProtected && isFigure(*pose))
                bystanders.push_back(pose->rect.height());
        }
        return std::pair(bystanders, model.enemyPose(model.activeEnemies().at(0), journeySceneSize).rect.height());
    };
    const auto [plainBystanders, plainOpponent] = heights(1.0);
    const auto [bigBystanders, bigOpponent] = heights(1.5);
    // Makes sure the equality below compares real figures and not two empty lists.
    ASSERT_EQ(plainBystanders.size(), 7u);
    EXPECT_EQ(plainBystanders, bigBystanders);
    EXPECT_NEAR(bigOpponent / plainOpponent, 1.5, 1e-9);
}

TEST(JourneyGeometry, twoCallsAtTheSameMomentGiveTheSamePoses)
{
    for (JourneyKind kind : allJourneyKinds) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        JourneyProbe model = makeJourney(kind, 1, 44);
        startJourney(model);
        runJourneyUntil(model, 12);
        // Nothing advances between the two calls, so a difference would mean that building the
        // poses itself changes the model.
        const auto first = model.journeyPoses(journeySceneSize);
        const auto second = model.journeyPoses(journeySceneSize);
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].index(), second[i].index());
            EXPECT_EQ(journeyPoseBase(first[i]).rect, journeyPoseBase(second[i]).rect);
            EXPECT_EQ(journeyPoseBase(first[i]).sprite, journeyPoseBase(second[i]).sprite);
            EXPECT_EQ(journeyPoseBase(first[i]).frame, journeyPoseBase(second[i]).frame);
        }
        // The painters' list is the same list.
        EXPECT_EQ(model.poses(journeySceneSize).size(), first.size());
    }
}

TEST(JourneyObstacle, silhouettesOpenAsTheirObstacleDoes)
{
    const QRectF rect(100, 100, 100, 50); // L 100, T 100, R 200, B 150
    struct Case {
        const char *name;
        ObstacleType type;
        double open;
        QPointF point;
        bool inside;
    };
    // A gate is in the way when shut and clears as it opens; a door and a hatch work the other way
    // round, so at 0 even their middle is missed. The machine's round top reaches above its box: y
    // 80 is inside although the box starts at 100.
    const Case cases[] = {
        {"closedGateMiddle", ObstacleType::gate, 0, {150, 125}, true},
        {"halfOpenGateMiddle", ObstacleType::gate, 0.5, {150, 125}, false},
        {"halfOpenGateLeaf", ObstacleType::gate, 0.5, {110, 125}, true},
        {"openGate", ObstacleType::gate, 1, {101, 125}, false},
        {"machineRoundTop", ObstacleType::machine, 0, {150, 80}, true},
        {"machineBesideTop", ObstacleType::machine, 0, {105, 95}, false},
        {"closedDoor", ObstacleType::door, 0, {150, 125}, false},
        {"openDoor", ObstacleType::door, 1, {150, 125}, true},
        {"openDoorTopCorner", ObstacleType::door, 1, {195, 102}, false},
        {"liftedHatch", ObstacleType::hatch, 1, {150, 125}, true},
        {"shutHatch", ObstacleType::hatch, 0, {150, 125}, false},
        {"log", ObstacleType::log, 0, {150, 125}, true},
        {"logRoundedCorner", ObstacleType::log, 0, {100.5, 100.5}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JourneyObstacle obstacle(4, rect, c.type, 10, c.open);
        EXPECT_EQ(obstacle.silhouette().contains(c.point), c.inside);
        EXPECT_EQ(obstacle.sprite, JourneyObstacle::obstacleSprite);
        EXPECT_EQ(patrolPoseLook(obstacle).index, 4);
    }
}

TEST(JourneyGeometry, anObstacleStopsShotsOnlyInsideItsOutlineWhereItsPictureIsOpaque)
{
    JourneyProbe model = makeJourney(JourneyKind::factory, 0, 2, {}, true);
    const JourneyObstacle gate(3, QRectF(100, 100, 100, 100), ObstacleType::gate, 5, 0.5);
    EXPECT_TRUE(model.containsEntry(gate, {110, 150}));
    EXPECT_FALSE(model.containsEntry(gate, {150, 150})); // between the parted leaves
    // Same route, seed and point as above, so only the picture's opacity differs.
    JourneyProbe clear = makeJourney(JourneyKind::factory, 0, 2, {}, false);
    EXPECT_FALSE(clear.containsEntry(gate, {110, 150})); // a transparent picture
}

TEST(JourneyGeometry, aJourneyFigureIsHitOnItsRegisteredPixelsAndNotBetweenItsLegs)
{
    const test::TestJourneyPictures pictures;
    JourneyPose figure;
    figure.rect = QRectF(200, 100, 60, 120);
    figure.sprite = 3;
    const QPointF body = journeyBodyPoint(figure.rect);
    const QPointF betweenLegs(figure.rect.center().x(), figure.rect.top() + 0.9 * figure.rect.height());
    EXPECT_EQ(patrolPoseAlpha(pictures, figure, body), 255);
    EXPECT_EQ(patrolPoseAlpha(pictures, figure, betweenLegs), 0);
    EXPECT_EQ(patrolPoseAlpha(pictures, figure, body),
              pictures.walkerAtlas(0).registeredAlpha(0, figure.rect, body));
    // Mirrored about the box's centre line, and scaled by its opacity.
    figure.flip = true;
    figure.opacity = 0.5;
    // The box runs from 200 to 260, so x 202 in the flipped figure shows what lies at 258 in the
    // atlas, both 28 from the centre at 230.
    const QPointF edge(figure.rect.left() + 2, body.y());
    const QPointF mirrored(figure.rect.right() - 2, body.y());
    EXPECT_DOUBLE_EQ(patrolPoseAlpha(pictures, figure, edge),
                     0.5 * pictures.walkerAtlas(0).registeredAlpha(0, figure.rect, mirrored));
}

} // namespace
} // namespace velkor
