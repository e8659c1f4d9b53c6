// The city walk at 1920×1080 with its fullest picture: 16 bystanders and both opponents walking, 18 figures. A shot
// computes every pose and walks them nearest first through the registered atlases; each frame of a run repaints
// the people layer: 18 shadows and 18 two-frame cross-fades.
//
// The whole frame is the window as a walking run shows it, every layer through the host, with a crowd of a fixed
// seed so that two builds draw the same street. Under callgrind (--instr-atstart=no) only its frames are
// instrumented, so their instructions can be compared before and after a change.
#include "city_walk/city_actors_painter.h"
#include "city_walk/city_assets.h"
#include "city_walk/city_environment_painter.h"
#include "city_walk/city_model.h"
#include "city_walk/city_walk_screen_page.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "scene_framework/reactive_host_screen.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "support/callgrind_marks.h"
#include "support/reactive_run_start.h"
#include "support/run_benchmarks.h"
#include "support/wait_until.h"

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
    double area = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        // What the host grabs and recolours round the people: the share of the frame the painted area covers.
        for (const QRect &part : painter.paintedArea(fullHd).value_or(QRegion(image.rect())))
            area += double(part.width()) * part.height();
        state.ResumeTiming();
        model->advance(fullHd, 1e-4); // the next frame's poses
    }
    state.counters["figures"] = static_cast<double>(model->poses(fullHd).size());
    state.counters["area"] = area / (double(state.iterations()) * fullHd.width() * fullHd.height());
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

// The window of the projector's size showing a walking run four seconds in, after a hit attempt in the middle and a
// miss in a corner; the host's ticker is stopped and each frame moves the model on by a sixtieth of a second.
void BM_CityWalkWholeFrame(benchmark::State &state)
{
    constexpr double frameSeconds = 1.0 / 60;
    AppShell shell;
    shell.resize(fullHd.toSize());
    shell.show();
    auto *page = new CityWalkScreen(true, std::nullopt, std::nullopt, {}, nullptr, std::uint32_t(state.range(0)));
    shell.navigator().push(page);
    if (!bench::waitUntil([page] { return page->host() && !page->host()->state().loading(); }, 30000)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    QCoreApplication::processEvents();
    ReactiveHostState &host = page->host()->state();
    host.ticker().stop();
    ArenaModel &model = host.model();
    const QSizeF size = host.sceneSize();
    bench::startRunFourSecondsIn(model, size);
    QCoreApplication::processEvents();

    QImage frame(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (int k = 0; k < 10; ++k) {
        model.advance(size, frameSeconds);
        shell.render(&frame);
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        model.advance(size, frameSeconds);
        shell.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.counters["figures"] = static_cast<double>(static_cast<CityModel &>(model).poses(size).size());
    shell.navigator().popToHome();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
// Seeds 1 and 7; a fixed count of frames so that callgrind's total divides by it.
BENCHMARK(BM_CityWalkWholeFrame)
    ->Arg(1)
    ->Arg(7)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    // The whole frame's settings stores read and write under a home of their own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv); // fonts need the application object, the whole frame its widgets
    return velkor::bench::runBenchmarks(argc, argv);
}
