// The arena history reads a whole scene folder when a scene opens and writes one file after every accepted
// shot; both must stay quick with a long history.
#include "scene_framework/arena_history.h"
#include "support/sample_arena_session.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velkor;

namespace {

ArenaSession sessionOfFiftyShots(int index)
{
    const QString id = QStringLiteral("1700000000%1_%2").arg(index, 6, 10, QLatin1Char('0')).arg(index);
    return bench::sampleArenaSession(50, id, 1'700'000'000'000'000 + index * 1'000'000LL, QStringLiteral("complete"));
}

void loadThousandSessions(benchmark::State &state)
{
    QTemporaryDir folder;
    for (int i = 0; i < 1000; ++i)
        ArenaHistory::writeSession(folder.path(), sessionOfFiftyShots(i));
    for (auto _ : state) {
        const ArenaHistory::FolderReading reading = ArenaHistory::readFolder(folder.path());
        if (reading.sessions.size() != 1000)
            state.SkipWithError("not every session was read");
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(loadThousandSessions)->Unit(benchmark::kMillisecond);

void writeOneSession(benchmark::State &state)
{
    QTemporaryDir folder;
    const ArenaSession session = sessionOfFiftyShots(1);
    for (auto _ : state) {
        if (!ArenaHistory::writeSession(folder.path(), session))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(writeOneSession)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
