// After every scored shot of a live run the home state stores the run's record and asks for a rewrite of the whole
// session history. The window thread's share - the new list and the write step's copy of it - must stay small
// with a long history; turning the list into bytes and writing them happens on the history's worker.
//
// The store's own cost: one save of a run into a history of 1, 16 and 64 MiB read from its file, from the ask to
// the file renamed into place, with the peak of the resident set above what the process held before the save.
// Both should grow with the file's bytes, not faster.
//
// The shots of a run ask for saves faster than a long history is written: how many writes reach the file for
// twenty saves asked for back to back, and how many bytes they write.
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/trainer_home_state.h"
#include "platform/atomic_file.h"
#include "platform/write_chain.h"
#include "support/resident_memory.h"
#include "support/run_benchmarks.h"
#include "support/session_history_file_probe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace velkor {

// Reaches the fields a run changes, as the home state's tests do.
class TrainerHomeStateProbe {
public:
    static HomeRun &run(TrainerHomeState &state) { return state.m_run; }
    static int pendingWrites(TrainerHomeState &state)
    {
        const std::unique_ptr<SessionHistoryFile> &file = state.m_recordKeeper->m_historyFile;
        return file ? file->pendingWrites() : 0;
    }
};

namespace {

SessionRecord pastRun(int index)
{
    SessionRecord record;
    record.id = QStringLiteral("2026-01-01T10:00:00.%1").arg(index, 6, 10, QLatin1Char('0'));
    record.status = QStringLiteral("complete");
    record.scenarioName = QStringLiteral("IPSC Short");
    record.shooterName = QStringLiteral("Strzelec");
    record.finishedAt = Timestamp{1'767'261'600'000'000LL + index * 60'000'000LL, false};
    record.totalTime = 12.5;
    record.score = 120;
    for (int number = 1; number <= 30; ++number) {
        ShotRow row;
        row.number = number;
        row.time = number * 0.4;
        row.split = 0.4;
        row.points = 5;
        row.zone = QStringLiteral("A");
        row.isHit = true;
        row.point = QPointF(0.41, 0.52);
        row.localPoint = QPointF(0.5, 0.5);
        row.stageTargetIndex = 0;
        record.shots.append(row);
    }
    return record;
}

// About 6 MB of compact JSON.
QList<SessionRecord> sixMegabyteHistory()
{
    QList<SessionRecord> records;
    const qsizetype perRecord = SessionHistoryFile::serialize({pastRun(0)}).size();
    const int count = static_cast<int>((6 << 20) / perRecord) + 1;
    for (int index = count; index > 0; --index)
        records.append(pastRun(index));
    return records;
}

void waitForWrites(TrainerHomeState &state)
{
    while (TrainerHomeStateProbe::pendingWrites(state) > 0) {
        WriteChain::finishAll(std::chrono::milliseconds(2000));
        QCoreApplication::processEvents();
    }
}

void shotSaveWithSixMegabyteHistory(benchmark::State &bench)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    // The history the home state writes is the one its load read.
    const QList<SessionRecord> stored = sixMegabyteHistory();
    const QString path = HomeRecordKeeper::sessionStorageFile();
    QDir().mkpath(QFileInfo(path).path());
    if (const WriteResult written = SessionHistoryFileProbe::writeNow(path, stored, false); !written.ok) {
        bench.SkipWithError(written.error.toStdString().c_str());
        return;
    }
    TrainerHomeState state;
    {
        // The writes may run once the first load has read the file.
        auto loading = state.recordKeeper().loadSessionHistory();
        const QDeadlineTimer patience(std::chrono::minutes(2));
        while (state.recordKeeper().sessionsShown().size() < stored.size() && !patience.hasExpired()) {
            WriteChain::finishAll(std::chrono::milliseconds(200));
            QCoreApplication::processEvents();
        }
        if (state.recordKeeper().sessionsShown().size() < stored.size()) {
            bench.SkipWithError("the stored history was not loaded");
            return;
        }
    }
    HomeRun &run = TrainerHomeStateProbe::run(state);
    run.sessionId = QStringLiteral("2026-12-14T10:00:00.000");
    run.shotRows = pastRun(0).shots;
    run.score = 150;
    double t = 0.0;
    for (auto _ : bench) {
        t += 0.4;
        const auto started = std::chrono::steady_clock::now();
        state.runControl().saveFinishedSession(t, true);
        const auto ended = std::chrono::steady_clock::now();
        bench.SetIterationTime(std::chrono::duration<double>(ended - started).count());
        waitForWrites(state);
    }
    bench.counters["historyMB"] =
        static_cast<double>(SessionHistoryFile::serialize(state.recordKeeper().sessionsShown()).size()) /
        (1 << 20);
}
BENCHMARK(shotSaveWithSixMegabyteHistory)
    ->UseManualTime()
    ->Iterations(40)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// Past runs whose file takes at least `megabytes`, newest first.
QList<SessionRecord> historyOf(int megabytes)
{
    const qsizetype perRecord = SessionHistoryFile::serialize({pastRun(0)}).size() + 1;
    const int count = static_cast<int>((qint64(megabytes) << 20) / perRecord) + 1;
    QList<SessionRecord> records;
    records.reserve(count);
    for (int index = count; index > 0; --index)
        records.append(pastRun(index));
    return records;
}

QCoro::Task<> loadInto(SessionHistoryFile &file, bool &loaded)
{
    QCoro::Task<SessionHistoryFile::Reading> loading = file.load();
    co_await loading;
    loaded = true;
}

// Keeps the run's record as the home state does, into the journal and first in the file's list, and writes it.
QCoro::Task<> saveInto(SessionHistoryFile &file, SessionRecord run, bool &saved)
{
    QCoro::Task<WriteResult> saving = file.write(file.keepRun(std::move(run)));
    co_await saving;
    saved = true;
}

void runOneSaveIntoStoredHistory(benchmark::State &bench)
{
    const int megabytes = static_cast<int>(bench.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(SessionHistoryFile::fileName));
    {
        const WriteResult written = SessionHistoryFileProbe::writeNow(path, historyOf(megabytes), false);
        if (!written.ok) {
            bench.SkipWithError(written.error.toStdString().c_str());
            return;
        }
    }
    {
        SessionHistoryFile file(path);
        bool loaded = false;
        QCoro::Task<> loading = loadInto(file, loaded);
        while (!loaded) {
            WriteChain::finishAll(std::chrono::milliseconds(200));
            QCoreApplication::processEvents();
        }
        const bool peakKnown = bench::resetPeakResident();
        double peakAbove = 0;
        SessionRecord run = pastRun(0);
        run.id = QStringLiteral("2026-12-14T10:00:00.000");
        run.status = QStringLiteral("active");
        for (auto _ : bench) {
            run.shots.append(run.shots.constFirst());
            QCoreApplication::processEvents();
            const double before = bench::residentMegabytes();
            bench::resetPeakResident();
            const auto started = std::chrono::steady_clock::now();
            bool saved = false;
            QCoro::Task<> saving = saveInto(file, run, saved);
            while (!saved) {
                WriteChain::finishAll(std::chrono::milliseconds(50));
                QCoreApplication::processEvents();
            }
            const auto ended = std::chrono::steady_clock::now();
            bench.SetIterationTime(std::chrono::duration<double>(ended - started).count());
            peakAbove = std::max(peakAbove, bench::peakResidentMegabytes() - before);
        }
        bench.counters["fileMB"] = static_cast<double>(QFile(path).size()) / (1 << 20);
        bench.counters["peakAboveMB"] = peakKnown ? peakAbove : -1;
    }
}
BENCHMARK(runOneSaveIntoStoredHistory)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A live run's shots come faster than a long history is written: `saves` saves asked for back to back, each of
// the whole history of about `megabytes` with the run one shot longer, as the shots of a run ask for them. Gives
// the writes that reached the file and the bytes they wrote; the saves that wait behind a running write land as
// one write of the newest.
void shotSavesQueuedBehindARunningWrite(benchmark::State &bench)
{
    const int megabytes = static_cast<int>(bench.range(0));
    const int saves = static_cast<int>(bench.range(1));
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(SessionHistoryFile::fileName));
    if (const WriteResult written = SessionHistoryFileProbe::writeNow(path, historyOf(megabytes), false); !written.ok) {
        bench.SkipWithError(written.error.toStdString().c_str());
        return;
    }
    std::atomic<int> writes = 0;
    // The history's writes only: the journal's beside it are a record's size.
    const ScopedAtomicWriteFault counter([&](AtomicWriteStep step, const QString &target) {
        if (step == AtomicWriteStep::rename && target == path)
            ++writes;
        return false;
    });
    SessionHistoryFile file(path);
    bool loaded = false;
    QCoro::Task<> loading = loadInto(file, loaded);
    while (!loaded) {
        WriteChain::finishAll(std::chrono::milliseconds(200));
        QCoreApplication::processEvents();
    }
    SessionRecord run = pastRun(0);
    run.id = QStringLiteral("2026-12-14T10:00:00.000");
    run.status = QStringLiteral("active");
    for (auto _ : bench) {
        writes = 0;
        int saved = 0;
        std::vector<QCoro::Task<>> asked;
        for (int shot = 0; shot < saves; ++shot) {
            run.shots.append(run.shots.constFirst());
            asked.push_back([](SessionHistoryFile &file, SessionRecord run, int &saved) -> QCoro::Task<> {
                QCoro::Task<WriteResult> saving = file.write(file.keepRun(std::move(run)));
                co_await saving;
                ++saved;
            }(file, run, saved));
        }
        while (saved < saves) {
            WriteChain::finishAll(std::chrono::milliseconds(50));
            QCoreApplication::processEvents();
        }
    }
    // Each write is of the whole history, a run's few shots short of the file left at the end.
    const double fileMegabytes = static_cast<double>(QFile(path).size()) / (1 << 20);
    bench.counters["fileMB"] = fileMegabytes;
    bench.counters["writes"] = writes.load();
    bench.counters["writtenMB"] = writes * fileMegabytes;
}
BENCHMARK(shotSavesQueuedBehindARunningWrite)
    ->Args({16, 20})
    ->Args({64, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkor

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication application(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
