// The Texas star's frame step at 1920×1080: with motion on and a plate down, one frame of 0.5 s (a long frame
// after a stall) turns the star in 60 sub-steps of the pendulum equation. Should stay within 0.1 ms.
#include "sport_scenes/sport_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

// A live run whose star turns: plate 0 is down.
std::unique_ptr<SportModel> turningStar()
{
    SportSettings settings;
    settings.limit = 600;
    auto model = std::make_unique<SportModel>(SportKind::texas, settings, SportModel::defaultAdaptiveInterval, 1);
    model->reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model->beginOnSignal();
    model->shoot(model->center(0, fullHd), fullHd);
    return model;
}

void BM_TexasAdvanceHalfSecondFrame(benchmark::State &state)
{
    auto model = turningStar();
    for (auto _ : state) {
        // 600 s hold 1,200 such frames; a new run before the limit cuts a frame short.
        if (model->elapsed() > 590) {
            state.PauseTiming();
            model = turningStar();
            state.ResumeTiming();
        }
        model->advance(fullHd, 0.5);
        benchmark::DoNotOptimize(model->starAngle());
    }
    if (model->completedAt())
        state.SkipWithError("the run ended during the measurement");
}

} // namespace

BENCHMARK(BM_TexasAdvanceHalfSecondFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QCoreApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
