/*
 * Pins the timetable of a journey as plain numbers: the tests pass a time in seconds and read back
 * what holds then, with no scene or running clock. Time is cut into chapters one cycle long.
 * Within a chapter a station route travels, then stands, while a walking route keeps moving, and
 * both open a window for encounters. The opening variant and the chapter number together choose
 * the event, which decides the label, the action and, at night, when the window opens. The last
 * test pins the routes' texts and file names.
 */
#include "journeys/journey_director.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velkor {
namespace {

// The times written out in the tests below hold for this reaction; another value shifts the
// chapters of the range, for one.
constexpr double defaultReaction = 7.0;

TEST(JourneyDirector, chapterLengthsFollowTravelAndReaction)
{
    struct Case {
        JourneyKind kind;
        double reaction;
        double cycle;
    };
    // In the range rows each second of reaction adds two to the chapter: 7 + 2 * 4 = 15, 7 + 2 * 7
    // = 21, 7 + 2 * 12 = 31. The storm has 22 s at a reaction of 3, the same as at 7 in the
    // walking test below.
    const Case cases[] = {
        {JourneyKind::factory, 7, 23}, {JourneyKind::garage, 7, 22}, {JourneyKind::range, 7, 21},
        {JourneyKind::range, 4, 15},   {JourneyKind::range, 12, 31}, {JourneyKind::night, 7, 25},
        {JourneyKind::port, 7, 22},    {JourneyKind::storm, 3, 22},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(JourneyDirector(c.kind, 0, c.reaction).cycle(), c.cycle) << journeyKindName(c.kind).toStdString();
}

TEST(JourneyDirector, factoryTravelsEasedThenStandsAtItsStation)
{
    const JourneyDirector director(JourneyKind::factory, 0, defaultReaction);
    EXPECT_DOUBLE_EQ(director.distance(0, 1.2), 0.0);
    EXPECT_DOUBLE_EQ(director.distance(3, 1.2), 3.6); // halfway through the easing
    EXPECT_LT(director.distance(1, 1.2), 1.2);        // eased in: slower than the even pace at first
    EXPECT_NEAR(director.distance(6, 1.2), 7.2, 1e-12);
    // Travel takes 6 s, so a chapter covers 6 * 1.2 = 7.2 m, and the distance then holds while the
    // view stands.
    EXPECT_NEAR(director.distance(20, 1.2), 7.2, 1e-12);
    EXPECT_FALSE(director.stopped(5.999));
    EXPECT_TRUE(director.stopped(6));
    EXPECT_FALSE(director.stopped(23.5)); // chapter 1 travels again
    // 29 s is 6 s into chapter 1, which starts at 23, so two full travels are done.
    EXPECT_NEAR(director.distance(29, 1.2), 14.4, 1e-12);

    EXPECT_DOUBLE_EQ(director.start(10), 6.8);
    // The window includes its start but not its close, and active() turns false at 20, 2 s before
    // end().
    EXPECT_DOUBLE_EQ(director.end(10), 22);
    EXPECT_TRUE(director.active(6.8));
    EXPECT_TRUE(director.active(19.999));
    EXPECT_FALSE(director.active(20));
    // After the close the answer is the window of chapter 1, 23 + 6.8 = 29.8. Before the window it
    // is the coming start, and inside it the time asked for.
    EXPECT_DOUBLE_EQ(director.nextWindow(20.5), 29.8);
    EXPECT_DOUBLE_EQ(director.nextWindow(3), 6.8);
    EXPECT_DOUBLE_EQ(director.nextWindow(10), 10);
}

TEST(JourneyDirector, walkingRoutesOpenTheirWindowTwoSecondsIntoEachChapter)
{
    for (JourneyKind kind : {JourneyKind::port, JourneyKind::storm}) {
        const JourneyDirector director(kind, 1, defaultReaction);
        EXPECT_DOUBLE_EQ(director.nextWindow(0), 2);
        EXPECT_TRUE(director.active(2));
        EXPECT_TRUE(director.active(18.9));
        EXPECT_FALSE(director.active(19));
        // 19.5 is past the window of 2 to 19, so the next one opens 2 s into the chapter that
        // starts at 22.
        EXPECT_DOUBLE_EQ(director.nextWindow(19.5), 24);
        EXPECT_FALSE(director.stopped(10));
        EXPECT_DOUBLE_EQ(director.distance(30, 1.5), 45);
    }
}

TEST(JourneyDirector, nightWindowsMoveWithTheVariantAndTheCalmStretchHasItsName)
{
    const JourneyDirector director(JourneyKind::night, 2, defaultReaction);
    EXPECT_EQ(director.event(0), 2);
    EXPECT_DOUBLE_EQ(director.start(0), 9);
    EXPECT_EQ(director.label(8), "Spokojny odcinek / kawiarnia");
    EXPECT_EQ(director.label(10), "Krótkie pojawienie i odwrót");
    // Chapter 1 starts at 25 and the variant wraps round three events: (2 + 1) mod 3 = 0.
    EXPECT_EQ(director.event(25), 0);
    EXPECT_DOUBLE_EQ(director.nextWindow(20), 20);
    // Event 0 opens 6 s into its chapter, where event 2 took 9, so the wait ends at 25 + 6 = 31.
    EXPECT_DOUBLE_EQ(director.nextWindow(23), 31);
    EXPECT_EQ(director.label(31), "Przejście przez ulicę");
    EXPECT_EQ(director.action(1, 31), EncounterAction::cross);
}

TEST(JourneyDirector, variantsTurnChapterByChapterFromTheOpeningOne)
{
    const JourneyDirector director(JourneyKind::garage, 1, defaultReaction);
    const double cycle = director.cycle();
    EXPECT_EQ(director.event(0), 1);
    EXPECT_EQ(director.event(cycle), 2);
    EXPECT_EQ(director.event(2 * cycle), 0);
    EXPECT_EQ(director.event(3 * cycle + 1), 1);
    // Chapter boundaries: the chapter whose span holds t, whatever the division rounds to.
    for (int k = 1; k < 200; ++k) {
        const double boundary = k * cycle;
        EXPECT_EQ(director.chapter(boundary), k);
        // The largest double below the boundary still belongs to chapter k - 1, though dividing it
        // by the cycle may round up to k. A chapter taken from that quotient alone would be one
        // too high, and the phase counted from its start would be negative.
        EXPECT_EQ(director.chapter(std::nextafter(boundary, 0.0)), k - 1);
        EXPECT_GE(director.phase(std::nextafter(boundary, 0.0)), 0.0);
        EXPECT_LT(director.phase(std::nextafter(boundary, 0.0)), cycle);
    }
}

TEST(JourneyDirector, labelsAndActionsPerRouteAndEvent)
{
    struct Case {
        JourneyKind kind;
        int variant;
        const char *label;
        EncounterAction action;
    };
    const Case cases[] = {
        {JourneyKind::factory, 0, "Brama hali", EncounterAction::emerge},
        {JourneyKind::factory, 2, "Wychylenia zza filarów", EncounterAction::peek},
        {JourneyKind::port, 1, "Opuszczanie kontenera", EncounterAction::peek},
        {JourneyKind::garage, 2, "Wyjazd z miejsca", EncounterAction::cross},
        {JourneyKind::range, 1, "Tarcze obrotowe", EncounterAction::turning},
        {JourneyKind::range, 2, "Tarcze w ruchu", EncounterAction::moving},
        {JourneyKind::storm, 0, "Rozwidlenie / obejście drzewa", EncounterAction::approach},
        {JourneyKind::storm, 1, "Przejście przy chacie", EncounterAction::retreat},
    };
    for (const Case &c : cases) {
        const JourneyDirector director(c.kind, c.variant, defaultReaction);
        // Half a second into the window, because before it opens the label names the travel or the
        // night's calm stretch instead of the event.
        const double inWindow = director.start(0) + 0.5;
        EXPECT_EQ(director.label(inWindow), QString::fromUtf8(c.label));
        EXPECT_EQ(director.action(1, inWindow), c.action);
    }
}

TEST(JourneyDirector, stationRoutesNameTheTravelAndTheRangeAlternatesPoppersAndPaper)
{
    for (JourneyKind kind : {JourneyKind::factory, JourneyKind::garage, JourneyKind::range})
        EXPECT_EQ(JourneyDirector(kind, 0, defaultReaction).label(0), "Przejazd do stanowiska 1");
    const JourneyDirector factory(JourneyKind::factory, 0, defaultReaction);
    // Stations are counted from 1, so chapter 1 travels to station 2.
    EXPECT_EQ(factory.label(23.5), "Przejazd do stanowiska 2");

    const JourneyDirector range(JourneyKind::range, 0, defaultReaction);
    EXPECT_EQ(range.label(5), "Popper uruchamia tarczę");
    // At one and the same moment the first argument alone changes the action: 1 and 3 get steel, 2
    // gets peek.
    EXPECT_EQ(range.action(1, 5), EncounterAction::steel);
    EXPECT_EQ(range.action(2, 5), EncounterAction::peek);
    EXPECT_EQ(range.action(3, 5), EncounterAction::steel);
}

TEST(JourneyKind, descriptionsNameEachRoutesFiles)
{
    const JourneyDescription night(JourneyKind::night);
    EXPECT_EQ(night.key(), "journey_night");
    // Backdrop names carry the route's name, but floors are chosen separately: the range and the
    // storm use patrol pictures.
    EXPECT_EQ(night.floor(), "assets/images/journey-paving-floor-v1.png");
    EXPECT_EQ(night.backdrop(), "assets/images/journey-night-backdrop-v1.png");
    EXPECT_EQ(night.routeName(), "Miasteczko po zmroku");
    EXPECT_TRUE(night.civilians());
    EXPECT_EQ(night.atmosphere(), 0xFF172337u);
    EXPECT_EQ(JourneyDescription(JourneyKind::range).floor(), "assets/images/patrol-soil-v1.png");
    EXPECT_EQ(JourneyDescription(JourneyKind::storm).floor(), "assets/images/patrol-floor-v2.png");
    EXPECT_EQ(JourneyDescription(JourneyKind::garage).floor(), "assets/images/journey-concrete-floor-v1.png");
    EXPECT_EQ(JourneyDescription(JourneyKind::port).cover(), "assets/images/journey-port-cover-v1.png");
    EXPECT_FALSE(JourneyDescription(JourneyKind::factory).civilians());
    EXPECT_EQ(encounterActionLabel(EncounterAction::emerge), "Wyjście zza drzwi");
    EXPECT_EQ(encounterActionLabel(EncounterAction::moving), "Ruchoma tarcza");
}

} // namespace
} // namespace velkor
