// A history file that holds what its records do not - read in part, or not read at all - goes aside only once the
// write that replaces it is in place, and that write holds every record read, every run the journal kept and the
// new one. A write killed, failed for want of room or left before its rename leaves the old file where the next
// start reads it, with the journal beside it.

#include "platform/atomic_file.h"
#include "platform/file_write_chain.h"
#include "platform/write_chain.h"
#include "records/session_history_file.h"
#include "records/session_history_journal.h"
#include "support/child_process.h"
#include "support/record_builders.h"
#include "support/session_history_file_probe.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace velkor;

namespace {

using test::bareRecord;
using test::idsOf;

constexpr auto keptAsideWriterRole = "kept-aside-writer";
// The same on a file system without hard links, killed part way through the copy of the history.
constexpr auto keptAsideCopierRole = "kept-aside-copier";

QString historyIn(const QString &home)
{
    return home + QStringLiteral("/history/session_history.json");
}

// A history the reader takes in part: a record without shots is left out, so the file goes aside at the next write.
QByteArray historyReadInPart()
{
    SessionRecord shotless = bareRecord(QStringLiteral("shotless"), 50);
    shotless.shots.clear();
    return SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100), shotless});
}

// The same, longer than a piece of a copy: a copy cut part way has written some of it.
QByteArray longHistoryReadInPart()
{
    SessionRecord shotless = bareRecord(QStringLiteral("shotless"), 50);
    shotless.shots.clear();
    return SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100, 12'000), shotless});
}

// One run of the program: loads, keeps `run` the way the home screen does (journal, then the history's write), and
// gives the outcome of that write.
WriteResult keepRun(const QString &path, const SessionRecord &run)
{
    SessionHistoryFile file(path);
    test::await(file.load());
    return test::await(file.write(file.keepRun(run)));
}

QStringList copiesBeside(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.path()).entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files);
}

class SessionHistoryKeptAsideTest : public ::testing::Test {
protected:
    QString path = historyIn(test::testHome());
    QString journalPath = SessionHistoryJournal::pathFor(path);

    // Runs the child writer in `role` on this test's home and kills it once it holds its write; false when it ended
    // or went quiet first.
    static bool killChildOnceItHolds(const char *role)
    {
        const std::unique_ptr<QProcess> child =
            test::startChild(QStringLiteral("SessionHistoryKeptAsideChild.DISABLED_keepARunUntilKilled"),
                             QString::fromLatin1(role), test::testHome());
        const bool held = test::waitForLine(*child, "held");
        child->kill();
        return child->waitForFinished(test::waitLimit(20000)) && held;
    }

    // The next start, which keeps `run`: the history then holds `expected` and nothing else is left beside it
    // but the copies of the file it replaced, the newest holding `replaced`.
    void nextStartKeeps(const SessionRecord &run, const QStringList &expected, const QByteArray &replaced)
    {
        const WriteResult written = keepRun(path, run);
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        test::settle();
        EXPECT_EQ(idsOf(SessionHistoryFileProbe::readNow(path).records), expected);
        EXPECT_FALSE(QFile::exists(journalPath)) << "the history holds every run again";
        const QStringList copies = copiesBeside(path);
        ASSERT_FALSE(copies.isEmpty()) << "the replaced file is kept";
        for (const QString &copy : copies)
            EXPECT_EQ(test::readBytes(QFileInfo(path).path() + QLatin1Char('/') + copy), replaced);
    }
};

} // namespace

// The child: a run kept into a history read in part, its journal landed, killed at the rename of the history's
// write - the moment a write that sets a file aside has done the most - or, as a copier on a file system without
// hard links, once the copy of the history has written a piece.
TEST(SessionHistoryKeptAsideChild, DISABLED_keepARunUntilKilled)
{
    const bool copier = test::childRole() == QLatin1String(keptAsideCopierRole);
    if (!copier && test::childRole() != QLatin1String(keptAsideWriterRole))
        GTEST_SKIP();
    const QString path = historyIn(test::childArgument());
    const QString journal = SessionHistoryJournal::pathFor(path);
    // Counted across the calls: the hook is copied for each.
    const auto copiedPieces = std::make_shared<std::atomic<int>>(0);
    // Leaked: the process ends by being killed.
    new ScopedAtomicWriteFault([path, journal, copier, copiedPieces](AtomicWriteStep step, const QString &target) {
        if (target != path)
            return false;
        if (copier && step == AtomicWriteStep::linkAside)
            return true;
        const bool held = copier ? step == AtomicWriteStep::copyAside && ++*copiedPieces == 2
                                 : step == AtomicWriteStep::rename;
        if (!held)
            return false;
        while (SessionHistoryFileProbe::readNow(journal).records.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        test::tellParent("held");
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    keepRun(path, bareRecord(QStringLiteral("first run"), 300, 3));
}

TEST_F(SessionHistoryKeptAsideTest, aWriterKilledWhileItSetsTheHistoryAsideLeavesItWhereTheNextStartReadsIt)
{
    test::writeBytes(path, historyReadInPart());
    ASSERT_TRUE(killChildOnceItHolds(keptAsideWriterRole));

    EXPECT_EQ(test::readBytes(path), historyReadInPart()) << "the history is where it was, whole";
    const SessionHistoryFile::Reading next = SessionHistoryFileProbe::readWithJournalNow(path);
    EXPECT_EQ(idsOf(next.records), (QStringList{"first run", "older"}));
    nextStartKeeps(bareRecord(QStringLiteral("second run"), 400), {"second run", "first run", "older"},
                   historyReadInPart());
}

// Where the file system makes no second name the history is copied aside, through a temporary: a writer killed part
// way through the copy leaves no copy cut short under the copy's name, and the next start sweeps its temporary.
TEST_F(SessionHistoryKeptAsideTest, aWriterKilledWhileItCopiesTheHistoryAsideLeavesNoCutCopy)
{
    const QByteArray stored = longHistoryReadInPart();
    ASSERT_GT(stored.size(), filePieceBytes);
    test::writeBytes(path, stored);
    ASSERT_TRUE(killChildOnceItHolds(keptAsideCopierRole));

    EXPECT_EQ(test::readBytes(path), stored) << "the history is where it was, whole";
    EXPECT_EQ(copiesBeside(path), QStringList{}) << "no copy cut short";
    const QFileInfo info(path);
    EXPECT_EQ(QDir(info.path()).entryList({info.fileName() + ".*.tmp"}, QDir::Files).size(), 2)
        << "the new history and what the copy wrote are both temporaries still";
    EXPECT_EQ(idsOf(SessionHistoryFileProbe::readWithJournalNow(path).records), (QStringList{"first run", "older"}));
    nextStartKeeps(bareRecord(QStringLiteral("second run"), 400), {"second run", "first run", "older"}, stored);
    EXPECT_EQ(QDir(info.path()).entryList({info.fileName() + ".*.tmp"}, QDir::Files), QStringList{});
}

// The write that would set the history aside finds no room: it fails, and the history stays where it is, beside the
// journal that holds the run.
TEST_F(SessionHistoryKeptAsideTest, aFullDiskLeavesTheHistoryInPlaceAndTheRunInTheJournal)
{
    struct Case {
        const char *name;
        std::vector<AtomicWriteStep> refused; // of the history's write
    };
    const Case cases[] = {
        {"no room for the new history", {AtomicWriteStep::write}},
        {"no room to keep the old one beside it", {AtomicWriteStep::linkAside, AtomicWriteStep::copyAside}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(path).path()).removeRecursively();
        test::writeBytes(path, historyReadInPart());
        {
            ScopedAtomicWriteFault fullDisk([&](AtomicWriteStep step, const QString &target) {
                return target == path && std::find(c.refused.begin(), c.refused.end(), step) != c.refused.end();
            });
            EXPECT_FALSE(keepRun(path, bareRecord(QStringLiteral("first run"), 300)).ok);
            test::settle();
        }
        EXPECT_EQ(test::readBytes(path), historyReadInPart());
        EXPECT_EQ(copiesBeside(path), QStringList{});
        EXPECT_EQ(idsOf(SessionHistoryFileProbe::readNow(journalPath).records), QStringList{"first run"});
        nextStartKeeps(bareRecord(QStringLiteral("second run"), 400), {"second run", "first run", "older"},
                       historyReadInPart());
    }
}

// A history that cannot be read at all still has the journal's runs taken in: the write that sets it aside holds
// them, and only then is the journal dropped.
TEST_F(SessionHistoryKeptAsideTest, anUnreadableHistoryTakesTheJournalsRunsInBeforeItGoesAside)
{
    const QByteArray unreadable = "[{\"id\":\"older\",\"shots\":[{}]}, not json";
    test::writeBytes(path, unreadable);
    test::writeBytes(journalPath, SessionHistoryFile::serialize({bareRecord(QStringLiteral("journaled"), 300)}));
    {
        SessionHistoryFile file(path);
        const SessionHistoryFile::Reading reading = test::await(file.load());
        EXPECT_EQ(reading.status, SessionHistoryFile::Reading::Status::unusable);
        EXPECT_EQ(idsOf(reading.records), QStringList{"journaled"});
        EXPECT_EQ(reading.journaled, 1);
    }
    test::settle();
    EXPECT_EQ(idsOf(SessionHistoryFileProbe::readNow(journalPath).records), QStringList{"journaled"})
        << "a start that wrote nothing leaves the journal";
    nextStartKeeps(bareRecord(QStringLiteral("new run"), 400), {"new run", "journaled"}, unreadable);
}

// A journal read in part - an entry that is no record, a member this program does not write - is kept beside the
// new one before it is written over, as the history would be.
TEST_F(SessionHistoryKeptAsideTest, aJournalReadInPartIsKeptAsideBeforeItIsWrittenOver)
{
    const QByteArray journal = "[{\"id\":\"journaled\",\"status\":\"complete\",\"finishedAt\":\"2026-12-01T10:00:00.000\","
                               "\"shots\":[{\"number\":1}],\"addedByHand\":true},7]";
    test::writeBytes(journalPath, journal);
    {
        SessionHistoryFile file(path);
        const SessionHistoryFile::Reading reading = test::await(file.load());
        EXPECT_EQ(idsOf(reading.records), QStringList{"journaled"});
        static_cast<void>(file.keepRun(bareRecord(QStringLiteral("run"), 300)));
        test::settle();
        EXPECT_EQ(idsOf(SessionHistoryFileProbe::readNow(journalPath).records), (QStringList{"run", "journaled"}));
    }
    test::settle();
    const QStringList copies = copiesBeside(journalPath);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(test::readBytes(QFileInfo(path).path() + QLatin1Char('/') + copies[0]), journal);
}
