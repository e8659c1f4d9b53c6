// The statistics dialog opens over a paused scene: it must open quickly with a long history, and a run of
// thousands of shots must not make its details slower to show than a short one.
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_session_details_view.h"
#include "scene_framework/arena_shot_table_view.h"
#include "scene_framework/arena_statistics_dialog.h"
#include "steel_arena/steel_arena_model.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

ArenaSession runOf(int index, int shotCount)
{
    std::vector<ArenaShot> shots;
    double time = 0.6;
    for (int i = 0; i < shotCount; ++i) {
        shots.push_back(ArenaShot{.number = i + 1,
                                  .time = time,
                                  .split = i == 0 ? std::nullopt : std::optional<double>(0.41),
                                  .target = i % 4 == 0 ? std::nullopt : std::optional<int>(i % 6),
                                  .source = QStringLiteral("laser")});
        time += 0.41;
    }
    // One run every five hours: the 500 runs spread over about three months of calendar.
    return ArenaSession({.id = QStringLiteral("run_%1").arg(index),
                         .startedAt = Timestamp{1'767'225'600'000'000LL + index * 18'000'000'000LL, false},
                         .status = index % 3 ? QStringLiteral("complete") : QStringLiteral("interrupted"),
                         .duration = shots.back().time,
                         .shots = std::move(shots)});
}

// Lays the widget out at its size and paints it once, as the window would when it appears.
void showOnce(QWidget &widget, QSize size)
{
    widget.resize(size);
    QCoreApplication::sendPostedEvents();
    QImage image(size, QImage::Format_RGBA8888);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void openDialogWith500Sessions(benchmark::State &state)
{
    QTemporaryDir folder;
    for (int i = 0; i < 500; ++i)
        ArenaHistory::writeSession(folder.path(), runOf(i, 20));
    ArenaHistory history(folder.path());
    bool loaded = false;
    [](ArenaHistory &history, bool &loaded) -> QCoro::Task<> {
        QCoro::Task<std::vector<ArenaSession>> loading = history.load();
        co_await loading;
        loaded = true;
    }(history, loaded);
    while (!loaded) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    if (history.sessions().size() != 500)
        state.SkipWithError("the history did not load");
    SteelArenaModel model;
    for (auto _ : state) {
        ArenaStatisticsDialog dialog(model, history, true);
        showOnce(dialog, QSize(1180, 950));
    }
}
BENCHMARK(openDialogWith500Sessions)->Unit(benchmark::kMillisecond);

void showDetailsOfLongRun(benchmark::State &state)
{
    const ArenaSession run = runOf(1, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ArenaSessionDetails details(run, false, false);
        showOnce(details, QSize(860, 800));
        if (details.shotTable()->builtRowCount() > 60)
            state.SkipWithError("the shot table built rows out of view");
    }
}
BENCHMARK(showDetailsOfLongRun)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
