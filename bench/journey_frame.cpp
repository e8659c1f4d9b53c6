// A full frame of each journey route at 1920×1080: the environment (backdrop, floor mesh, fixtures; the storm's
// forest and its ways) and the world (covers, obstacles, opponents or range targets, bystanders, the route's
// weather), as the host paints both layers on every change of a running route. Each route is taken in its first
// event with an opponent out. Pictures of the bundled sizes, drawn here, so that the figure does not depend on the
// routes' pictures being built.
#include "journeys/journey_environment_painter.h"
#include "journeys/journey_model.h"
#include "journeys/journey_world_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/bench_patrol_pictures.h"
#include "support/run_benchmarks.h"

#include <algorithm>
#include <memory>
#include <random>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

QImage noise(QSize size, QColor base, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random{std::uint32_t(seed)};
    std::uniform_int_distribution<int> step(-18, 18);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int d = step(random);
            line[x] = qRgb(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                           std::clamp(base.blue() + d, 0, 255));
        }
    }
    return image;
}

std::shared_ptr<const PatrolModelPictures> framePictures()
{
    std::vector<QImage> covers;
    for (int picture = 0; picture < 5; ++picture) {
        QImage image(768, 512, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(QRect(24, 16, 720, 480), QColor(140, 60 + 20 * picture, 40));
        covers.push_back(image);
    }
    return std::make_shared<bench::BenchPatrolPictures>(
        std::move(covers), QRect(24, 16, 720, 480), 10, 2,
        bench::BenchPatrolPictures::Grounds{noise(QSize(1600, 900), QColor(90, 110, 120), 1),
                                            noise(QSize(512, 512), QColor(120, 120, 110), 2),
                                            noise(QSize(512, 512), QColor(110, 90, 70), 3)});
}

// A running route in its first event with an opponent out (or as far as 20 s when none came).
std::unique_ptr<JourneyModel> runningRoute(JourneyKind kind)
{
    static const auto pictures = framePictures();
    auto model = std::make_unique<JourneyModel>(pictures, kind, 1, PatrolSettings{}, std::mt19937(7));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    while (!model->completedAt() && model->activeEnemies().empty() && model->elapsed() < 20)
        model->advance(fullHd, 1.0 / 60);
    for (int frame = 0; frame < 30 && !model->completedAt(); ++frame)
        model->advance(fullHd, 1.0 / 60);
    return model;
}

void BM_JourneyFrame(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = runningRoute(kind);
    JourneyEnvironmentPainter environment(model.get());
    JourneyWorldPainter world(*model);
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        environment.paint(painter, fullHd);
        world.paint(painter, fullHd);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(journeyKindName(kind).toStdString());
    state.counters["poses"] = static_cast<double>(model->journeyPoses(fullHd).size());
}

// The two layers apart, to tell where a frame's time goes.
void BM_JourneyEnvironment(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = runningRoute(kind);
    JourneyEnvironmentPainter environment(model.get());
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        environment.paint(painter, fullHd);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(journeyKindName(kind).toStdString());
}

void BM_JourneyWorld(benchmark::State &state)
{
    const auto kind = static_cast<JourneyKind>(state.range(0));
    auto model = runningRoute(kind);
    JourneyWorldPainter world(*model);
    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::darkGray);
    for (auto _ : state) {
        QPainter painter(&frame);
        world.paint(painter, fullHd);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(journeyKindName(kind).toStdString());
}

} // namespace

BENCHMARK(BM_JourneyFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JourneyEnvironment)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JourneyWorld)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
