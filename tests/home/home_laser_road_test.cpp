// The home screen's end of the laser road on a calibrated controller, a light guard fed with reference frames on a
// test clock, and a stage with its start/stop area shown offscreen: a hit reaches the window's road as the camera
// service hands it over (a scripted camera's "laserHit" map read at its edge), the home state tells the road only
// whether its laser tuning panel is open, and an accepted shot goes to the window's newest receiver, an open scene
// screen or the home stage, whose checks decide whether it presses the start/stop control, is dropped or becomes a
// shot on the stage.

#include "calibration/calibration_flow_support.h"
#include "calibration/laser_hit_event.h"
#include "calibration/laser_road.h"
#include "calibration/scene_light_guard.h"
#include "home/home_stage_laser_shots.h"
#include "home_state_support.h"
#include "platform/laser_shot_receivers.h"
#include "platform/shot_arrival.h"
#include "platform/view_key_registry.h"

#include <QDateTime>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velkor {
namespace {

using test::calibrateExactly;
using test::cameraPointOf;
using test::HomeServices;
using test::ScriptedCamera;
using test::ScriptedCameraPort;
using test::ViewRects;

constexpr QSize windowSize(1280, 720);

// A scene screen open over the home screen.
class SceneScreenShots : public LaserShotReceiver {
public:
    void takeLaserShot(const LaserShot &shot) override { shots.push_back(shot.scenePoint); }
    std::vector<QPointF> shots;
};

class HomeLaserRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        calibration = test::makeController(calibrationCamera, rects.lookup());
        calibrateExactly(*calibration);
        TrainerHomeState::Services services = home.services();
        services.calibration = calibration.get();
        state = std::make_unique<TrainerHomeState>(services);
        state->initState();
        test::settle();
        ASSERT_TRUE(calibration->run().mapping().has_value()) << calibration->run().status().toStdString();

        // The stage fills the window; its start/stop area sits in the control bar at the bottom.
        window.resize(windowSize);
        stage = new QWidget(&window);
        stage->setGeometry(QRect(QPoint(0, 0), windowSize));
        control = new QWidget(stage);
        control->setGeometry(600, 640, 80, 60);
        window.show();
        const HomeView &view = state->view();
        keys.registerView(view.stageKey, stage);
        keys.registerView(view.controlAreaKey, control);
        rects.place(view.stageKey, QRectF(QPointF(0, 0), QSizeF(windowSize)));
        // The home state's stage with its press and shot noted, as the window's bottom receiver.
        stageShots = std::make_unique<HomeStageLaserShots>(
            HomeStageLaserShots::queriesOf(*state), *calibration,
            HomeStageLaserShots::Actions{[this] { ++toggles; },
                                         [this](QPointF point, QSizeF size, std::chrono::milliseconds sinceArrival) {
                                             shots.emplace_back(point, size);
                                             waits.push_back(sinceArrival);
                                         }});
        stageShots->showIn(homeLaserViews(keys, view.stageKey, view.controlAreaKey, [this] { return pageOnTop; }),
                           receivers);
        // The window's road, as the window makes it: of the home state it asks only whether the tuning panel is open.
        road = std::make_unique<LaserRoad>(LaserRoad::Inputs{
            calibration.get(),
            &home.hardware,
            &home.laser,
            &guard,
            LaserRoad::decisionsTo(port.port().invoke),
            [this] { return state->laserTuningOpen(); },
        });
        road->setReceivers(&receivers);
        TrainerHomeStateProbe::view(*state).showTrainingCenter = false;
        feedReference();
    }

    void TearDown() override
    {
        state->dispose();
        test::settle();
    }

    // Dark reference frames of the projected scene over the last 180 ms.
    void feedReference()
    {
        const QByteArray dark(32 * 18 * 4, '\0');
        for (std::int64_t age : {180, 120, 60, 0})
            guard.add(dark, 32, 18, nowMs - age);
    }

    // A hit at scene point `scene`, handed to the road as the camera service hands it, of a frame stamped
    // `timestamp` (the scripted camera's own count unless given) and, when given, `arrivalMonotonicMs`.
    void hit(QPointF scene, double timestamp = 12.5, std::optional<qint64> arrivalMonotonicMs = std::nullopt)
    {
        const QPointF camera = cameraPointOf(scene);
        take(ChannelMap{{QStringLiteral("x"), camera.x()},   {QStringLiteral("y"), camera.y()},
                        {QStringLiteral("area"), qint64(14)}, {QStringLiteral("r"), 250.4},
                        {QStringLiteral("g"), qint64(40)},    {QStringLiteral("b"), qint64(31)},
                        {QStringLiteral("timestamp"), timestamp}},
             arrivalMonotonicMs);
    }

    // The scripted camera's "laserHit" map, read at its edge into the spots the road takes.
    void take(const ChannelValue &event, std::optional<qint64> arrivalMonotonicMs = std::nullopt)
    {
        if (std::optional<LaserHitSpots> spots = readLaserHitEvent(event)) {
            spots->arrivalMonotonicMs = arrivalMonotonicMs;
            road->take(*spots);
        }
    }

    ScriptedCamera calibrationCamera;
    ViewRects rects;
    std::unique_ptr<CameraCalibration> calibration;
    ScriptedCameraPort port;
    HomeServices home{port.port()};
    std::int64_t nowMs = 5000;
    SceneLightGuard guard{[this] { return nowMs; }};
    std::unique_ptr<TrainerHomeState> state;
    QWidget window;
    QWidget *stage = nullptr;
    QWidget *control = nullptr;
    ViewKeyRegistry keys;
    bool pageOnTop = true;
    LaserShotReceivers receivers;
    std::unique_ptr<HomeStageLaserShots> stageShots;
    std::unique_ptr<LaserRoad> road;
    std::vector<std::pair<QPointF, QSizeF>> shots;
    std::vector<std::chrono::milliseconds> waits; // how long before its hand-over each shot reached the program
    int toggles = 0;
};

TEST_F(HomeLaserRoad, stageChecksControlBarAndStartStopArea)
{
    struct Row {
        const char *name;
        QPointF scene; // the stage fills the window, so scene and stage points agree
        std::function<void()> arrange;
        int shots;
        int toggles;
    };
    HomeView &view = TrainerHomeStateProbe::view(*state);
    const std::vector<Row> rows{
        {"a shot", {0.5, 0.4}, [] {}, 1, 0},
        {"just above the control bar", {0.5, 609.99 / 720}, [] {}, 1, 0},
        {"in the control bar beside the control", {0.2, 0.95}, [] {}, 0, 0},
        {"on the start/stop control", {640.0 / 1280, 670.0 / 720}, [] {}, 0, 1},
        {"within the lockout on the pressed control", {640.0 / 1280, 670.0 / 720}, [] {}, 0, 0},
        {"training centre shown", {0.5, 0.4}, [&] { view.showTrainingCenter = true; }, 0, 0},
        {"panel open", {0.5, 0.4}, [&] { view.panelOpen = true; }, 0, 0},
        {"a page or dialog over the home page", {0.5, 0.4}, [&] { pageOnTop = false; }, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        view.showTrainingCenter = false;
        view.panelOpen = false;
        pageOnTop = true;
        row.arrange();
        nowMs += 200;
        feedReference();
        shots.clear();
        const int before = toggles;
        hit(row.scene);
        EXPECT_EQ(static_cast<int>(shots.size()), row.shots);
        EXPECT_EQ(toggles - before, row.toggles);
        if (!shots.empty()) {
            EXPECT_NEAR(shots[0].first.x(), row.scene.x(), 1e-3);
            EXPECT_NEAR(shots[0].first.y(), row.scene.y(), 1e-3);
            EXPECT_EQ(shots[0].second, QSizeF(windowSize));
        }
    }
}

// The frame reader stamps each frame with the monotonic time it came: the stage's shot carries how long ago that
// was, so that the run times it by the frame, not by when the window thread handed it on. The wall time the hit
// reports plays no part: a hit without a monotonic stamp counts as arriving now, whatever its wall time says.
TEST_F(HomeLaserRoad, aShotCarriesHowLongAgoItsFrameCame)
{
    const double wallNow = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    hit(QPointF(0.5, 0.4), wallNow + 3600, monotonicNowMs() - 300);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_GE(waits[0], std::chrono::milliseconds(300));
    EXPECT_LE(waits[0], maxShotWait);

    nowMs += 1000;
    feedReference();
    hit(QPointF(0.5, 0.4), wallNow - 0.3);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[1], std::chrono::milliseconds(0)) << "a hit without a monotonic stamp counts as now";
}

TEST_F(HomeLaserRoad, openSceneScreenTakesHitsEvenWhenTheStageIsCovered)
{
    SceneScreenShots scene;
    const LaserShotReceivers::Registration open = receivers.add(scene);
    TrainerHomeStateProbe::view(*state).panelOpen = true;
    pageOnTop = false;
    hit(QPointF(0.5, 0.4));
    EXPECT_EQ(scene.shots.size(), 1u);
    EXPECT_TRUE(shots.empty());
}

TEST_F(HomeLaserRoad, theHomeLaserTuningPanelKeepsHitsFromTheStageButSeesTheirColour)
{
    state->setLaserTuningEntry([] {});
    hit(QPointF(0.5, 0.4));
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(home.laser.lastSample().r, 250);
    state->setLaserTuningEntry({});
    nowMs += 1000;
    feedReference();
    hit(QPointF(0.5, 0.4));
    EXPECT_EQ(shots.size(), 1u);
}

// The window's road sends its decision lines to the camera service, and goes on taking hits once the home state is
// disposed: a scene screen open over the home screen still gets its shots.
TEST_F(HomeLaserRoad, decisionLinesGoToTheCameraServiceAndADisposedStateStopsNoHit)
{
    calibrationCamera.hold(QStringLiteral("recordCameraDiagnostics"));
    runDetached(calibration->diagnostics().recordCameraDiagnostics(false));
    ASSERT_TRUE(calibration->diagnostics().recordingDiagnostics());

    hit(QPointF(0.5, 0.4));
    test::settle();
    const std::vector<ChannelValue> decisions = port.argumentsOf(QStringLiteral("recordDetectionDecision"));
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].toMap().value(u"accepted").toBool(), true);
    EXPECT_EQ(shots.size(), 1u);

    state->dispose();
    test::settle();
    SceneScreenShots scene;
    const LaserShotReceivers::Registration open = receivers.add(scene);
    nowMs += 1000;
    feedReference();
    home.laser.setLastSample(LaserColorSample{1, 2, 3, 99});
    hit(QPointF(0.5, 0.4));
    EXPECT_EQ(home.laser.lastSample().timestamp, 12.5) << "the road took it";
    EXPECT_EQ(scene.shots.size(), 1u);
    EXPECT_EQ(shots.size(), 1u) << "the stage below the scene screen took none";
    calibrationCamera.release();
}

} // namespace
} // namespace velkor
