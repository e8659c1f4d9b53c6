// Cost of fitting a camera-to-scene mapping: the full radial search over nine markers (what a calibration with
// lens correction runs in one go), one robust fit, and mapping one laser hit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "calibration/screen_mapping_fit.h"

namespace {

using velkor::CalibrationPair;

constexpr double aspect = 16.0 / 9.0;

// Nine markers seen at an angle through a lens with coefficient 0.06.
std::vector<CalibrationPair> ninePairs()
{
    std::vector<CalibrationPair> pairs;
    for (double y : {0.1, 0.5, 0.9}) {
        for (double x : {0.1, 0.5, 0.9}) {
            const double w = 0.05 * x + 0.08 * y + 1;
            const double cx = (0.6 * x + 0.05 * y + 0.2) / w;
            const double cy = (0.02 * x + 0.55 * y + 0.22) / w;
            double targetU = (cx - 0.5) * 2 * aspect, targetV = (cy - 0.5) * 2;
            double u = targetU, v = targetV;
            for (int i = 0; i < 100; ++i) {
                const double s = 1 + 0.06 * (u * u + v * v);
                u = targetU / s;
                v = targetV / s;
            }
            pairs.push_back({{u / (2 * aspect) + 0.5, v / 2 + 0.5}, {x, y}});
        }
    }
    return pairs;
}

void BM_FitRadialMapping9Pairs(benchmark::State &state)
{
    const std::vector<CalibrationPair> pairs = ninePairs();
    for (auto _ : state)
        benchmark::DoNotOptimize(velkor::fitRadialMapping(pairs, aspect));
}
BENCHMARK(BM_FitRadialMapping9Pairs)->Unit(benchmark::kMillisecond);

void BM_FitMapping9Pairs(benchmark::State &state)
{
    const std::vector<CalibrationPair> pairs = ninePairs();
    for (auto _ : state)
        benchmark::DoNotOptimize(velkor::fitMapping(pairs, aspect, 0.06));
}
BENCHMARK(BM_FitMapping9Pairs)->Unit(benchmark::kMicrosecond);

void BM_MapOneHit(benchmark::State &state)
{
    const velkor::ScreenMapping mapping = velkor::fitRadialMapping(ninePairs(), aspect);
    QPointF point(0.43, 0.57);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mapping.map(point));
        point.rx() = point.x() < 0.6 ? point.x() + 1e-6 : 0.43;
    }
}
BENCHMARK(BM_MapOneHit);

} // namespace

BENCHMARK_MAIN();
