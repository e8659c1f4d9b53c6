// Building the training centre with the 26 built-in scenes and a library of 200 stages, filtered to show every
// entry, and painting its first frame at full HD: the grid builds cards for the rows on screen only, and the
// pictures come from the process-wide cache after the first round.
#include "training_centre/training_centre_screen_view.h"

#include "support/run_benchmarks.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace velkor;

namespace {

TrainingCenterScreen::Inputs libraryOf200()
{
    TrainingCenterScreen::Inputs inputs;
    StageBackground background;
    background.source = QStringLiteral("assets/images/range-arena-bg.png");
    background.isAsset = true;
    inputs.backgrounds = {background};
    inputs.targetTypes = QList<TargetTypeDefinition>(4);
    for (int i = 0; i < 200; ++i) {
        StageConfiguration stage;
        stage.name = QStringLiteral("Tor %1").arg(i);
        stage.category = i % 2 ? QStringLiteral("IPSC") : QStringLiteral("STEEL");
        inputs.stages.append(stage);
    }
    // Everything to review on a first start: every entry passes that filter.
    return inputs;
}

void BM_TrainingCentreFirstFrameFullHd(benchmark::State &state)
{
    const TrainingCenterScreen::Inputs inputs = libraryOf200();
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TrainingCenterScreen screen(inputs, {});
        screen.resize(1920, 1080);
        for (QPushButton *chip : screen.filterChips()) {
            if (chip->objectName() == QLatin1String("WSZYSTKIE"))
                chip->click();
        }
        screen.show();
        QCoreApplication::processEvents();
        QPainter painter(&frame);
        screen.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

} // namespace

BENCHMARK(BM_TrainingCentreFirstFrameFullHd)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
