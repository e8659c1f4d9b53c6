/*
 * Checks how open screens share one slot for shots: registering puts a handler on top, and
 * releasing it hands shots back to the newest one still open. A table replays openings and
 * closings, then two tests cover moving a registration and the timestamp that goes with a
 * delivery. The slot outlives a single test, so each test must release what it registered or the
 * next one starts with a stale handler.
 */
#include "steel_arena/scene_shot_slot.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace velkor;

namespace {

// One step of a table: screen `screen` opens (registers) or closes (releases its registration).
struct Step {
    char screen;
    bool opens;
};

struct SlotCase {
    const char *name;
    std::vector<Step> steps;
    std::optional<char> receiver; // whose handler gets a shot afterwards; none: no handler
};

class SceneShotSlotOrder : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SceneShotSlotOrder, theNewestOpenScreenTakesShots)
{
    // Erasing an entry destroys its registration, which releases it; the end of the map does the
    // same for screens still open, so the next case finds an empty slot.
    std::map<char, SceneShotRegistration> open;
    std::vector<char> received;
    for (const Step &step : GetParam().steps) {
        if (step.opens)
            open[step.screen] = SceneShotRegistration([&received, screen = step.screen](QPointF) {
                received.push_back(screen);
            });
        else
            open.erase(step.screen);
    }
    const SceneShotHandler handler = sceneShotHandler();
    ASSERT_EQ(bool(handler), GetParam().receiver.has_value());
    if (handler) {
        handler(QPointF(0.5, 0.5));
        EXPECT_EQ(received, std::vector<char>{*GetParam().receiver});
    }
}

// In middleClosed, B leaves from between A and C, so closing C must fall back to A and not to the
// released B.
INSTANTIATE_TEST_SUITE_P(
    Registrations, SceneShotSlotOrder,
    ::testing::Values(SlotCase{"none", {}, std::nullopt},
                      SlotCase{"oneOpen", {{'A', true}}, 'A'},
                      SlotCase{"newerWins", {{'A', true}, {'B', true}}, 'B'},
                      SlotCase{"closingTheNewerRestoresTheOlder", {{'A', true}, {'B', true}, {'B', false}}, 'A'},
                      SlotCase{"closingTheOlderKeepsTheNewer", {{'A', true}, {'B', true}, {'A', false}}, 'B'},
                      SlotCase{"bothClosedLeaveNone", {{'A', true}, {'B', true}, {'A', false}, {'B', false}},
                               std::nullopt},
                      SlotCase{"middleClosed", {{'A', true}, {'B', true}, {'C', true}, {'B', false}, {'C', false}},
                               'A'},
                      SlotCase{"reopenedComesOnTop", {{'A', true}, {'B', true}, {'A', false}, {'A', true}}, 'A'}),
    [](const ::testing::TestParamInfo<SlotCase> &info) { return std::string(info.param.name); });

// The move comes before b registers, so the moved entry lies below b: the first shot goes to
// second, and first counts one only after b is released.
TEST(SceneShotSlot, movedRegistrationKeepsItsPlaceAndReleasesOnce)
{
    int first = 0;
    int second = 0;
    SceneShotRegistration a([&first](QPointF) { ++first; });
    SceneShotRegistration moved = std::move(a);
    EXPECT_FALSE(a.isRegistered());
    SceneShotRegistration b([&second](QPointF) { ++second; });
    a.release(); // the moved-from one holds nothing to remove
    sceneShotHandler()(QPointF());
    EXPECT_EQ(second, 1);
    b.release();
    sceneShotHandler()(QPointF());
    EXPECT_EQ(first, 1);
    moved.release();
    EXPECT_FALSE(sceneShotHandler());
}

TEST(SceneShotSlot, deliveryHoldsTheTimestampOnlyForTheCall)
{
    EXPECT_FALSE(deliverSceneShot(QPointF(0.1, 0.2), 12.5)) << "no screen takes shots";
    EXPECT_FALSE(sceneShotTimestamp());

    std::vector<std::optional<double>> seen;
    // Records the timestamp before it may throw, so the failing delivery still adds 3.0 to the
    // list; a negative x is the cue to fail.
    SceneShotRegistration screen([&seen](QPointF point) {
        seen.push_back(sceneShotTimestamp());
        if (point.x() < 0)
            throw std::runtime_error("handler failed");
    });
    EXPECT_TRUE(deliverSceneShot(QPointF(0.1, 0.2), 1700000000.25));
    EXPECT_FALSE(sceneShotTimestamp());
    EXPECT_TRUE(deliverSceneShot(QPointF(0.1, 0.2), std::nullopt));
    EXPECT_THROW(deliverSceneShot(QPointF(-1, 0), 3.0), std::runtime_error);
    EXPECT_FALSE(sceneShotTimestamp()) << "a failing handler leaves no timestamp behind";
    EXPECT_EQ(seen, (std::vector<std::optional<double>>{1700000000.25, std::nullopt, 3.0}));
}

} // namespace
