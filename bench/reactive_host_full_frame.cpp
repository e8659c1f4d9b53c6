// One frame of the running steel arena in the reactive host at full HD: the model moves, the view refreshes its
// model-bound parts and the window is painted with both painter layers, with the results display listing 30
// shots in the corner or the dashboard with its ribbon at the bottom, and the projection palette on or off. The
// difference between palette on and off is the palette's share of the frame.
#include "calibration/camera_calibration.h"
#include "calibration/scene_visual_values.h"
#include "platform/app_shell.h"
#include "platform/json_io.h"
#include "platform/navigator.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/reactive_host_view.h"
#include "steel_arena/steel_arena_definition.h"
#include "steel_arena/steel_arena_host_screen.h"
#include "training/timer_settings_store.h"

#include "support/run_benchmarks.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velkor;

namespace {

void storeHudLayout(TrainingHudLayout hud)
{
    TrainingTimerSettings settings;
    settings.hud = hud;
    const QString file = TimerSettingsStore::local().file();
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(toCompactJsonBytes(settings.toJson()));
}

// Arg 0: 0 results display in the corner, 1 dashboard. Arg 1: palette off or on.
void BM_RunningSteelArenaFrameFullHd(benchmark::State &state)
{
    const bool dashboard = state.range(0) != 0;
    const bool palette = state.range(1) != 0;
    storeHudLayout(dashboard ? TrainingHudLayout::bottom : TrainingHudLayout::overlay);

    AppShell shell;
    shell.resize(1920, 1080);
    shell.show();
    auto *screen = new SteelArenaScreen(steelArenaDefinition(), true);
    shell.navigator().push(screen);
    bench::waitUntil([screen] { return !screen->state().loading(); });
    QCoreApplication::processEvents();
    screen->state().ticker().stop();

    // A live series in the pendulum mode with 30 misses, so it keeps running.
    ArenaModel &model = screen->state().model();
    const QSizeF size = screen->state().sceneSize();
    model.reset({.awaitSignal = false, .demonstration = false, .motion = true});
    model.advance(size, 2.0);
    for (int i = 0; i < 30; ++i) {
        model.shoot(QPointF(4, size.height() - 4), size);
        model.advance(size, 0.35);
    }
    CameraCalibration::instance().visuals().setPaletteEnabled(palette);
    QCoreApplication::processEvents();

    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        model.advance(size, 1.0 / 60);
        shell.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["shots"] = double(model.shots().size());
    shell.navigator().popToHome();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

BENCHMARK(BM_RunningSteelArenaFrameFullHd)
    ->ArgNames({"dashboard", "palette"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
