/*
 * Plays stretches of journeys and checks when opponents appear, how they act, how shots score,
 * when a run ends and what its session stores. The tests build a seeded probe, start it at run
 * time 0 and advance it in small frames to a moment worked out from the route's schedule. Results
 * are read from the model's encounters and shots and from its snapshot, which ArenaSession must be
 * able to read back. Because the start leaves out the lead-in, the times given here are run times
 * in seconds.
 */
#include "journeys/journey_model.h"

#include "journeys/journey_model_support.h"
#include "scene_framework/arena_session.h"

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

// Fixes the gap between targets at 1 s by making both ends equal, so the tests can work out the
// next spawn time.
PatrolSettings rangeSettings()
{
    PatrolSettings settings;
    settings.reaction = 4; // chapters of 15 s, windows from 4.8 s to 12 s
    settings.gapMin = 1;
    settings.gapMax = 1;
    return settings;
}

// Turns the current snapshot into JSON and reads it back, whether or not the run has ended. It
// shows that the session is accepted, not that each value survives.
void expectStorable(const JourneyModel &model)
{
    const Json stored = model.snapshot().toJson();
    EXPECT_NO_THROW(ArenaSession::fromJson(stored));
}

TEST(JourneyModel, theFirstSpawnAttemptWaitsForTheRoutesFirstWindow)
{
    struct Case {
        JourneyKind kind;
        int variant;
        double first;
    };
    const Case cases[] = {
        {JourneyKind::factory, 0, 6.8}, {JourneyKind::garage, 1, 5.8}, {JourneyKind::range, 2, 4.8},
        {JourneyKind::port, 0, 2},      {JourneyKind::storm, 1, 2},    {JourneyKind::night, 0, 6},
        {JourneyKind::night, 1, 7.5},   {JourneyKind::night, 2, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(journeyKindName(c.kind).toStdString() + " " + std::to_string(c.variant));
        JourneyProbe model = makeJourney(c.kind, c.variant, 5);
        startJourney(model);
        EXPECT_NEAR(model.nextSpawn(), c.first, 1e-9);
        // Stops 0.05 s, three frames, before the attempt. On the night route the first attempt
        // comes 1.5 s later per variant: 6, 7.5, 9.
        runJourneyUntil(model, c.first - 0.05);
        EXPECT_TRUE(model.encounters().empty());
    }
}

TEST(JourneyModel, factoryEncountersStayInsideTheirWindowAndAnAttemptAfterItWaitsForTheNext)
{
    for (std::uint32_t seed : {1u, 9u, 77u}) {
        SCOPED_TRACE(seed);
        JourneyProbe model = makeJourney(JourneyKind::factory, 0, seed);
        startJourney(model);
        runJourneyUntil(model, 20.4);
        ASSERT_FALSE(model.encounters().empty());
        for (const PatrolEncounter &encounter : model.encounters()) {
            EXPECT_GE(encounter.born, 6.8 - 1e-9);
            EXPECT_LT(encounter.born, 20.0);
            // Seven seconds of reaction, cut so that the deadline never passes 22: born at 10
            // gives 7, born at 18 gives 4.
            EXPECT_NEAR(encounter.reaction, std::min(7.0, 22 - encounter.born), 1e-9);
            // The gate's event: they step out and expire, the run goes on.
            EXPECT_EQ(model.action(encounter), EncounterAction::emerge);
        }
        const std::size_t before = model.encounters().size();
        // Forces an attempt after the window has closed at 20. It must create nobody and move on
        // to 29.8, 23 s after the first window opened at 6.8.
        model.setNextSpawn(20.5);
        runJourneyUntil(model, 20.5);
        EXPECT_NEAR(model.nextSpawn(), 29.8, 1e-9);
        EXPECT_EQ(model.encounters().size(), before);
        EXPECT_FALSE(model.outcome().has_value());
    }
}

TEST(JourneyModel, rangePoppersReleaseAPaperTargetAndAnExpiredPopperIsFollowedByAnother)
{
    JourneyProbe model = makeJourney(JourneyKind::range, 0, 21, rangeSettings());
    startJourney(model);
    bool twoAtOnce = false;
    // One target at a time while the poppers play; the turning and moving targets may come in pairs.
    const auto watch = [&] {
        // Event 0 is the popper chapter; later ones are ignored. runJourneyUntil calls this after
        // every frame, so even a one-frame overlap is caught.
        if (model.director().event(model.elapsed()) == 0)
            twoAtOnce = twoAtOnce || model.activeEnemies().size() > 1;
    };

    runJourneyUntil(model, 4.85, watch);
    ASSERT_EQ(model.encounters().size(), 1u);
    EXPECT_EQ(model.action(model.encounters()[0]), EncounterAction::steel);
    // Left alone, the popper expires at its deadline and another popper follows.
    runJourneyUntil(model, 8.8 + 1.05, watch);
    // Born at 4.8 with a reaction of 4, the first popper expires at 8.8; the 1 s gap puts the next
    // at 9.8, just before the 9.85 reached here.
    ASSERT_EQ(model.encounters().size(), 2u);
    EXPECT_EQ(model.expired(), std::vector<int>{1});
    EXPECT_EQ(model.action(model.encounters()[1]), EncounterAction::steel);

    // A hit on the popper's plate releases a paper target within 0.7 s.
    const int slot = model.activeEnemies().at(0);
    runJourneyUntil(model, model.elapsed() + 0.3, watch);
    const QPointF plate = model.enemyPose(slot, journeySceneSize).rect.center();
    ASSERT_EQ(model.shoot(plate, journeySceneSize), slot);
    const double hitAt = model.elapsed();
    EXPECT_EQ(model.shots().back().points, 5);
    // The hit pulls the next spawn forward, to at most 0.7 s instead of the usual 1 s gap.
    EXPECT_LE(model.nextSpawn(), hitAt + 0.7 + 1e-9);
    runJourneyUntil(model, hitAt + 0.75, watch);
    ASSERT_EQ(model.encounters().size(), 3u);
    EXPECT_EQ(model.action(model.encounters()[2]), EncounterAction::peek);
    EXPECT_LE(model.encounters()[2].born, hitAt + 0.7 + 1e-9);

    // The paper target scores by zone: the upper middle is A.
    const int paperSlot = model.activeEnemies().at(0);
    runJourneyUntil(model, model.elapsed() + 0.1, watch);
    const QRectF paper = model.enemyPose(paperSlot, journeySceneSize).rect;
    ASSERT_EQ(model.shoot({paper.center().x(), paper.top() + 0.3 * paper.height()}, journeySceneSize), paperSlot);
    EXPECT_EQ(model.shots().back().points, 5);

    runJourneyUntil(model, 60, watch);
    EXPECT_FALSE(twoAtOnce);
    EXPECT_NE(model.outcome(), std::optional<QString>(QStringLiteral("reached_player")));
    const Json details = model.snapshot().toJson()["sessionSettings"];
    // The first popper was never hit, so its entry holds null for both values instead of a number.
    const Json first = details["encounters"][0];
    EXPECT_TRUE(first["hitAt"].is_null());
    EXPECT_TRUE(first["reaction"].is_null());
    EXPECT_EQ(details["expiredTargets"][0], 1);
    expectStorable(model);
}

TEST(JourneyModel, onlyAnApproachEndsTheRunWhenItArrives)
{
    // Garage, opening variant 0: opponents step out of car doors, expire and the run goes on.
    JourneyProbe garage = makeJourney(JourneyKind::garage, 0, 4);
    startJourney(garage);
    runJourneyUntil(garage, 21);
    EXPECT_FALSE(garage.outcome().has_value());
    ASSERT_FALSE(garage.expired().empty());
    EXPECT_EQ(garage.action(garage.encounters().front()), EncounterAction::emerge);
    expectStorable(garage);

    // Storm, opening variant 0: an opponent walks up and, unhit, reaches the player.
    JourneyProbe storm = makeJourney(JourneyKind::storm, 0, 4);
    startJourney(storm);
    // The loop ends as soon as the run does, so 22 is only an upper limit for the opponent's
    // arrival.
    runJourneyUntil(storm, 22);
    ASSERT_FALSE(storm.encounters().empty());
    EXPECT_EQ(storm.outcome(), std::optional<QString>(QStringLiteral("reached_player")));
    // completedAt is on the model's clock; taking off the run start and the lead-in gives run
    // time, the scale of the deadline.
    EXPECT_NEAR(*storm.completedAt() - storm.runStart() - storm.leadIn(), storm.encounters().front().deadline(),
                1e-6);
    expectStorable(storm);
}

TEST(JourneyModel, theOpeningVariantMovesOnlyAfterARunThatStarted)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        JourneyProbe model = makeJourney(JourneyKind::night, 2, seed);
        model.reset({.awaitSignal = true});
        EXPECT_EQ(model.openingVariant(), 2);
        // A second reset without a start in between must not use up the variant.
        model.reset({.awaitSignal = true});
        EXPECT_EQ(model.openingVariant(), 2);
        model.beginOnSignal();
        runJourneyUntil(model, 3);
        // Now a run has started, so this reset must choose another variant. It is also the third
        // reset, and runCount counts all three, started or not.
        model.reset({.awaitSignal = true});
        EXPECT_NE(model.openingVariant(), 2);
        EXPECT_EQ(model.runCount(), 3);
    }
}

TEST(JourneyModel, protectedFiguresCostPointsWhileCoversAndObjectsOnlyStopTheShot)
{
    // A bystander on the garage route.
    JourneyProbe garage = makeJourney(JourneyKind::garage, 0, 8);
    startJourney(garage);
    std::optional<QPointF> bystander;
    // Steps on a quarter of a second at a time until a bystander can be hit, giving up at 30 s.
    while (!bystander && garage.elapsed() < 30) {
        runJourneyUntil(garage, garage.elapsed() + 0.25);
        for (const JourneyPoseEntry &entry : garage.journeyPoses(journeySceneSize)) {
            const auto *pose = std::get_if<JourneyPose>(&entry);
            if (!pose || !pose->isProtected || pose->sprite < 3 || pose->sprite > 19)
                continue;
            const QPointF point = journeyBodyPoint(pose->rect);
            const auto front = garage.entryAt(point, journeySceneSize);
            // Only a point where the bystander itself is the front entry will do; anything
            // standing before it would take the shot.
            if (front && journeyPoseBase(*front).coverId == pose->coverId) {
                bystander = point;
                break;
            }
        }
    }
    ASSERT_TRUE(bystander.has_value());
    EXPECT_EQ(garage.shoot(*bystander, journeySceneSize), std::nullopt);
    EXPECT_TRUE(garage.shots().back().noShoot);
    EXPECT_EQ(garage.shots().back().points, 0);
    const ArenaSession session = garage.snapshot();
    // The penalty sits in the session total and not in the shot, whose own points stay 0.
    EXPECT_EQ(session.totalPoints(), -10);
    EXPECT_EQ(session.toJson()["sessionSettings"]["noShoot"], 1);
    EXPECT_EQ(ArenaSession::fromJson(session.toJson()).totalPoints(), -10);

    // A cover of the factory route, with opaque covers.
    JourneyProbe factory = makeJourney(JourneyKind::factory, 0, 8, {}, true);
    startJourney(factory);
    // One second in, well before the first spawn attempt at 6.8, so no opponent can take the shot
    // meant for a cover.
    runJourneyUntil(factory, 1);
    std::optional<QPointF> cover;
    for (const JourneyPoseEntry &entry : factory.journeyPoses(journeySceneSize)) {
        const PatrolPose &pose = journeyPoseBase(entry);
        if (pose.sprite == 0 && pose.coverId)
            cover = pose.rect.center();
    }
    ASSERT_TRUE(cover.has_value());
    EXPECT_EQ(factory.shoot(*cover, journeySceneSize), std::nullopt);
    EXPECT_FALSE(factory.shots().back().noShoot);
    EXPECT_EQ(factory.shots().back().points, 0);
    EXPECT_FALSE(factory.shots().back().target.has_value());
}

TEST(JourneyModel, aLaserShotBackDatedToBeforeAnEncounterWasBornHitsNothing)
{
    const auto atSpawn = [](JourneyProbe &model) {
        startJourney(model);
        runJourneyUntil(model, 6.8 + 0.1);
    };
    // Same route, variant and seed, so both models hold the same opponent and the point taken from
    // the live one fits the late one too.
    JourneyProbe live = makeJourney(JourneyKind::factory, 0, 12);
    JourneyProbe late = makeJourney(JourneyKind::factory, 0, 12);
    atSpawn(live);
    atSpawn(late);
    ASSERT_EQ(live.activeEnemies().size(), 1u);
    const QPointF body = journeyBodyPoint(live.enemyPose(0, journeySceneSize).rect);

    EXPECT_EQ(live.shoot(body, journeySceneSize), 0);
    EXPECT_GT(*live.shots().back().reactionTime, 0);

    // The flash was seen 0.3 s ago, before the opponent was there.
    EXPECT_EQ(late.shootObserved(body, journeySceneSize, 0.3), std::nullopt);
    // The model stands at 6.9, so the shot counts from 6.6, before the earliest birth at 6.8. It
    // gets no reaction time and leaves the opponent unhit.
    EXPECT_FALSE(late.shots().back().reactionTime.has_value());
    EXPECT_FALSE(late.encounters().front().hitAt.has_value());
    expectStorable(late);
}

TEST(JourneyModel, aRangeSessionCarriesItsEventsStagesAndRouteDetailsInOrder)
{
    JourneyProbe model = makeJourney(JourneyKind::range, 0, 3, rangeSettings());
    startJourney(model);
    runJourneyUntil(model, 20);
    const ArenaSession session = model.snapshot();
    const Json details = session.toJson()["sessionSettings"];
    std::vector<std::string> keys;
    // Collects the keys in stored order because the order itself is checked; only the last eight
    // are compared.
    for (auto entry = details.begin(); entry != details.end(); ++entry)
        keys.push_back(entry.key());
    const std::vector<std::string> tail(keys.end() - 8, keys.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"distance", "journey", "openingVariant", "events", "stages",
                                              "expiredTargets", "noShoot", "encounters"}));
    EXPECT_EQ(details["journey"], "range");
    // Chapters last 15 s, so at 20 s two have begun: the first is complete with 15 s and the
    // second has run for 5.
    ASSERT_EQ(details["events"].size(), 2u);
    EXPECT_EQ(details["events"][1]["number"], 2);
    EXPECT_EQ(details["events"][1]["at"], 15.0);
    EXPECT_EQ(details["events"][0]["name"], "Popper uruchamia tarczę");
    EXPECT_EQ(details["events"][1]["name"], "Tarcze obrotowe");
    ASSERT_EQ(details["stages"].size(), 2u);
    EXPECT_EQ(details["stages"][0]["name"], "1. Popper i tarcza");
    EXPECT_EQ(details["stages"][1]["name"], "2. Obrotnice");
    EXPECT_EQ(details["stages"][0]["duration"], 15.0);
    // Compared with a tolerance, since frames of 1/60 s add up with rounding.
    EXPECT_NEAR(details["stages"][1]["duration"].get<double>(), 5.0, 1e-6);
    ASSERT_FALSE(details["encounters"].empty());
    EXPECT_EQ(details["encounters"][0]["cover"], "przesłona");
    EXPECT_EQ(details["encounters"][0]["actor"], "Popper i tarcza / Popper");
    EXPECT_EQ(session.sceneName(), QStringLiteral("Tor terenowy — spacer"));
    expectStorable(model);
}

TEST(JourneyModel, aNightChapterPlayingTheRetreatIsStoredUnderTheCalmStretchName)
{
    JourneyProbe model = makeJourney(JourneyKind::night, 2, 3);
    startJourney(model);
    runJourneyUntil(model, 26);
    const Json details = model.snapshot().toJson()["sessionSettings"];
    ASSERT_EQ(details["events"].size(), 2u);
    EXPECT_EQ(details["events"][0]["name"], "Spokojny odcinek / kawiarnia");
    EXPECT_EQ(details["events"][1]["name"], "Przejście przez ulicę");
    // Unlike the range route, the night route stores no stages; the key is left out, not written
    // empty.
    EXPECT_FALSE(details.contains("stages"));
    expectStorable(model);
}

} // namespace
} // namespace velkor
