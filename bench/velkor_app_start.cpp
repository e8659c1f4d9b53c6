// The program's start: the window with the root application (the home screen under the start-up splash, its state
// started on empty storage) is built, laid out and its first frame painted at 1280 × 720. Each repetition builds
// a fresh window; the start budget is one second.
#include "home/home_screen_view.h"
#include "home/velkor_app_view.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "runner/main_window.h"

#include "support/run_benchmarks.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velkor;

namespace {

void BM_RootApplicationFirstFrame(benchmark::State &state)
{
    QImage frame(MainWindow::size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            MainWindow window({});
            window.ensurePolished();
            window.show();
            window.render(&frame);
            auto *app = qobject_cast<VelkorApp *>(window.shell().navigator().homePage());
            if (!app || !app->home().state().mounted())
                state.SkipWithError("the home screen did not start");
        }
        // What the closed window left queued (deferred deletes, finished loads) is not the next start's cost.
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RootApplicationFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    // Empty storage: no library, history, profiles or settings to read.
    QTemporaryDir home;
    for (const char *variable : {"HOME", "USERPROFILE", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME"})
        qputenv(variable, home.path().toUtf8());
    QApplication app(argc, argv);
    applyAppTheme(app);
    return bench::runBenchmarks(argc, argv);
}
