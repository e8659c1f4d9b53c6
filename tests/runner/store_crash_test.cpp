// Stores under a killed writer and under a second copy of the program: a child process (velkor_store_writer)
// saves versions of the arena history and of the timer settings (or of the shooter profiles, keeping runs in the
// session history) in a loop while the test kills it at random moments, or while another child saves the same
// files. Every file left must be one version as it was written (the history: every run told kept, once), and the
// next load must leave no temporary behind.
#include "platform/json_io.h"
#include "records/session_history_file.h"
#include "records/session_history_journal.h"
#include "records/shooter_profiles_file.h"
#include "scene_framework/arena_history.h"
#include "store_writer_versions.h"
#include "support/child_process.h"
#include "support/session_history_file_probe.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "training/timer_settings_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace velkor;

namespace {

using store_writer::Files;
using store_writer::RecordFiles;
using store_writer::sessionVersion;
using store_writer::timerVersion;

// Starts velkor_store_writer saving versions from `base` on, `count` pairs (forever when 0).
std::unique_ptr<QProcess> startWriter(const Files &files, qint64 base, int count)
{
    auto writer = std::make_unique<QProcess>();
    writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer->start(QStringLiteral(VELKOR_STORE_WRITER),
                  {files.root, QString::number(base), QString::number(count)});
    return writer;
}

std::unique_ptr<QProcess> startRecordsWriter(const RecordFiles &files, qint64 base)
{
    auto writer = std::make_unique<QProcess>();
    writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer->start(QStringLiteral(VELKOR_STORE_WRITER),
                  {files.root, QString::number(base), QStringLiteral("0"), QStringLiteral("records")});
    return writer;
}

// The runs a records writer told it kept, from the lines of its output.
QSet<QString> runsKeptIn(const QByteArray &output)
{
    QSet<QString> kept;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("kept "))
            kept.insert(store_writer::keptRun(line.mid(5).toLongLong()).id);
    }
    return kept;
}

// Waits for the writer's "saving", keeping every line it printed before.
bool waitForSaving(QProcess &writer, QByteArray &output)
{
    const QDeadlineTimer deadline(test::waitLimit(20000));
    while (!deadline.hasExpired()) {
        output += writer.readAllStandardOutput();
        if (output.startsWith("saving\n") || output.contains("\nsaving\n"))
            return true;
        if (writer.state() == QProcess::NotRunning)
            return false;
        writer.waitForReadyRead(100);
    }
    return false;
}

struct RecordsCheck {
    std::optional<qint64> profilesVersion;
    int runs = 0; // in the history with its journal taken in
};

// The profiles file holds one version exactly as it was written. The history with its journal taken in holds every
// run told kept, each once, and no other; neither file was read in part. The next loads leave no temporary.
RecordsCheck checkRecordFiles(const RecordFiles &files, const QSet<QString> &keptRuns)
{
    RecordsCheck check;
    // Present means written: an empty file is a torn one too.
    const QByteArray profileBytes = test::readBytes(files.profilesFile());
    const ShooterProfilesFile::Reading profiles = ShooterProfilesFile::readNow(files.profilesFile());
    if (QFile::exists(files.profilesFile())) {
        EXPECT_EQ(profiles.status, ShooterProfilesFile::Reading::Status::ok) << profileBytes.toStdString();
        if (profiles.profiles.size() == 2) {
            const qint64 version = profiles.profiles[1].name.toLongLong();
            EXPECT_EQ(profileBytes, ShooterProfilesFile::serialize(store_writer::profilesVersion(version)));
            check.profilesVersion = version;
        } else {
            ADD_FAILURE() << "profiles torn: " << profileBytes.toStdString();
        }
    }
    const QString journal = SessionHistoryJournal::pathFor(files.historyFile());
    for (const QString &file : {files.historyFile(), journal}) {
        const SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(file);
        EXPECT_NE(reading.status, SessionHistoryFile::Reading::Status::unusable) << file.toStdString();
        EXPECT_EQ(reading.damagedRecords + reading.leftOut, 0) << file.toStdString() << " read in part";
    }
    const SessionHistoryFile::Reading history = SessionHistoryFileProbe::readWithJournalNow(files.historyFile());
    QHash<QString, int> times;
    for (const SessionRecord &record : history.records) {
        ++times[record.id];
        EXPECT_EQ(record, store_writer::keptRun(record.scenarioName.toLongLong())) << record.id.toStdString();
    }
    for (const QString &run : keptRuns)
        EXPECT_EQ(times.value(run), 1) << run.toStdString() << " was told kept";
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " is in the history more than once";
    check.runs = static_cast<int>(history.records.size());
    const QStringList temporaries = QStringList{QStringLiteral("*.tmp")};
    EXPECT_EQ(QDir(files.root).entryList(temporaries, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(files.root).entryList({QStringLiteral("*.bad-*")}, QDir::Files | QDir::Hidden), QStringList())
        << "a whole file was taken for a damaged one";
    return check;
}

struct Check {
    std::optional<qint64> sessionVersion;
    bool timerPresent = false;
};

// The files hold one written version each; the next load of both stores leaves no temporary.
Check checkFiles(const Files &files)
{
    Check check;
    const QByteArray sessionBytes = test::readBytes(files.sessionFile());
    if (!sessionBytes.isEmpty()) {
        const JsonParseResult parsed = parseJson(sessionBytes);
        EXPECT_TRUE(parsed.ok()) << sessionBytes.toStdString();
        if (parsed.ok()) {
            const qint64 version = ArenaSession::fromJson(*parsed.value).sceneName().toLongLong();
            EXPECT_EQ(sessionBytes, toCompactJsonBytes(sessionVersion(version).toJson()));
            check.sessionVersion = version;
        }
    }
    const QByteArray timerBytes = test::readBytes(files.timerFile());
    if (!timerBytes.isEmpty()) {
        check.timerPresent = true;
        try {
            const TrainingTimerSettings stored = test::await(TimerSettingsStore(files.timerFile()).load());
            EXPECT_EQ(timerBytes, toCompactJsonBytes(timerVersion(qint64(stored.frequency) - 2000).toJson()));
        } catch (const FormatError &error) {
            ADD_FAILURE() << "timer settings do not read: " << error.userText().toStdString();
        }
    }

    ArenaHistory next(files.sessions());
    const std::shared_ptr<bool> loading = test::start(next.load());
    EXPECT_TRUE(test::waitFor([&] { return *loading; }, 20000));
    EXPECT_EQ(next.unreadableFiles(), 0);
    EXPECT_EQ(next.sessions().size(), check.sessionVersion ? 1u : 0u);
    const QStringList temporaries = QStringList{QStringLiteral("*.tmp")};
    EXPECT_EQ(QDir(files.sessions()).entryList(temporaries, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(files.root).entryList(temporaries, QDir::Files | QDir::Hidden), QStringList());
    return check;
}

} // namespace

TEST(StoreCrash, aWriterKilledAtAnyMomentLeavesWrittenVersionsOnly)
{
    const Files files{test::testHome() + QStringLiteral("/crash")};
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    QElapsedTimer elapsed;
    elapsed.start();
    int kills = 0;
    int killsWithBothFiles = 0;
    std::optional<qint64> newest;
    // About a hundred kills, fewer when the machine is slow to start the children.
    while (kills < 100 && elapsed.elapsed() < 5000) {
        const qint64 base = qint64(kills + 1) * 1'000'000;
        const std::unique_ptr<QProcess> child = startWriter(files, base, 0);
        ASSERT_TRUE(test::waitForLine(*child, "saving"));
        QThread::usleep(random.bounded(0, 15000)); // the moment of the kill, somewhere in the saves
        child->kill();
        ASSERT_TRUE(child->waitForFinished(test::waitLimit(20000))); // reaped, so its process id no longer counts as running
        ++kills;

        const Check check = checkFiles(files);
        if (::testing::Test::HasFailure())
            FAIL() << "after kill " << kills;
        if (check.sessionVersion) {
            EXPECT_GE(*check.sessionVersion, newest.value_or(0)) << "an older version landed after a newer one";
            newest = check.sessionVersion;
        }
        killsWithBothFiles += check.sessionVersion && check.timerPresent;
    }
    EXPECT_GT(killsWithBothFiles, 0) << "no child lived long enough to save anything";
    std::printf("%d kills in %lld ms, newest session version %lld\n", kills, elapsed.elapsed(),
                static_cast<long long>(newest.value_or(-1)));
}

TEST(StoreCrash, twoCopiesSavingOneStoreAtOnceNeverTearIt)
{
    const Files files{test::testHome() + QStringLiteral("/shared")};
    std::vector<std::unique_ptr<QProcess>> copies;
    for (qint64 base : {1'000'000, 2'000'000}) {
        copies.push_back(startWriter(files, base, 60));
    }
    for (const auto &copy : copies)
        ASSERT_TRUE(test::waitForLine(*copy, "saving"));
    // Read while both write: every read sees one whole version.
    int reads = 0;
    while (std::any_of(copies.begin(), copies.end(), [](const auto &copy) { return copy->state() != QProcess::NotRunning; })) {
        const QByteArray bytes = test::readBytes(files.sessionFile());
        if (!bytes.isEmpty()) {
            const JsonParseResult parsed = parseJson(bytes);
            ASSERT_TRUE(parsed.ok()) << "torn: " << bytes.toStdString();
            const qint64 version = ArenaSession::fromJson(*parsed.value).sceneName().toLongLong();
            ASSERT_EQ(bytes, toCompactJsonBytes(sessionVersion(version).toJson()));
            ++reads;
        }
        for (const auto &copy : copies)
            copy->waitForFinished(1); // also how a copy's end is noticed
    }
    for (const auto &copy : copies) {
        ASSERT_TRUE(copy->state() == QProcess::NotRunning || copy->waitForFinished(test::waitLimit(30000)));
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0) << "a copy's save failed";
    }
    const Check check = checkFiles(files);
    ASSERT_TRUE(check.sessionVersion);
    EXPECT_TRUE(*check.sessionVersion == 1'000'059 || *check.sessionVersion == 2'000'059)
        << "the last save of one of the copies lands last: " << *check.sessionVersion;
    EXPECT_TRUE(check.timerPresent);
    EXPECT_GT(reads, 0);
}

// Each writer keeps its runs through the history's journal and then the history, and is killed at a random
// moment: every run it told kept before the kill, and every run of the writers before it, is read back exactly once.
TEST(StoreCrash, aRecordsWriterKilledAtAnyMomentKeepsEveryRunItToldOnce)
{
    const RecordFiles files{test::testHome() + QStringLiteral("/records_crash")};
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    QElapsedTimer elapsed;
    elapsed.start();
    int kills = 0;
    int killsWithBothFiles = 0;
    std::optional<qint64> newestProfiles;
    QSet<QString> keptRuns;
    while (kills < 100 && elapsed.elapsed() < 5000) {
        const qint64 base = qint64(kills + 1) * 1'000'000;
        const std::unique_ptr<QProcess> child = startRecordsWriter(files, base);
        QByteArray output;
        ASSERT_TRUE(waitForSaving(*child, output));
        QThread::usleep(random.bounded(0, 15000));
        child->kill();
        ASSERT_TRUE(child->waitForFinished(test::waitLimit(20000)));
        output += child->readAllStandardOutput();
        keptRuns.unite(runsKeptIn(output));
        ++kills;

        const RecordsCheck check = checkRecordFiles(files, keptRuns);
        if (::testing::Test::HasFailure())
            FAIL() << "after kill " << kills;
        if (check.profilesVersion) {
            EXPECT_GE(*check.profilesVersion, newestProfiles.value_or(0)) << "older profiles landed after newer";
            newestProfiles = check.profilesVersion;
        }
        killsWithBothFiles += check.profilesVersion && check.runs > 0;
    }
    EXPECT_GT(killsWithBothFiles, 0) << "no child lived long enough to save anything";
    EXPECT_FALSE(keptRuns.isEmpty()) << "no writer told a run kept";
    std::printf("%d kills in %lld ms, newest profiles %lld, %lld runs told kept\n", kills, elapsed.elapsed(),
                static_cast<long long>(newestProfiles.value_or(-1)), static_cast<long long>(keptRuns.size()));
}
