/*
 * Checks what the scene base promises its scenes and its hosts, using two small scenes built on
 * it. LaneModel keeps the base shot and counts the calls the base makes into its overrides;
 * PointsModel puts its own shot together from the base's protected steps. The tests move the clock
 * by hand through advance(), so each time, split and restart follows from the numbers passed in. A
 * run takes user shots only after a reset without demonstration and once its lead-in has passed,
 * which startLiveRun does in one call.
 */
#include "scene_framework/arena_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

using namespace velkor;

namespace {

// Six lanes across 600 make each one 100 wide, so lane 2 has its centre at (250, 200).
const QSizeF view(600, 400);

// The smallest scene built on the base alone: six side-by-side lanes with one target each. It keeps the base
// frame and shot, and adds only its hit test, its names and a demonstration that shoots the lanes in order.
class LaneModel : public ArenaModel {
public:
    int resets = 0;
    int demonstrationCalls = 0;
    int signalsSeen = 0;

    static QPointF laneCenter(int lane, QSizeF size)
    {
        return {(lane + 0.5) * size.width() / fallTimeSlots, size.height() / 2};
    }

    std::optional<int> targetAt(QPointF point, QSizeF size) const override
    {
        // The right edge is excluded because x equal to the width would give lane 6, one past the
        // last slot. NaN passes both comparisons, so a point has to be checked before it gets
        // here, as acceptsShot does for a shot.
        if (!takesShots() || point.x() < 0 || point.x() >= size.width())
            return std::nullopt;
        // At x = 250 this is 250 / 600 * 6 = 2.5, cut down to lane 2.
        const int lane = static_cast<int>(point.x() / size.width() * fallTimeSlots);
        // A slot with a fall time is already down and can't be hit again.
        if (m_fallTimes[static_cast<std::size_t>(lane)])
            return std::nullopt;
        return lane;
    }
    QString sceneName() const override { return QStringLiteral("Lanes"); }
    QString modeLabel() const override { return QStringLiteral("Pasy"); }

    void reset(const ResetOptions &options = {}) override
    {
        // Stays 0 for a new model, since a base constructor can't reach an override. The count
        // therefore shows only resets made later, such as the restart of a demonstration.
        ++resets;
        demonstrationCalls = 0;
        ArenaModel::reset(options);
    }
    void beginOnSignal() override
    {
        ++signalsSeen;
        ArenaModel::beginOnSignal();
    }

protected:
    void takeDemonstrationShot(QSizeF size) override
    {
        ++demonstrationCalls;
        // Lanes fall in order from 0, so the number already cleared is also the index of the next
        // standing one. The shot is marked automatic because a demonstration refuses user shots.
        shoot(laneCenter(cleared(), size), size, {.automatic = true});
    }
};

// A scene that replaces the base shot with its own, made of the base's steps the way the scoring scenes do:
// points per lane, the clock of each accepted shot kept, and a finish after three shots written straight into
// the protected completion time.
class PointsModel : public LaneModel {
public:
    // Not emptied by reset, so a test that starts a live run after a demonstration clears it by
    // hand.
    std::vector<double> clocksAtShots;

    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override
    {
        // Comes before anything is changed, so a refused shot leaves no record, marker or
        // notification. A miss also returns none, but it is recorded.
        if (!acceptsShot(point, options))
            return std::nullopt;
        const std::optional<int> lane = targetAt(point, size);
        // The reference leads to the shot held by the model, so the points set through it show up
        // in shots(). Lane 3 earns 4 points and a miss 0.
        ArenaShot &shot = recordShot(lane, options);
        shot.points = lane ? *lane + 1 : 0;
        clocksAtShots.push_back(m_clock);
        addMarker(point, lane.has_value());
        // Counts misses too. The clock is the one the shot is recorded at, which for an observed
        // shot lies before the present clock.
        if (m_shots.size() == 3)
            m_completedAt = m_clock;
        // Last, so that listeners find the points, the marker and a possible completion already in
        // place.
        notifyListeners();
        return lane;
    }
    QString scoringMode() const override { return QStringLiteral("points"); }
};

// Access is checked as part of the requirement, so a protected m_clock makes the concept false
// instead of stopping the build. It has to stand outside the scenes, which may reach that member
// themselves.
template <class Model>
concept OpenState = requires(Model &model) { model.m_clock; };

template <class Model>
void startLiveRun(Model &model)
{
    model.reset({.demonstration = false});
    model.advance(view, ArenaModel::defaultLeadIn);
}

} // namespace

// Hosts, views and painters hold a model through the base; they can read every part of the run and change it only
// through the run operations.
TEST(ArenaModelShape, hostsReadTheRunButCannotWriteIt)
{
    static_assert(std::is_abstract_v<ArenaModel>, "the base is no scene of its own");
    static_assert(!OpenState<ArenaModel> && !OpenState<LaneModel>, "the run state is not public");
    // Asked through a const reference, so the accessors must be const. The lists come back as
    // const references, without a copy, and the clock as a plain value.
    static_assert(std::is_same_v<decltype(std::declval<const ArenaModel &>().shots()), const std::vector<ArenaShot> &>);
    static_assert(std::is_same_v<decltype(std::declval<const ArenaModel &>().markers()),
                                 const std::vector<ShotMarker> &>);
    static_assert(std::is_same_v<decltype(std::declval<const ArenaModel &>().fallTimes()),
                                 const ArenaModel::FallTimes &>);
    static_assert(std::is_same_v<decltype(std::declval<const ArenaModel &>().clock()), double>);

    LaneModel model;
    startLiveRun(model);
    model.shoot(LaneModel::laneCenter(2, view), view);
    const ArenaModel &host = model;
    EXPECT_EQ(host.shots().size(), 1u);
    // No frame has run since the shot, so the fall time still equals the clock.
    EXPECT_EQ(host.fallTimes()[2], host.clock());
    EXPECT_EQ(host.markers().size(), 1u);
    EXPECT_EQ(host.snapshot().shots().size(), 1u) << "a snapshot is taken through a read-only model";
    EXPECT_EQ(host.snapshot().sceneName(), QStringLiteral("Lanes"));
    EXPECT_EQ(host.hudResult(), QStringLiteral("1/6"));
}

// The base frame asks the scene for its demonstration shot only while a demonstration run takes shots.
TEST(ArenaModelShape, baseFrameAsksForDemonstrationShotsOnlyWhileTheDemonstrationIsLive)
{
    struct Case {
        const char *name;
        std::function<void(LaneModel &)> setUp;
        bool asked;
    };
    const Case cases[] = {
        {"lead-in", [](LaneModel &) {}, false},
        {"after the lead-in", [](LaneModel &m) { m.advance(view, 1.5); }, true},
        {"awaiting the signal",
         [](LaneModel &m) {
             m.reset({.awaitSignal = true});
             m.advance(view, 2);
         },
         false},
        {"paused",
         [](LaneModel &m) {
             m.advance(view, 1.5);
             m.togglePause();
         },
         false},
        {"live run", [](LaneModel &m) { startLiveRun(m); }, false},
    };
    for (const Case &c : cases) {
        LaneModel model;
        c.setUp(model);
        // Shots made while the state was being set up don't count; only the short frame that
        // follows decides the case.
        model.demonstrationCalls = 0;
        model.advance(view, 0.01);
        EXPECT_EQ(model.demonstrationCalls > 0, c.asked) << c.name;
    }
}

TEST(ArenaModelShape, completedDemonstrationRestartsThroughTheSceneReset)
{
    LaneModel model;
    const QString firstRun = model.id();
    model.advance(view, 1.5);
    // Each frame lets the demonstration shoot the next lane, so six frames are enough to bring all
    // of them down.
    for (int frame = 0; frame < 6; ++frame)
        model.advance(view, 0.1);
    ASSERT_EQ(model.cleared(), 6);
    ASSERT_TRUE(model.completedAt()) << "the base shot completes the run when all six slots are down";
    EXPECT_EQ(model.shots().back().source, QStringLiteral("demo"));
    const int demonstrationShots = model.demonstrationCalls;

    // Still too early for the restart, which has to come within the further 1.1 below.
    model.advance(view, 2);
    EXPECT_EQ(model.demonstrationCalls, demonstrationShots) << "a completed run shoots no more";
    EXPECT_EQ(model.resets, 0);
    model.advance(view, 1.1);
    EXPECT_EQ(model.resets, 1) << "the restart goes through the scene's own reset";
    EXPECT_NE(model.id(), firstRun);
    EXPECT_TRUE(model.demonstration());
    EXPECT_FALSE(model.completedAt());
    EXPECT_EQ(model.cleared(), 0);
}

TEST(ArenaModelShape, sceneShotBuiltFromTheBaseStepsKeepsTheGateNumbersAndSplits)
{
    PointsModel model;
    model.advance(view, 2);
    EXPECT_FALSE(model.shoot(LaneModel::laneCenter(0, view), view)) << "the demonstration takes no user shot";
    startLiveRun(model);
    // Drops the clocks kept from the demonstration's own shots, which the reset left in place.
    model.clocksAtShots.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(model.shoot(QPointF(nan, 10), view));
    EXPECT_FALSE(model.shoot(LaneModel::laneCenter(0, view), view, {.automatic = true}));
    EXPECT_TRUE(model.shots().empty());

    QSignalSpy changes(&model, &ArenaModel::changed);
    EXPECT_EQ(model.shoot(LaneModel::laneCenter(3, view), view), 3);
    model.advance(view, 0.5);
    // Left of the first lane, so this is a miss: it returns none but becomes the second shot, with
    // 0 points.
    EXPECT_FALSE(model.shoot(QPointF(-5, 10), view));
    model.advance(view, 0.6);
    const double beforeLaser = model.clock();
    // The flash is dated 0.2 before the present clock. The shots then lie at 0, 0.5 and 1.1 - 0.2
    // = 0.9 from the first, which gives the split of 0.4, and the clock is put back afterwards.
    EXPECT_EQ(model.shootObserved(LaneModel::laneCenter(1, view), view, 0.2), 1);
    EXPECT_EQ(model.clock(), beforeLaser);
    // One change for each of the three shots and the two frames between them.
    EXPECT_EQ(changes.count(), 5);

    ASSERT_EQ(model.shots().size(), 3u);
    const std::vector<ArenaShot> &shots = model.shots();
    EXPECT_EQ(shots[0].number, 1);
    EXPECT_FALSE(shots[0].split);
    EXPECT_EQ(shots[0].points, 4);
    EXPECT_EQ(shots[1].points, 0);
    EXPECT_NEAR(*shots[1].split, 0.5, 1e-12);
    EXPECT_EQ(shots[2].number, 3);
    EXPECT_EQ(shots[2].source, QStringLiteral("laser"));
    EXPECT_NEAR(*shots[2].split, 0.4, 1e-12) << "the laser shot is recorded at the clock of its flash";
    EXPECT_NEAR(model.clocksAtShots.back(), beforeLaser - 0.2, 1e-12) << "the scene's own shot runs at that clock";
    EXPECT_EQ(model.markers().size(), 2u) << "the first marker is more than a second old";

    ASSERT_TRUE(model.completedAt()) << "the scene finished its run by writing the completion time";
    EXPECT_NEAR(*model.completedAt(), beforeLaser - 0.2, 1e-12);
    EXPECT_FALSE(model.takesShots());
    // The completion fixes the elapsed time, so later frames must leave it as it is.
    const double finalTime = model.elapsed();
    model.advance(view, 2);
    EXPECT_EQ(model.elapsed(), finalTime);
    const ArenaSession session = model.snapshot(true);
    EXPECT_EQ(session.status(), QStringLiteral("complete"));
    EXPECT_EQ(session.scoringMode(), QStringLiteral("points"));
    EXPECT_TRUE(session.isValid());
}

// The host's start-signal controller connects to the base slot; a scene that lifts its targets on the signal must
// be reached through that connection.
TEST(ArenaModelShape, startSignalThroughTheBaseSlotReachesTheSceneOverride)
{
    LaneModel model;
    model.reset({.awaitSignal = true, .demonstration = false});
    model.advance(view, 3);
    QObject signalSource;
    // The slot is named through the base class, yet a call through a pointer to a virtual member
    // runs the scene's override. The name carried by the signal is dropped, as the slot takes no
    // argument.
    QObject::connect(&signalSource, &QObject::objectNameChanged, &model, &ArenaModel::beginOnSignal);
    signalSource.setObjectName(QStringLiteral("beep"));

    EXPECT_EQ(model.signalsSeen, 1);
    EXPECT_FALSE(model.awaitSignal());
    EXPECT_EQ(model.leadIn(), 0);
    // The run starts at the clock of the signal with no lead-in left, so a shot fired at once is
    // accepted and its time is 3 - 3 = 0.
    EXPECT_EQ(model.runStart(), 3);
    EXPECT_EQ(model.shoot(LaneModel::laneCenter(5, view), view), 5);
    EXPECT_EQ(model.shots().front().time, 0);
}
