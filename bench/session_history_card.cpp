// The training history card reads every scene's session folder when it is made. With a long history the reading
// must stay off the user-interface thread: the window keeps answering while the card fills. Measured here is
// the longest time the event loop went without a turn, from making the card until its list shows every run.
#include "records/scene_sessions_loader.h"
#include "records/session_history_card.h"
#include "scene_framework/arena_history.h"
#include "support/run_benchmarks.h"
#include "support/sample_arena_session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace velkor;

namespace {

constexpr int folderCount = 10;
constexpr int sessionsPerFolder = 200;

// 2,000 runs of 20 shots, one every three hours, spread over 10 scene folders.
void writeHistory(const QString &parent)
{
    for (int folder = 0; folder < folderCount; ++folder) {
        const QString path = parent + QStringLiteral("/scene%1_sessions").arg(folder);
        QDir().mkpath(path);
        for (int i = 0; i < sessionsPerFolder; ++i) {
            const int index = folder * sessionsPerFolder + i;
            const QString id = QStringLiteral("run_%1").arg(index, 5, 10, QLatin1Char('0'));
            ArenaHistory::writeSession(path, bench::sampleArenaSession(20, id,
                                                                        1'767'225'600'000'000LL
                                                                            + index * 10'800'000'000LL,
                                                                        QStringLiteral("complete")));
        }
    }
}

// The first window of a process sets up fonts and styles once; that pause belongs to no history.
void showOneCardBeforeMeasuring(const QString &emptyFolder)
{
    SessionHistoryCard::Inputs inputs;
    inputs.loadSceneSessions = [emptyFolder] { return loadSceneSessions(emptyFolder); };
    SessionHistoryCard card(std::move(inputs));
    card.resize(900, 900);
    card.show();
    while (card.loading())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}

void historyCardLoadsTwoThousandSessions(benchmark::State &state)
{
    QTemporaryDir parent;
    writeHistory(parent.path());
    QTemporaryDir empty;
    showOneCardBeforeMeasuring(empty.path());
    std::vector<double> longestGaps; // one a run, milliseconds
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTurn = 0;
        qint64 longestGap = 0;
        // A timer of no interval fires once per turn of the event loop: the gap between two firings is the time
        // the loop spent on something else.
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTurn);
            lastTurn = now;
        });
        ticker.start();

        SessionHistoryCard::Inputs inputs;
        inputs.loadSceneSessions = [folder = parent.path()] { return loadSceneSessions(folder); };
        SessionHistoryCard card(std::move(inputs));
        card.resize(900, 900);
        card.show();
        while (card.loading())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents(); // the list's layout and first paint
        ticker.stop();
        longestGap = std::max(longestGap, clock.nsecsElapsed() - lastTurn);

        if (card.shownEntries().size() != folderCount * sessionsPerFolder)
            state.SkipWithError("not every session was listed");
        longestGaps.push_back(longestGap / 1e6);
    }
    // The worst run, and the middle one: on a busy machine a single run can be held up by the scheduler.
    std::sort(longestGaps.begin(), longestGaps.end());
    state.counters["longest_ui_gap_ms"] = longestGaps.back();
    state.counters["median_run_longest_gap_ms"] = longestGaps[longestGaps.size() / 2];
    state.counters["ui_gap_limit_ms"] = 50;
}
BENCHMARK(historyCardLoadsTwoThousandSessions)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
