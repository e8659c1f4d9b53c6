// The laser road on a calibrated controller and a light guard fed with reference frames on a test clock: which hits
// are dropped and at which step, what the colour sample, the calibration's last-spot line and the diagnostic
// decisions see, and which shot the window's newest receiver takes.

#include "calibration/laser_road.h"

#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/scene_light_guard.h"
#include "calibration_flow_support.h"
#include "support/fake_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace velkor {
namespace {

using test::cameraPointOf;

// Keeps the shots in order of arrival, so a test can count them and look at the newest.
class RecordedLaserShots : public LaserShotReceiver {
public:
    void takeLaserShot(const LaserShot &shot) override { shots.push_back(shot); }
    std::vector<LaserShot> shots;
};

// Connects a road to a real controller, hardware controller, runtime and light guard; only the
// camera and the controls channel are test doubles. A test sends events through hit() and moves
// time by changing nowMs.
class LaserRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calibration = test::makeController(calibrationCamera);
        // Needed before any hit, as the road drops hits once the calibration is no longer valid.
        test::calibrateExactly(*calibration);
        // The road gets pointers and callbacks, not copies. The tuning flag is read through its
        // callback, so a test can change it after the road is built.
        road = std::make_unique<LaserRoad>(LaserRoad::Inputs{
            calibration.get(),
            &hardware,
            &laser,
            &guard,
            [this](ChannelMap decision) { decisions.push_back(std::move(decision)); },
            [this] { return tuningOpen; },
        });
        road->setReceivers(&receivers);
        // Gives the guard a current reference, without which it refuses plain hits.
        feedReference();
    }

    // Dark reference frames of the projected scene over the last 180 ms.
    void feedReference()
    {
        // 32 by 18 pixels with four bytes each, 2304 zero bytes in all.
        const QByteArray dark(32 * 18 * 4, '\0');
        // Oldest first: at the starting time of 5000 the frames are stamped 4820, 4880, 4940 and
        // 5000. Tests that move the clock feed them again, so the reference stays current.
        for (std::int64_t age : {180, 120, 60, 0})
            guard.add(dark, 32, 18, nowMs - age);
    }

    // The event as the camera service sends it, read as the event's receiver reads it.
    void hit(const ChannelValue &event)
    {
        // An event that cannot be read as spots ends here and the road never sees it.
        if (const std::optional<LaserHitSpots> spots = readLaserHitEvent(event))
            road->take(*spots);
    }

    // A hit at scene point `scene` as the camera service reports it.
    static ChannelMap hitAt(QPointF scene)
    {
        // Goes from scene to camera coordinates, since the road maps them back; tests then compare
        // with the scene point within 0.001. The red level has a fraction on purpose, to show how
        // the colour sample treats it.
        const QPointF camera = cameraPointOf(scene);
        return ChannelMap{{QStringLiteral("x"), camera.x()},   {QStringLiteral("y"), camera.y()},
                          {QStringLiteral("area"), qint64(14)}, {QStringLiteral("r"), 250.4},
                          {QStringLiteral("g"), qint64(40)},    {QStringLiteral("b"), qint64(31)},
                          {QStringLiteral("timestamp"), 12.5}};
    }

    test::ScriptedCamera calibrationCamera;
    std::unique_ptr<CameraCalibration> calibration;
    test::FakeChannel controls{ChannelRegistry(), QStringLiteral("velkor/camera_controls")};
    CameraHardwareController hardware{CameraHardwareController::channelInvoke(controls.channel())};
    LaserDetectionRuntime laser;
    std::int64_t nowMs = 5000;
    // Reads nowMs at each call, so the guard follows the test's clock.
    SceneLightGuard guard{[this] { return nowMs; }};
    bool tuningOpen = false;
    std::vector<ChannelMap> decisions;
    LaserShotReceivers receivers;
    RecordedLaserShots scene;
    // Declared after the receivers and the scene it connects, so it is destroyed before both.
    LaserShotReceivers::Registration sceneRegistration = receivers.add(scene);
    // Declared last and thus destroyed first, while everything it points to is still alive.
    std::unique_ptr<LaserRoad> road;
};

// All rows run on one road, so the state carries over. The invalidated calibration comes last,
// because nothing here makes it valid again.
TEST_F(LaserRoadTest, dropsBeforeTheShotAndWhatEachDropLeavesBehind)
{
    const QPointF target(0.4, 0.3);

    struct Row {
        const char *name;
        std::function<void()> arrange;
        ChannelValue hit;
        // Tells whether the hit got as far as the colour sample, which comes before the shot: with
        // the tuning panel open the sample is published, yet no shot reaches the scene.
        bool samplePublished;
        bool reachesScene;
    };
    ChannelMap noY = hitAt(target);
    noY.remove(u"y");
    // Has no timestamp either, so its sample is published with time 0.
    ChannelMap noColour{{QStringLiteral("x"), cameraPointOf(target).x()},
                        {QStringLiteral("y"), cameraPointOf(target).y()}};
    const std::vector<Row> rows{
        {"not a map", [] {}, ChannelValue(QStringLiteral("hit")), false, false},
        {"no y", [] {}, noY, false, false},
        {"tuning panel open", [&] { tuningOpen = true; }, hitAt(target), true, false},
        {"without colour keys", [] {}, noColour, true, true},
        {"accepted", [] {}, hitAt(target), true, true},
        {"calibration invalidated",
         [&] { calibration->run().invalidate(QStringLiteral("Powtórz kalibrację.")); }, hitAt(target), false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        // A second between rows keeps the debounce out of the results, so a drop can only come
        // from what the row arranges.
        nowMs += 1000;
        feedReference();
        // A marker: the events here carry 12.5 or no time, so a timestamp that is still 99 means
        // no sample was published.
        laser.setLastSample(LaserColorSample{1, 2, 3, 99});
        const std::size_t before = scene.shots.size();
        hit(row.hit);
        // Set back for the rows that follow, which expect the panel closed.
        tuningOpen = false;
        const LaserColorSample sample = laser.lastSample();
        EXPECT_EQ(sample.timestamp != 99, row.samplePublished);
        EXPECT_EQ(scene.shots.size() - before, row.reachesScene ? 1u : 0u);
        if (row.reachesScene) {
            EXPECT_NEAR(scene.shots.back().scenePoint.x(), target.x(), 1e-3);
            EXPECT_NEAR(scene.shots.back().scenePoint.y(), target.y(), 1e-3);
            EXPECT_FALSE(scene.shots.back().detectedAt.has_value()) << "not from an automatic model";
        }
    }
}

// The event has no spot of its own, only a list of alternatives. The alternative's own time is
// removed, so the 3.0 in the sample must come from the event around it.
TEST_F(LaserRoadTest, frameWithoutWinnerIsShotByItsFirstAllowedAlternative)
{
    ChannelMap alternative = hitAt(QPointF(0.7, 0.6));
    alternative.remove(u"timestamp");
    const ChannelMap event{{QStringLiteral("timestamp"), 3.0},
                           {QStringLiteral("alternatives"), ChannelList{alternative}}};
    hit(event);
    ASSERT_EQ(scene.shots.size(), 1u);
    EXPECT_NEAR(scene.shots[0].scenePoint.x(), 0.7, 1e-3);
    EXPECT_NEAR(scene.shots[0].scenePoint.y(), 0.6, 1e-3);
    EXPECT_EQ(laser.lastSample().r, 250);
    EXPECT_EQ(laser.lastSample().timestamp, 3.0);
}

TEST_F(LaserRoadTest, busyCameraHardwareDropsTheHitBeforeTheColourSample)
{
    hardware.preparingCamera(QStringLiteral("cam"), QStringLiteral("Kamera"));
    // Guards the setup: if the hardware were not busy, the checks below would test nothing.
    ASSERT_TRUE(hardware.busy());
    hit(hitAt(QPointF(0.5, 0.5)));
    // Unlike an open tuning panel, busy hardware stops the hit before even the sample is taken.
    EXPECT_TRUE(laser.lastSample().isEmpty());
    EXPECT_TRUE(scene.shots.empty());
}

TEST_F(LaserRoadTest, colourSampleTakesWholeLevelsAndZeroForMissingKeys)
{
    hit(hitAt(QPointF(0.5, 0.5)));
    // 250.4 from the event becomes 250.
    EXPECT_EQ(laser.lastSample().r, 250);
    EXPECT_EQ(laser.lastSample().g, 40);
    EXPECT_EQ(laser.lastSample().timestamp, 12.5);

    const QPointF camera = cameraPointOf(QPointF(0.5, 0.5));
    // Sent at the same clock time as the first hit, so the interval would refuse it as a shot; the
    // sample is taken all the same. Missing levels become 0 rather than keeping the 250 and 40
    // from before.
    hit(ChannelMap{{QStringLiteral("x"), camera.x()}, {QStringLiteral("y"), camera.y()}});
    const LaserColorSample sample = laser.lastSample();
    EXPECT_EQ(sample.r, 0);
    EXPECT_EQ(sample.g, 0);
    EXPECT_EQ(sample.b, 0);
    EXPECT_EQ(sample.timestamp, 0);
}

TEST_F(LaserRoadTest, guardRefusalSetsTheLastSpotAndLeavesTheIntervalAlone)
{
    guard.clear(); // no current reference picture
    hit(hitAt(QPointF(0.5, 0.5)));
    EXPECT_TRUE(scene.shots.empty());
    EXPECT_EQ(calibration->diagnostics().lastSpot(), SceneLightGuard::noReferenceText());
    // A refusal by the guard does not start the interval, so the next hit can pass at the very
    // same time.
    EXPECT_FALSE(road->refractoryGate().lastAcceptedMs().has_value());

    // Marked as coming from an automatic model, the hit passes without a reference and the scene gets its time.
    ChannelMap automatic = hitAt(QPointF(0.5, 0.5));
    automatic.insert(QStringLiteral("automaticModel"), true);
    automatic.insert(QStringLiteral("sceneTimestamp"), 1'700'000'000.25);
    hit(automatic);
    // The clock has not moved and the guard is still empty, so the mark alone makes the
    // difference.
    ASSERT_EQ(scene.shots.size(), 1u);
    EXPECT_EQ(scene.shots[0].detectedAt, 1'700'000'000.25);
}

// Only the automatic model's events carry a detection time to the scene, and only a finite one.
TEST_F(LaserRoadTest, theSceneGetsADetectionTimeOnlyFromAnAutomaticModel)
{
    struct Row {
        const char *name;
        bool automaticModel;
        ChannelValue sceneTimestamp;
        // The expected time in the shot; no value means that the shot arrives without one.
        std::optional<double> detectedAt;
    };
    const std::vector<Row> rows{
        {"automatic with a time", true, ChannelValue(1'700'000'000.5), 1'700'000'000.5},
        {"automatic without a time", true, ChannelValue(), std::nullopt},
        {"automatic with a text for a time", true, ChannelValue(QStringLiteral("soon")), std::nullopt},
        {"a plain detector's time", false, ChannelValue(1'700'000'000.5), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        nowMs += 1000;
        feedReference();
        ChannelMap event = hitAt(QPointF(0.5, 0.5));
        event.insert(QStringLiteral("automaticModel"), row.automaticModel);
        // A null in the row means the key is left out of the event altogether.
        if (!row.sceneTimestamp.isNull())
            event.insert(QStringLiteral("sceneTimestamp"), row.sceneTimestamp);
        const std::size_t before = scene.shots.size();
        hit(event);
        // A shot arrives in each row: an unusable time costs only the time, never the hit.
        ASSERT_EQ(scene.shots.size(), before + 1);
        EXPECT_EQ(scene.shots.back().detectedAt, row.detectedAt);
    }
}

TEST_F(LaserRoadTest, secondHitWithinTheDebounceIsRefusedAndRecordedAsDebounce)
{
    // Keeps the recording call unanswered, so recording stays on while the hits arrive.
    calibrationCamera.hold(QStringLiteral("recordCameraDiagnostics"));
    // Started without waiting, since it cannot finish until the camera is released below.
    runDetached(calibration->diagnostics().recordCameraDiagnostics(false));
    ASSERT_TRUE(calibration->diagnostics().recordingDiagnostics());

    hit(hitAt(QPointF(0.3, 0.3)));
    nowMs += 160; // the default profile's debounce: exactly one interval is still too soon
    feedReference();
    hit(hitAt(QPointF(0.3, 0.3)));
    nowMs += 1;
    feedReference();
    hit(hitAt(QPointF(0.3, 0.3)));
    // Hits at 5000, 5160 and 5161: the second is refused, and the third is measured from 5000, not
    // from the refused one.
    EXPECT_EQ(scene.shots.size(), 2u); // the first and the one past the interval

    // A refused hit leaves a decision too, so there are three decisions for two shots.
    ASSERT_EQ(decisions.size(), 3u);
    const QStringList keys = decisions[0].keys();
    // Compares the order of the keys as well as their names.
    EXPECT_EQ(keys, QStringList({"cameraX", "cameraY", "screenX", "screenY", "timestamp", "area", "r", "g", "b",
                                 "sceneAllows", "sceneReference", "accepted", "reason"}));
    const QString reasons[] = {QString(), QStringLiteral("debounce"), QString()};
    const bool accepted[] = {true, false, true};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const ChannelMap &decision = decisions[k];
        EXPECT_EQ(decision.value(u"reason").toString(), reasons[k]);
        EXPECT_EQ(decision.value(u"accepted").toBool(), accepted[k]);
        // True for the debounced hit as well: this is the guard's verdict alone, while accepted
        // also takes in the interval.
        EXPECT_EQ(decision.value(u"sceneAllows").toBool(), true);
        EXPECT_EQ(decision.value(u"r"), ChannelValue(qint64(250)));
        EXPECT_EQ(decision.value(u"timestamp"), ChannelValue(12.5));
    }
    calibrationCamera.release();
    // Lets the detached recording finish while the fixture it uses still exists.
    test::settle();
}

TEST_F(LaserRoadTest, withoutARecordingNoDecisionIsBuiltAndWithoutReceiversAShotGoesNowhere)
{
    ASSERT_FALSE(calibration->diagnostics().recordingDiagnostics());
    // Takes the scene out of the receivers, leaving the road with an empty set.
    sceneRegistration.release();
    hit(hitAt(QPointF(0.3, 0.3)));
    EXPECT_TRUE(decisions.empty());
    EXPECT_TRUE(scene.shots.empty());
    // The interval starts when the gate accepts a hit, whether or not a receiver takes the shot.
    EXPECT_TRUE(road->refractoryGate().lastAcceptedMs().has_value()) << "accepted, with nobody to take it";
}

} // namespace
} // namespace velkor
