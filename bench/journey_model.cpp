// The journey model's pose list at 1920×1080 on a busy port frame: twenty-four container covers, both opponents
// out, seven bystanders and the forklift, rebuilt on every call as the world painter and every shot ask for it.
// Pictures of the bundled sizes, drawn here, so that the figure does not depend on the scene's pictures being built.
#include "journeys/journey_model.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/bench_patrol_pictures.h"
#include "support/run_benchmarks.h"

#include <algorithm>
#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

std::vector<QImage> benchCovers()
{
    std::vector<QImage> covers;
    for (int picture = 0; picture < 5; ++picture) {
        QImage image(768, 512, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(QRect(24, 16, 720, 480), QColor(140, 60, 40));
        covers.push_back(image);
    }
    return covers;
}

// A live port run with both opponents out.
std::unique_ptr<JourneyModel> busyPort()
{
    static const auto pictures =
        std::make_shared<bench::BenchPatrolPictures>(benchCovers(), QRect(24, 16, 720, 480), 10);
    for (std::uint32_t seed = 1;; ++seed) {
        auto model = std::make_unique<JourneyModel>(pictures, JourneyKind::port, 1, PatrolSettings{},
                                                    std::mt19937(seed));
        model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        model->beginOnSignal();
        while (!model->completedAt() && model->activeEnemies().size() < 2 && model->elapsed() < 19)
            model->advance(fullHd, 1.0 / 60);
        if (!model->completedAt() && model->activeEnemies().size() == 2)
            return model;
    }
}

void BM_JourneyPortPoses(benchmark::State &state)
{
    auto model = busyPort();
    for (auto _ : state)
        benchmark::DoNotOptimize(model->journeyPoses(fullHd));
    state.counters["poses"] = static_cast<double>(model->journeyPoses(fullHd).size());
}

// A shot between the containers, high up, that hits nothing: the whole list is built and walked.
void BM_JourneyPortMissedShot(benchmark::State &state)
{
    auto model = busyPort();
    const QPointF aim(fullHd.width() / 2, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(model->targetAt(aim, fullHd));
}

} // namespace

BENCHMARK(BM_JourneyPortPoses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JourneyPortMissedShot)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
