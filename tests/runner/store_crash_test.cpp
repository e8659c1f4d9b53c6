// Stores under a killed writer and under a second copy of the program: a child process (velkor_store_writer)
// saves versions of the arena history and of the timer settings (or of the shooter profiles and the session
// history) in a loop while the test kills it at random moments, or while another child saves the same files. Every file left must be one version as it was written, and the next load must
// leave no temporary behind.
#include "platform/json_io.h"
#include "records/session_history_file.h"
#include "records/shooter_profiles_file.h"
#include "scene_framework/arena_history.h"
#include "store_writer_versions.h"
#include "support/child_process.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "training/timer_settings_store.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QRandomGenerator>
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

struct RecordsCheck {
    std::optional<qint64> profilesVersion;
    std::optional<qint64> historyVersion;
};

// Each file holds one version exactly as it was written; the next loads find it whole and leave no temporary.
RecordsCheck checkRecordFiles(const RecordFiles &files)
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
    const QByteArray historyBytes = test::readBytes(files.historyFile());
    const SessionHistoryFile::Reading history = SessionHistoryFile::readNow(files.historyFile());
    if (QFile::exists(files.historyFile())) {
        EXPECT_EQ(history.status, SessionHistoryFile::Reading::Status::ok) << historyBytes.toStdString();
        if (history.records.size() == 2) {
            const qint64 version = history.records[0].scenarioName.toLongLong();
            EXPECT_EQ(historyBytes, SessionHistoryFile::serialize(store_writer::historyVersion(version)));
            check.historyVersion = version;
        } else {
            ADD_FAILURE() << "history torn: " << historyBytes.toStdString();
        }
    }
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

TEST(StoreCrash, aRecordsWriterKilledAtAnyMomentLeavesWholeProfilesAndHistory)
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
    std::optional<qint64> newestHistory;
    while (kills < 100 && elapsed.elapsed() < 5000) {
        const qint64 base = qint64(kills + 1) * 1'000'000;
        const std::unique_ptr<QProcess> child = startRecordsWriter(files, base);
        ASSERT_TRUE(test::waitForLine(*child, "saving"));
        QThread::usleep(random.bounded(0, 15000));
        child->kill();
        ASSERT_TRUE(child->waitForFinished(test::waitLimit(20000)));
        ++kills;

        const RecordsCheck check = checkRecordFiles(files);
        if (::testing::Test::HasFailure())
            FAIL() << "after kill " << kills;
        if (check.profilesVersion) {
            EXPECT_GE(*check.profilesVersion, newestProfiles.value_or(0)) << "older profiles landed after newer";
            newestProfiles = check.profilesVersion;
        }
        if (check.historyVersion) {
            EXPECT_GE(*check.historyVersion, newestHistory.value_or(0)) << "an older history landed after a newer one";
            newestHistory = check.historyVersion;
        }
        killsWithBothFiles += check.profilesVersion && check.historyVersion;
    }
    EXPECT_GT(killsWithBothFiles, 0) << "no child lived long enough to save anything";
    std::printf("%d kills in %lld ms, newest profiles %lld, newest history %lld\n", kills, elapsed.elapsed(),
                static_cast<long long>(newestProfiles.value_or(-1)), static_cast<long long>(newestHistory.value_or(-1)));
}
