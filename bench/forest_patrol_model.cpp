// The forest patrol's hit test at 1920×1080: a shot rebuilds the pose list (ten segments of covers and plants and
// both opponents) and walks it nearest first, sampling each cover picture's alpha over its opaque bounds and the
// opponents' cross-faded walker frames. Pictures of the bundled sizes, drawn here, so that the figure does not
// depend on the scene's pictures being built.
#include "forest_patrol/patrol_model.h"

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

// Three plants: a crown over a trunk, transparent around them.
std::vector<QImage> benchCovers()
{
    std::vector<QImage> covers;
    for (int kind = 0; kind < 3; ++kind) {
        QImage picture(512, 1024, QImage::Format_RGBA8888);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 90, 40));
        painter.drawEllipse(QRectF(60, 20, 392, 700));
        painter.drawRect(QRectF(236, 600, 40, 400));
        painter.end();
        covers.push_back(picture);
    }
    return covers;
}

// A live run 20 m down the path with both opponents out, the nearer one half-way in.
std::unique_ptr<PatrolModel> patrolWithTwoOpponents()
{
    static const auto pictures =
        std::make_shared<bench::BenchPatrolPictures>(benchCovers(), QRect(60, 20, 392, 980), 2);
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
