// Walker sheets: registering a 1024×2048 sheet (what a loader pays once per sheet, before the first frame), drawing
// one cross-faded walker at scene size, and the memory the eight city sheets hold once loaded (one decoded picture
// each, read by the mask in place).
#include "platform/asset_paths.h"
#include "scene_kit/city_atlas.h"
#include "scene_kit/walker_frame_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

#include "support/resident_memory.h"
#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const char *const cityWalkers[] = {"young",  "senior-dog", "family",   "male-opponent", "female-opponent",
                                   "office", "backpack",   "couple"};

QImage decodeSheet(const char *name)
{
    return QImage(assetResourcePath(QStringLiteral("assets/images/city-%1-walk-v1.png").arg(QLatin1String(name))));
}

void BM_RegisterSheet1024x2048(benchmark::State &state)
{
    const PedestrianMask mask(decodeSheet("young"));
    if (mask.width() != 1024 || mask.height() != 2048) {
        state.SkipWithError("the sheet is not 1024x2048");
        return;
    }
    for (auto _ : state) {
        auto registration = registerFrames(mask);
        benchmark::DoNotOptimize(registration);
    }
}

void BM_CrossFadedWalkerAtSceneSize(benchmark::State &state)
{
    const CityAtlas atlas(decodeSheet("male-opponent"));
    atlas.prepareAnimation();
    QImage scene(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    scene.fill(Qt::darkGray);
    WalkerFramePainter walkers;
    const double h = double(state.range(0));
    const QRectF box(900, 1000 - h, h / 2, h);
    int frame = 0;
    for (auto _ : state) {
        QPainter painter(&scene);
        walkers.paint(painter, atlas.image(), {frame, 0.4, atlas.frameRect(box, frame), atlas.frameRect(box, frame + 1)});
        painter.end();
        frame = (frame + 1) % 16;
        benchmark::DoNotOptimize(scene.constBits());
    }
}

// One pass: decode the eight sheets, make their atlases and registrations, keep them, and report the resident
// set before and after.
void BM_LoadEightCitySheets(benchmark::State &state)
{
    static std::vector<CityAtlas> kept; // what the process-wide cache keeps
    const double before = bench::residentMegabytes();
    for (auto _ : state) {
        kept.clear();
        for (const char *name : cityWalkers) {
            CityAtlas atlas(decodeSheet(name));
            requireTransparentCellCorners(atlas.mask(), 127, QStringLiteral("Nieprawidłowe tło postaci"));
            atlas.prepareAnimation();
            kept.push_back(atlas);
        }
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = bench::residentMegabytes();
    state.counters["pixels_mb"] = [] {
        double bytes = 0;
        for (const CityAtlas &atlas : kept)
            bytes += double(atlas.image().sizeInBytes());
        return bytes / (1024.0 * 1024.0);
    }();
}

} // namespace

BENCHMARK(BM_RegisterSheet1024x2048)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CrossFadedWalkerAtSceneSize)->Arg(200)->Arg(500)->Arg(1400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadEightCitySheets)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
