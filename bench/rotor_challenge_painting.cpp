// Painting the rotor challenge at 1920×1080. In the turning mode both layers are painted on every frame: the
// backdrop (the fitted picture blitted with the crowns' rows as drawn for the sway step, the next step's drawn
// meanwhile by a pool thread, and the birds) and the rotor (shadows, legs, arms, plates, falling plates, shot
// rings).
#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_environment_painter.h"
#include "rotor_challenge/rotor_model.h"
#include "rotor_challenge/rotor_targets_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

// A turning run with two plates falling and four shot rings.
void prepareRun(RotorModel &model)
{
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.beginOnSignal();
    model.advance(fullHd, 1.0);
    model.shoot(model.center(1, fullHd), fullHd);
    model.shoot(model.center(4, fullHd), fullHd);
    model.shoot(model.hub(fullHd), fullHd);
    model.shoot(QPointF(300, 300), fullHd);
    model.advance(fullHd, 0.3);
}

void BM_RotorBackdropFrame(benchmark::State &state)
{
    const QImage picture = RotorAssets::decodeBackdrop();
    RotorModel model;
    prepareRun(model);
    RotorEnvironmentPainter painter(picture, &model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter first(&image);
        painter.paint(first, fullHd); // the fit for the size is made once
    }
    for (auto _ : state) {
        model.advance(fullHd, 1.0 / 60); // every frame sways the trees anew
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RotorTargetsFrame(benchmark::State &state)
{
    RotorModel model;
    prepareRun(model);
    RotorTargetsPainter painter(model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (auto _ : state) {
        model.advance(fullHd, 1.0 / 600); // the frame turns, the plates keep falling
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_RotorBackdropFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RotorTargetsFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
