// The arena history reads a whole scene folder when a scene opens and writes one file after every accepted
// shot; both must stay quick with a long history.
#include "steel_arena/arena_history.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velkor;

namespace {

ArenaSession sessionOfFiftyShots(int index)
{
    std::vector<ArenaShot> shots;
    double time = 0.4;
    for (int i = 0; i < 50; ++i) {
        shots.push_back(ArenaShot{.reactionTime = 0.3,
                                  .points = i % 11,
                                  .x = 0.01 * (i % 7),
                                  .y = -0.01 * (i % 5),
                                  .number = i + 1,
                                  .time = time,
                                  .split = i == 0 ? std::nullopt : std::optional<double>(0.37),
                                  .target = i % 3 == 0 ? std::nullopt : std::optional<int>(i % 6),
                                  .source = QStringLiteral("laser")});
        time += 0.37;
    }
    return ArenaSession({.id = QStringLiteral("1700000000%1_%2").arg(index, 6, 10, QLatin1Char('0')).arg(index),
                         .scoringMode = QStringLiteral("rings"),
                         .goalCount = 50,
                         .startedAt = Timestamp{1'700'000'000'000'000 + index * 1'000'000LL, false},
                         .status = QStringLiteral("complete"),
                         .duration = shots.back().time,
                         .shots = std::move(shots)});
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
