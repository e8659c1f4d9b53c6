// A child process for the store crash tests: saves versions base, base + 1, … of one arena history session and
// of the timer settings, one pair at a time, until `count` pairs are saved (forever when 0) or it is killed.
// With "records", each step saves a version of the shooter profiles file and keeps run base + step in the session
// history as the home screen does, through the journal and then the history's write, printing "kept <number>" once
// a write that holds the run has landed (the journal's or the history's). Prints "saving" once the first step is on
// the disk. Exit code 0 when every save succeeded.
//
//     velkor_store_writer <folder> <base> <count> [records]
//
// A plain executable rather than a test binary run again: it starts in a fraction of the time, so a test can
// kill about a hundred of them in a few seconds.
#include "store_writer_versions.h"
#include "platform/async_flow.h"
#include "platform/file_store.h"
#include "records/session_history_file.h"
#include "records/shooter_profiles_file.h"
#include "support/wait_limits.h"

#include "scene_framework/arena_history.h"
#include "training/timer_settings_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QCoroTask>

#include <cstdio>
#include <memory>

using namespace velkor;

namespace {

void tellSaving()
{
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
}

// A save through the store's face, run on by itself; `saved` turns true once it has ended.
template <FileStore Store>
QCoro::Task<> saveInTheBackground(Store &store, typename Store::Value value, std::shared_ptr<bool> saved)
{
    QCoro::Task<WriteResult> saving = store.save(std::move(value));
    co_await saving;
    *saved = true;
}

// The profiles and the history as the home screen writes them: the profiles through their file's chain, each save
// awaited; each run kept into the history's journal, told once a write holding it has landed, and the history's
// write asked for at once and left to run on (the writes asked behind a running one land as one). A journal write
// that failed holds nothing, though its chain goes idle all the same.
int writeRecords(const store_writer::RecordFiles &files, qint64 base, qint64 count)
{
    const ShooterProfilesFile profiles(files.profilesFile());
    SessionHistoryFile history(files.historyFile());
    QCoro::waitFor(history.load());
    auto historyFailed = std::make_shared<bool>(false);
    bool failed = false;
    for (qint64 index = 0; count == 0 || index < count; ++index) {
        if (index == 1)
            tellSaving();
        const SessionRecord run = store_writer::keptRun(base + index);
        auto historyLanded = std::make_shared<bool>(false);
        runDetached(
            [](QCoro::Task<WriteResult> saving, std::shared_ptr<bool> failed,
               std::shared_ptr<bool> landed) -> QCoro::Task<> {
                const WriteResult result = co_await saving;
                *(result.ok ? landed : failed) = true;
            }(history.write(history.keepRun(run)), historyFailed, historyLanded),
            QStringLiteral("store writer history"));
        const WriteResult profilesSaved = QCoro::waitFor(profiles.save(store_writer::profilesVersion(base + index)));
        const auto onDisk = [&] { return history.changesOnDisk() || *historyLanded; };
        const QDeadlineTimer deadline(test::waitLimit(20000));
        while (!onDisk() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!onDisk() || !profilesSaved.ok || *historyFailed) {
            failed = true;
            std::fprintf(stderr, "save %lld failed: %s\n", static_cast<long long>(base + index),
                         qPrintable(profilesSaved.error));
        } else {
            std::fputs((store_writer::keptRunLine(base + index) + '\n').constData(), stdout);
            std::fflush(stdout);
        }
    }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool records = arguments.size() == 5 && arguments[4] == QStringLiteral("records");
    if (arguments.size() != 4 && !records) {
        std::fputs("usage: velkor_store_writer <folder> <base> <count> [records]\n", stderr);
        return 2;
    }
    const store_writer::Files files{arguments[1]};
    const qint64 base = arguments[2].toLongLong();
    const qint64 count = arguments[3].toLongLong();
    if (records)
        return writeRecords(store_writer::RecordFiles{arguments[1]}, base, count);

    ArenaHistory history(files.sessions());
    const TimerSettingsStore timer(files.timerFile());
    bool failed = false;
    for (qint64 index = 0; count == 0 || index < count; ++index) {
        if (index == 1)
            tellSaving();
        auto saved = std::make_shared<bool>(false);
        saveInTheBackground(history, store_writer::sessionVersion(base + index), saved);
        const WriteResult timerSaved = QCoro::waitFor(timer.save(store_writer::timerVersion(base + index)));
        const QDeadlineTimer deadline(test::waitLimit(20000));
        while (!*saved && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!*saved || history.error() || !timerSaved.ok) {
            failed = true;
            std::fprintf(stderr, "save %lld failed: %s %s\n", static_cast<long long>(base + index),
                         qPrintable(history.error().value_or(QString())), qPrintable(timerSaved.error));
        }
    }
    return failed ? 1 : 0;
}
