// The journeys' environment as the program keeps it at 1920×1080: a kept scene layer told where the world's opaque
// pictures cover it, invalidated on every frame and rendered into a picture, so that it repaints its kept picture
// part by part where the route moved and moves, as the window's frame does, the route moving on by a sixtieth of a
// second each frame.
//
// Each route runs the same 300 frames on every run. Besides the wall and process CPU time, `callerMs` is the CPU
// time of the calling thread alone, the window thread in the program, and `waits` how often a frame's calling
// thread gave up its core. Under callgrind (valgrind --tool=callgrind --instr-atstart=no) only the renders are
// instrumented.
#include "journeys/journey_environment_painter.h"
#include "journeys/journey_model.h"
#include "journeys/journey_world_painter.h"
#include "scene_framework/scene_layer_view.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "support/callgrind_marks.h"
#include "support/bench_journey_routes.h"
#include "support/calling_thread_figures.h"
#include "support/run_benchmarks.h"

#include <algorithm>
#include <memory>

using namespace velkor;

namespace {

const QSize fullHd(1920, 1080);

void BM_JourneyEnvironmentLayer(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = bench::runningRoute(kind, QSizeF(fullHd));
    auto environment = std::make_shared<JourneyEnvironmentPainter>(model.get());
    JourneyWorldPainter world(*model);
    SceneLayerView layer(SceneLayerView::Mode::kept);
    layer.resize(fullHd);
    layer.setPainter(environment);
    layer.setCoveredArea([&] { return world.opaqueArea(QSizeF(fullHd)); });
    QImage grab(fullHd, QImage::Format_ARGB32_Premultiplied);
    // The first paint scales the backdrop and fills the whole kept picture.
    layer.render(&grab, QPoint(), QRegion(layer.rect()), QWidget::DrawChildren);
    bench::CallingThreadTally caller;
    for (auto _ : state) {
        if (!model->completedAt())
            model->advance(QSizeF(fullHd), 1.0 / 60);
        CALLGRIND_START_INSTRUMENTATION;
        caller.measure([&] {
            layer.invalidate();
            layer.render(&grab, QPoint(), QRegion(layer.rect()), QWidget::DrawChildren);
        });
        benchmark::DoNotOptimize(grab.constBits());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    caller.report(state);
    state.SetLabel(journeyKindName(kind).toStdString());
}

} // namespace

BENCHMARK(BM_JourneyEnvironmentLayer)
    ->DenseRange(0, 5)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
