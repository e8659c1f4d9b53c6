/*
 * Checks how shots are routed among registered receivers: the most recently added one still
 * registered takes the shot, and the others see nothing. A receiver that records what it gets
 * stands in for a screen, and the registration returned by add() keeps it in line until released
 * or destroyed. A table of open and close steps covers the ordering. Separate tests cover moving a
 * registration, keeping two sets of receivers apart, and releasing after the receivers are gone.
 */
#include "platform/laser_shot_receivers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace velkor;

namespace {

// A screen that notes the shots it takes.
class NotingReceiver : public LaserShotReceiver {
public:
    // Without a log, shots are kept only in the receiver itself. Receivers given the same log
    // append their names to it, which shows who took a shot and in what order.
    explicit NotingReceiver(char name = '?', std::vector<char> *log = nullptr) : m_name(name), m_log(log) {}
    void takeLaserShot(const LaserShot &shot) override
    {
        shots.push_back(shot);
        if (m_log)
            m_log->push_back(m_name);
    }
    std::vector<LaserShot> shots;

private:
    char m_name;
    std::vector<char> *m_log;
};

// One step of a table: screen `screen` opens (registers) or closes (releases its registration).
struct ReceiverStep {
    char screen;
    bool opens;
};

struct ReceiverOrderCase {
    const char *name;
    std::vector<ReceiverStep> steps;
    std::optional<char> receiver; // who gets a shot afterwards; none: nobody
};

class LaserShotReceiversOrder : public ::testing::TestWithParam<ReceiverOrderCase> {};

TEST_P(LaserShotReceiversOrder, theNewestOpenScreenTakesShots)
{
    // Declared first so that it is destroyed last: the registrations in `open` go before the
    // screens they refer to, and both go before the receivers.
    LaserShotReceivers receivers;
    std::vector<char> received;
    std::map<char, std::unique_ptr<NotingReceiver>> screens;
    std::map<char, LaserShotReceivers::Registration> open;
    for (const ReceiverStep &step : GetParam().steps) {
        if (step.opens) {
            auto &screen = screens[step.screen];
            // Reopening replaces the earlier object under that name, so a table must close a
            // screen before opening it again, or its registration would still refer to a destroyed
            // one.
            screen = std::make_unique<NotingReceiver>(step.screen, &received);
            open[step.screen] = receivers.add(*screen);
        } else {
            // Destroying the registration is what closes the screen; the receiver object itself
            // stays alive in `screens`.
            open.erase(step.screen);
        }
    }
    const bool delivered = receivers.deliver(LaserShot{QPointF(0.5, 0.5), std::nullopt});
    ASSERT_EQ(delivered, GetParam().receiver.has_value());
    EXPECT_EQ(receivers.newest() != nullptr, delivered);
    // The assertion above makes the expected name present here. Comparing the whole log also
    // proves that no second screen got the shot.
    if (delivered)
        EXPECT_EQ(received, std::vector<char>{*GetParam().receiver});
}

// The case names become part of the test names, so they must be unique and free of spaces. In
// "middleClosed", B leaves from between A and C, then C closes, and the shot falls to A.
INSTANTIATE_TEST_SUITE_P(Registrations, LaserShotReceiversOrder, ::testing::Values(
        ReceiverOrderCase{"none", {}, std::nullopt}, ReceiverOrderCase{"oneOpen", {{'A', true}}, 'A'},
        ReceiverOrderCase{"newerWins", {{'A', true}, {'B', true}}, 'B'},
        ReceiverOrderCase{"closingTheNewerRestoresTheOlder", {{'A', true}, {'B', true}, {'B', false}}, 'A'},
        ReceiverOrderCase{"closingTheOlderKeepsTheNewer", {{'A', true}, {'B', true}, {'A', false}}, 'B'},
        ReceiverOrderCase{"bothClosedLeaveNone", {{'A', true}, {'B', true}, {'A', false}, {'B', false}}, std::nullopt},
        ReceiverOrderCase{"middleClosed", {{'A', true}, {'B', true}, {'C', true}, {'B', false}, {'C', false}}, 'A'},
        ReceiverOrderCase{"reopenedComesOnTop", {{'A', true}, {'B', true}, {'A', false}, {'A', true}}, 'A'}),
    [](const ::testing::TestParamInfo<ReceiverOrderCase> &info) { return std::string(info.param.name); });

TEST(LaserShotReceivers, movedRegistrationKeepsItsPlaceAndReleasesOnce)
{
    LaserShotReceivers receivers;
    NotingReceiver first;
    NotingReceiver second;
    LaserShotReceivers::Registration a = receivers.add(first);
    LaserShotReceivers::Registration moved = std::move(a);
    EXPECT_FALSE(a.isRegistered());
    LaserShotReceivers::Registration b = receivers.add(second);
    b.release();
    // Had this removed the entry now held by `moved`, the shot below would not reach `first`.
    a.release(); // the moved-from registration removes nothing
    receivers.deliver(LaserShot{});
    EXPECT_EQ(first.shots.size(), 1u);
    EXPECT_TRUE(second.shots.empty());
    moved.release();
    EXPECT_EQ(receivers.newest(), nullptr);
}

TEST(LaserShotReceivers, eachWindowKeepsItsOwnReceiversAndAShotCarriesItsTime)
{
    LaserShotReceivers window;
    LaserShotReceivers otherWindow;
    NotingReceiver scene;
    NotingReceiver elsewhere;
    const auto registration = window.add(scene);
    const auto other = otherWindow.add(elsewhere);

    EXPECT_TRUE(window.deliver(LaserShot{QPointF(0.1, 0.2), 1'700'000'000.25}));
    EXPECT_TRUE(window.deliver(LaserShot{QPointF(0.3, 0.4), std::nullopt}));
    ASSERT_EQ(scene.shots.size(), 2u);
    EXPECT_EQ(scene.shots[0].scenePoint, QPointF(0.1, 0.2));
    // A quarter is exact in binary, so the time can be compared for equality.
    EXPECT_EQ(scene.shots[0].detectedAt, 1'700'000'000.25);
    EXPECT_FALSE(scene.shots[1].detectedAt.has_value()) << "no time carried over from the shot before";
    EXPECT_TRUE(elsewhere.shots.empty());
}

TEST(LaserShotReceivers, aRegistrationOutlivingItsReceiversReleasesSafely)
{
    NotingReceiver scene;
    LaserShotReceivers::Registration registration;
    {
        LaserShotReceivers receivers;
        registration = receivers.add(scene);
        EXPECT_TRUE(registration.isRegistered());
    }
    registration.release(); // the window went first: nothing left to remove from
    EXPECT_FALSE(registration.isRegistered());
}

} // namespace
