/*
 * Drives a PrecisionModel through time and shots without a window and checks what it records. A
 * test resets the model, usually passes the lead-in through startSeries, then moves the clock with
 * advance and fires with shoot at points that pointAt places relative to the target. Time decides
 * whether the target is up, so a shot's result depends on the advances made before it as well as
 * on where it lands. The demonstration test leaves the firing to advance.
 */
#include "precision_lab/precision_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velkor;

namespace {

const QSizeF view(1280, 720);

// A live series ready to take shots: lead-in over, run time 0.
void startSeries(PrecisionModel &model, bool exposureMode)
{
    model.reset({.demonstration = false, .motion = exposureMode});
    model.advance(view, ArenaModel::defaultLeadIn);
}

// Takes x and y in target radii from the centre, y pointing down: (0, 0) is the centre and (0, 1)
// the lowest point of the edge.
QPointF pointAt(const PrecisionModel &model, double x, double y)
{
    const QPointF c = model.center(0, view);
    const double r = model.radius(view);
    return {c.x() + x * r, c.y() + y * r};
}

struct CycleCase {
    const char *name;
    double exposure;
    double runTime;
    double visibility;
};

} // namespace

// The target fades in over 0.2 s, stands fully up, fades out over the last 0.2 s of its exposure and hides for 2 s.
TEST(PrecisionExposure, cycleOfShowFadeAndBreak)
{
    // A cycle lasts the exposure plus the 2 s break. With 3 s it repeats every 5 s, so 5.5 is 0.5
    // s into the second cycle; with 1 s it repeats every 3 s, so 3.5 is again 0.5 s in.
    const CycleCase cases[] = {
        {"start of the cycle", 3, 0.0, 0},     {"fading in", 3, 0.1, 0.5},     {"fully up", 3, 0.2, 1},
        {"middle", 3, 1.5, 1},                 {"last full moment", 3, 2.8, 1}, {"fading out", 3, 2.9, 0.5},
        {"break begins", 3, 3.0, 0},           {"break ends", 3, 4.99, 0},      {"second cycle", 3, 5.5, 1},
        {"one second: up", 1, 0.5, 1},         {"one second: fading", 1, 0.9, 0.5}, {"one second: break", 1, 2.5, 0},
        {"one second: next cycle", 1, 3.5, 1},
    };
    for (const CycleCase &c : cases) {
        PrecisionModel model;
        // changeExposure takes a difference, not a new value: the one-second rows pass 1 - 3 = -2.
        model.changeExposure(c.exposure - model.exposure());
        startSeries(model, true);
        if (c.runTime > 0)
            model.advance(view, c.runTime);
        EXPECT_NEAR(model.visibility(), c.visibility, 1e-6) << c.name;
        // The table holds only 0, 0.5 and 1, so a half-faded target counts as not exposed, while
        // 0.2 s and 2.8 s, the ends of the full phase, already do.
        EXPECT_EQ(model.exposed(), c.visibility >= 0.999) << c.name;
    }

    PrecisionModel fixed;
    startSeries(fixed, false);
    // In exposure mode 3.5 s would fall into the break, which lasts from 3 s to 5 s.
    fixed.advance(view, 3.5);
    EXPECT_EQ(fixed.visibility(), 1);
    EXPECT_TRUE(fixed.exposed()) << "the fixed target never hides";
}

TEST(PrecisionShots, aShotWhileTheTargetIsNotFullyUpIsAMissWithoutPosition)
{
    PrecisionModel model;
    startSeries(model, true);
    model.advance(view, 1.0);
    EXPECT_EQ(model.shoot(pointAt(model, 0, 0), view), 0);
    model.advance(view, 1.9); // run time 2.9: fading out
    // The aim is the centre again, so the fade alone turns a ten into a miss.
    EXPECT_EQ(model.shoot(pointAt(model, 0, 0), view), std::nullopt);

    ASSERT_EQ(model.shots().size(), 2u);
    const ArenaShot &up = model.shots()[0];
    EXPECT_EQ(up.points, 10);
    ASSERT_TRUE(up.x && up.y);
    EXPECT_NEAR(*up.x, 0, 1e-9);
    const ArenaShot &fading = model.shots()[1];
    EXPECT_EQ(fading.target, std::nullopt);
    EXPECT_EQ(fading.points, 0);
    EXPECT_FALSE(fading.x || fading.y) << "a shot at the hidden target has no place in the group";
    EXPECT_EQ(model.hudResult(), QStringLiteral("10"));
    // cleared() counts the hit alone, while progress() counts the miss too, so a miss uses up one
    // of the ten shots.
    EXPECT_EQ(model.cleared(), 1);
    EXPECT_EQ(model.progress(), 2);
}

// Rings are worth 10 within a tenth of the radius down to 1 in the outer tenth; the edge itself still counts.
TEST(PrecisionShots, ringPointsUpToTheEdgeAndAPositionedMissBeyondIt)
{
    // Points are 11 minus the distance in tenths rounded up: 0.15 gives 11 - 2 = 9, 0.55 gives 11
    // - 6 = 5 and 1.0 gives 11 - 10 = 1. The last row shows that any tolerance at the edge stays
    // below 0.002 of the radius.
    const struct {
        double distance;
        std::optional<int> target;
        int points;
    } cases[] = {{0.05, 0, 10}, {0.15, 0, 9}, {0.55, 0, 5}, {0.95, 0, 1}, {1.0, 0, 1}, {1.002, std::nullopt, 0}};
    for (const auto &c : cases) {
        PrecisionModel model;
        startSeries(model, false);
        EXPECT_EQ(model.shoot(pointAt(model, 0, c.distance), view), c.target) << c.distance;
        const ArenaShot &shot = model.shots().back();
        EXPECT_EQ(shot.points, c.points) << c.distance;
        ASSERT_TRUE(shot.x && shot.y) << "the fixed target keeps every shot's position";
        EXPECT_NEAR(*shot.y, c.distance, 1e-9);
    }
}

TEST(PrecisionShots, theTenthShotCompletesTheSeriesAndAnEleventhIsRefused)
{
    PrecisionModel model;
    startSeries(model, false);
    for (int n = 0; n < 9; ++n) {
        // Even n lands at 0.3 and hits, odd n at 2 radii and misses: five hits and four misses, so
        // completion can only come from the number of shots.
        model.shoot(pointAt(model, n % 2 ? 2 : 0.3, 0), view); // hits and misses alike
        model.advance(view, 0.5);
    }
    EXPECT_FALSE(model.completedAt());
    model.shoot(pointAt(model, 3, 3), view);
    ASSERT_TRUE(model.completedAt());
    EXPECT_EQ(model.snapshot().status(), QStringLiteral("complete"));
    model.advance(view, 0.5);
    // A refused shot returns the same nullopt as a miss; the unchanged count of ten tells them
    // apart.
    EXPECT_EQ(model.shoot(pointAt(model, 0, 0), view), std::nullopt);
    EXPECT_EQ(model.shots().size(), 10u);
}

// Neither a broken frame time nor a point that is not a number may end up in the clock or in a stored shot.
TEST(PrecisionShots, nonFiniteFramesAndPointsChangeNothing)
{
    PrecisionModel model;
    startSeries(model, true);
    const double clock = model.clock();
    // One infinite or NaN step added to the clock would spoil it for good, since no later finite
    // step could bring it back.
    for (double dt : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN(), 0.0, -1.0})
        model.advance(view, dt);
    EXPECT_EQ(model.clock(), clock);
    model.advance(view, 1.0);
    EXPECT_DOUBLE_EQ(model.clock(), clock + 1.0) << "the clock still runs after an infinite frame";
    // The target is up here, so the refusals below come from the coordinates and not from a hidden
    // target.
    EXPECT_TRUE(model.exposed());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each point has one finite coordinate, so the model has to check both. Unlike a miss, such a
    // shot is not stored at all.
    for (QPointF bad : {QPointF(nan, 300), QPointF(400, nan), QPointF(inf, 300), QPointF(400, -inf)})
        EXPECT_EQ(model.shoot(bad, view), std::nullopt);
    EXPECT_TRUE(model.shots().empty());
    EXPECT_TRUE(model.markers().empty());
    EXPECT_EQ(model.shoot(pointAt(model, 0, 0), view), 0) << "the series goes on";
}

TEST(PrecisionExposure, changesStayWithinOneToTenSecondsAndSurviveResets)
{
    PrecisionModel model;
    EXPECT_EQ(model.exposure(), 3);
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Stała tarcza"));
    model.reset({.motion = true});
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Ekspozycja 3 s / przerwa 2 s"));
    for (int n = 0; n < 12; ++n)
        model.changeExposure(1);
    EXPECT_EQ(model.exposure(), 10);
    model.reset({.motion = false});
    model.reset({.motion = true});
    EXPECT_EQ(model.exposure(), 10);
    for (int n = 0; n < 12; ++n)
        model.changeExposure(-1);
    EXPECT_EQ(model.exposure(), 1);
    // Comparisons with NaN are false, so limiting the value to 1 to 10 is not enough to keep it
    // out.
    model.changeExposure(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(model.exposure(), 1);
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Ekspozycja 1 s / przerwa 2 s"));
    EXPECT_EQ(model.snapshot().scoringMode(), QStringLiteral("rings"));
    EXPECT_EQ(model.goalCount(), 10);
}

// The demonstration shoots every 0.8 s while the target is up, only while it is up, and starts again 4 s after
// its tenth shot.
TEST(PrecisionDemonstration, shootsWhileExposedAndLoops)
{
    PrecisionModel model;
    model.reset({.demonstration = true, .motion = true});
    int frames = 0;
    // The frame limit, about 28 minutes of model time, ends the loop if the demonstration stops
    // shooting; the assertion below then reports it.
    while (model.shots().size() < 10 && frames < 100000) {
        model.advance(view, 1.0 / 60);
        ++frames;
    }
    ASSERT_EQ(model.shots().size(), 10u);
    for (const ArenaShot &shot : model.shots()) {
        EXPECT_EQ(shot.source, QStringLiteral("demo"));
        EXPECT_TRUE(shot.target.has_value());
        EXPECT_TRUE(shot.x.has_value()) << "taken while the target was up";
        // Folds the shot time into the 5 s cycle: a shot at 7.3 s has phase 2.3 and must lie in
        // the full phase from 0.2 to 2.8.
        const double phase = std::fmod(shot.time, 5.0);
        EXPECT_TRUE(phase >= 0.2 - 1e-9 && phase <= 2.8 + 1e-9) << shot.time;
    }
    // Starts at the second shot, as the split is the time since the one before. The check is a
    // lower bound because a break stretches the gap: from 2.8 s at the latest to 5.2 s at the
    // earliest.
    for (std::size_t k = 1; k < model.shots().size(); ++k)
        EXPECT_GE(*model.shots()[k].split, 0.8 - 1e-9);
    const QString series = model.id();
    const double completed = *model.completedAt();
    // A new id marks the restart. The clock has to run on through it for the difference below to
    // be the pause, which is met to within one 0.1 s step.
    while (model.id() == series)
        model.advance(view, 0.1);
    EXPECT_NEAR(model.clock() - completed, 4.0, 0.1 + 1e-9);
    EXPECT_TRUE(model.shots().empty());
}
