/*
 * Exercises the clay model without a window: the tests feed it frames of chosen length, shoot at
 * points worked out from the clays' own flight, and read back launches, shots and the session
 * snapshot. A new model is a demonstration; a live run needs a reset that awaits the signal and
 * then the signal itself. Seeds are fixed, so random draws repeat. Launches follow a schedule
 * rather than frame boundaries, which is why times are compared to within 1e-9.
 */
#include "clay_range/clay_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace velkor;

namespace {

// Passed to each advance and shot. Positions are fractions of this size, so the pixel values
// expected in the geometry test hold for 1280 by 720 only.
const QSizeF view(1280, 720);
constexpr double frame = 1.0 / 60.0;

// Starts from the defaults and changes only what a test names, so the rest leans on them, such as
// 25 clays, one every 3.0 s.
ClaySettings settingsWith(auto change)
{
    ClaySettings settings;
    change(settings);
    return settings;
}

// A live series as the host starts it: reset awaiting the signal, then the beep.
std::unique_ptr<ClayModel> liveModel(const ClaySettings &settings = {}, std::uint32_t seed = 7)
{
    // Held by pointer because the model is a QObject, which can be neither copied nor moved.
    auto model = std::make_unique<ClayModel>(settings, seed);
    model->reset({.awaitSignal = true, .demonstration = false});
    model->beginOnSignal();
    return model;
}

// Frames of `step` seconds until the run completes or `limit` seconds of clock have passed.
void runFrames(ClayModel &model, double step, double limit = 400)
{
    // Counts the time fed in, not the model's own clock, so the loop also ends for a run that
    // never completes.
    for (double spent = 0; spent < limit && !model.completedAt(); spent += step)
        model.advance(view, step);
}

// Stops within one frame of the launch, which is what keeps the two clays of a pair almost on one
// spot. The loop is bounded, so reaching the count is not promised on return.
void advanceUntilLaunched(ClayModel &model, int count)
{
    for (int i = 0; i < 100000 && model.launched() < count; ++i)
        model.advance(view, frame);
}

// A clay's position is a fraction of the view, while a shot is given in pixels. The result holds
// for the current clock only and is out of date after the next advance.
QPointF pixelsOf(const ClayModel &model, const FlyingClay &clay)
{
    const QPointF at = clay.position(view, model.elapsed());
    return {at.x() * view.width(), at.y() * view.height()};
}

// The exact launch time is the key, so the clays of a pair must carry the identical double to be
// counted together. The map's order is the order of the launches.
std::map<double, int> claysPerLaunch(const ClayModel &model)
{
    std::map<double, int> launches;
    for (const auto &clay : model.clays())
        ++launches[clay->launch()];
    return launches;
}

} // namespace

TEST(ClayModelTest, defaultSessionLaunchesOnScheduleAndEndsWhenTheLastClayFliesOut)
{
    auto model = liveModel();
    runFrames(*model, frame);

    ASSERT_EQ(model->launched(), 25);
    // The first clay leaves at 0.65 s and the others every 3.0 s, so number 25 leaves at 0.65 + 72
    // = 72.65 s.
    for (int i = 0; i < 25; ++i)
        EXPECT_NEAR(model->clays()[static_cast<std::size_t>(i)]->launch(), 0.65 + 3.0 * i, 1e-9) << i;
    EXPECT_NEAR(model->clays().back()->launch(), 72.65, 1e-9);
    ASSERT_TRUE(model->completedAt());
    EXPECT_EQ(model->outcome(), QStringLiteral("target_limit"));
    // The last launch does not end the run; the end of that clay's 2.6 s flight does: 72.65 + 2.6
    // = 75.25 s.
    EXPECT_NEAR(model->elapsed(), 75.25, 1e-9);
    EXPECT_EQ(model->escaped(), 25);
    EXPECT_EQ(model->progress(), 25);

    // Nothing moves or launches after the end.
    model->advance(view, 5);
    EXPECT_EQ(model->launched(), 25);
    EXPECT_NEAR(model->elapsed(), 75.25, 1e-9);
}

TEST(ClayModelTest, pairsWithAnOddCountThrowOneClayLast)
{
    auto model = liveModel(settingsWith([](ClaySettings &s) {
        s.pairs = true;
        s.count = 5;
        s.direction = ClayDirection::right;
    }));
    runFrames(*model, frame);

    std::vector<int> perLaunch;
    for (const auto &[time, count] : claysPerLaunch(*model))
        perLaunch.push_back(count);
    // The limit counts clays, not launches: after two pairs one of the five is left, and it flies
    // alone.
    EXPECT_EQ(perLaunch, (std::vector<int>{2, 2, 1}));
    // The two clays of a pair part and the second rises a little more.
    const FlyingClay &first = *model->clays()[0];
    const FlyingClay &second = *model->clays()[1];
    EXPECT_NEAR(second.vx() - first.vx(), 0.05, 1e-9);
    EXPECT_NEAR(second.vy() - first.vy(), 0.015, 1e-9);
    EXPECT_EQ(model->outcome(), QStringLiteral("target_limit"));
}

TEST(ClayModelTest, timeSessionEndsExactlyAtItsLimitAndLaunchesNothingFromIt)
{
    auto model = liveModel(settingsWith([](ClaySettings &s) {
        s.mode = ClaySessionMode::time;
        s.minutes = 0.1;
        s.interval = 0.4;
    }));
    // In a time session the goal and the progress are in seconds: 0.1 min gives 6.
    EXPECT_EQ(model->progressGoalLabel(), QStringLiteral("/ 6 s"));
    EXPECT_EQ(model->goalCount(), 6);
    EXPECT_TRUE(model->continuousProgress());
    EXPECT_EQ(model->progressLabel(), QStringLiteral("CZAS"));

    // This step does not divide the limit: 85 frames reach 5.95 s and the next would reach 6.02 s.
    // The clock has to be cut at 6.0 inside that last frame.
    runFrames(*model, 0.07);
    ASSERT_EQ(model->outcome(), QStringLiteral("time_limit"));
    EXPECT_NEAR(model->elapsed(), 6.0, 1e-9);
    EXPECT_DOUBLE_EQ(model->progressFraction(), 1.0);
    EXPECT_EQ(model->progress(), 6);
    for (const auto &clay : model->clays())
        EXPECT_LT(clay->launch(), 6.0);
    // Launch 14 is due at 0.65 + 5.2 = 5.85 s, and the next at 6.25 s would fall past the limit.
    // The clay of 5.85 s has flown only 0.15 s at the end, so it counts as pending.
    EXPECT_NEAR(model->clays().back()->launch(), 0.65 + 0.4 * 13, 1e-9);
    // Clays still in the air stay undecided.
    const ArenaSession session = model->snapshot();
    EXPECT_GT(session.sessionSettings()->at("pending").get<int>(), 0);
}

TEST(ClayModelTest, shotsSessionEndsAtItsShotCountWithMissesIncluded)
{
    auto model = liveModel(settingsWith([](ClaySettings &s) {
        s.mode = ClaySessionMode::shots;
        s.count = 3;
    }));
    model->advance(view, 1);
    // The result is an optional clay index, so false means that nothing was hit; a hit on clay 0
    // would still be true.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(model->shoot({5, 5}, view));
    EXPECT_FALSE(model->completedAt());
    EXPECT_EQ(model->progress(), 2);
    EXPECT_EQ(model->progressGoalLabel(), QStringLiteral("/ 3"));
    model->shoot({5, 5}, view);
    EXPECT_EQ(model->outcome(), QStringLiteral("shot_limit"));
    EXPECT_EQ(model->shots().size(), 3u);
    EXPECT_EQ(model->shots().back().points, 0);
}

TEST(ClayModelTest, refusedShotsRecordNothing)
{
    // One state in which a shot must be turned away. Each case gets a new model with a limit of
    // two shots, and prepare brings it into that state.
    struct Case {
        const char *name;
        std::function<void(ClayModel &)> prepare;
        QPointF point;
        ArenaShotOptions options;
    };
    const QPointF plain(100, 100);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {"awaiting the signal", [](ClayModel &m) { m.reset({.awaitSignal = true, .demonstration = false}); }, plain, {}},
        {"in the lead-in", [](ClayModel &m) { m.reset({.demonstration = false}); }, plain, {}},
        {"paused",
         [](ClayModel &m) {
             m.reset({.awaitSignal = true, .demonstration = false});
             m.beginOnSignal();
             m.togglePause();
         },
         plain, {}},
        {"complete",
         [](ClayModel &m) {
             m.reset({.awaitSignal = true, .demonstration = false});
             m.beginOnSignal();
             // Misses count towards the limit, so shooting at the corner completes the run after
             // two shots.
             for (int i = 0; i < 1000 && !m.completedAt(); ++i)
                 m.shoot({1, 1}, view);
         },
         plain, {}},
        {"a mouse shot in a demonstration",
         [](ClayModel &m) {
             m.reset({.demonstration = true});
             m.advance(view, 2);
         },
         plain, {}},
        {"an automatic shot in a live run",
         [](ClayModel &m) {
             m.reset({.awaitSignal = true, .demonstration = false});
             m.beginOnSignal();
         },
         plain, {.automatic = true}},
        {"a point that is not a number",
         [](ClayModel &m) {
             m.reset({.awaitSignal = true, .demonstration = false});
             m.beginOnSignal();
         },
         QPointF(nan, 10), {}},
    };
    for (const Case &c : cases) {
        ClayModel model(settingsWith([](ClaySettings &s) {
                            s.mode = ClaySessionMode::shots;
                            s.count = 2;
                        }),
                        3);
        c.prepare(model);
        // Taken after prepare, because the completed case already holds two shots by now.
        const std::size_t shotsBefore = model.shots().size();
        // Attached after prepare as well, so that it hears only what the refused shot might emit.
        QSignalSpy changes(&model, &ArenaModel::changed);
        EXPECT_FALSE(model.shoot(c.point, view, c.options)) << c.name;
        // A recorded miss returns no index either, so it is the unchanged shot count and the
        // silent signal that tell a refusal from a miss.
        EXPECT_EQ(model.shots().size(), shotsBefore) << c.name;
        EXPECT_EQ(changes.count(), 0) << c.name;
    }
}

TEST(ClayModelTest, demonstrationBreaksEachClayOnceItHasFlownFarEnough)
{
    ClayModel model(ClaySettings{}, 11);
    ASSERT_TRUE(model.demonstration());
    ASSERT_TRUE(model.motion());
    // Twelve seconds of frames, enough for the three launches asserted next at the default
    // interval of 3.0 s.
    for (int i = 0; i < 60 * 12; ++i)
        model.advance(view, frame);

    ASSERT_GE(model.launched(), 3);
    ASSERT_FALSE(model.shots().empty());
    for (const ArenaShot &shot : model.shots()) {
        EXPECT_EQ(shot.source, QStringLiteral("demo"));
        ASSERT_TRUE(shot.target);
        ASSERT_TRUE(shot.reactionTime);
        EXPECT_GT(*shot.reactionTime, ClayModel::demonstrationBreak);
        // The break is made on a frame, so it can come up to 1/60 s after the threshold but not
        // before it; 1e-9 allows for rounding.
        EXPECT_LE(*shot.reactionTime, ClayModel::demonstrationBreak + frame + 1e-9);
    }
    // Each demonstration shot breaks a clay, so there are no misses among them.
    EXPECT_EQ(model.cleared(), static_cast<int>(model.shots().size()));
}

TEST(ClayModelTest, demonstrationRestartsThreeSecondsAfterItCompletes)
{
    ClayModel model(settingsWith([](ClaySettings &s) { s.count = 1; }), 5);
    runFrames(model, frame, 10);
    ASSERT_EQ(model.outcome(), QStringLiteral("target_limit"));
    const QString finishedId = model.id();
    // 200 frames are about 3.33 s, just over the pause of three seconds, and they bound the wait.
    for (int i = 0; i < 200 && model.completedAt(); ++i)
        model.advance(view, frame);
    EXPECT_FALSE(model.completedAt());
    EXPECT_NE(model.id(), finishedId);
    EXPECT_TRUE(model.demonstration());
    EXPECT_TRUE(model.clays().empty());
    EXPECT_FALSE(model.outcome());
}

TEST(ClayModelTest, theNewerOfTwoOverlappingClaysIsHitAndItsFragmentsAreAMiss)
{
    auto model = liveModel(settingsWith([](ClaySettings &s) {
        s.pairs = true;
        s.direction = ClayDirection::away;
    }));
    advanceUntilLaunched(*model, 2);
    ASSERT_EQ(model->launched(), 2);
    const QPointF a = pixelsOf(*model, *model->clays()[0]);
    const QPointF b = pixelsOf(*model, *model->clays()[1]);
    ASSERT_LT(std::hypot(a.x() - b.x(), a.y() - b.y()), 2.0); // just launched: still on top of each other
    const QPointF between = (a + b) / 2;

    // The result is the index of the clay hit. Both lie under this point, and index 1, the later
    // one, wins.
    EXPECT_EQ(model->shoot(between, view), 1);
    EXPECT_EQ(model->shoot(b, view), 0); // the older clay is still whole under the newer one's fragments
    // With both clays broken the shot is still recorded, as a miss without target, points or
    // reaction time.
    EXPECT_EQ(model->shoot(b, view), std::nullopt);
    ASSERT_EQ(model->shots().size(), 3u);
    EXPECT_EQ(model->shots()[2].target, std::nullopt);
    EXPECT_EQ(model->shots()[2].points, 0);
    EXPECT_EQ(model->shots()[2].reactionTime, std::nullopt);
    EXPECT_EQ(model->cleared(), 2);
    EXPECT_EQ(model->hudResult(), QStringLiteral("2"));
}

TEST(ClayModelTest, reactionTimeCountsFromTheScheduledLaunch)
{
    auto model = liveModel(settingsWith([](ClaySettings &s) { s.direction = ClayDirection::away; }));
    // A single frame jumps over the launch at 0.65 s. The clay must keep its scheduled time, not
    // the 2.0 s at which the frame ended, and it is still within its 2.6 s flight.
    model->advance(view, 2.0);
    ASSERT_EQ(model->launched(), 1);
    EXPECT_NEAR(model->clays()[0]->launch(), 0.65, 1e-12);
    const QPointF at = pixelsOf(*model, *model->clays()[0]);
    ASSERT_EQ(model->shoot(at, view, {.source = QStringLiteral("laser")}), 0);
    const ArenaShot &shot = model->shots().front();
    ASSERT_TRUE(shot.reactionTime);
    // 1.35 s, counted from the schedule; measured from the frame in which the clay appeared it
    // would be 0.
    EXPECT_NEAR(*shot.reactionTime, 2.0 - 0.65, 1e-9);
    EXPECT_EQ(shot.points, 1);
    EXPECT_EQ(shot.source, QStringLiteral("laser"));
    EXPECT_EQ(shot.split, std::nullopt);
}

TEST(ClayModelTest, oneLongFrameOfALiveRunEqualsManyShortOnes)
{
    // Both cases draw random delays, so they also show that the order of the draws does not depend
    // on how the time is cut into frames.
    const std::vector<ClaySettings> cases{
        settingsWith([](ClaySettings &s) {
            s.randomDelay = true;
            s.pairs = true;
            s.minInterval = 0.4;
            s.maxInterval = 1.1;
            s.count = 9;
        }),
        settingsWith([](ClaySettings &s) {
            s.mode = ClaySessionMode::time;
            s.minutes = 0.1;
            s.randomDelay = true;
            s.minInterval = 0.5;
            s.maxInterval = 0.9;
        }),
    };
    for (const ClaySettings &settings : cases) {
        auto shortFrames = liveModel(settings, 21);
        auto longFrame = liveModel(settings, 21);
        runFrames(*shortFrames, frame);
        // One call of 300 s runs far past both sessions, so the model has to work through all
        // launches on the way and stop its clock at the true end.
        longFrame->advance(view, 300);

        ASSERT_EQ(longFrame->launched(), shortFrames->launched());
        for (std::size_t i = 0; i < longFrame->clays().size(); ++i) {
            const FlyingClay &a = *longFrame->clays()[i];
            const FlyingClay &b = *shortFrames->clays()[i];
            EXPECT_NEAR(a.launch(), b.launch(), 1e-9);
            // Velocities must match exactly because they come from the same draws; times may
            // differ by rounding.
            EXPECT_EQ(a.vx(), b.vx());
            EXPECT_EQ(a.vy(), b.vy());
        }
        EXPECT_EQ(longFrame->outcome(), shortFrames->outcome());
        EXPECT_NEAR(longFrame->elapsed(), shortFrames->elapsed(), 1e-9);
    }
}

TEST(ClayModelTest, fixedDirectionFliesEveryClayThatWayWithoutRandomDraws)
{
    struct Case {
        ClayDirection direction;
        double vx;
        double vy;
        QString shown;
    };
    // With motion off a random direction flies like away, 0.0 and 0.55, yet the label still shows
    // its own name.
    for (const Case &c : {Case{ClayDirection::left, -0.17, 0.49, QStringLiteral("left")},
                          Case{ClayDirection::right, 0.17, 0.49, QStringLiteral("right")},
                          Case{ClayDirection::away, 0.0, 0.55, QStringLiteral("away")},
                          Case{ClayDirection::random, 0.0, 0.55, QStringLiteral("random")}}) {
        ClaySettings settings;
        settings.direction = c.direction;
        settings.interval = 0.4;
        auto model = liveModel(settings);
        // Replaces the run that liveModel began, since motion has to be off before the first clay
        // is launched. The signal is needed again after this reset.
        model->reset({.awaitSignal = true, .motion = false});
        model->beginOnSignal();
        advanceUntilLaunched(*model, 3);
        for (const auto &clay : model->clays()) {
            EXPECT_DOUBLE_EQ(clay->vx(), c.vx);
            EXPECT_DOUBLE_EQ(clay->vy(), c.vy);
        }
        EXPECT_EQ(model->modeLabel(), QStringLiteral("25 rzutek / pojedyncze / ") + c.shown + QStringLiteral(" / co 0.4 s"));
    }
}

TEST(ClayModelTest, modeLabelAndSnapshotDescribeTheSession)
{
    ClayModel plain(ClaySettings{}, 1);
    // With motion on the label describes the path in words, where the fixed-direction test above
    // gets the plain direction name.
    EXPECT_EQ(plain.modeLabel(), QStringLiteral("25 rzutek / pojedyncze / losowy tor / co 3.0 s"));
    EXPECT_EQ(plain.sceneName(), QStringLiteral("Rzutki — Clay Range"));
    EXPECT_EQ(plain.progressLabel(), QStringLiteral("RZUTKI"));

    ClayModel timed(settingsWith([](ClaySettings &s) {
                        s.mode = ClaySessionMode::time;
                        s.pairs = true;
                        s.randomDelay = true;
                    }),
                    1);
    // Minutes are written with a decimal comma, whereas the interval in the labels keeps a point,
    // as in "co 3.0 s".
    EXPECT_EQ(timed.modeLabel(), QStringLiteral("3,0 min / dublet / losowy tor / losowe odstępy"));

    auto model = liveModel(settingsWith([](ClaySettings &s) {
        s.direction = ClayDirection::away;
        s.interval = 2.5;
    }));
    model->changeTargetScale(1.2);
    // The first clay's flight ended at 0.65 + 2.6 = 3.25 s; the second has been flying for 0.85 s,
    // and the third is not due until 5.65 s.
    model->advance(view, 4.0); // clays at 0.65 (flown out) and 3.15
    const QPointF at = pixelsOf(*model, *model->clays()[1]);
    ASSERT_EQ(model->shoot(at, view), 1);
    const ArenaSession session = model->snapshot(true);
    EXPECT_EQ(session.status(), QStringLiteral("interrupted"));
    EXPECT_EQ(session.sceneName(), QStringLiteral("Rzutki — Clay Range"));
    EXPECT_EQ(session.scoringMode(), QStringLiteral("clays"));
    // Two, the number of clays launched so far, and not the 25 that were set.
    EXPECT_EQ(session.goalCount(), 2);
    EXPECT_EQ(session.modeLabel(), QStringLiteral("25 rzutek / pojedyncze / away / co 2.5 s"));
    EXPECT_FALSE(session.moving());
    EXPECT_NEAR(session.duration(), 4.0, 1e-9);
    EXPECT_EQ(session.outcome(), std::nullopt);
    ASSERT_TRUE(session.sessionSettings());
    const Json &map = *session.sessionSettings();
    std::vector<std::string> keys;
    for (const auto &item : map.items())
        keys.push_back(item.key());
    // The order is compared as well: the settings come first, then the counters of the run. It is
    // not alphabetical, so the JSON type has to keep the order of insertion.
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "count", "minutes", "randomDelay", "interval", "minInterval",
                                              "maxInterval", "speed", "clayScale", "direction", "pairs",
                                              "randomTrajectory", "launched", "escaped", "resolved", "pending",
                                              "targetScale"}));
    EXPECT_EQ(map["randomTrajectory"], false);
    EXPECT_EQ(map["launched"], 2);
    // One clay flew out and one was hit, so both launched clays are resolved and none is pending.
    EXPECT_EQ(map["escaped"], 1);
    EXPECT_EQ(map["resolved"], 2);
    EXPECT_EQ(map["pending"], 0);
    EXPECT_DOUBLE_EQ(map["targetScale"].get<double>(), 1.2);
    EXPECT_TRUE(session.isValid());
    EXPECT_EQ(ArenaSession::fromJson(session.toJson()).sessionSettings(), session.sessionSettings());

    // Only the argument made the earlier snapshot read as interrupted; taking it did not end the
    // run.
    EXPECT_EQ(model->snapshot().status(), QStringLiteral("active"));
}

TEST(ClayModelTest, launcherAndFlightGeometryAt1280x720)
{
    const QRectF launcher = clayLauncherRect(view);
    EXPECT_NEAR(launcher.left(), 612.88, 1e-9);
    EXPECT_NEAR(launcher.top(), 514.4, 1e-9);
    EXPECT_NEAR(launcher.width(), 131.04, 1e-9);
    EXPECT_NEAR(launcher.height(), 93.6, 1e-9);

    const FlyingClay clay(0, 2.0, 0.0, 0.55, 1.0);
    // One second into the flight, as this clay was launched at 2.0 s.
    const QPointF at = clay.position(view, 3.0);
    EXPECT_NEAR(at.x() * view.width(), 641.71, 0.005);
    EXPECT_NEAR(at.y() * view.height(), 225.39, 0.005);
    EXPECT_NEAR(clay.radius(view, 3.0, 1.0), 14.19, 0.005);
    // Before the launch the clay sits at the origin, after its flight it stays at the end point.
    const QPointF origin = clayLaunchOrigin(view);
    EXPECT_EQ(clay.position(view, 1.0), origin);
    // Time past the flight is clamped: 9.0 s gives the same point as 2.0 + 2.6 = 4.6 s.
    EXPECT_EQ(clay.position(view, 9.0), clay.position(view, 2.0 + 2.6));
    // The launch instant belongs to the flight and its end does not: at 4.6 s the clay is no
    // longer active and already counts as escaped.
    EXPECT_FALSE(clay.active(1.99));
    EXPECT_TRUE(clay.active(2.0));
    EXPECT_FALSE(clay.active(4.6));
    EXPECT_TRUE(clay.escaped(4.6));

    // The hit area is the drawn ellipse: wide across, narrow up and down.
    const QPointF centre(at.x() * view.width(), at.y() * view.height());
    const double r = clay.radius(view, 3.0, 1.0);
    // The ellipse is tilted, so the test points are laid along its own axes, given by two
    // perpendicular unit vectors, and not along the screen's.
    const double theta = clay.tilt(3.0);
    const QPointF along(std::cos(theta), std::sin(theta));
    const QPointF across(-std::sin(theta), std::cos(theta));
    // Each pair of points brackets one half-axis: the long one lies between 0.95 and 1.05 of r,
    // the short one between 0.4 and 0.45. With r near 14.19 that puts the short one between about
    // 5.7 and 6.4 pixels.
    EXPECT_TRUE(clay.contains(centre + along * (0.95 * r), view, 3.0, 1.0));
    EXPECT_FALSE(clay.contains(centre + along * (1.05 * r), view, 3.0, 1.0));
    EXPECT_TRUE(clay.contains(centre + across * (0.4 * r), view, 3.0, 1.0));
    EXPECT_FALSE(clay.contains(centre + across * (0.45 * r), view, 3.0, 1.0));
    // 1.5 r is outside at scale 1.0; the target scale of 2.0 in the last argument widens the hit
    // area enough to take it in.
    EXPECT_TRUE(clay.contains(centre + along * (1.5 * r), view, 3.0, 2.0));
}

TEST(ClayModelTest, applyingSettingsSetsTheTrajectoryModeAndResetEmptiesTheSession)
{
    auto model = liveModel();
    model->advance(view, 1);
    ASSERT_EQ(model->launched(), 1);
    // A fixed direction switches motion off, and the default settings applied at the end switch it
    // on again.
    model->applySettings(settingsWith([](ClaySettings &s) { s.direction = ClayDirection::left; }));
    EXPECT_FALSE(model->motion());
    model->reset({.awaitSignal = true});
    EXPECT_TRUE(model->clays().empty());
    // The reset also puts the schedule back to the first launch, although a clay had already flown
    // in the earlier run.
    EXPECT_DOUBLE_EQ(model->nextLaunch(), 0.65);
    EXPECT_EQ(model->cleared(), 0);
    model->applySettings(ClaySettings{});
    EXPECT_TRUE(model->motion());
}
