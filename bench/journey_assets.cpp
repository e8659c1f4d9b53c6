// The journey routes' pictures: one pass that opens all six routes through a fresh loader (every bundled backdrop,
// floor, cover, prop and walker sheet decoded, checked and registered once), the time it takes and the resident
// set before and after, with the pixels the kept sets hold.
#include "city_walk/city_assets.h"
#include "forest_patrol/patrol_assets.h"
#include "journeys/journey_assets.h"

#include <QGuiApplication>
#include <QSet>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/bench_journey_routes.h"
#include "support/resident_memory.h"
#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

void BM_OpenAllSixRoutes(benchmark::State &state)
{
    static std::vector<PatrolAssets> kept; // what the process-wide caches keep
    const double before = bench::residentMegabytes();
    for (auto _ : state) {
        kept.clear();
        CityAssetsLoader city(&CityAssets::decodeAsset);
        JourneyAssets journeys(&PatrolAssets::decodeAsset, &city);
        for (const JourneyKind kind : allJourneyKinds) {
            const auto outcome = bench::openRoute(journeys, kind);
            if (!outcome->assets) {
                state.SkipWithError(("the route " + journeyKindName(kind) + " did not load: " + outcome->error)
                                        .toStdString()
                                        .c_str());
                return;
            }
            kept.push_back(*outcome->assets);
        }
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = bench::residentMegabytes();
    state.counters["pixels_mb"] = [] {
        QSet<qint64> counted; // pictures shared between routes count once
        double bytes = 0;
        const auto add = [&](const QImage &image) {
            if (!counted.contains(image.cacheKey())) {
                counted.insert(image.cacheKey());
                bytes += double(image.sizeInBytes());
            }
        };
        for (const PatrolAssets &route : kept) {
            add(route.background);
            add(route.floor);
            for (const PatrolSprite &sprite : route.sprites)
                add(sprite.image());
            for (const CityAtlas &atlas : route.walkers)
                add(atlas.image());
        }
        return bytes / (1024.0 * 1024.0);
    }();
}

} // namespace

BENCHMARK(BM_OpenAllSixRoutes)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
