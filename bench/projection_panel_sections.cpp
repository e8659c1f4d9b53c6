// Opening each section of the projection panel at full HD, from the closed panel to its first painted frame: the
// section's cards are built from the home screen's catalogues, the built-in stage library and fifty stored runs,
// laid out and painted once with the whole window. The figure that matters is the median of the runs.
// Then one refresh of an open section as the home screen sends it on every change (a camera status once a second).
#include "home/built_in_catalogues.h"
#include "home/home_library_fields.h"
#include "home_panel/projection_panel_overlay.h"
#include "platform/app_shell.h"
#include "support/run_benchmarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace velkor;

namespace {

QCoro::Task<SceneSessionsScan> noSceneSessions()
{
    co_return SceneSessionsScan{};
}

ProjectionPanelInputs panelInputs()
{
    const HomeLibrary library = HomeLibrary::builtIn();
    ProjectionPanelInputs inputs;
    inputs.builder.backgrounds = library.backgrounds;
    inputs.builder.distances = library.distanceOptions;
    inputs.builder.distanceIndex = 10;
    inputs.builder.targetTypes = library.targetTypes;
    inputs.builder.placedTargets = {defaultPlacedTarget()};
    inputs.builder.gongs = library.gongs;
    inputs.builder.movingObjects = library.movingObjects;
    inputs.builder.motionPaths = library.motionPaths;
    inputs.builder.motionSpeeds = library.motionSpeeds;
    inputs.builder.stageFeatures = defaultStageFeatures();
    inputs.builder.parTimeSeconds = 10;
    inputs.builder.hitMarkerDiameter = 30;
    inputs.savedStages.stageConfigurations = builtInStages();
    inputs.savedStages.backgrounds = library.backgrounds;
    inputs.savedStages.distanceOptions = library.distanceOptions;
    inputs.savedStages.targetTypes = library.targetTypes;
    inputs.savedStages.gongs = library.gongs;
    for (int i = 0; i < 50; ++i) {
        SessionRecord record;
        record.id = QStringLiteral("run_%1").arg(i);
        record.status = QStringLiteral("complete");
        record.scenarioName = QStringLiteral("IPSC Short");
        record.shooterName = QStringLiteral("Strzelec");
        record.totalTime = 8.0 + i % 5;
        record.score = 30 + i % 20;
        for (int s = 1; s <= 10; ++s) {
            ShotRow shot;
            shot.number = s;
            shot.time = s * 0.8;
            shot.split = 0.8;
            shot.points = 5;
            shot.zone = QStringLiteral("A");
            shot.isHit = true;
            record.shots.append(shot);
        }
        inputs.history.sessions.append(record);
    }
    inputs.history.shotRows = inputs.history.sessions.first().shots;
    inputs.history.loadSceneSessions = noSceneSessions;
    return inputs;
}

void BM_OpenPanelSectionToFirstFrame(benchmark::State &state)
{
    const auto section = static_cast<PanelSectionId>(state.range(0));
    // A window with an overlay host, as on the home screen: the settings section's calibration card needs one.
    auto window = std::make_unique<AppShell>();
    window->resize(1920, 1080);
    auto *stage = new QWidget(window.get());
    stage->resize(1920, 1080);
    auto *overlay = new ProjectionPanelOverlay({}, stage);
    window->show();
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);

    ProjectionPanelOverlay::Data open;
    open.panelOpen = true;
    open.panelSection = section;
    open.cards = panelInputs();
    ProjectionPanelOverlay::Data closed;
    // The first opening of a process decodes the thumbnails and sets up fonts and styles once.
    overlay->refresh(open);
    window->render(&frame);

    std::vector<double> runs; // milliseconds
    for (auto _ : state) {
        state.PauseTiming();
        overlay->refresh(closed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        overlay->refresh(open);
        QPainter painter(&frame);
        window->render(&painter);
        painter.end();
        runs.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    state.counters["median_ms"] = runs[runs.size() / 2];
    state.counters["slowest_ms"] = runs.back();
    state.counters["limit_ms"] = 100;
}
BENCHMARK(BM_OpenPanelSectionToFirstFrame)
    ->ArgName("section")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// One refresh of an open section with the inputs the home screen hands it on a change of the home, without
// painting: the same inputs again (update 0), a new camera status and par time each time (update 1), or the same
// inputs after a one-pixel change of the window's width (update 2), which builds the section's cards again as every
// refresh did before the cards were updated in place.
void BM_RefreshOpenPanelSection(benchmark::State &state)
{
    const auto section = static_cast<PanelSectionId>(state.range(0));
    const int update = static_cast<int>(state.range(1));
    auto window = std::make_unique<AppShell>();
    window->resize(1920, 1080);
    auto *stage = new QWidget(window.get());
    stage->resize(1920, 1080);
    auto *overlay = new ProjectionPanelOverlay({}, stage);
    window->show();

    ProjectionPanelOverlay::Data open;
    open.panelOpen = true;
    open.panelSection = section;
    open.cards = panelInputs();
    overlay->refresh(open);
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        if (update == 1) {
            open.cards.settings.camera.cameraStatus = QStringLiteral("Kamera: %1 fps").arg(25 + tick % 5);
            open.cards.builder.parTimeSeconds = 10 + tick % 5;
        } else if (update == 2) {
            window->resize(1920 - tick % 2, 1080);
            stage->resize(window->size());
        }
        overlay->refresh(open);
        // What a rebuild leaves for the event loop to delete counts too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RefreshOpenPanelSection)
    ->ArgNames({"section", "update"})
    ->ArgsProduct({{0, 1, 5}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
