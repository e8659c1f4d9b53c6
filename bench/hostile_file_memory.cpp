// What reading a hostile file at or under a store's size cap costs in memory: the peak of the resident set above
// what the process held before, per byte of the file. Files no writer of this program makes, shaped for the most
// tree or records per byte: a flat list of zeros, lists of empty lists, records of one empty shot, stages that are
// empty objects, one entry that fills the file. The ...AsOneTree cases read the same files the way the stage
// library, the list files and the keyed files were read before they went element by element: the whole file
// parsed into one tree. The settings readers are read through their stores, each file at its store's cap.
#include "calibration/camera_calibration.h"
#include "calibration/calibration_run.h"
#include "calibration/laser_preset_store.h"
#include "platform/atomic_file.h"
#include "platform/json_array_file.h"
#include "platform/json_io.h"
#include "platform/keyed_json_file.h"
#include "records/profiles_backup.h"
#include "records/session_history_file.h"
#include "records/shooter_profiles_file.h"
#include "scene_framework/arena_history.h"
#include "scene_kit/scene_settings_file.h"
#include "stages/review_marks_file.h"
#include "stages/stage_library_file.h"
#include "support/resident_memory.h"
#include "support/run_benchmarks.h"
#include "support/session_history_file_probe.h"

#include "training/timer_settings_store.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <exception>
#include <functional>

namespace velkor {
namespace {

// `open`, then `entry` joined by "," until the file takes `megabytes`, then `close`; written in pieces.
void writeRepeated(const QString &path, const QByteArray &open, const QByteArray &entry, const QByteArray &close,
                   int megabytes)
{
    // The QFile is a local, so it is flushed and closed when the function returns. The callers
    // start reading only after that, and so find the whole text on disk.
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(open);
    // Bytes left for entries and commas once the wrapper is taken off. The count is widened before
    // the shift because an int would overflow from 2048 megabytes on.
    const qint64 target = (qint64(megabytes) << 20) - open.size() - close.size();
    QByteArray piece;
    // Batches 4096 entries, each with its comma, so that a file of millions of two-byte entries
    // does not need a write call for each one.
    for (int i = 0; i < 4096; ++i)
        piece += entry + ',';
    qint64 written = 0;
    // Room is left for the last entry, so that the file never passes `megabytes`.
    while (written + piece.size() + entry.size() <= target) {
        // With "[]" in "[" and "]" at 32 megabytes, the target is 33554430 bytes and a piece is
        // 12288. This loop stops after 2730 pieces, with 33546240 bytes written.
        file.write(piece);
        written += piece.size();
    }
    // Fills the rest one entry at a time; the condition counts this entry, its comma and the
    // closing entry. In the same example it adds 2729 entries and reaches 33554427 bytes.
    while (written + entry.size() + 1 + entry.size() <= target) {
        file.write(entry + ',');
        written += entry.size() + 1;
    }
    // The last entry goes without a comma, since JSON allows none before the closing bracket. The
    // example ends at 33554431 bytes, one below 32 megabytes. An entry is written here even if
    // both loops ran zero times.
    file.write(entry);
    file.write(close);
}

// `open`, then one text of 'a's, then `close`, the whole `megabytes` long: a file that is one long text.
void writeLongText(const QString &path, const QByteArray &open, const QByteArray &close, int megabytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(open);
    // Unlike the files of repeated entries, this one hits its size exactly, because a text can be
    // cut at any byte. With 34 bytes of wrapper at 32 megabytes, 33554398 are left: 31 full pieces
    // and one of 1048542.
    qint64 left = (qint64(megabytes) << 20) - open.size() - close.size();
    const QByteArray piece(1 << 20, 'a');
    while (left > 0) {
        const qint64 step = std::min<qint64>(left, piece.size());
        file.write(piece.constData(), step);
        left -= step;
    }
    file.write(close);
}

// `open`, then entries of `entryOpen`, a text of 'a's of `textBytes` and `entryClose` joined by "," until the file
// takes `megabytes`, then `close`: a file of many long texts, each as long as one entry may hold.
void writeLongTexts(const QString &path, const QByteArray &open, const QByteArray &entryOpen, qint64 textBytes,
                    const QByteArray &entryClose, const QByteArray &close, int megabytes)
{
    // The entry is built once and written again and again, so all entries are identical, ids
    // included. It is freed on return, before the memory baseline is taken.
    const QByteArray entry = entryOpen + QByteArray(textBytes, 'a') + entryClose;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(open);
    const qint64 target = (qint64(megabytes) << 20) - open.size() - close.size();
    qint64 written = 0;
    // Only whole entries are written, so the file may end almost one entry short of its size. The
    // comma is counted for the first entry too, which has none, so the estimate errs by one byte
    // towards a smaller file.
    for (int i = 0; written + entry.size() + 1 <= target; ++i) {
        if (i > 0)
            file.write(",");
        file.write(entry);
        written += entry.size() + 1;
    }
    file.write(close);
}

// The file is written at `path`, in folders made for it, and removed again after the reads.
void measureWrittenFile(benchmark::State &bench, const QString &path, const std::function<void(const QString &)> &read);

// Takes the path from the caller because some readers look in a fixed place or scan a whole
// folder. The size comes from the benchmark's Arg, in megabytes.
void measureReadAt(benchmark::State &bench, const QString &path, const QByteArray &open, const QByteArray &entry,
                   const QByteArray &close, const std::function<void(const QString &)> &read)
{
    const int megabytes = static_cast<int>(bench.range(0));
    // The folder may not exist yet: the calibration profile lies below a home folder that was
    // created empty a moment before, and opening a file for writing does not create its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeRepeated(path, open, entry, close, megabytes);
    measureWrittenFile(bench, path, read);
}

// The same for a file of one long text between `open` and `close`.
void measureLongTextReadAt(benchmark::State &bench, const QString &path, const QByteArray &open,
                           const QByteArray &close, const std::function<void(const QString &)> &read)
{
    const int megabytes = static_cast<int>(bench.range(0));
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeLongText(path, open, close, megabytes);
    measureWrittenFile(bench, path, read);
}

// For readers that accept any path. The temporary folder lives until the measurement has returned
// and is then deleted with whatever is left in it.
void measureLongTextRead(benchmark::State &bench, const QByteArray &open, const QByteArray &close,
                         const std::function<void(const QString &)> &read)
{
    QTemporaryDir folder;
    measureLongTextReadAt(bench, folder.filePath(QStringLiteral("hostile.json")), open, close, read);
}

// The same for a file of many texts of `textBytes` each (writeLongTexts).
void measureLongTextsRead(benchmark::State &bench, const QByteArray &open, const QByteArray &entryOpen,
                          qint64 textBytes, const QByteArray &entryClose, const QByteArray &close,
                          const std::function<void(const QString &)> &read)
{
    // The file lies directly in the temporary folder, which already exists, so no folders have to
    // be made before writing.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hostile.json"));
    writeLongTexts(path, open, entryOpen, textBytes, entryClose, close, static_cast<int>(bench.range(0)));
    measureWrittenFile(bench, path, read);
}

// Runs `read` on the finished file and reports three counters. The peak is a high-water mark, so
// memory that the reader frees before it returns still counts. With more than one iteration only
// the last one's peak would be reported; the benchmarks here each ask for one.
void measureWrittenFile(benchmark::State &bench, const QString &path, const std::function<void(const QString &)> &read)
{
    double peakAbove = 0;
    for (auto _ : bench) {
        // Hands free heap pages back to the system first. Otherwise the read could reuse pages
        // still resident from writing the file or from an earlier benchmark, and its peak above
        // `before` would come out too small.
        malloc_trim(0);
        const double before = bench::residentMegabytes();
        // The mark must be reset after the baseline is taken and right before the read, or a
        // higher peak from earlier work in the same process would be reported as this read's.
        bench::resetPeakResident();
        read(path);
        peakAbove = bench::peakResidentMegabytes() - before;
    }
    // Uses the real size on disk, not the requested one, because the writers may stop short of it.
    // It has to be taken before the file is removed below.
    const double fileMegabytes = static_cast<double>(QFile(path).size()) / (1 << 20);
    bench.counters["fileMB"] = fileMegabytes;
    bench.counters["peakAboveMB"] = peakAbove;
    // Resident bytes per byte of file: a 32 megabyte file whose read peaks 96 megabytes above the
    // baseline gives 3.
    bench.counters["bytesPerByte"] = peakAbove / fileMegabytes;
    QFile::remove(path);
}

void measureRead(benchmark::State &bench, const QByteArray &open, const QByteArray &entry, const QByteArray &close,
                 const std::function<void(const QString &)> &read)
{
    QTemporaryDir folder;
    measureReadAt(bench, folder.filePath(QStringLiteral("hostile.json")), open, entry, close, read);
}

// Each entry is valid JSON but a number where a record is an object. At two bytes for a zero and
// its comma, 32 megabytes hold about 16.8 million entries.
void historyOfZeros(benchmark::State &bench)
{
    measureRead(bench, "[", "0", "]", [](const QString &path) {
        benchmark::DoNotOptimize(SessionHistoryFileProbe::readNow(path).records.size());
    });
}
// Args are file sizes in megabytes; the two sizes, a factor of eight apart, show whether the cost
// per byte holds as the file grows. A fixed count of one iteration keeps the library from
// repeating the read to settle its timing.
BENCHMARK(historyOfZeros)->Arg(32)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each record takes 15 bytes with its comma, so 32 megabytes hold about 2.2 million records, each
// with a list and an object inside.
void historyOfOneShotRecords(benchmark::State &bench)
{
    measureRead(bench, "[", R"({"shots":[{}]})", "]", [](const QString &path) {
        benchmark::DoNotOptimize(SessionHistoryFileProbe::readNow(path).records.size());
    });
}
BENCHMARK(historyOfOneShotRecords)->Arg(32)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

// The file's bytes stay in `file` while they are parsed, so the peak covers the raw text together
// with whatever parsing builds from it.
void backupOfZeros(benchmark::State &bench)
{
    measureRead(bench, R"({"sessions":[)", "0", "]}", [](const QString &path) {
        const FileReadResult file = readFile(path, ProfilesBackup::maxFileBytes);
        benchmark::DoNotOptimize(ProfilesBackup::parse(file.bytes).has_value());
    });
}
BENCHMARK(backupOfZeros)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

void backupOfOneShotRecords(benchmark::State &bench)
{
    measureRead(bench, R"({"sessions":[)", R"({"shots":[{}]})", "]}", [](const QString &path) {
        const FileReadResult file = readFile(path, ProfilesBackup::maxFileBytes);
        benchmark::DoNotOptimize(ProfilesBackup::parse(file.bytes).has_value());
    });
}
BENCHMARK(backupOfOneShotRecords)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void stageLibraryOfEmptyLists(benchmark::State &bench)
{
    measureRead(bench, "[", "[]", "]", [](const QString &path) {
        benchmark::DoNotOptimize(StageLibraryFile::read(path, StageLibraryBase{}).damaged);
    });
}
BENCHMARK(stageLibraryOfEmptyLists)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

void stageLibraryOfEmptyStages(benchmark::State &bench)
{
    // The counters and the label tell whether the stages were taken in, how many entries were
    // skipped and how the error text begins, so that a low peak can be told apart from an early
    // refusal. `bench` is captured by reference because they are set from inside the read.
    measureRead(bench, R"({"version":2,"stages":[)", "{}", "]}", [&bench](const QString &path) {
        const StageLibraryLoad load = StageLibraryFile::read(path, StageLibraryBase{});
        bench.counters["stagesTakenIn"] = load.stages.has_value();
        bench.counters["entriesLeftOut"] = load.skippedEntries;
        if (!load.error.isEmpty())
            bench.SetLabel(load.error.left(80).toStdString());
    });
}
BENCHMARK(stageLibraryOfEmptyStages)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

// One stage whose target list fills the file: an entry is parsed whole, within the value limit of its text.
void stageLibraryOfOneStageOfEmptyLists(benchmark::State &bench)
{
    measureRead(bench, R"({"stages":[{"name":"a","targets":[)", "[]", "]}]}", [](const QString &path) {
        benchmark::DoNotOptimize(StageLibraryFile::read(path, StageLibraryBase{}).damaged);
    });
}
BENCHMARK(stageLibraryOfOneStageOfEmptyLists)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole file as one tree, merged: how the library was read before.
void readStageLibraryAsOneTree(const QString &path)
{
    // `file` outlives the parse and the merge, so text and tree are resident together at the peak.
    // If the parse fails, for example at the node limit, the merge is skipped and the peak is that
    // of the parse alone.
    const FileReadResult file = readFile(path, StageLibraryFile::maxBytes);
    const JsonParseResult parsed = parseJson(file.bytes, maxJsonNodesFor(StageLibraryFile::maxBytes));
    if (parsed.ok())
        benchmark::DoNotOptimize(StageLibraryFile::merge(*parsed.value, StageLibraryBase{}).damaged);
}

// Same file as stageLibraryOfEmptyLists, so the counters of the two can be compared directly; the
// next case pairs with stageLibraryOfEmptyStages in the same way.
void stageLibraryOfEmptyListsAsOneTree(benchmark::State &bench)
{
    measureRead(bench, "[", "[]", "]", readStageLibraryAsOneTree);
}
BENCHMARK(stageLibraryOfEmptyListsAsOneTree)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

void stageLibraryOfEmptyStagesAsOneTree(benchmark::State &bench)
{
    measureRead(bench, R"({"version":2,"stages":[)", "{}", "]}", readStageLibraryAsOneTree);
}
BENCHMARK(stageLibraryOfEmptyStagesAsOneTree)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

void settingsListOfEmptyLists(benchmark::State &bench)
{
    measureRead(bench, "[", "[]", "]", [](const QString &path) {
        // The callback only counts the elements and stores none, so the peak is that of the reader
        // itself and not of a list collected by its caller.
        std::size_t kept = 0;
        benchmark::DoNotOptimize(
            readJsonArrayFile(path, file_size_limit::settings, maxJsonNodesFor(file_size_limit::settings),
                              [&kept](Json &&) { ++kept; })
                .status);
        benchmark::DoNotOptimize(kept);
    });
}
BENCHMARK(settingsListOfEmptyLists)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void settingsListOfEmptyListsAsOneTree(benchmark::State &bench)
{
    measureRead(bench, "[", "[]", "]", [](const QString &path) {
        // Same size cap and node limit as the element by element case above, so that only the way
        // of reading differs.
        const FileReadResult file = readFile(path, file_size_limit::settings);
        benchmark::DoNotOptimize(parseJson(file.bytes, maxJsonNodesFor(file_size_limit::settings)).ok());
    });
}
BENCHMARK(settingsListOfEmptyListsAsOneTree)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void keyedSettingsOfEmptyLists(benchmark::State &bench)
{
    measureRead(bench, R"({"a":[)", "[]", "]}", [](const QString &path) {
        benchmark::DoNotOptimize(KeyedJsonFile(path).readNow().status);
    });
}
BENCHMARK(keyedSettingsOfEmptyLists)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void keyedSettingsOfEmptyListsAsOneTree(benchmark::State &bench)
{
    measureRead(bench, R"({"a":[)", "[]", "]}", [](const QString &path) {
        const FileReadResult file = readFile(path, KeyedJsonFile::maxBytes);
        benchmark::DoNotOptimize(parseJson(file.bytes).ok());
    });
}
BENCHMARK(keyedSettingsOfEmptyListsAsOneTree)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- one entry that fills the file: each entry is parsed on its own, within the value limit of an entry ----------

void historyOfOneDenseRecord(benchmark::State &bench)
{
    // The outer list has a single entry, so reading entry by entry does not split the work: all of
    // the roughly 22 million empty lists in 64 megabytes belong to one record.
    measureRead(bench, R"([{"shots":[)", "[]", "]}]", [](const QString &path) {
        benchmark::DoNotOptimize(SessionHistoryFileProbe::readNow(path).records.size());
    });
}
BENCHMARK(historyOfOneDenseRecord)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

void backupOfOneDenseSession(benchmark::State &bench)
{
    measureRead(bench, R"({"sessions":[{"shots":[)", "[]", "]}]}", [](const QString &path) {
        const FileReadResult file = readFile(path, ProfilesBackup::maxFileBytes);
        benchmark::DoNotOptimize(ProfilesBackup::parse(file.bytes).has_value());
    });
}
BENCHMARK(backupOfOneDenseSession)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void profilesOfOneDenseEntry(benchmark::State &bench)
{
    // The inner list is the one entry of the outer list and holds about 1.4 million empty lists at
    // 4 megabytes.
    measureRead(bench, "[[", "[]", "]]", [](const QString &path) {
        benchmark::DoNotOptimize(ShooterProfilesFile::readNow(path).status);
    });
}
BENCHMARK(profilesOfOneDenseEntry)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void reviewMarksOfOneDenseEntry(benchmark::State &bench)
{
    measureRead(bench, "[[", "[]", "]]", [](const QString &path) {
        benchmark::DoNotOptimize(ReviewMarksFile::read(path).status);
    });
}
BENCHMARK(reviewMarksOfOneDenseEntry)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- settings read as one tree, each through its store, at the settings cap ---------------------------------------

// What every settings reader refuses: an object whose one member is a list of empty lists filling the file.
void measureSettingsRead(benchmark::State &bench, const std::function<void(const QString &)> &read)
{
    measureRead(bench, R"({"a":[)", "[]", "]}", read);
}

// A refused file throws for some stores: what it threw is not what is measured.
template <typename Read>
void ignoringRefusal(Read read)
{
    // Only exceptions derived from std::exception are swallowed; anything else passes through to
    // the caller. The memory used up to the throw is still in the peak.
    try {
        read();
    } catch (const std::exception &) {
    }
}

// Runs a store's load to its end, what it threw caught: QCoro::waitFor would wait for ever on a task that throws.
template <typename T>
void loadToItsEnd(QCoro::Task<T> load)
{
    bool ended = false;
    // The task and the flag are parameters, not captures: the lambda object is gone at the end of
    // this statement, while the coroutine may still be suspended, and parameters live in its own
    // frame. The reference to `ended` stays valid because the function does not return before the
    // flag is set.
    [](QCoro::Task<T> load, bool &ended) -> QCoro::Task<> {
        try {
            benchmark::DoNotOptimize(co_await load);
        } catch (const std::exception &) {
        }
        // Set after a normal end and after a caught exception alike, since the loop below waits
        // for nothing else.
        ended = true;
    }(std::move(load), ended);
    // The flag is tested before the first wait, so a load that finished without suspending does
    // not block here for an event that may not come. Waiting for events sleeps between them
    // instead of spinning.
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void timerSettingsOfEmptyLists(benchmark::State &bench)
{
    // The temporary store lives until the end of the full expression, so it outlasts its load,
    // which loadToItsEnd runs to completion.
    measureSettingsRead(bench, [](const QString &path) { loadToItsEnd(TimerSettingsStore(path).load()); });
}
BENCHMARK(timerSettingsOfEmptyLists)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void sceneSettingsOfEmptyLists(benchmark::State &bench)
{
    measureSettingsRead(bench, [](const QString &path) {
        ignoringRefusal([&path] { benchmark::DoNotOptimize(readSceneSettingsObject(path, QString()).has_value()); });
    });
}
BENCHMARK(sceneSettingsOfEmptyLists)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void laserPresetsOfEmptyLists(benchmark::State &bench)
{
    measureSettingsRead(bench, [](const QString &path) {
        // waitFor suits a load that reports its outcome in the returned status; one that may throw
        // has to go through loadToItsEnd. The temporary store outlasts the wait.
        benchmark::DoNotOptimize(QCoro::waitFor(LaserPresetStore(path).load()).status);
    });
}
BENCHMARK(laserPresetsOfEmptyLists)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// The calibration profile has one place, under HOME.
void calibrationProfileOfEmptyLists(benchmark::State &bench)
{
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    // HOME has to be changed before profileFile() is called in the next statement, so that the
    // file is written below the temporary home. The load in the callback must run under the same
    // value to find it.
    qputenv("HOME", home.path().toUtf8());
    measureReadAt(bench, CalibrationRun::profileFile(), R"({"a":[)", "[]", "]}", [](const QString &) {
        // Built inside the read, after the baseline, so the object's own memory is part of the
        // peak. The load finds its file by itself, which is why the path argument is ignored.
        CameraCalibration calibration;
        QCoro::waitFor(calibration.run().load());
        benchmark::DoNotOptimize(calibration.run().profile().has_value());
    });
    // Put back only after the measurement, so that later benchmarks in the process do not see a
    // home folder that is deleted when this function returns.
    qputenv("HOME", previousHome);
}
BENCHMARK(calibrationProfileOfEmptyLists)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// One session file of an animated scene's folder, at the session cap.
void arenaSessionOfEmptyLists(benchmark::State &bench)
{
    QTemporaryDir folder;
    // The reader takes a folder and not a file, so the callback ignores the path. The hostile file
    // is alone in the fresh folder, and the peak is therefore its own.
    measureReadAt(bench, folder.filePath(QStringLiteral("hostile.json")), R"({"a":[)", "[]", "]}",
                  [&folder](const QString &) {
                      benchmark::DoNotOptimize(ArenaHistory::readFolder(folder.path()).unreadableFiles);
                  });
}
BENCHMARK(arenaSessionOfEmptyLists)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- long texts: one text filling the file, or texts as long as one entry may hold, at each store's cap -------------

void readHistory(const QString &path)
{
    // Only the record count is used, and the records are freed before the function returns; the
    // peak has registered them by then.
    benchmark::DoNotOptimize(SessionHistoryFileProbe::readNow(path).records.size());
}

void readBackup(const QString &path)
{
    const FileReadResult file = readFile(path, ProfilesBackup::maxFileBytes);
    benchmark::DoNotOptimize(ProfilesBackup::parse(file.bytes).has_value());
}

void historyOfOneLongName(benchmark::State &bench)
{
    // The record also carries one empty shot, as in historyOfOneShotRecords, so the long name sits
    // in an entry that has shots.
    measureLongTextRead(bench, R"([{"shots":[{}],"scenarioName":")", R"("}])", readHistory);
}
BENCHMARK(historyOfOneLongName)->Arg(32)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

void historyOfLongNames(benchmark::State &bench)
{
    // An entry is 1048608 bytes and a comma, so 255 of them fit in 256 megabytes, and the file
    // ends about a megabyte short.
    measureLongTextsRead(bench, "[", R"({"shots":[{}],"scenarioName":")", qint64(1) << 20, R"("})", "]",
                         readHistory);
}
BENCHMARK(historyOfLongNames)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

void historyOfLongZones(benchmark::State &bench)
{
    // The text sits two levels down, in a shot of the record. With 64 KiB a text, 4094 records fit
    // in 256 megabytes.
    measureLongTextsRead(bench, "[", R"({"shots":[{"zone":")", qint64(64) << 10, R"("}]})", "]", readHistory);
}
BENCHMARK(historyOfLongZones)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

void backupOfOneLongName(benchmark::State &bench)
{
    measureLongTextRead(bench, R"({"profiles":[{"id":"1","name":")", R"("}]})", readBackup);
}
BENCHMARK(backupOfOneLongName)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

void backupOfLongSessionNames(benchmark::State &bench)
{
    // The backup counterpart of historyOfLongNames, with the same entries: 199 of them fit in 200
    // megabytes.
    measureLongTextsRead(bench, R"({"sessions":[)", R"({"shots":[{}],"scenarioName":")", qint64(1) << 20, R"("})",
                         "]}", readBackup);
}
BENCHMARK(backupOfLongSessionNames)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

void stageLibraryOfOneLongName(benchmark::State &bench)
{
    measureLongTextRead(bench, R"({"version":2,"stages":[{"name":")", R"("}]})", [](const QString &path) {
        benchmark::DoNotOptimize(StageLibraryFile::read(path, StageLibraryBase{}).damaged);
    });
}
BENCHMARK(stageLibraryOfOneLongName)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

void stageLibraryOfLongNames(benchmark::State &bench)
{
    // Stage names of 256 KiB: 127 stages fit in 32 megabytes.
    measureLongTextsRead(bench, R"({"version":2,"stages":[)", R"({"name":")", qint64(256) << 10, R"("})", "]}",
                         [](const QString &path) {
                             benchmark::DoNotOptimize(StageLibraryFile::read(path, StageLibraryBase{}).damaged);
                         });
}
BENCHMARK(stageLibraryOfLongNames)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

void profilesOfOneLongName(benchmark::State &bench)
{
    measureLongTextRead(bench, R"([{"id":"1","name":")", R"("}])", [](const QString &path) {
        benchmark::DoNotOptimize(ShooterProfilesFile::readNow(path).status);
    });
}
BENCHMARK(profilesOfOneLongName)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void profilesOfLongNames(benchmark::State &bench)
{
    // 63 profiles fit in 4 megabytes, and since the entry is repeated unchanged, all of them have
    // the id "1".
    measureLongTextsRead(bench, "[", R"({"id":"1","name":")", qint64(64) << 10, R"("})", "]",
                         [](const QString &path) {
                             benchmark::DoNotOptimize(ShooterProfilesFile::readNow(path).status);
                         });
}
BENCHMARK(profilesOfLongNames)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void reviewMarksOfOneLongMark(benchmark::State &bench)
{
    measureLongTextRead(bench, R"([")", R"("])", [](const QString &path) {
        benchmark::DoNotOptimize(ReviewMarksFile::read(path).status);
    });
}
BENCHMARK(reviewMarksOfOneLongMark)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void keyedSettingsOfOneLongText(benchmark::State &bench)
{
    measureLongTextRead(bench, R"({"a":")", R"("})", [](const QString &path) {
        benchmark::DoNotOptimize(KeyedJsonFile(path).readNow().status);
    });
}
BENCHMARK(keyedSettingsOfOneLongText)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void keyedSettingsOfOneLongKey(benchmark::State &bench)
{
    // Here the text is the member's name and its value a plain 1, so the cost of a long key is
    // measured apart from that of a long value.
    measureLongTextRead(bench, R"({")", R"(":1})", [](const QString &path) {
        benchmark::DoNotOptimize(KeyedJsonFile(path).readNow().status);
    });
}
BENCHMARK(keyedSettingsOfOneLongKey)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void timerSettingsOfOneLongText(benchmark::State &bench)
{
    measureLongTextRead(bench, R"({"a":")", R"("})",
                        [](const QString &path) { loadToItsEnd(TimerSettingsStore(path).load()); });
}
BENCHMARK(timerSettingsOfOneLongText)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void sceneSettingsOfOneLongText(benchmark::State &bench)
{
    measureLongTextRead(bench, R"({"a":")", R"("})", [](const QString &path) {
        ignoringRefusal([&path] { benchmark::DoNotOptimize(readSceneSettingsObject(path, QString()).has_value()); });
    });
}
BENCHMARK(sceneSettingsOfOneLongText)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void laserPresetsOfOneLongName(benchmark::State &bench)
{
    measureLongTextRead(bench, R"({"profiles":[{"name":")", R"("}]})", [](const QString &path) {
        benchmark::DoNotOptimize(QCoro::waitFor(LaserPresetStore(path).load()).status);
    });
}
BENCHMARK(laserPresetsOfOneLongName)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void calibrationProfileOfOneLongText(benchmark::State &bench)
{
    // Same order as in calibrationProfileOfEmptyLists: HOME is switched before the path is asked
    // for and restored after the read.
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    measureLongTextReadAt(bench, CalibrationRun::profileFile(), R"({"a":")", R"("})", [](const QString &) {
        CameraCalibration calibration;
        QCoro::waitFor(calibration.run().load());
        benchmark::DoNotOptimize(calibration.run().profile().has_value());
    });
    qputenv("HOME", previousHome);
}
BENCHMARK(calibrationProfileOfOneLongText)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void arenaSessionOfOneLongText(benchmark::State &bench)
{
    QTemporaryDir folder;
    // Unlike the empty lists case, the object has a version, an id, shots and a duration in front
    // of the long scene name.
    measureLongTextReadAt(bench, folder.filePath(QStringLiteral("hostile.json")),
                          R"({"version":1,"id":"s1","shots":[],"duration":1,"sceneName":")", R"("})",
                          [&folder](const QString &) {
                              benchmark::DoNotOptimize(ArenaHistory::readFolder(folder.path()).unreadableFiles);
                          });
}
BENCHMARK(arenaSessionOfOneLongText)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkor

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    velkor::bench::preferOffscreenPlatform();
    // The loads above run on Qt's event loop, so the application must exist before any benchmark.
    // It takes argc by reference and removes the options Qt knows, leaving the others to the
    // benchmark runner.
    QApplication application(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
