// A scene saves its session after every accepted shot. The window thread only hands the bytes to the store's
// write chain; the write, fsync and rename run on the chain's worker. The first benchmark is what the window
// thread pays per save (it must stay far below a frame: < 0.2 ms); the second is the time until the file is on
// the disk, for comparison.
#include "scene_framework/arena_history.h"
#include "support/run_benchmarks.h"
#include "support/sample_arena_session.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace velkor;

namespace {

using Clock = std::chrono::steady_clock;

// A run of `shotCount` shots, the state after its last shot.
ArenaSession runOfShots(int shotCount)
{
    return bench::sampleArenaSession(shotCount, QStringLiteral("1700000000000000_1"), 1'700'000'000'000'000,
                                     QStringLiteral("active"));
}

// Runs the store's task on to its end.
template <typename T>
void waitForWrite(QCoro::Task<T> written)
{
    bool ended = false;
    [](QCoro::Task<T> written, bool &ended) -> QCoro::Task<> {
        co_await written;
        ended = true;
    }(std::move(written), ended);
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The call the scene makes after a shot, as the window thread sees it. The write of one save finishes before
// the next save (shots come a few tenths of a second apart), outside the measured time.
void sessionSaveOnTheWindowThread(benchmark::State &state)
{
    QTemporaryDir folder;
    ArenaHistory history(folder.path());
    const ArenaSession session = runOfShots(static_cast<int>(state.range(0)));
    waitForWrite(history.load());
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QCoro::Task<WriteResult> written = history.save(session);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        waitForWrite(std::move(written));
        if (history.error())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(sessionSaveOnTheWindowThread)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From the save to the file renamed into place and flushed, on the worker.
void sessionSaveUntilOnDisk(benchmark::State &state)
{
    QTemporaryDir folder;
    ArenaHistory history(folder.path());
    const ArenaSession session = runOfShots(static_cast<int>(state.range(0)));
    waitForWrite(history.load());
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        waitForWrite(history.save(session));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(sessionSaveUntilOnDisk)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
