// The pictures of every scene, opened in turn as a shooter visits them in one evening: each scene's pictures are
// loaded through the process-wide loaders and held while the scene is "open", then let go before the next one.
// Prints the resident set after each scene, and times reopening the last scene once it has closed. Where the
// scene picture cache exists, it also prints what the cache keeps.
#include "animated_drills/drill_assets.h"
#include "challenges/challenge_assets.h"
#include "city_walk/city_assets.h"
#include "clay_range/clay_assets.h"
#include "forest_motion/forest_assets.h"
#include "forest_patrol/patrol_assets.h"
#include "journeys/journey_assets.h"
#include "parking/parking_assets.h"
#include "platform/async_flow.h"
#include "qualification/qualification_target_layer.h"
#include "rotor_challenge/rotor_assets.h"
#include "sport_scenes/sport_assets.h"
#include "targets/stage_picture_source.h"
#include "training/indoor_range.h"

#if __has_include("platform/scene_picture_cache.h")
#include "platform/scene_picture_cache.h"
#define VELKOR_HAS_SCENE_PICTURE_CACHE 1
#endif

#include <QCoreApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <any>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "support/resident_memory.h"
#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

// What an open scene holds of its pictures.
using Held = std::any;

struct Scene {
    const char *name;
    std::function<QCoro::Task<Held>()> open;
};

// Runs `task` on the event loop until it settles; its failure is rethrown.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    auto failure = std::make_shared<std::exception_ptr>();
    auto done = std::make_shared<bool>(false);
    runDetached(
        [](QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result, std::shared_ptr<std::exception_ptr> failure,
           std::shared_ptr<bool> done) -> QCoro::Task<> {
            try {
                result->emplace(co_await task);
            } catch (...) {
                *failure = std::current_exception();
            }
            *done = true;
        }(std::move(task), result, failure, done),
        QStringLiteral("scene pictures"));
    while (!*done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (*failure)
        std::rethrow_exception(*failure);
    return std::move(**result);
}

template <typename T>
QCoro::Task<Held> holding(QCoro::Task<T> task)
{
    co_return Held(co_await task);
}

// The rotor loader's own loading, whichever face it has.
template <typename Rotor>
QCoro::Task<QImage> rotorBackdrop(Rotor &rotor)
{
    if constexpr (requires { rotor.load(); })
        return rotor.load();
    else
        return rotor.pictures().load();
}

QCoro::Task<Held> sportScene(SportKind kind, bool launcher)
{
    std::vector<QImage> pictures;
    pictures.push_back(co_await SportAssets::shared().load(kind));
    if (launcher)
        pictures.push_back(co_await ClayAssets::shared().loadLauncher());
    co_return Held(pictures);
}

QCoro::Task<Held> clayScene()
{
    std::vector<QImage> pictures;
    pictures.push_back(co_await ClayAssets::shared().load());
    pictures.push_back(co_await ClayAssets::shared().loadLauncher());
    co_return Held(pictures);
}

// The qualification range decodes its picture with its view.
QCoro::Task<Held> qualificationScene()
{
    co_return Held(decodeStagePicture(QualificationTargetLayer::rangePicture, true));
}

QCoro::Task<Held> nothingToLoad()
{
    co_return Held();
}

std::vector<Scene> everyScene()
{
    std::vector<Scene> scenes{
        {"steel arena", [] { return nothingToLoad(); }},
        {"dynamic sport", [] { return holding(IndoorRange::shared().load()); }},
        {"precision lab", [] { return holding(IndoorRange::shared().load()); }},
        {"forest motion", [] { return holding(ForestAssets::load()); }},
        {"rotor challenge", [] { return holding(rotorBackdrop(RotorAssets::shared())); }},
        {"qualification", [] { return qualificationScene(); }},
        {"city walk", [] { return holding(CityAssets::load()); }},
        {"clay range", [] { return clayScene(); }},
    };
    for (const SportKind kind : allSportKinds)
        scenes.push_back({"sport", [kind] { return sportScene(kind, kind == SportKind::sporting); }});
    for (const ChallengeKind kind : allChallengeKinds)
        scenes.push_back({"challenge", [kind] { return holding(ChallengeAssets::shared().load(kind)); }});
    for (const DrillKind kind : allDrillKinds)
        scenes.push_back({"drill", [kind] { return holding(DrillAssets::shared().load(kind)); }});
    scenes.push_back({"forest patrol", [] { return holding(PatrolAssets::load()); }});
    for (const JourneyKind kind : allJourneyKinds)
        scenes.push_back({"journey", [kind] { return holding(JourneyAssets::shared().load(kind)); }});
    scenes.push_back({"parking office", [] { return holding(ParkingAssets::load(false)); }});
    scenes.push_back({"parking escape", [] { return holding(ParkingAssets::load(true)); }});
    return scenes;
}

double cachedMegabytes()
{
#ifdef VELKOR_HAS_SCENE_PICTURE_CACHE
    return double(ScenePictureCache::shared().bytes()) / (1024.0 * 1024.0);
#else
    return -1;
#endif
}

// Every scene opened and closed in turn, once; the resident set after each (while it is open) goes to stdout.
void BM_VisitEveryScene(benchmark::State &state)
{
    const std::vector<Scene> scenes = everyScene();
    const double before = bench::residentMegabytes();
    double highest = before;
    for (auto _ : state) {
        std::printf("%-3s %-16s %10s %10s\n", "#", "scene", "rss_mb", "cached_mb");
        int number = 0;
        for (const Scene &scene : scenes) {
            Held open;
            try {
                open = awaitTask(scene.open());
            } catch (const std::exception &error) {
                state.SkipWithError((std::string(scene.name) + " did not load: " + error.what()).c_str());
                return;
            }
            const double resident = bench::residentMegabytes();
            highest = std::max(highest, resident);
            std::printf("%-3d %-16s %10.1f %10.1f\n", ++number, scene.name, resident, cachedMegabytes());
            open.reset(); // the scene closes
        }
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_highest_mb"] = highest;
    state.counters["rss_after_all_mb"] = bench::residentMegabytes();
    state.counters["scenes"] = double(scenes.size());
}

// The last scene of the tour (the vehicle escape) closed and opened again: its pictures come from what is kept.
void BM_ReopenTheLastScene(benchmark::State &state)
{
    const std::vector<Scene> scenes = everyScene();
    const Scene &last = scenes.back();
    awaitTask(last.open()); // opened and closed once
    for (auto _ : state) {
        Held open = awaitTask(last.open());
        benchmark::DoNotOptimize(open);
    }
}

} // namespace

BENCHMARK(BM_VisitEveryScene)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenTheLastScene)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
