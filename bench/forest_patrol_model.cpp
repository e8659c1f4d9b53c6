// The forest patrol's hit test at 1920×1080: a shot rebuilds the pose list (ten segments of covers and plants and
// both opponents) and walks it nearest first, sampling each cover picture's alpha over its opaque bounds and the
// opponents' cross-faded walker frames. Pictures of the bundled sizes, drawn here, so that the figure does not
// depend on the scene's pictures being built.
#include "forest_patrol/patrol_model.h"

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
        for (int kind = 0; kind < 3; ++kind) {
            QImage picture(512, 1024, QImage::Format_RGBA8888);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(40, 90, 40));
            painter.drawEllipse(QRectF(60, 20, 392, 700));
            painter.drawRect(QRectF(236, 600, 40, 400));
            painter.end();
            m_covers.push_back(picture);
        }
        for (int actor = 0; actor < 2; ++actor) {
            QImage sheet(1024, 2048, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(Qt::transparent);
            QPainter painter(&sheet);
            for (int frame = 0; frame < 16; ++frame) {
                const QPointF cell((frame % 4) * 256.0, (frame / 4) * 512.0);
                painter.fillRect(QRectF(cell + QPointF(80, 60), QSizeF(96, 440)), QColor(190, 40, 30));
            }
            painter.end();
            m_walkers.emplace_back(sheet);
        }
    }

    const QImage &backgroundPicture() const override { return m_empty; }
    const QImage &floorPicture() const override { return m_empty; }
    const QImage &soilPicture() const override { return m_empty; }
    int coverCount() const override { return 3; }
    const QImage &coverPicture(int cover) const override { return m_covers[std::size_t(cover)]; }
    QRect coverBounds(int) const override { return {60, 20, 392, 980}; }
    double coverAspect(int cover) const override
    {
        const QRect bounds = coverBounds(cover);
        return double(bounds.width()) / bounds.height();
    }
    int coverAlpha(int cover, double u, double v) const override
    {
        if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1))
            return 0;
        const QRect bounds = coverBounds(cover);
        const int x = std::min(bounds.left() + static_cast<int>(u * bounds.width()), bounds.right());
        const int y = std::min(bounds.top() + static_cast<int>(v * bounds.height()), bounds.bottom());
        return m_covers[std::size_t(cover)].constScanLine(y)[4 * x + 3];
    }
    int walkerCount() const override { return 2; }
    const CityAtlas &walkerAtlas(int actor) const override { return m_walkers[std::size_t(actor)]; }

private:
    QImage m_empty;
    std::vector<QImage> m_covers;
    std::vector<CityAtlas> m_walkers;
};

// A live run 20 m down the path with both opponents out, the nearer one half-way in.
std::unique_ptr<PatrolModel> patrolWithTwoOpponents()
{
    static const auto pictures = std::make_shared<BenchPictures>();
    for (std::uint32_t seed = 1;; ++seed) {
        auto model = std::make_unique<PatrolModel>(pictures, PatrolSettings{}, std::mt19937(seed));
        model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        model->beginOnSignal();
        while (!model->completedAt() && model->activeEnemies().size() < 2)
            model->advance(fullHd, 1.0 / 60);
        if (!model->completedAt())
            return model;
    }
}

// At the nearer opponent's chest (what a good shot aims at), and at a point between the trees that hits nothing:
// the whole list is walked.
void BM_PatrolShotPosesAndTargetAt(benchmark::State &state)
{
    auto model = patrolWithTwoOpponents();
    const bool miss = state.range(0) == 1;
    const QRectF rect = model->enemyPose(model->activeEnemies().front(), fullHd).rect;
    const QPointF aim = miss ? QPointF(fullHd.width() / 2, 5) : QPointF(rect.center().x(), rect.top() + 0.4 * rect.height());
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->poses(fullHd));
        benchmark::DoNotOptimize(model->targetAt(aim, fullHd));
    }
    state.counters["poses"] = static_cast<double>(model->poses(fullHd).size());
}

} // namespace

BENCHMARK(BM_PatrolShotPosesAndTargetAt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
