// What the home screen does with the state changes that come while a camera streams and a run goes, in a shown
// 1920 × 1080 window: one camera status event (the camera service sends "cameraFrameRate" about once a second)
// with the panel open at its settings section and with the training centre shown, one run tick (every 80 ms of a
// live run) and one scored shot, each with the events it leaves behind (layouts, deferred deletions, the repaint).
// CPU time of the window thread is the figure: the camera's analysis competes for the same cores.
#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_screen_view.h"
#include "home/home_stage_builder.h"
#include "home/shot_input.h"
#include "home/trainer_home_state.h"
#include "home_panel/projection_panel_overlay.h"
#include "stage_view/projection_stage_view.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "platform/write_chain.h"
#include "support/run_benchmarks.h"
#include "support/session_history_file_probe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace velkor {

// Sets the run's fields as a started run leaves them and moves its clock, as the home state's tests do.
class TrainerHomeStateProbe {
public:
    static HomeRun &run(TrainerHomeState &state) { return state.m_run; }
    static HomeBuilder &builder(TrainerHomeState &state) { return state.m_stageBuilder->m_builder; }
    static void tick(TrainerHomeState &state) { state.m_runControl->onRunTick(); }
};

namespace {

// A camera service that implements nothing but delivers events to the home state's receiver.
struct EventCamera {
    CameraEventHandler handler;

    HomeCameraPort port()
    {
        return HomeCameraPort{
            [](QString method, ChannelValue) -> QCoro::Task<ChannelValue> {
                throw MethodNotImplemented(method);
                co_return ChannelValue();
            },
            [this](CameraEventHandler installed) { handler = std::move(installed); },
        };
    }
};

// The real home screen on separate services, shown at 1920 × 1080 with its start's loads landed; its files in
// `folder` (made from a template, a temporary folder when none), the session history holding `storedHistory`.
class ShownHome {
public:
    explicit ShownHome(const QString &folderTemplate = {}, const QList<SessionRecord> &storedHistory = {})
        : folder(folderTemplate.isEmpty() ? QDir::tempPath() + QStringLiteral("/velkor-bench-XXXXXX") : folderTemplate),
          calibration([](QString method, ChannelValue) -> QCoro::Task<ChannelValue> {
              throw MethodNotImplemented(method);
              co_return ChannelValue();
          })
    {
        qputenv("HOME", folder.path().toUtf8());
        // The history the home state writes is the one its load reads.
        if (!storedHistory.isEmpty()) {
            const QString history = HomeRecordKeeper::sessionStorageFile();
            QDir().mkpath(QFileInfo(history).path());
            historyStored = SessionHistoryFileProbe::writeNow(history, storedHistory, false).ok;
        }
        TrainerHomeState::Services services;
        services.camera = camera.port();
        services.calibration = &calibration;
        services.hardware = &hardware;
        services.laser = &laser;
        services.activateLaserTuning = [](std::optional<QString>) -> QCoro::Task<> { co_return; };
        services.runClock = [this] { return nanos; };
        applyAppTheme(*qApp);
        shell = std::make_unique<AppShell>();
        shell->resize(1920, 1080);
        screen = new TrainerHomeScreen(std::make_unique<TrainerHomeState>(std::move(services)));
        shell->navigator().setHomePage(screen);
        shell->show();
        settle(500);
        QElapsedTimer loading;
        loading.start();
        while (historyStored && state().recordKeeper().sessionsShown().size() < storedHistory.size() &&
               loading.elapsed() < 120'000)
            settle(50);
    }
    ~ShownHome()
    {
        shell.reset();
        settle(50);
        WriteChain::finishAll(std::chrono::milliseconds(5000));
    }

    TrainerHomeState &state() const { return screen->state(); }

    // Lets queued work land for `ms` of wall time.
    static void settle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            WriteChain::finishAll(std::chrono::milliseconds(10));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    void sendFrameRate(double fps)
    {
        camera.handler(MethodCall(QStringLiteral("cameraFrameRate"),
                                  ChannelValue(ChannelMap{{QStringLiteral("fps"), fps},
                                                          {QStringLiteral("width"), qint64(1280)},
                                                          {QStringLiteral("height"), qint64(720)}})));
    }

    // A live run of six targets on the projection stage, started a second ago, without shots.
    void goLive()
    {
        state().openPanelFromCenter();
        state().closeProjectionPanel();
        HomeBuilder &builder = TrainerHomeStateProbe::builder(state());
        builder.stageTargets.clear();
        for (int i = 0; i < 6; ++i) {
            StageTargetInstance target;
            target.position = {0.15 + 0.14 * i, 0.5};
            target.exposureSeconds = 1e6;
            builder.stageTargets.append(target);
        }
        builder.parTimeSeconds = 0;
        builder.shotLimit = 0;
        HomeRun &run = TrainerHomeStateProbe::run(state());
        run.running = true;
        run.live = true;
        run.liveStartedAt = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanos));
        run.elapsedBefore = 0;
        nanos += 1'000'000'000;
        TrainerHomeStateProbe::tick(state());
        settle(200);
    }

    QTemporaryDir folder;
    bool historyStored = false;
    EventCamera camera;
    CameraCalibration calibration;
    CameraHardwareController hardware;
    LaserDetectionRuntime laser;
    std::int64_t nanos = 5'000'000'000;
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

void cameraStatusEventWithTheSettingsSectionOpen(benchmark::State &bench)
{
    ShownHome home;
    home.state().openPanelFromCenter(PanelSectionId::settings);
    ShownHome::settle(300);
    double fps = 25.0;
    for (auto _ : bench) {
        fps = fps > 30 ? 25.0 : fps + 0.1;
        home.sendFrameRate(fps);
        QCoreApplication::processEvents();
    }
    bench.counters["sectionCards"] = static_cast<double>(home.screen->projectionPanel().sectionCards().size());
}
BENCHMARK(cameraStatusEventWithTheSettingsSectionOpen)->Unit(benchmark::kMillisecond)->Repetitions(3);

void cameraStatusEventWithTheCentreShown(benchmark::State &bench)
{
    ShownHome home;
    home.state().openTrainingCenter();
    ShownHome::settle(300);
    double fps = 25.0;
    for (auto _ : bench) {
        fps = fps > 30 ? 25.0 : fps + 0.1;
        home.sendFrameRate(fps);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(cameraStatusEventWithTheCentreShown)->Unit(benchmark::kMillisecond)->Repetitions(3);

void runTickOnTheStage(benchmark::State &bench)
{
    ShownHome home;
    home.goLive();
    for (auto _ : bench) {
        home.nanos += 80'000'000;
        TrainerHomeStateProbe::tick(home.state());
        QCoreApplication::processEvents();
    }
    bench.counters["stageShown"] = home.screen->currentBody() == &home.screen->projectionStage() ? 1 : 0;
}
BENCHMARK(runTickOnTheStage)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A miss on a stage of twenty shots each time: the shot's row, its sound request, the run's record kept and written
// (the write itself runs on the history's worker), and the stage's refresh.
void scoredShotOnTheStage(benchmark::State &bench)
{
    ShownHome home;
    home.goLive();
    HomeRun &run = TrainerHomeStateProbe::run(home.state());
    const QList<ShotRow> twenty = [&] {
        for (int i = 0; i < 20; ++i) {
            home.nanos += 300'000'000;
            home.state().runControl().simulateShot(ShotInput{{0.05 + 0.01 * i, 0.9}, {}, {0.05, 0.9}, std::nullopt});
        }
        return run.shotRows;
    }();
    ShownHome::settle(300);
    for (auto _ : bench) {
        bench.PauseTiming();
        run.shotRows = twenty;
        run.shotCount = static_cast<int>(twenty.size());
        home.nanos += 300'000'000;
        bench.ResumeTiming();
        home.state().runControl().simulateShot(ShotInput{{0.05, 0.92}, {}, {0.05, 0.92}, std::nullopt});
        QCoreApplication::processEvents();
    }
    bench.counters["running"] = run.running ? 1 : 0;
    bench.counters["stageShown"] = home.screen->currentBody() == &home.screen->projectionStage() ? 1 : 0;
}
BENCHMARK(scoredShotOnTheStage)->Unit(benchmark::kMillisecond)->Repetitions(3);

// `count` stored runs of one shot each, newest first.
QList<SessionRecord> storedRuns(int count)
{
    SessionRecord past;
    past.status = QStringLiteral("complete");
    past.scenarioName = QStringLiteral("IPSC Short");
    past.shooterName = QStringLiteral("Strzelec");
    past.totalTime = 2.5;
    past.score = 5;
    ShotRow row;
    row.number = 1;
    row.time = 2.5;
    row.split = 2.5;
    row.points = 5;
    row.zone = QStringLiteral("A");
    row.isHit = true;
    past.shots = {row};
    QList<SessionRecord> records;
    records.reserve(count);
    for (int index = count; index > 0; --index) {
        past.id = QStringLiteral("2025-01-01T00:00:00.%1").arg(index, 7, 10, QLatin1Char('0'));
        past.finishedAt = Timestamp{1'735'689'600'000'000LL + index * 1'000'000LL, false};
        records.append(past);
    }
    return records;
}

// The same scored shot as above with a stored history of 1 k to 500 k runs: what the window thread spends on a shot
// must not grow with the history (the history's write runs on its worker). The files go to memory (/dev/shm when
// there is one), so that the history's writes behind the shots do not load the disk.
void scoredShotIntoAStoredHistory(benchmark::State &bench)
{
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    const int stored = static_cast<int>(bench.range(0));
    ShownHome home(shm ? QStringLiteral("/dev/shm/velkor-bench-XXXXXX") : QString(), storedRuns(stored));
    if (home.state().recordKeeper().sessionsShown().size() < stored) {
        bench.SkipWithError("the stored history was not loaded");
        return;
    }
    home.goLive();
    HomeRun &run = TrainerHomeStateProbe::run(home.state());
    for (auto _ : bench) {
        bench.PauseTiming();
        if (run.shotRows.size() >= 20) {
            run.shotRows.clear();
            run.shotCount = 0;
        }
        home.nanos += 300'000'000;
        bench.ResumeTiming();
        home.state().runControl().simulateShot(ShotInput{{0.05, 0.92}, {}, {0.05, 0.92}, std::nullopt});
        QCoreApplication::processEvents();
    }
    bench.counters["storedRuns"] = static_cast<double>(bench.range(0));
    bench.counters["running"] = run.running ? 1 : 0;
    bench.counters["kept"] = static_cast<double>(home.state().recordKeeper().sessionsShown().size());
}
BENCHMARK(scoredShotIntoAStoredHistory)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(500'000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

} // namespace
} // namespace velkor

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
