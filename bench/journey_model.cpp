// The journey model's pose list at 1920×1080 on a busy port frame: twenty-four container covers, both opponents
// out, seven bystanders and the forklift, rebuilt on every call as the world painter and every shot ask for it.
// Pictures of the bundled sizes, drawn here, so that the figure does not depend on the scene's pictures being built.
#include "journeys/journey_model.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

#include <algorithm>
#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

class BenchPictures : public PatrolModelPictures {
public:
    BenchPictures()
    {
        for (int picture = 0; picture < 5; ++picture) {
            QImage image(768, 512, QImage::Format_RGBA8888);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.fillRect(QRect(24, 16, 720, 480), QColor(140, 60, 40));
            painter.end();
            m_covers.push_back(image);
        }
        for (int sheet = 0; sheet < 10; ++sheet) {
            QImage image(1024, 2048, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            for (int frame = 0; frame < 16; ++frame) {
                const QPointF cell((frame % 4) * 256.0, (frame / 4) * 512.0);
                painter.fillRect(QRectF(cell + QPointF(80, 60), QSizeF(96, 440)), QColor(190, 40, 30));
            }
            painter.end();
            m_walkers.emplace_back(image);
            m_walkers.back().prepareAnimation();
        }
    }

    const QImage &backgroundPicture() const override { return m_empty; }
    const QImage &floorPicture() const override { return m_empty; }
    const QImage &soilPicture() const override { return m_empty; }
    int coverCount() const override { return 5; }
    const QImage &coverPicture(int cover) const override { return m_covers[std::size_t(cover)]; }
    QRect coverBounds(int) const override { return {24, 16, 720, 480}; }
    double coverAspect(int) const override { return 1.5; }
    int coverAlpha(int cover, double u, double v) const override
    {
        if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1))
            return 0;
        const int x = std::min(24 + static_cast<int>(u * 720), 743);
        const int y = std::min(16 + static_cast<int>(v * 480), 495);
        return m_covers[std::size_t(cover)].constScanLine(y)[4 * x + 3];
    }
    int walkerCount() const override { return 10; }
    const CityAtlas &walkerAtlas(int sheet) const override { return m_walkers[std::size_t(sheet)]; }

private:
    QImage m_empty;
    std::vector<QImage> m_covers;
    std::vector<CityAtlas> m_walkers;
};

// A live port run with both opponents out.
std::unique_ptr<JourneyModel> busyPort()
{
    static const auto pictures = std::make_shared<BenchPictures>();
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
