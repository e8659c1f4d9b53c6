// The whole frame of every scene at 1920×1080, as the window draws it during a live run: the page the training
// centre opens, pushed on the window's navigator, its model moved on by a sixtieth of a second and the window
// rendered with every layer the scene stacks (kept background, live targets, their palettes, the bars and the
// results display) and the calibration layer above it all, as the program's main window builds it. The projection
// stage is painted with a new hit landing on every frame, the qualification screen with its stage clock running.
//
// Each scene runs in two states, side by side: plain (the program's calibration controller holds no mapping) and
// calibrated, as every laser session runs: the controller holds a mapping, so the calibration layer dims the
// picture by the scene brightness, and the scene light guard's reference capture runs, the capture timer's work
// done on every third frame (20 Hz of 60 frames a second). The two states take turns in rounds of 30 frames on the
// same open scene, so that both meet the same load of a busy machine. With --veiled a third state takes its turn:
// the controller holds the mapping, so the veil is laid, but no capture is taken; beside the plain state it gives
// what the veil costs, beside the calibrated state what the capture costs.
//
// Prints one row per scene: for each state the median wall time of a frame and the mean CPU time of the process
// over a frame (all threads, so that a layer spread over cores shows its whole cost), the calibrated state's CPU
// over the plain state's, and the resident set once the scene has closed again. The journeys, the forest patrol,
// city walk and parking draw their routes, crowds and schedules from one fixed seed, so that their rows' figures
// compare from run to run. On a busy machine the CPU column is the steadier one. Before the scenes, the training
// centre with every entry shown is scrolled from top to bottom at 1920×1080, as the home screen shows it, and the
// resident set after it is printed; the last lines give the resident set after every scene was opened once and the
// highest it reached. The first line names the Qt the frames ran on.
//
// On a busy machine neither column is steady: under callgrind (valgrind --tool=callgrind --instr-atstart=no) each
// row's measured frames are instrumented alone and dumped under the row's name and state (one dump a round), so
// that the instructions of a frame (all threads) can be compared before and after a change.
//
//     velkor_bench_scene_frames [--frames=N] [--plain | --calibrated] [--veiled] [--paced] [--imports=N]
//                               [part of a scene's name ...]
//
// --frames=N measures N frames a state (120); --plain or --calibrated runs that state alone. --imports=N keeps N
// reads of a scene package (unpacking and checking a 1 MiB picture) running through the scene package codec while
// the frames are timed, each started again once it ends, as an import during a run would: the wall column shows
// whether the frames wait behind them (the CPU column counts the reads too), and each row says how many reads ended
// during its timed frames. With --imports given, even as 0, the event loop turns between two frames, untimed, so
// that an ended read starts again; --imports=0 is the figure to set beside the others.
//
// The frames follow one another at once, so that the pool's threads a frame shares its rounds with are still up
// from the frame before. With --paced each frame starts a sixtieth of a second after the one before it (the wait
// untimed), as the program's ticker starts them: the pool's threads fall asleep between frames as they do in the
// program, and every round of a frame wakes them again.
#include "calibration/calibration_app_layer.h"
#include "calibration/camera_calibration.h"
#include "calibration/scene_reference_layer.h"
#include "city_walk/city_walk_screen_page.h"
#include "forest_patrol/forest_patrol_screen_page.h"
#include "parking/parking_scene_screen_page.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/reactive_host_screen.h"
#include "scene_kit/reactive_scene_page.h"
#include "sharing/scene_package_codec.h"
#include "stage_view/projection_stage_view.h"
#include "home/built_in_catalogues.h"
#include "training_centre/centre_page_launcher.h"
#include "training_centre/training_centre_page_openers.h"
#include "training_centre/training_centre_screen_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "support/callgrind_marks.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include "support/bench_calibration.h"
#include "support/busy_projection_stage.h"
#include "support/noise_scene_package.h"
#include "support/resident_memory.h"
#include "support/reactive_run_start.h"
#include "support/run_benchmarks.h"
#include "support/running_qualification_screen.h"
#include "support/seeded_journey_page.h"
#include "support/wait_until.h"

using namespace velkor;

namespace {

const QSize fullHd(1920, 1080);
constexpr double frameSeconds = 1.0 / 60;
// The seed of every scene whose page takes one: the same route, crowd and schedule on every run. The other scenes'
// pages draw from the system (their rows' targets lie otherwise from run to run).
constexpr std::uint32_t sceneSeed = 83;

// Every third frame does the capture timer's work: 20 Hz of 60 frames a second.
constexpr int framesPerCapture = 3;

// The program's window at 1920×1080 as its main window builds it: the app shell with the calibration layer over the
// program's calibration controller above everything. The layer's own capture timer is stopped: the frames do its
// work, on every third frame while the controller holds a mapping.
class ProgramWindow {
public:
    ProgramWindow()
    {
        shell.resize(fullHd);
        m_layer = new CalibrationAppLayer(CameraCalibration::instance(), shell.viewKeys());
        shell.setTopLayer(m_layer);
        shell.show();
        QCoreApplication::processEvents();
        m_layer->referenceLayer().captureTimer().stop();
    }

    ~ProgramWindow()
    {
        shell.navigator().popToHome();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Renders the whole window into `frame`, then, on every third frame while calibrated, takes the reference
    // capture as the timer does and hands it to the guard, as the turn of the event loop after it does.
    void render(QImage &frame)
    {
        shell.render(&frame);
        if (!capturing || !m_layer->referenceLayer().captureEnabled() || ++m_frames % framesPerCapture != 0)
            return;
        m_layer->captureNow();
        QCoreApplication::sendPostedEvents(&m_layer->referenceLayer(), QEvent::MetaCall);
    }

    AppShell shell;
    // Off for the veiled state: the capture timer's work is left out, the veil is still laid.
    bool capturing = true;

private:
    CalibrationAppLayer *m_layer;
    int m_frames = 0;
};

// One scene's frames in the program's window: each call draws the next one into `frame`.
class SceneFrames {
public:
    virtual ~SceneFrames() = default;
    // Why the scene could not be brought to a running frame; empty when it runs.
    virtual QString failure() const = 0;
    virtual void nextFrame(QImage &frame) = 0;
    void setCapturing(bool capturing) { m_window.capturing = capturing; }

protected:
    ProgramWindow m_window;
};

// A scene page that runs in the reactive host, pushed on the window. The run is live, in the moving mode where the
// scene has one, a few seconds in (so that what comes out over time is out), with a hit attempt at the middle and a
// miss in a corner; the host's own ticker is stopped and each frame moves the model on.
class ReactivePageFrames : public SceneFrames {
public:
    explicit ReactivePageFrames(const std::function<QWidget *()> &makePage)
    {
        QWidget *page = makePage();
        m_window.shell.navigator().push(page);
        // A scene with pictures to wait for is a page that builds its host once they are there; the steel arena
        // is the host itself.
        const auto host = [page]() -> ReactiveTrainingScreen * {
            if (auto *loader = qobject_cast<ReactiveScenePage *>(page))
                return loader->host();
            return qobject_cast<ReactiveTrainingScreen *>(page);
        };
        if (!bench::waitUntil([&host] { return host() && !host()->state().loading(); }, 30000)) {
            m_failure = QStringLiteral("the scene did not load");
            return;
        }
        QCoreApplication::processEvents();
        m_host = host();
        m_host->state().ticker().stop();
        ArenaModel &model = m_host->state().model();
        const QSizeF size = m_host->state().sceneSize();
        bench::startRunFourSecondsIn(model, size);
        QCoreApplication::processEvents();
    }

    QString failure() const override { return m_failure; }

    void nextFrame(QImage &frame) override
    {
        m_host->state().model().advance(m_host->state().sceneSize(), frameSeconds);
        m_window.render(frame);
    }

private:
    ReactiveTrainingScreen *m_host = nullptr;
    QString m_failure;
};

// The qualification screen running a stage, pushed on the window: its clock moves by a millisecond a frame, so the
// stage keeps running.
class QualificationFrames : public SceneFrames {
public:
    QualificationFrames() : m_running(fullHd)
    {
        // The window's navigator owns the screen from here on and deletes it before the running stage's channels.
        m_screen = m_running.screen.release();
        m_window.shell.navigator().push(m_screen);
        QCoreApplication::processEvents();
    }

    ~QualificationFrames() override
    {
        m_window.shell.navigator().popToHome();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString failure() const override
    {
        const QualificationModel *model = m_screen->host().model();
        const bool running = model && model->phase() == QualificationPhase::running && model->shots().size() == 5;
        return running ? QString() : QStringLiteral("the stage does not run with five holes");
    }

    void nextFrame(QImage &frame) override
    {
        m_running.nanos += 1'000'000;
        m_screen->host().advance();
        m_screen->view().refresh();
        m_window.render(frame);
    }

private:
    bench::RunningQualificationScreen m_running;
    FbiQualificationScreen *m_screen;
};

// The projection stage of a busy run through the projection palette, pushed on the window, a new hit landing on
// every frame.
class StageFrames : public SceneFrames {
public:
    StageFrames() : m_stage(new ProjectionStageView({}, nullptr, &CameraCalibration::instance())), m_data(bench::busyStage())
    {
        m_window.shell.navigator().push(m_stage);
        m_stage->refresh(m_data);
        QCoreApplication::processEvents();
    }

    QString failure() const override { return {}; }

    void nextFrame(QImage &frame) override
    {
        bench::landNewShot(m_data, m_shot++);
        m_stage->refresh(m_data);
        m_window.render(frame);
    }

private:
    ProjectionStageView *m_stage;
    ProjectionStageView::Data m_data;
    int m_shot = 0;
};

struct SceneRow {
    const char *name;
    std::function<std::unique_ptr<SceneFrames>()> open;
};

// The page of the training centre's card `key`, as its open button builds it.
std::function<std::unique_ptr<SceneFrames>()> centreCard(int key)
{
    return [key]() -> std::unique_ptr<SceneFrames> {
        return std::make_unique<ReactivePageFrames>([key] {
            return centreSceneOpener(key)->page({.laserReady = true, .audio = std::nullopt, .timerStore = std::nullopt});
        });
    };
}

// A scene page as `makePage` builds it.
std::function<std::unique_ptr<SceneFrames>()> page(std::function<QWidget *()> makePage)
{
    return [makePage = std::move(makePage)]() -> std::unique_ptr<SceneFrames> {
        return std::make_unique<ReactivePageFrames>(makePage);
    };
}

std::function<std::unique_ptr<SceneFrames>()> journey(JourneyKind kind)
{
    return page([kind] { return new bench::SeededJourneyPage(kind, sceneSeed); });
}

std::function<std::unique_ptr<SceneFrames>()> parking(bool vehicleEscape)
{
    return page([vehicleEscape] {
        return new ParkingSceneScreen(vehicleEscape, true, std::nullopt, std::nullopt, QStringLiteral("parking"), {},
                                      nullptr, sceneSeed);
    });
}

std::vector<SceneRow> sceneRows()
{
    return {
        {"journey storm", journey(JourneyKind::storm)},
        {"journey port", journey(JourneyKind::port)},
        {"journey garage", journey(JourneyKind::garage)},
        {"journey night", journey(JourneyKind::night)},
        {"journey factory", journey(JourneyKind::factory)},
        {"journey range", journey(JourneyKind::range)},
        {"forest patrol",
         page([] { return new ForestPatrolScreen(true, std::nullopt, std::nullopt, {}, nullptr, sceneSeed); })},
        {"city walk", page([] { return new CityWalkScreen(true, std::nullopt, std::nullopt, {}, nullptr, sceneSeed); })},
        {"forest motion", centreCard(-4)},
        {"drill biathlon", centreCard(-17)},
        {"drill tunnel", centreCard(-18)},
        {"drill command", centreCard(-19)},
        {"challenge field", centreCard(-14)},
        {"challenge cascade", centreCard(-15)},
        {"challenge memory", centreCard(-16)},
        {"rotor challenge", centreCard(-5)},
        {"parking", parking(false)},
        {"parking vehicle escape", parking(true)},
        {"sport texas", centreCard(-9)},
        {"sport pendulum", centreCard(-10)},
        {"sport sporting", centreCard(-11)},
        {"sport mechanical", centreCard(-12)},
        {"sport duel", centreCard(-13)},
        {"dynamic sport", centreCard(-2)},
        {"clay range", centreCard(-8)},
        {"precision lab", centreCard(-3)},
        {"qualification", [] { return std::unique_ptr<SceneFrames>(std::make_unique<QualificationFrames>()); }},
        {"steel arena", centreCard(-1)},
        {"projection stage, new shot each frame",
         [] { return std::unique_ptr<SceneFrames>(std::make_unique<StageFrames>()); }},
    };
}

// The training centre showing every entry (the built-in scenes and stages), with the scenes' own card pictures,
// scrolled a screen at a time from top to bottom so that every card is made and painted once.
void scrollThroughTheCentre()
{
    TrainingCenterScreen::Inputs inputs;
    inputs.fallbackStages = builtInStages();
    inputs.backgrounds = builtInBackgrounds();
    inputs.targetTypes = builtInTargetTypes();
    TrainingCenterScreen::Actions actions;
    actions.modulePicture = [](int key, QSize) { return centreScenePicture(key); };
    TrainingCenterScreen centre(inputs, actions);
    centre.resize(fullHd);
    centre.show();
    for (QPushButton *chip : centre.filterChips()) {
        if (chip->objectName() == QLatin1String("WSZYSTKIE"))
            chip->click();
    }
    QCoreApplication::processEvents();
    QImage frame(fullHd, QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = centre.scrollArea()->verticalScrollBar();
    for (int at = 0;; at += bar->pageStep()) {
        bar->setValue(std::min(at, bar->maximum()));
        QCoreApplication::processEvents();
        centre.render(&frame);
        if (at >= bar->maximum())
            break;
    }
}

// Reads of one scene package kept running through the codec, each started again once it ends, until the object
// goes.
class RunningImports {
public:
    RunningImports(int reads, qsizetype pictureBytes)
        : m_package(pictureBytes), m_file(bench::writeNoisePackage(m_package))
    {
        for (int k = 0; k < reads; ++k)
            m_reads.push_back(keepReading(m_file, m_state));
    }

    ~RunningImports()
    {
        m_state->stopping = true;
        bench::waitUntil([this] { return m_state->running == 0; }, 60000);
    }

    // Reads ended so far.
    int ended() const { return m_state->ended; }

private:
    struct State {
        bool stopping = false;
        int running = 0;
        int ended = 0;
    };

    // A read that fails stops the bench: the frames would be timed beside no import.
    static QCoro::Task<> keepReading(QString file, std::shared_ptr<State> state)
    {
        ++state->running;
        while (!state->stopping) {
            try {
                co_await ScenePackageCodec::read(file);
            } catch (const std::exception &error) {
                std::fprintf(stderr, "a package read failed: %s\n", error.what());
                std::abort();
            }
            ++state->ended;
        }
        --state->running;
    }

    bench::NoisePackage m_package;
    QString m_file;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<QCoro::Task<>> m_reads;
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double mean(const std::vector<double> &values)
{
    return values.empty() ? std::nan("") : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

bool selected(const char *name, const std::vector<QString> &filters)
{
    if (filters.empty())
        return true;
    return std::any_of(filters.begin(), filters.end(),
                       [name](const QString &part) { return QString::fromUtf8(name).contains(part); });
}

// In the order of their columns; veiled holds the mapping but takes no capture.
enum class CalibrationState { plain, calibrated, veiled };

// The program's calibration controller in `state`: a mapping fitted over the bench camera, or none.
void enter(CalibrationState state)
{
    CameraCalibration &calibration = CameraCalibration::instance();
    const bool calibrated = state != CalibrationState::plain;
    if (calibration.run().mapping().has_value() == calibrated)
        return;
    if (calibrated)
        QCoro::waitFor(calibration.run().calibrate(bench::exactPick, std::nullopt));
    else
        calibration.run().invalidate(QString());
    QCoreApplication::processEvents();
}

const char *stateSuffix(CalibrationState state)
{
    switch (state) {
    case CalibrationState::plain:
        return " (plain)";
    case CalibrationState::calibrated:
        return " (calibrated)";
    case CalibrationState::veiled:
        return " (veiled)";
    }
    return "";
}

// The frames of one state of a row: wall and process CPU milliseconds each.
struct StateFrames {
    std::vector<double> wall;
    std::vector<double> cpu;
};

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);

    int frames = 120;
    std::vector<CalibrationState> states{CalibrationState::plain, CalibrationState::calibrated};
    bool veiled = false;
    bool paced = false;
    std::optional<int> imports;
    std::vector<QString> filters;
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--frames=")))
            frames = std::max(1, argument.mid(9).toInt());
        else if (argument == QLatin1String("--plain"))
            states = {CalibrationState::plain};
        else if (argument == QLatin1String("--calibrated"))
            states = {CalibrationState::calibrated};
        else if (argument == QLatin1String("--veiled"))
            veiled = true;
        else if (argument == QLatin1String("--paced"))
            paced = true;
        else if (argument.startsWith(QLatin1String("--imports=")))
            imports = std::max(0, argument.mid(10).toInt());
        else
            filters.push_back(argument);
    }
    if (veiled)
        states.push_back(CalibrationState::veiled);
    constexpr int warmUpFrames = 10;
    // After each switch of state, before the round is measured: the first frames repaint what the switch changed.
    constexpr int settleFrames = 2 * framesPerCapture;
    constexpr int roundFrames = 30;

    bench::programCalibrationOverBenchCamera();
    // The frame path is tuned to one Qt's raster engine (docs/frame_path.md): a row compares only with rows of it.
    std::printf("Qt %s (the frame path is tuned for 6.4.x)\n", qVersion());
    scrollThroughTheCentre();
    std::printf("resident after scrolling through the centre: %.1f MB\n", bench::residentMegabytes());
    std::printf("%-40s %21s %33s %9s%s\n", "", "plain", "calibrated (capture at 20 Hz)", "",
                veiled ? "        veiled (no capture)" : "");
    std::printf("%-40s %10s %10s %10s %10s %11s %9s", "scene (1920x1080, whole frame)", "median ms", "mean CPU",
                "median ms", "mean CPU", "CPU cal/pl", "rss_mb");
    if (veiled)
        std::printf(" %10s %10s %11s %11s", "median ms", "mean CPU", "CPU vei/pl", "CPU cal/vei");
    std::printf("\n");
    QImage frame(fullHd, QImage::Format_ARGB32_Premultiplied);
    for (const SceneRow &row : sceneRows()) {
        if (!selected(row.name, filters))
            continue;
        enter(states.front());
        std::unique_ptr<SceneFrames> scene = row.open();
        if (!scene->failure().isEmpty()) {
            std::printf("%-40s %s\n", row.name, qPrintable(scene->failure()));
            continue;
        }
        std::optional<RunningImports> importsRunning;
        if (imports)
            importsRunning.emplace(*imports, qsizetype(1) << 20);
        // Untimed: what the reads hand back lands, and the next read starts.
        const auto turnEventLoop = [&imports] {
            if (imports)
                QCoreApplication::processEvents();
        };
        // Untimed: with --paced, the next frame's start a sixtieth of a second after the last one's.
        std::chrono::steady_clock::time_point lastStart;
        const auto awaitBeat = [&] {
            if (!paced)
                return;
            std::this_thread::sleep_until(lastStart + std::chrono::nanoseconds(16'666'667));
            lastStart = std::chrono::steady_clock::now();
        };
        for (int k = 0; k < warmUpFrames; ++k)
            scene->nextFrame(frame);
        std::vector<StateFrames> measured(3);
        int readsEnded = 0;
        for (int done = 0; done < frames; done += roundFrames) {
            for (const CalibrationState state : states) {
                enter(state);
                scene->setCapturing(state != CalibrationState::veiled);
                for (int k = 0; k < settleFrames; ++k) {
                    turnEventLoop();
                    awaitBeat();
                    scene->nextFrame(frame);
                }
                StateFrames &figures = measured[std::size_t(state)];
                QElapsedTimer clock;
                CALLGRIND_START_INSTRUMENTATION;
                CALLGRIND_ZERO_STATS;
                const int endedBefore = importsRunning ? importsRunning->ended() : 0;
                for (int k = 0; k < std::min(roundFrames, frames - done); ++k) {
                    turnEventLoop();
                    awaitBeat();
                    const double cpuBefore = processCpuSeconds();
                    clock.start();
                    scene->nextFrame(frame);
                    benchmark::DoNotOptimize(frame.constBits());
                    figures.wall.push_back(double(clock.nsecsElapsed()) * 1e-6);
                    figures.cpu.push_back((processCpuSeconds() - cpuBefore) * 1e3);
                }
                [[maybe_unused]] const QByteArray dump = QByteArray(row.name) + stateSuffix(state);
                CALLGRIND_DUMP_STATS_AT(dump.constData());
                CALLGRIND_STOP_INSTRUMENTATION;
                turnEventLoop();
                readsEnded += importsRunning ? importsRunning->ended() - endedBefore : 0;
            }
        }
        importsRunning.reset();
        scene.reset();
        const StateFrames &plain = measured[std::size_t(CalibrationState::plain)];
        const StateFrames &calibrated = measured[std::size_t(CalibrationState::calibrated)];
        std::printf("%-40s %10.2f %10.2f %10.2f %10.2f %11.3f %9.1f", row.name, median(plain.wall), mean(plain.cpu),
                    median(calibrated.wall), mean(calibrated.cpu), mean(calibrated.cpu) / mean(plain.cpu),
                    bench::residentMegabytes());
        if (veiled) {
            const StateFrames &veil = measured[std::size_t(CalibrationState::veiled)];
            std::printf(" %10.2f %10.2f %11.3f %11.3f", median(veil.wall), mean(veil.cpu), mean(veil.cpu) / mean(plain.cpu),
                        mean(calibrated.cpu) / mean(veil.cpu));
        }
        if (imports)
            std::printf("   %d package reads ended", readsEnded);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("resident after every scene: %.1f MB, highest: %.1f MB\n", bench::residentMegabytes(),
                bench::peakResidentMegabytes());
    return 0;
}
