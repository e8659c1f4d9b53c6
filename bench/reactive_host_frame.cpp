// One frame of the reactive host running the steel arena at 1920×1080, as the window draws it while a pendulum
// series runs: the model moves, the host's view copies the range it painted once for this size and paints the
// plates and shot markers over it.
#include "scene_framework/reactive_host_screen.h"
#include "scene_framework/reactive_host_view.h"
#include "steel_arena/steel_arena_definition.h"
#include "steel_arena/steel_arena_model.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSize fullHd(1920, 1080);

void BM_ReactiveHostFrame(benchmark::State &state)
{
    ReactiveHostArguments arguments;
    arguments.laserReady = true;
    ReactiveTrainingScreen screen(steelArenaDefinition(), arguments);
    screen.resize(fullHd);
    screen.state().setSceneSize(QSizeF(fullHd));
    ReactiveHostView &view = screen.view();
    view.resize(fullHd);
    auto &model = dynamic_cast<SteelArenaModel &>(screen.state().model());
    model.reset({.demonstration = false, .motion = true});
    model.advance(QSizeF(fullHd), 2.0);
    for (int k = 0; k < 5; ++k) {
        model.shoot(QPointF(150 + 300 * k, 900), QSizeF(fullHd));
        model.shoot(model.center(k, QSizeF(fullHd)), QSizeF(fullHd));
        model.advance(QSizeF(fullHd), 0.02);
    }
    if (model.markers().size() != 10) {
        state.SkipWithError("the run does not hold ten markers");
        return;
    }
    QImage frame(fullHd, QImage::Format_ARGB32_Premultiplied);
    view.render(&frame); // the range is painted here, once for the size
    const int environmentPaints = view.environmentPaints();
    for (auto _ : state) {
        model.advance(QSizeF(fullHd), 0.0); // a notifying frame whose markers stay within their second
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    if (view.environmentPaints() != environmentPaints)
        state.SkipWithError("the range was painted again during the frames");
}

} // namespace

BENCHMARK(BM_ReactiveHostFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    // The host opens its history and settings in a throwaway home, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    return bench::runBenchmarks(argc, argv);
}
