// The challenge model's frame step at 1920×1080 for each kind, as the host calls it 60 times a second: the field
// on its swaying third station, the cascade with a plate rising, the memory test during its light show. Should
// stay well within 50 µs.
#include "challenges/challenge_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

std::unique_ptr<ChallengeModel> live(ChallengeKind kind)
{
    ChallengeSettings settings;
    settings.limit = 180;
    auto model = std::make_unique<ChallengeModel>(kind, settings, 1);
    model->reset({.awaitSignal = true, .demonstration = false});
    model->beginOnSignal();
    if (kind == ChallengeKind::field)
        model->advance(fullHd, 180 + 3 + 180 + 3 + 0.5); // the third station
    return model;
}

void BM_ChallengeAdvanceFrame(benchmark::State &state)
{
    const auto kind = static_cast<ChallengeKind>(state.range(0));
    auto model = live(kind);
    const double start = model->elapsed();
    for (auto _ : state) {
        if (model->completedAt() || model->elapsed() > start + 100) {
            state.PauseTiming();
            model = live(kind);
            state.ResumeTiming();
        }
        model->advance(fullHd, 1.0 / 60);
        benchmark::DoNotOptimize(model->clock());
    }
}

} // namespace

BENCHMARK(BM_ChallengeAdvanceFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
