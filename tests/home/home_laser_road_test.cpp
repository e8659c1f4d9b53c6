// The home screen's laser road on a calibrated controller, a light guard fed with reference frames on a test clock,
// and a stage with its start/stop area shown offscreen: which hits are dropped and at which step, what the colour
// sample, the calibration's last-spot line and the diagnostics see, and where an accepted hit goes.

#include "calibration/calibration_flow_support.h"
#include "calibration/scene_light_guard.h"
#include "platform/view_key_registry.h"
#include "home_state_support.h"
#include "steel_arena/scene_shot_slot.h"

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

// A home state whose run operations record what the road asked of them.
class RoadState : public test::LoggedHomeState {
public:
    using LoggedHomeState::LoggedHomeState;

    std::vector<std::pair<QPointF, QSizeF>> stageShots;
    int toggles = 0;

    void hit(const ChannelValue &argument) { TrainerHomeState::handleLaserHit(argument); }

protected:
    void toggleTrainingByLaser() override { ++toggles; }
    void shootStageByLaser(QPointF point, QSizeF size) override { stageShots.emplace_back(point, size); }
};

constexpr QSize windowSize(1280, 720);

class LaserRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        calibration = test::makeController(calibrationCamera, rects.lookup());
        calibrateExactly(*calibration);
        TrainerHomeState::Services services = home.services();
        services.calibration = calibration.get();
        services.lightGuard = &guard;
        state = std::make_unique<RoadState>(services, test::newCallLog());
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
        state->setLaserViews(homeLaserViews(keys, view.stageKey, view.controlAreaKey, [this] { return pageOnTop; }));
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

    // A hit at scene point `scene` as the camera service reports it.
    static ChannelMap hitAt(QPointF scene)
    {
        const QPointF camera = cameraPointOf(scene);
        return ChannelMap{{QStringLiteral("x"), camera.x()},   {QStringLiteral("y"), camera.y()},
                          {QStringLiteral("area"), qint64(14)}, {QStringLiteral("r"), 250.4},
                          {QStringLiteral("g"), qint64(40)},    {QStringLiteral("b"), qint64(31)},
                          {QStringLiteral("timestamp"), 12.5}};
    }

    ScriptedCamera calibrationCamera;
    ViewRects rects;
    std::unique_ptr<CameraCalibration> calibration;
    ScriptedCameraPort port;
    HomeServices home{port.port()};
    std::int64_t nowMs = 5000;
    SceneLightGuard guard{[this] { return nowMs; }};
    std::unique_ptr<RoadState> state;
    QWidget window;
    QWidget *stage = nullptr;
    QWidget *control = nullptr;
    ViewKeyRegistry keys;
    bool pageOnTop = true;
};

TEST_F(LaserRoad, dropsBeforeTheStageAndWhatEachDropLeavesBehind)
{
    std::vector<QPointF> sceneShots;
    SceneShotRegistration scene([&](QPointF point) { sceneShots.push_back(point); });
    const QPointF target(0.4, 0.3);

    struct Row {
        const char *name;
        std::function<void()> arrange;
        ChannelValue hit;
        bool samplePublished;
        bool reachesScene;
    };
    ChannelMap noY = hitAt(target);
    noY.remove(u"y");
    ChannelMap noColour{{QStringLiteral("x"), cameraPointOf(target).x()},
                        {QStringLiteral("y"), cameraPointOf(target).y()}};
    const std::vector<Row> rows{
        {"not a map", [] {}, ChannelValue(QStringLiteral("hit")), false, false},
        {"no y", [] {}, noY, false, false},
        {"tuning panel open", [&] { state->setLaserTuningEntry([] {}); }, hitAt(target), true, false},
        {"without colour keys", [] {}, noColour, true, true},
        {"accepted", [] {}, hitAt(target), true, true},
        {"calibration invalidated",
         [&] { calibration->run().invalidate(QStringLiteral("Powtórz kalibrację.")); }, hitAt(target), false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        nowMs += 1000;
        feedReference();
        home.laser.setLastSample(LaserColorSample{1, 2, 3, 99});
        const std::size_t before = sceneShots.size();
        state->hit(row.hit);
        state->setLaserTuningEntry({});
        const LaserColorSample sample = home.laser.lastSample();
        EXPECT_EQ(sample.timestamp != 99, row.samplePublished);
        EXPECT_EQ(sceneShots.size() - before, row.reachesScene ? 1u : 0u);
        if (row.reachesScene) {
            EXPECT_NEAR(sceneShots.back().x(), target.x(), 1e-3);
            EXPECT_NEAR(sceneShots.back().y(), target.y(), 1e-3);
        }
    }
}

TEST_F(LaserRoad, frameWithoutWinnerIsShotByItsFirstAllowedAlternative)
{
    std::vector<QPointF> sceneShots;
    SceneShotRegistration scene([&](QPointF point) { sceneShots.push_back(point); });
    ChannelMap alternative = hitAt(QPointF(0.7, 0.6));
    alternative.remove(u"timestamp");
    const ChannelMap event{{QStringLiteral("timestamp"), 3.0},
                           {QStringLiteral("alternatives"), ChannelList{alternative}}};
    state->hit(event);
    ASSERT_EQ(sceneShots.size(), 1u);
    EXPECT_NEAR(sceneShots[0].x(), 0.7, 1e-3);
    EXPECT_NEAR(sceneShots[0].y(), 0.6, 1e-3);
    EXPECT_EQ(home.laser.lastSample().r, 250);
    EXPECT_EQ(home.laser.lastSample().timestamp, 3.0);
}

TEST_F(LaserRoad, busyCameraHardwareDropsTheHitBeforeTheColourSample)
{
    std::vector<QPointF> sceneShots;
    SceneShotRegistration scene([&](QPointF point) { sceneShots.push_back(point); });
    home.hardware.preparingCamera(QStringLiteral("cam"), QStringLiteral("Kamera"));
    ASSERT_TRUE(home.hardware.busy());
    state->hit(hitAt(QPointF(0.5, 0.5)));
    EXPECT_TRUE(home.laser.lastSample().isEmpty());
    EXPECT_TRUE(sceneShots.empty());
}

TEST_F(LaserRoad, colourSampleTakesWholeLevelsAndZeroForMissingKeys)
{
    state->hit(hitAt(QPointF(0.5, 0.5)));
    EXPECT_EQ(home.laser.lastSample().r, 250);
    EXPECT_EQ(home.laser.lastSample().g, 40);
    EXPECT_EQ(home.laser.lastSample().timestamp, 12.5);

    const QPointF camera = cameraPointOf(QPointF(0.5, 0.5));
    state->hit(ChannelMap{{QStringLiteral("x"), camera.x()}, {QStringLiteral("y"), camera.y()}});
    const LaserColorSample sample = home.laser.lastSample();
    EXPECT_EQ(sample.r, 0);
    EXPECT_EQ(sample.g, 0);
    EXPECT_EQ(sample.b, 0);
    EXPECT_EQ(sample.timestamp, 0);
}

TEST_F(LaserRoad, guardRefusalSetsTheLastSpotAndLeavesTheIntervalAlone)
{
    std::vector<QPointF> sceneShots;
    SceneShotRegistration scene([&](QPointF point) { sceneShots.push_back(point); });
    guard.clear(); // no current reference picture
    state->hit(hitAt(QPointF(0.5, 0.5)));
    EXPECT_TRUE(sceneShots.empty());
    EXPECT_EQ(calibration->diagnostics().lastSpot(), SceneLightGuard::noReferenceText());
    EXPECT_FALSE(state->laserRefractoryGate().lastAcceptedMs().has_value());

    // Marked as coming from an automatic model, the hit passes without a reference and the scene gets its time.
    std::optional<double> deliveredAt;
    SceneShotRegistration timed([&](QPointF) { deliveredAt = sceneShotTimestamp(); });
    ChannelMap automatic = hitAt(QPointF(0.5, 0.5));
    automatic.insert(QStringLiteral("automaticModel"), true);
    automatic.insert(QStringLiteral("sceneTimestamp"), 1'700'000'000.25);
    state->hit(automatic);
    EXPECT_EQ(deliveredAt, 1'700'000'000.25);
    EXPECT_FALSE(sceneShotTimestamp().has_value());
}

TEST_F(LaserRoad, secondHitWithinTheDebounceIsRefusedAndRecordedAsDebounce)
{
    calibrationCamera.hold(QStringLiteral("recordCameraDiagnostics"));
    runDetached(calibration->diagnostics().recordCameraDiagnostics(false));
    ASSERT_TRUE(calibration->diagnostics().recordingDiagnostics());

    std::vector<QPointF> sceneShots;
    SceneShotRegistration scene([&](QPointF point) { sceneShots.push_back(point); });
    state->hit(hitAt(QPointF(0.3, 0.3)));
    nowMs += 160; // the default profile's debounce: exactly one interval is still too soon
    feedReference();
    state->hit(hitAt(QPointF(0.3, 0.3)));
    nowMs += 1;
    feedReference();
    state->hit(hitAt(QPointF(0.3, 0.3)));
    test::settle();
    EXPECT_EQ(sceneShots.size(), 2u); // the first and the one past the interval

    const std::vector<ChannelValue> decisions = port.argumentsOf(QStringLiteral("recordDetectionDecision"));
    ASSERT_EQ(decisions.size(), 3u);
    const QStringList keys = decisions[0].toMap().keys();
    EXPECT_EQ(keys, QStringList({"cameraX", "cameraY", "screenX", "screenY", "timestamp", "area", "r", "g", "b",
                                 "sceneAllows", "sceneReference", "accepted", "reason"}));
    const QString reasons[] = {QString(), QStringLiteral("debounce"), QString()};
    const bool accepted[] = {true, false, true};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const ChannelMap &decision = decisions[k].toMap();
        EXPECT_EQ(decision.value(u"reason").toString(), reasons[k]);
        EXPECT_EQ(decision.value(u"accepted").toBool(), accepted[k]);
        EXPECT_EQ(decision.value(u"sceneAllows").toBool(), true);
        EXPECT_EQ(decision.value(u"r"), ChannelValue(qint64(250)));
        EXPECT_EQ(decision.value(u"timestamp"), ChannelValue(12.5));
    }
    calibrationCamera.release();
}

TEST_F(LaserRoad, stageChecksControlBarAndStartStopArea)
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
        state->stageShots.clear();
        const int toggles = state->toggles;
        state->hit(hitAt(row.scene));
        EXPECT_EQ(static_cast<int>(state->stageShots.size()), row.shots);
        EXPECT_EQ(state->toggles - toggles, row.toggles);
        if (!state->stageShots.empty()) {
            EXPECT_NEAR(state->stageShots[0].first.x(), row.scene.x(), 1e-3);
            EXPECT_NEAR(state->stageShots[0].first.y(), row.scene.y(), 1e-3);
            EXPECT_EQ(state->stageShots[0].second, QSizeF(windowSize));
        }
    }
}

TEST_F(LaserRoad, openSceneScreenTakesHitsEvenWhenTheStageIsCovered)
{
    std::vector<QPointF> sceneShots;
    SceneShotRegistration scene([&](QPointF point) { sceneShots.push_back(point); });
    TrainerHomeStateProbe::view(*state).panelOpen = true;
    pageOnTop = false;
    state->hit(hitAt(QPointF(0.5, 0.4)));
    EXPECT_EQ(sceneShots.size(), 1u);
    EXPECT_TRUE(state->stageShots.empty());
}

} // namespace
} // namespace velkor
