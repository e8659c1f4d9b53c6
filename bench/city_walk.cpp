// The city walk at 1920×1080 with its fullest picture: 16 bystanders and both opponents walking, 18 figures. A shot
// computes every pose and walks them nearest first through the registered atlases; each frame of a run repaints
// the people layer: 18 shadows and 18 two-frame cross-fades.
#include "city_walk/city_actors_painter.h"
#include "city_walk/city_assets.h"
#include "city_walk/city_environment_painter.h"
#include "city_walk/city_model.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

// A sheet of the bundled size (cells of 256 × 512) with a figure in every cell, for when the pictures are not
// bundled.
QImage syntheticSheet(QColor colour)
{
    QImage sheet(1024, 2048, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < 16; ++frame) {
        const QPointF cell((frame % 4) * 256.0, (frame / 4) * 512.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(cell + QPointF(104, 40), QSizeF(48, 56)));
        painter.drawRoundedRect(QRectF(cell + QPointF(80, 100), QSizeF(96, 170)), 20, 20);
        painter.drawRect(QRectF(cell + QPointF(84 + (frame % 4) * 3, 270), QSizeF(32, 200)));
        painter.drawRect(QRectF(cell + QPointF(140 - (frame % 4) * 3, 270), QSizeF(32, 200)));
    }
    return sheet;
}

CityAssets cityAssets()
{
    try {
        return CityAssets::decodeAll(&CityAssets::decodeAsset);
    } catch (const std::exception &) {
        return CityAssets::decodeAll([](const QString &asset) {
            if (asset == CityAssets::promenadeAsset()) {
                QImage promenade(1920, 1080, QImage::Format_RGB32);
                promenade.fill(QColor(90, 100, 110));
                return promenade;
            }
            return syntheticSheet(asset.contains(QLatin1String("opponent")) ? QColor(190, 40, 30) : QColor(40, 80, 190));
        });
    }
}

// A live run with 16 bystanders and both opponents a third of the way in.
std::unique_ptr<CityModel> fullStreet()
{
    static const CityAssets assets = cityAssets();
    for (std::uint32_t seed = 1;; ++seed) {
        auto model = std::make_unique<CityModel>(assets, CitySessionSettings{}, std::mt19937(seed));
        model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        if (model->walkers().size() != 16)
            continue;
        model->beginOnSignal();
        while (model->activeEnemies().size() < 2 || model->enemyProgress() < 0.33)
            model->advance(fullHd, 1.0 / 60);
        return model;
    }
}

void BM_CityShotPosesAndActorAt(benchmark::State &state)
{
    auto model = fullStreet();
    const std::vector<CityPose> poses = model->poses(fullHd);
    // At the nearest opponent's chest: the walk through the list goes as far as the opponent.
    QPointF aim;
    for (const CityPose &pose : poses) {
        if (pose.enemy)
            aim = QPointF(pose.rect.center().x(), pose.rect.top() + 0.4 * pose.rect.height());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->poses(fullHd));
        benchmark::DoNotOptimize(model->actorAt(aim, fullHd));
    }
    state.counters["figures"] = static_cast<double>(poses.size());
}

void BM_CityActorsFrame(benchmark::State &state)
{
    auto model = fullStreet();
    CityActorsPainter painter(*model, false);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        model->advance(fullHd, 1e-4); // the next frame's poses
    }
    state.counters["figures"] = static_cast<double>(model->poses(fullHd).size());
}

// The promenade follows the camera: it is scaled into place again on every frame of a walking run.
void BM_CityEnvironmentFrame(benchmark::State &state)
{
    auto model = fullStreet();
    CityEnvironmentPainter painter(model->assets().promenade, model.get());
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        model->advance(fullHd, 1e-4);
    }
}

} // namespace

BENCHMARK(BM_CityShotPosesAndActorAt)->Unit(benchmark::kMicrosecond);
// The frames' CPU column counts every thread of the process: the raster engine shares large fills.
BENCHMARK(BM_CityActorsFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CityEnvironmentFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv); // fonts need the application object
    return velkor::bench::runBenchmarks(argc, argv);
}
