// One laser flash from the camera to the history file, with no part of the road faked: a projector and camera
// pair seen through the perspective and lens of the projector/camera fixture, the camera service with its
// detector over a synthetic camera, the window's laser road as the service's laser hit receiver, a calibration
// whose mapping was fitted from the user's clicks on that camera's markers, the scene light guard fed pictures of
// the projected scene every 50 ms, the refractory and start/stop gates, the projection stage's hit test and
// scoring, and the session history written to disk.

#include "calibration/calibration_flow_support.h"
#include "calibration/camera_service.h"
#include "calibration/laser_road_connection.h"
#include "calibration/platform_camera_channel.h"
#include "calibration/scene_light_guard.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_stage_laser_shots.h"
#include "home_state_support.h"
#include "platform/laser_shot_receivers.h"
#include "platform/shot_arrival.h"
#include "platform/view_key_registry.h"
#include "records/session_history_file.h"
#include "support/fake_channel.h"
#include "support/fake_one_shot_timers.h"
#include "support/session_history_file_probe.h"
#include "support/synthetic_camera_capture.h"
#include "support/task_runner.h"
#include "training/timer_settings_store.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {
namespace {

using namespace std::chrono_literals;
using test::FakeChannel;
using test::FakeOneShotTimers;
using test::SyntheticCameraCapture;
using test::SyntheticFrame;

// The fixture camera's lens, and its picture: the same 16:9 as the window, so the calibration snapshot's aspect
// holds for the frames too.
constexpr double lensRadial = 0.06;
constexpr int cameraWidth = 1280;
constexpr int cameraHeight = 720;
constexpr QSize stageWindowSize(1280, 720);
// The scene reference layer's copies of the window.
constexpr int referenceWidth = 128;
constexpr int referenceHeight = 72;
constexpr std::int64_t epochMs = 1'700'000'000'000;

const QColor sceneBackground(40, 48, 64);

// A scene screen open over the home: the newest receiver, which takes every shot.
struct SceneScreen : LaserShotReceiver {
    void takeLaserShot(const LaserShot &shot) override { shots.push_back(shot.scenePoint); }
    std::vector<QPointF> shots;
};

class LaserRoadEndToEnd : public ::testing::Test {
protected:
    LaserRoadEndToEnd()
        : timerPlayer(ChannelRegistry(), QStringLiteral("velkor/timer")),
          shotPlayer(ChannelRegistry(), QStringLiteral("velkor/camera"))
    {
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            timerPlayer.answer(QString::fromLatin1(method), ChannelReply::success(true));
        shotPlayer.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
    }

    void SetUp() override
    {
        // The start signal comes a known second after the start, without a spoken command.
        TrainingTimerSettings signal;
        signal.voice = false;
        signal.randomDelay = false;
        signal.fixedDelay = 1.0;
        test::await(TimerSettingsStore::local().save(signal));

        calibration = test::makeController(calibrationCamera, rects.lookup());
        auto capture = std::make_unique<SyntheticCameraCapture>();
        camera = capture.get();
        camera->cameraNames = {QStringLiteral("Kamera sufitowa")};
        camera->highSize = QSize(cameraWidth, cameraHeight);
        service = std::make_unique<CameraService>(
            std::move(capture), [] { return QList<DisplayInfo>{}; }, [this] { return epochMs + wallStepMs + nowMs(); });
        channel = std::make_unique<PlatformCameraChannel>(*service);

        home = std::make_unique<test::HomeServices>(HomeCameraPort::of(*channel));
        TrainerHomeState::Services services = home->services();
        services.calibration = calibration.get();
        services.runClock = [this] { return nanos; };
        services.wallClock = [this] { return epochMs * 1000 + nanos / 1000; };
        services.timers = timers;
        services.timerAudio =
            NativeTimerAudio(timerPlayer.channel(), [](const QString &asset) { return asset.toUtf8(); });
        services.shotSoundChannel = shotPlayer.channel();
        services.alertSound = [] {};
        state = std::make_unique<TrainerHomeState>(std::move(services));
        state->initState();
        test::settle();
        ASSERT_TRUE(state->recordKeeper().historyLoaded().isFinished());
        ASSERT_NE(camera->active(), nullptr) << "the home state started the detector on the camera";
        ASSERT_TRUE(camera->active()->streaming());
        ASSERT_FALSE(home->hardware.busy());

        // With the camera chosen, the user clicked the marker centres where the fixture camera sees them; the
        // lens is fitted with the rest.
        test::await(calibration->run().calibrate(test::pickLike({.radial = lensRadial}), std::nullopt, /*lens=*/true));
        test::settle();
        ASSERT_TRUE(calibration->run().mapping().has_value()) << calibration->run().status().toStdString();
        ASSERT_NE(calibration->run().mapping()->radial(), 0.0) << "the fit found the lens";
        ASSERT_TRUE(camera->active() && camera->active()->streaming());

        // The stage fills the window, its start/stop control sits in the bar at the bottom.
        window.resize(stageWindowSize);
        stage = new QWidget(&window);
        stage->setGeometry(QRect(QPoint(0, 0), stageWindowSize));
        control = new QWidget(stage);
        control->setGeometry(600, 640, 80, 60);
        window.show();
        const HomeView &view = state->view();
        keys.registerView(view.stageKey, stage);
        keys.registerView(view.controlAreaKey, control);
        rects.place(view.stageKey, QRectF(QPointF(0, 0), QSizeF(stageWindowSize)));
        rects.place(view.controlAreaKey, QRectF(control->geometry()));
        state->stageLaserShots().showIn(homeLaserViews(keys, view.stageKey, view.controlAreaKey, [] { return true; }),
                                        receivers);
        road = connectRoad();

        // Two IPSC targets side by side, drawn at their natural place for the whole run.
        TrainerHomeStateProbe::view(*state).showTrainingCenter = false;
        HomeBuilder &builder = TrainerHomeStateProbe::builder(*state);
        const int ipsc = ipscType();
        builder.stageTargets = {placed(ipsc, {0.3, 0.5}), placed(ipsc, {0.6, 0.5})};
        builder.parTimeSeconds = 0;
        builder.timedTargets = false;

        // The camera has seen the wall for a while, and the guard holds recent pictures of the scene.
        deliver(backgroundFrame());
        advance(400ms);
    }

    void TearDown() override
    {
        road.reset();
        state->dispose();
        test::settle();
        state.reset();
        test::settle();
    }

    // The window's road, fed by the camera service as the window feeds it.
    std::unique_ptr<LaserRoadConnection> connectRoad()
    {
        return connectLaserRoad(*service,
                                LaserRoad::Inputs{
                                    calibration.get(),
                                    &home->hardware,
                                    &home->laser,
                                    &guard,
                                    LaserRoad::decisionsTo(HomeCameraPort::of(*channel).invoke),
                                    [this] { return state->laserTuningOpen(); },
                                },
                                receivers);
    }

    std::int64_t nowMs() const { return nanos / 1'000'000; }

    int ipscType() const
    {
        const QList<TargetTypeDefinition> &types = state->stageLibrary().library().targetTypes;
        for (int i = 0; i < types.size(); ++i) {
            if (types[i].kind == TargetKind::ipsc)
                return i;
        }
        ADD_FAILURE() << "no built-in IPSC target";
        return 0;
    }

    static StageTargetInstance placed(int type, QPointF position)
    {
        StageTargetInstance target;
        target.targetTypeIndex = type;
        target.position = position;
        target.appearAtSeconds = 0;
        target.exposureSeconds = 30;
        return target;
    }

    // The projected scene as the window draws it, in the reference layer's size: the stage's background, with a
    // red disc where the scene itself flashes.
    QByteArray scenePicture() const
    {
        QImage picture(referenceWidth, referenceHeight, QImage::Format_RGBA8888);
        picture.fill(sceneBackground);
        if (sceneFlashAt) {
            QPainter painter(&picture);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(240, 30, 30));
            painter.drawEllipse(QPointF(sceneFlashAt->x() * referenceWidth, sceneFlashAt->y() * referenceHeight), 4, 4);
        }
        return QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes());
    }

    // Moves every clock on in 10 ms steps; the reference layer hands the guard a picture every 50 ms.
    void advance(std::chrono::milliseconds span)
    {
        for (std::chrono::milliseconds done{0}; done < span; done += 10ms) {
            nanos += std::chrono::nanoseconds(10ms).count();
            timers->advance(10ms);
            if (nowMs() % 50 == 0)
                guard.add(scenePicture(), referenceWidth, referenceHeight, nowMs());
        }
    }

    // The wall as the camera sees it: the projection's dim light everywhere.
    static SyntheticFrame backgroundFrame() { return SyntheticFrame(cameraWidth, cameraHeight, QColor(30, 34, 42)); }

    // The camera frame in which the laser lands on scene point `scene` (normalised to the window): a small red spot
    // where the fixture camera sees that point through its perspective and lens.
    static SyntheticFrame flashFrame(QPointF scene)
    {
        const QPointF seen = test::cameraPointOf(scene, lensRadial, double(cameraWidth) / cameraHeight);
        const QPoint pixel(static_cast<int>(std::lround(seen.x() * cameraWidth)),
                           static_cast<int>(std::lround(seen.y() * cameraHeight)));
        SyntheticFrame frame = backgroundFrame();
        frame.fill(QRect(pixel - QPoint(2, 2), QSize(5, 5)), QColor(250, 30, 25));
        return frame;
    }

    // The camera hands a frame over; the service's events reach the home state on this thread.
    void deliver(const SyntheticFrame &frame)
    {
        ASSERT_TRUE(camera->deliver(frame.frame()));
        QCoreApplication::sendPostedEvents();
    }

    // A flash on `scene` in the camera's next frame, then the wall again.
    void flash(QPointF scene)
    {
        deliver(flashFrame(scene));
        advance(30ms);
        deliver(backgroundFrame());
        test::settle();
    }

    void startLiveRun()
    {
        test::await(state->runControl().startTraining());
        test::settle();
        for (int step = 0; step < 300 && !state->runControl().run().live; ++step)
            advance(10ms);
        ASSERT_TRUE(state->runControl().run().live) << state->runControl().run().status.toStdString();
    }

    static QList<SessionRecord> recordsOnDisk()
    {
        return SessionHistoryFileProbe::readNow(HomeRecordKeeper::sessionStorageFile()).records;
    }

    test::ScriptedCamera calibrationCamera;
    test::ViewRects rects;
    std::unique_ptr<CameraCalibration> calibration;
    FakeChannel timerPlayer;
    FakeChannel shotPlayer;
    std::shared_ptr<FakeOneShotTimers> timers = std::make_shared<FakeOneShotTimers>();
    std::int64_t nanos = 5'000'000'000;
    std::int64_t wallStepMs = 0; // how far the wall clock was set since the test began
    SceneLightGuard guard{[this] { return nowMs(); }};
    std::optional<QPointF> sceneFlashAt;
    SyntheticCameraCapture *camera = nullptr;
    std::unique_ptr<CameraService> service;
    std::unique_ptr<PlatformCameraChannel> channel;
    std::unique_ptr<test::HomeServices> home;
    LaserShotReceivers receivers;
    std::unique_ptr<TrainerHomeState> state;
    std::unique_ptr<LaserRoadConnection> road;
    QWidget window;
    QWidget *stage = nullptr;
    QWidget *control = nullptr;
    ViewKeyRegistry keys;
};

TEST_F(LaserRoadEndToEnd, flashOnATargetBecomesOneScoredShotAndALiveRecordOnDisk)
{
    startLiveRun();
    advance(500ms);
    const QPointF aim(0.6, 0.5); // the centre of the second target
    flash(aim);

    ASSERT_EQ(state->runControl().run().shotRows.size(), 1);
    const ShotRow &row = state->runControl().run().shotRows.first();
    EXPECT_EQ(row.stageTargetIndex, 1);
    EXPECT_EQ(row.zone, "A");
    EXPECT_EQ(row.points, 5);
    EXPECT_TRUE(row.isHit);
    EXPECT_NEAR(row.point.x(), aim.x(), 2.0 / stageWindowSize.width());
    EXPECT_NEAR(row.point.y(), aim.y(), 2.0 / stageWindowSize.height());
    EXPECT_NEAR(row.time, 0.5, 0.02);
    EXPECT_EQ(state->runControl().run().score, 5);
    EXPECT_EQ(shotPlayer.methods(), QStringList{"playTrainingSound"});
    EXPECT_EQ(calibration->diagnostics().lastSpot(), QString()) << "the guard let the flash through";

    // The wall without the laser, frame after frame, makes no further shot.
    for (int k = 0; k < 5; ++k) {
        advance(33ms);
        deliver(backgroundFrame());
    }
    test::settle();
    EXPECT_EQ(state->runControl().run().shotRows.size(), 1);

    const QList<SessionRecord> stored = recordsOnDisk();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].id, state->runControl().run().sessionId);
    EXPECT_EQ(stored[0].status, "active");
    EXPECT_EQ(stored[0].score, 5);
    ASSERT_EQ(stored[0].shots.size(), 1);
    EXPECT_EQ(stored[0].shots[0].zone, "A");
    EXPECT_EQ(stored[0].shots[0].stageTargetIndex, 1);
    EXPECT_TRUE(state->runControl().run().live) << "a stage without a shot limit runs on";
}

// A shot is dated by when its frame reached the program, measured on the monotonic clock: frames that waited 200 ms
// for the window thread, while the wall clock was set back an hour or on by five seconds, are each a shot 200 ms
// before it was handed on. Measured on the wall clock, the first would have counted as arriving when handed on and
// the second five seconds before.
TEST_F(LaserRoadEndToEnd, aWallClockSetWhileAFrameWaitsMisdatesNoShot)
{
    startLiveRun();
    const std::int64_t liveAtMs = nowMs();
    advance(500ms);
    std::vector<double> dueTimes; // when each shot's frame came, in seconds of the run
    const QPointF aim(0.6, 0.5);
    for (const std::chrono::milliseconds step : {std::chrono::milliseconds(-3'600'000), std::chrono::milliseconds(5'000)}) {
        const SyntheticFrame flashed = flashFrame(aim);
        CameraFrame frame = flashed.frame();
        frame.arrivalMs = epochMs + wallStepMs + nowMs();
        frame.arrivalMonotonicMs = monotonicNowMs() - 200;
        dueTimes.push_back(double(nowMs() - liveAtMs) / 1000.0 - 0.2);
        wallStepMs += step.count();
        ASSERT_TRUE(camera->deliver(frame));
        QCoreApplication::sendPostedEvents();
        advance(30ms);
        deliver(backgroundFrame());
        test::settle();
        advance(500ms);
    }

    std::vector<double> times;
    for (const ShotRow &row : state->runControl().run().shotRows)
        times.push_back(row.time);
    std::sort(times.begin(), times.end());
    ASSERT_EQ(times.size(), dueTimes.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        SCOPED_TRACE(k);
        // The frame's 200 ms wait is taken off, and no more than the test's own few milliseconds besides.
        EXPECT_LE(times[k], dueTimes[k] + 0.02);
        EXPECT_GT(times[k], dueTimes[k] - 0.25);
    }
}

// Flashes in a row, each after the guard and gate had their say: where each one ends up.
TEST_F(LaserRoadEndToEnd, flashesInARowAreScoredRefusedOrDebouncedOnTheWay)
{
    startLiveRun();
    struct Flash {
        const char *name;
        QPointF aim;
        std::chrono::milliseconds after; // since the previous flash's frame
        bool sceneFlashedThere;          // the projected scene itself flashed red under the spot
        std::optional<int> target;       // the row's target, or no row
        const char *zone;
        int points;
    };
    const Flash flashes[] = {
        {"on the first target", {0.3, 0.5}, 400ms, false, 0, "A", 5},
        {"again within the debounce", {0.6, 0.5}, 100ms, false, std::nullopt, "", 0},
        {"beside both targets", {0.95, 0.1}, 300ms, false, -1, "MISS", 0},
        {"where the scene flashed red", {0.6, 0.5}, 300ms, true, std::nullopt, "", 0},
        {"on the second target once the flash left the guard's pictures", {0.6, 0.5}, 500ms, false, 1, "A", 5},
    };
    int rows = 0;
    for (const Flash &shot : flashes) {
        SCOPED_TRACE(shot.name);
        // The previous flash() moved the clocks on by 30 ms already.
        if (shot.sceneFlashedThere) {
            advance(shot.after - 130ms);
            sceneFlashAt = shot.aim; // for the last 100 ms before the laser
            advance(100ms);
        } else {
            advance(shot.after - 30ms);
        }
        flash(shot.aim);
        sceneFlashAt.reset();
        if (!shot.target) {
            EXPECT_EQ(state->runControl().run().shotRows.size(), rows);
            continue;
        }
        ASSERT_EQ(state->runControl().run().shotRows.size(), ++rows);
        const ShotRow &row = state->runControl().run().shotRows.first();
        EXPECT_EQ(row.stageTargetIndex.value_or(-1), *shot.target);
        EXPECT_EQ(row.zone, shot.zone);
        EXPECT_EQ(row.points, shot.points);
    }
    EXPECT_EQ(calibration->diagnostics().lastSpot(), SceneLightGuard::redFlashText());
    EXPECT_EQ(state->runControl().run().score, 10);

    const QList<SessionRecord> stored = recordsOnDisk();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].status, "active");
    ASSERT_EQ(stored[0].shots.size(), 3);
    EXPECT_EQ(stored[0].shots[0].number, 1);
    EXPECT_EQ(stored[0].shots[2].zone, "A");
}

TEST_F(LaserRoadEndToEnd, flashOnTheStartControlStartsTheRunAndAFlashOnTheStageBeforeTheSignalIsNoShot)
{
    flash(QPointF(640.0 / stageWindowSize.width(), 670.0 / stageWindowSize.height()));
    EXPECT_TRUE(state->runControl().run().running);
    EXPECT_FALSE(state->runControl().run().live) << "the start signal is still to come";

    advance(300ms);
    flash(QPointF(0.6, 0.5));
    EXPECT_TRUE(state->runControl().run().shotRows.isEmpty());
    EXPECT_TRUE(recordsOnDisk().isEmpty());
}

// The home state unmounted under a scene screen stops no flash: the window's road takes it from the camera service
// and hands it to the scene screen on top.
TEST_F(LaserRoadEndToEnd, aSceneScreenOverAnUnmountedHomeStillGetsItsShots)
{
    SceneScreen scene;
    const LaserShotReceivers::Registration open = receivers.add(scene);
    state->dispose();
    test::settle();
    ASSERT_FALSE(state->mounted());
    // The unmounted home stopped the detector; the camera is opened again past it, on the process-wide service.
    ASSERT_FALSE(camera->active() && camera->active()->streaming());
    test::await(channel->invokeMethod(QStringLiteral("configureLaserDetector"),
                                      ChannelMap{{QStringLiteral("width"), cameraWidth},
                                                 {QStringLiteral("height"), cameraHeight}}));
    test::settle();
    ASSERT_TRUE(camera->active() && camera->active()->streaming());
    deliver(backgroundFrame());
    advance(400ms);
    flash(QPointF(0.6, 0.5));
    ASSERT_EQ(scene.shots.size(), 1u);
    EXPECT_NEAR(scene.shots[0].x(), 0.6, 2.0 / stageWindowSize.width());
    EXPECT_NEAR(scene.shots[0].y(), 0.5, 2.0 / stageWindowSize.height());
    EXPECT_TRUE(state->runControl().run().shotRows.isEmpty()) << "the home stage below took none";
}

// A window that goes leaves the process-wide camera service feeding no road, and the next window's road takes the
// hits again.
TEST_F(LaserRoadEndToEnd, aGoneConnectionFeedsNoRoadAndTheNextOneTakesTheHits)
{
    SceneScreen scene;
    const LaserShotReceivers::Registration open = receivers.add(scene);
    road.reset();
    flash(QPointF(0.6, 0.5));
    EXPECT_TRUE(scene.shots.empty());

    road = connectRoad();
    advance(500ms);
    flash(QPointF(0.3, 0.5));
    ASSERT_EQ(scene.shots.size(), 1u);
    EXPECT_NEAR(scene.shots[0].x(), 0.3, 2.0 / stageWindowSize.width());
    EXPECT_TRUE(state->runControl().run().shotRows.isEmpty()) << "the home stage below took none";
}

} // namespace
} // namespace velkor
