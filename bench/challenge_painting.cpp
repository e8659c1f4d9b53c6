// Painting a challenge at 1920×1080, as the host does on every change of the model: the targets of the field's
// paper station, of a field travel (both stations composited as fading layers) and of the third station, the
// cascade with a bead on its cable, the memory test with a lit panel's blurred glow; and the field's background
// panning during a travel. Each should stay within 5 ms.
#include "challenges/challenge_environment_painter.h"
#include "challenges/challenge_model.h"
#include "challenges/challenge_targets_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

#include <memory>

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

enum Pose { fieldPapers, fieldTravel, fieldMoving, cascadeRunning, memoryLit };

std::unique_ptr<ChallengeModel> posed(Pose pose)
{
    const ChallengeKind kind = pose == cascadeRunning ? ChallengeKind::cascade
        : pose == memoryLit                          ? ChallengeKind::memory
                                                     : ChallengeKind::field;
    auto model = std::make_unique<ChallengeModel>(kind, ChallengeSettings{}, 1);
    model->reset({.awaitSignal = true, .demonstration = false});
    model->beginOnSignal();
    switch (pose) {
    case fieldPapers:
        model->advance(fullHd, 33.5);
        break;
    case fieldTravel:
        model->advance(fullHd, 30 + 3 * 0.7);
        break;
    case fieldMoving:
        model->advance(fullHd, 66.5);
        break;
    case cascadeRunning:
        model->advance(fullHd, 0.5);
        model->shoot(model->center(model->order()[0], fullHd), fullHd);
        model->advance(fullHd, 0.5);
        break;
    case memoryLit:
        model->advance(fullHd, 0.8);
        break;
    }
    return model;
}

void BM_ChallengeTargetsFrame(benchmark::State &state)
{
    auto model = posed(static_cast<Pose>(state.range(0)));
    ChallengeTargetsPainter painter(*model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(Qt::transparent);
        state.ResumeTiming();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ChallengeFieldBackgroundTravelFrame(benchmark::State &state)
{
    auto model = posed(fieldTravel);
    QImage panorama(3200, 1200, QImage::Format_RGB32);
    panorama.fill(QColor(90, 120, 80));
    ChallengeEnvironmentPainter painter(panorama, *model);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&image);
        painter.paint(warm, fullHd); // the band is made once per size
    }
    for (auto _ : state) {
        model->advance(fullHd, 1.0 / 60);
        QPainter p(&image);
        painter.paint(p, fullHd);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_ChallengeTargetsFrame)
    ->Arg(fieldPapers)
    ->Arg(fieldTravel)
    ->Arg(fieldMoving)
    ->Arg(cascadeRunning)
    ->Arg(memoryLit)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChallengeFieldBackgroundTravelFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
