// The window's laser road from the camera service's laser hit to the run's new shot row on the home stage: the
// colour sample, the calibration's mapping, the scene light guard over its reference pictures, the refractory and
// start/stop gates, the window's receivers, the stage's hit test, scoring, the shot sound request and the live
// record put in front of the history. Writing the history is queued on its worker and waited for outside the
// measured time; so are the event-loop turns the sound request leaves behind. Each iteration is one accepted shot on
// a live run.
#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/camera_service.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_road.h"
#include "calibration/scene_light_guard.h"
#include "home/home_laser_views.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_stage_laser_shots.h"
#include "home/trainer_home_state.h"
#include "platform/laser_shot_receivers.h"
#include "platform/method_channel.h"
#include "platform/view_key_registry.h"
#include "platform/write_chain.h"
#include "support/bench_calibration.h"
#include "support/run_benchmarks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace velkor {

// Reaches the fields a run changes, as the home state's tests do.
class TrainerHomeStateProbe {
public:
    static HomeBuilder &builder(TrainerHomeState &state) { return state.m_stageBuilder->m_builder; }
    static HomeRun &run(TrainerHomeState &state) { return state.m_run; }
    static HomeView &view(TrainerHomeState &state) { return state.m_view; }
    static int pendingWrites(TrainerHomeState &state)
    {
        const std::unique_ptr<SessionHistoryFile> &file = state.m_recordKeeper->m_historyFile;
        return file ? file->pendingWrites() : 0;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr QSize windowSize(1280, 720);

// The camera facade: no device answers.
QCoro::Task<ChannelValue> silentCamera(QString method, ChannelValue)
{
    throw MethodNotImplemented(method);
    co_return ChannelValue();
}

QCoro::Task<ChannelReply> silentControls(QString method, ChannelValue)
{
    throw MethodNotImplemented(method);
    co_return ChannelReply::success(true);
}

void letQueuedWorkFinish(TrainerHomeState &state)
{
    do {
        WriteChain::finishAll(std::chrono::milliseconds(2000));
        QCoreApplication::processEvents();
    } while (TrainerHomeStateProbe::pendingWrites(state) > 0);
}

void laserHitToShotRow(benchmark::State &bench)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());

    // The calibration finds the stage, once the home state has named it, filling the window.
    QString stageKey;
    CameraCalibration calibration(bench::calibrationCamera, [&stageKey](const QString &key) -> std::optional<QRectF> {
        if (stageKey.isEmpty() || key != stageKey)
            return std::nullopt;
        return QRectF(QPointF(0, 0), QSizeF(windowSize));
    });
    calibration.setBoardSettleTime(std::chrono::milliseconds(0));
    calibration.run().setViewport(QSizeF(windowSize), 1.0);
    QCoro::waitFor(calibration.run().calibrate(bench::exactPick, std::nullopt));
    if (!calibration.run().mapping()) {
        bench.SkipWithError("the calibration found no mapping");
        return;
    }

    std::int64_t guardMs = 10'000;
    SceneLightGuard guard([&guardMs] { return guardMs; });
    CameraHardwareController hardware(silentControls);
    LaserDetectionRuntime laser;
    ChannelRegistry sounds;
    sounds.setHandler(QStringLiteral("velkor/bench_shots"),
                      ImmediateChannelHandler([](const MethodCall &) { return ChannelReply::success(true); }));

    TrainerHomeState::Services services;
    services.camera = HomeCameraPort{silentCamera, [](CameraEventHandler) {}};
    services.calibration = &calibration;
    services.hardware = &hardware;
    services.laser = &laser;
    services.activateLaserTuning = [](std::optional<QString>) -> QCoro::Task<> { co_return; };
    services.shotSoundChannel = sounds.channel(QStringLiteral("velkor/bench_shots"));
    services.alertSound = [] {};
    TrainerHomeState state(std::move(services));
    state.initState();
    for (int turn = 0; turn < 20; ++turn) {
        WriteChain::finishAll(std::chrono::milliseconds(200));
        QCoreApplication::processEvents();
    }

    // The stage fills the window; its start/stop control sits in the bar at the bottom.
    QWidget window;
    window.resize(windowSize);
    auto *stage = new QWidget(&window);
    stage->setGeometry(QRect(QPoint(0, 0), windowSize));
    auto *control = new QWidget(stage);
    control->setGeometry(600, 640, 80, 60);
    window.show();
    ViewKeyRegistry keys;
    LaserShotReceivers receivers;
    const HomeView &view = state.view();
    stageKey = view.stageKey;
    keys.registerView(view.stageKey, stage);
    keys.registerView(view.controlAreaKey, control);
    state.stageLaserShots().showIn(homeLaserViews(keys, view.stageKey, view.controlAreaKey, [] { return true; }),
                                   receivers);
    // The window's road, and the receiver the camera service calls with each hit.
    LaserRoad road(LaserRoad::Inputs{
        &calibration,
        &hardware,
        &laser,
        &guard,
        LaserRoad::decisionsTo(silentCamera),
        [&state] { return state.laserTuningOpen(); },
    });
    road.setReceivers(&receivers);
    const LaserHitReceiver receiver = [&road](const LaserHitSpots &hit) { road.take(hit); };

    TrainerHomeStateProbe::view(state).showTrainingCenter = false;
    HomeBuilder &builder = TrainerHomeStateProbe::builder(state);
    const QList<TargetTypeDefinition> &types = state.stageLibrary().library().targetTypes;
    const auto ipsc = std::find_if(types.begin(), types.end(),
                                   [](const TargetTypeDefinition &type) { return type.kind == TargetKind::ipsc; });
    StageTargetInstance target;
    target.targetTypeIndex = static_cast<int>(ipsc - types.begin());
    target.position = QPointF(0.5, 0.45);
    target.exposureSeconds = 30;
    builder.stageTargets = {target};
    builder.parTimeSeconds = 0;
    builder.timedTargets = false;

    // A live run of up to 40 shots; the next one starts afresh, as a shooter's next run would.
    HomeRun &run = TrainerHomeStateProbe::run(state);
    int runs = 0;
    const auto freshRun = [&] {
        run.shotRows.clear();
        run.shotCount = 0;
        run.score = 0;
        run.sessionId = QStringLiteral("2026-12-14T10:%1:00.000").arg(runs++ % 60, 2, 10, QLatin1Char('0'));
        run.sessionSaved = false;
        run.running = true;
        run.live = true;
        run.liveStartedAt = Clock::now();
        run.visibleTargetIndexes = {0};
    };
    freshRun();

    // The hit as the camera service hands it over.
    LaserHitSpots hit;
    hit.spots.push_back(LaserHitSpot{bench::cameraPointOf(QPointF(0.5, 0.45)), 14, 250, 40, 31, QRectF()});
    hit.hasWinner = true;
    hit.timestamp = 1'700'000'000.25;
    const QByteArray scene(128 * 72 * 4, '\x28');

    std::vector<double> times;
    qsizetype rowsBefore = 0;
    bool everyHitShot = true;
    for (auto _ : bench) {
        // Past the debounce, with the guard's pictures of the scene fresh.
        guardMs += 250;
        for (std::int64_t age : {200, 150, 100, 50, 0})
            guard.add(scene, 128, 72, guardMs - age);
        rowsBefore = run.shotRows.size();

        const auto started = Clock::now();
        receiver(hit);
        const auto ended = Clock::now();

        const double seconds = std::chrono::duration<double>(ended - started).count();
        bench.SetIterationTime(seconds);
        times.push_back(seconds);
        everyHitShot = everyHitShot && run.shotRows.size() == rowsBefore + 1 && run.shotRows.first().zone == "A";
        letQueuedWorkFinish(state);
        if (run.shotRows.size() >= 40)
            freshRun();
    }
    if (!everyHitShot)
        bench.SkipWithError("a hit did not become one A-zone shot row");
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        bench.counters["medianMs"] = times[times.size() / 2] * 1000.0;
        bench.counters["p99Ms"] = times[times.size() * 99 / 100] * 1000.0;
    }
    state.dispose();
    letQueuedWorkFinish(state);
}
BENCHMARK(laserHitToShotRow)->UseManualTime()->Iterations(400)->Repetitions(3)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velkor

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication application(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
