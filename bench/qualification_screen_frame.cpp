// One running frame of the qualification screen at 1920×1080, as the window draws it during a stage: the stage
// clock advances, the view rebuilds its texts and switches, and the target layer paints the range and the board
// with its holes. The projection palette's recolouring is measured apart; 3600 frames (a minute) must make no new
// widgets.
#include "calibration/training_projection_palette_view.h"
#include "platform/method_channel.h"
#include "qualification/fbi_qualification_page.h"
#include "qualification/qualification_screen_view.h"
#include "qualification/qualification_target_layer.h"
#include "training/timer_start_controller.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSize fullHd(1920, 1080);

// A screen with a stage running and five holes in the board, on a clock that stands still.
struct RunningScreen {
    RunningScreen()
    {
        registry.setHandler(QStringLiteral("velkor/timer"),
                            ImmediateChannelHandler([](const MethodCall &) { return ChannelReply::success(true); }));
        TrainingTimerSettings settings;
        settings.distanceCalibrated = true;
        settings.voice = false;
        settings.randomDelay = false;
        settings.fixedDelay = 0;
        settings.shotSound = false;
        TimerSettingsStore store(folder.filePath(QStringLiteral("training_timer_settings.json")));
        QCoro::waitFor(store.save(settings));
        QualificationScreenArguments arguments;
        arguments.laserReady = true;
        arguments.audio = NativeTimerAudio(registry.channel(QStringLiteral("velkor/timer")),
                                           [](const QString &asset) { return asset.toUtf8(); });
        arguments.timerStore = store;
        QualificationScreenSeams seams;
        seams.frameClock = [this] { return nanos; };
        screen = std::make_unique<FbiQualificationScreen>(std::move(arguments), seams);
        screen->resize(fullHd);
        screen->view().resize(fullHd);
        waitUntil([this] { return !screen->host().loading(); });
        screen->host().setSceneSize(QSizeF(fullHd));
        screen->host().start();
        waitUntil([this] {
            const QualificationModel *model = screen->host().model();
            return model && model->phase() == QualificationPhase::running;
        });
        nanos += 1'000'000'000;
        const QRectF board = screen->host().board();
        for (int k = 0; k < 5; ++k)
            screen->host().shoot(board.topLeft() + QPointF(board.width() * (0.3 + 0.1 * k), board.height() * 0.5),
                                 QStringLiteral("mouse"));
    }

    template <class Done>
    static void waitUntil(Done done)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    bool running() const
    {
        const QualificationModel *model = screen->host().model();
        return model && model->phase() == QualificationPhase::running && model->shots().size() == 5;
    }

    QTemporaryDir folder;
    ChannelRegistry registry;
    qint64 nanos = 0;
    std::unique_ptr<FbiQualificationScreen> screen;
};

void BM_QualificationRunningFrame(benchmark::State &state)
{
    RunningScreen running;
    if (!running.running()) {
        state.SkipWithError("the stage does not run with five holes");
        return;
    }
    QualificationRunHost &host = running.screen->host();
    QualificationScreenView &view = running.screen->view();
    QImage frame(fullHd, QImage::Format_ARGB32_Premultiplied);
    const qsizetype widgets = QApplication::allWidgets().size();
    for (auto _ : state) {
        running.nanos += 1'000'000; // a millisecond a frame: the stage keeps running
        host.advance();
        view.refresh();
        view.targetLayer()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    for (int k = 0; k < 3600; ++k) {
        view.refresh();
        view.targetLayer()->render(&frame);
    }
    if (QApplication::allWidgets().size() != widgets)
        state.SkipWithError("frames made new widgets");
}

void BM_QualificationPaletteLayer(benchmark::State &state)
{
    RunningScreen running;
    QualificationScreenView &view = running.screen->view();
    QImage frame(fullHd, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.scenePalette()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

} // namespace

BENCHMARK(BM_QualificationRunningFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QualificationPaletteLayer)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    return bench::runBenchmarks(argc, argv);
}
