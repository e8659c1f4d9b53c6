// The journey routes' pictures: one pass that opens all six routes through a fresh loader (every bundled backdrop,
// floor, cover, prop and walker sheet decoded, checked and registered once), the time it takes and the resident
// set before and after, with the pixels the kept sets hold.
#include "city_walk/city_assets.h"
#include "forest_patrol/patrol_assets.h"
#include "journeys/journey_assets.h"
#include "platform/async_flow.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

// The resident set of this process, in megabytes.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

struct Outcome {
    std::optional<PatrolAssets> assets;
    QString error;
    bool done = false;
};

QCoro::Task<> loadInto(JourneyAssets *journeys, JourneyKind kind, std::shared_ptr<Outcome> outcome)
{
    try {
        PatrolAssets assets = co_await journeys->load(kind);
        outcome->assets = std::move(assets);
    } catch (const std::exception &error) {
        outcome->error = QString::fromUtf8(error.what());
    }
    outcome->done = true;
}

// Runs the event loop until the route's loading has settled.
std::shared_ptr<Outcome> open(JourneyAssets &journeys, JourneyKind kind)
{
    auto outcome = std::make_shared<Outcome>();
    runDetached(loadInto(&journeys, kind, outcome), QStringLiteral("journey route"));
    while (!outcome->done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return outcome;
}

void BM_OpenAllSixRoutes(benchmark::State &state)
{
    static std::vector<PatrolAssets> kept; // what the process-wide caches keep
    const double before = residentMegabytes();
    for (auto _ : state) {
        kept.clear();
        CityAssetsLoader city(&CityAssets::decodeAsset);
        JourneyAssets journeys(&PatrolAssets::decodeAsset, &city);
        for (const JourneyKind kind : allJourneyKinds) {
            const std::shared_ptr<Outcome> outcome = open(journeys, kind);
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
    state.counters["rss_after_mb"] = residentMegabytes();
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
