// The session history's journal: the records a run keeps are in a small file beside the history at once, the next
// load takes them in once whatever became of the history's write, and the first write that lands after that drops
// the journal.

#include "platform/file_write_chain.h"
#include "platform/write_chain.h"
#include "records/session_history_file.h"
#include "records/session_history_journal.h"
#include "support/held_rename.h"
#include "support/record_builders.h"
#include "support/session_history_file_probe.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace velkor;

namespace {

using test::bareRecord;

// Each record as "id/shots", in list order.
QStringList summaryOf(const QList<SessionRecord> &records)
{
    QStringList summary;
    for (const SessionRecord &made : records)
        summary.append(QStringLiteral("%1/%2").arg(made.id).arg(made.shots.size()));
    return summary;
}

class SessionHistoryJournalTest : public ::testing::Test {
protected:
    QString path = test::testHome() + QStringLiteral("/history/session_history.json");
    QString journalPath = SessionHistoryJournal::pathFor(path);

    SessionHistoryFile::Reading load(SessionHistoryFile &file) { return test::await(file.load()); }
};

TEST_F(SessionHistoryJournalTest, aJournalRecordTakesThePlaceOfTheStoredOneUnlessThatOneIsFurtherOn)
{
    // The final record of a run whose live record was stored last.
    const auto finished = [](SessionRecord record) {
        record.status = QStringLiteral("interrupted");
        return record;
    };
    const auto live = [](SessionRecord record) {
        record.status = QStringLiteral("active");
        return record;
    };
    struct Case {
        const char *name;
        QList<SessionRecord> stored;
        QList<SessionRecord> journal;
        QStringList expected;
        bool finalWins = false; // of as many shots as the live record of the run
    };
    const Case cases[] = {
        {"a run the history never got", {bareRecord("older", 100)}, {bareRecord("run", 200, 3)}, {"run/3", "older/1"}},
        {"a newer version of a stored run", {bareRecord("run", 150, 2), bareRecord("older", 100)},
         {bareRecord("run", 200, 3)}, {"run/3", "older/1"}},
        {"a journal left behind by a write that landed", {bareRecord("run", 250, 4), bareRecord("older", 100)},
         {bareRecord("run", 200, 3)}, {"run/4", "older/1"}},
        // The wall clock stepped back an hour during the run: the version with more shots is the run's.
        {"a newer version made after the clock stepped back", {live(bareRecord("run", 5000, 2)), bareRecord("older", 100)},
         {live(bareRecord("run", 1400, 3))}, {"run/3", "older/1"}},
        {"a stored version of more shots made before the clock stepped back", {live(bareRecord("run", 5000, 4))},
         {live(bareRecord("run", 1400, 3))}, {"run/4"}},
        {"the final record of as many shots as the stored live one", {live(bareRecord("run", 5000, 3))},
         {finished(bareRecord("run", 1400, 3))}, {"run/3"}, true},
        {"a live record of as many shots as the stored final one", {finished(bareRecord("run", 1400, 3))},
         {live(bareRecord("run", 5000, 3))}, {"run/3"}, true},
        {"an empty journal", {bareRecord("older", 100)}, {}, {"older/1"}},
        {"an empty history", {}, {bareRecord("b", 300), bareRecord("a", 200)}, {"b/1", "a/1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SessionRecord> merged = SessionHistoryJournal::withJournal(c.stored, c.journal);
        EXPECT_EQ(summaryOf(merged), c.expected);
        for (const SessionRecord &record : merged) {
            if (record.id == QLatin1String("run") && c.finalWins)
                EXPECT_EQ(record.status, "interrupted") << "the final record wins over the live one";
        }
        EXPECT_EQ(summaryOf(SessionHistoryJournal::withJournal(merged, c.journal)), c.expected)
            << "taken in twice, the same";
    }
}

// A kill after the history's write landed and before the journal was dropped: the next load takes the journal in
// again, with no record twice and nothing left out, and its first write that lands drops the journal.
TEST_F(SessionHistoryJournalTest, aJournalLeftBesideAWrittenHistoryIsTakenInOnceThenDropped)
{
    test::writeBytes(path, SessionHistoryFile::serialize({bareRecord("run", 200, 4), bareRecord("older", 100)}));
    test::writeBytes(journalPath,
                     SessionHistoryFile::serialize({bareRecord("new", 300, 2), bareRecord("run", 150, 3)}));

    SessionHistoryFile file(path);
    const SessionHistoryFile::Reading reading = load(file);
    ASSERT_EQ(reading.status, SessionHistoryFile::Reading::Status::ok);
    EXPECT_EQ(summaryOf(reading.records), (QStringList{"new/2", "run/4", "older/1"}));
    EXPECT_EQ(reading.leftOut, 0) << "a record in the journal and the history is no duplicate";
    EXPECT_EQ(reading.damagedRecords, 0);
    EXPECT_FALSE(reading.keepAside());
    EXPECT_EQ(file.journaledRecords(), 2);

    ASSERT_TRUE(test::await(file.write(file.keepNothingNew())).ok);
    test::settle();
    EXPECT_EQ(file.journaledRecords(), 0);
    EXPECT_FALSE(QFile::exists(journalPath)) << "the history holds all of it now";
    EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readNow(path).records), (QStringList{"new/2", "run/4", "older/1"}));
    EXPECT_TRUE(QDir(QFileInfo(path).path()).entryList({QStringLiteral("*.bad-*")}, QDir::Files).isEmpty());
}

// Records kept before the first load are written to the journal with those it already held, and stay in it until
// a write started after them (whose list holds them) lands.
TEST_F(SessionHistoryJournalTest, aRecordKeptBeforeTheLoadJoinsTheJournalsOwnAndStaysUntilItsWriteLands)
{
    test::writeBytes(path, SessionHistoryFile::serialize({bareRecord("older", 100)}));
    test::writeBytes(journalPath, SessionHistoryFile::serialize({bareRecord("earlier", 200)}));
    {
        SessionHistoryFile file(path);
        static_cast<void>(file.keepRun(bareRecord("run", 300, 2)));
        test::settle();
        EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readNow(journalPath).records), (QStringList{"run/2", "earlier/1"}));

        const SessionHistoryFile::Reading reading = load(file);
        EXPECT_EQ(summaryOf(reading.records), (QStringList{"earlier/1", "older/1"}))
            << "the journal's run kept this time is the caller's, not the load's";
        // A write started before the run was kept again does not hold it: the run stays in the journal.
        QCoro::Task<WriteResult> saving = file.write(file.keepNothingNew());
        static_cast<void>(file.keepRun(bareRecord("run", 310, 3)));
        ASSERT_TRUE(test::await(std::move(saving)).ok);
        test::settle();
        EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readNow(journalPath).records), QStringList{"run/3"});
        EXPECT_EQ(file.journaledRecords(), 1);
    }
    test::settle();
    EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readWithJournalNow(path).records),
              (QStringList{"run/3", "earlier/1", "older/1"}));
}

// The store closes before its journal was ever read: the last journal write takes in what the file held.
TEST_F(SessionHistoryJournalTest, aJournalWrittenAtCloseBeforeItWasReadKeepsWhatItHeld)
{
    test::writeBytes(journalPath, SessionHistoryFile::serialize({bareRecord("earlier", 200)}));
    // The journal's read queues behind this job.
    const auto released = std::make_shared<std::atomic<bool>>(false);
    writeChainForFile(journalPath).enqueue([released] {
        while (!*released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return WriteResult::success();
    });
    {
        SessionHistoryFile file(path);
        static_cast<void>(file.keepRun(bareRecord("run", 300, 2)));
    }
    *released = true;
    ASSERT_TRUE(WriteChain::finishAll());
    EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readNow(journalPath).records), (QStringList{"run/2", "earlier/1"}));
}

TEST_F(SessionHistoryJournalTest, anUnreadableJournalIsKeptAsideBeforeItIsWrittenOver)
{
    test::writeBytes(journalPath, "{not a journal");
    {
        SessionHistoryFile file(path);
        load(file);
        static_cast<void>(file.keepRun(bareRecord("run", 300)));
        test::settle();
    }
    test::settle();
    EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readNow(journalPath).records), QStringList{"run/1"});
    const QStringList aside =
        QDir(QFileInfo(path).path()).entryList({QFileInfo(journalPath).fileName() + QStringLiteral(".bad-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readBytes(QFileInfo(path).path() + QLatin1Char('/') + aside.first()), "{not a journal");
}

// ---- the quit ------------------------------------------------------------------------------------------------------

// The quit may leave the history's write once every record kept is in the journal's file: not while a journal
// write that failed (a full disk) holds the newest records back, and again once a later one lands with them all.
// Records kept together (an import's) are one entry an id.
TEST_F(SessionHistoryJournalTest, theQuitCoverHoldsOnlyWhileTheJournalsFileHasEveryRecordKept)
{
    SessionHistoryJournal journal(path);
    const std::function<bool()> cover = journal.quitCover();
    EXPECT_TRUE(cover()) << "nothing kept";
    {
        ScopedAtomicWriteFault fullDisk([this](AtomicWriteStep step, const QString &target) {
            return target == journalPath && step == AtomicWriteStep::write;
        });
        journal.keep(bareRecord("run", 300, 2));
        test::settle();
        EXPECT_FALSE(cover());
    }
    journal.keep(QList<SessionRecord>{bareRecord("a", 400), bareRecord("b", 410), bareRecord("a", 420, 3)});
    test::settle();
    EXPECT_TRUE(cover());
    EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readNow(journalPath).records), (QStringList{"a/1", "b/1", "run/2"}));
    EXPECT_EQ(journal.pendingRecords(), 3);
}

// Once the journal has landed, the quit leaves any history write, also one that keeps the file it replaces aside
// (one that held what the records do not): that file stays in place, whole, until the rename.
TEST_F(SessionHistoryJournalTest, theQuitLeavesAHistoryWriteAlsoOneThatKeepsTheFileAside)
{
    const QByteArray sharedIds = SessionHistoryFile::serialize({bareRecord("run", 200), bareRecord("run", 210)});
    struct Case {
        const char *name;
        QByteArray stored;
    };
    const Case cases[] = {
        {"a whole history", SessionHistoryFile::serialize({bareRecord("older", 100)})},
        {"a history kept aside first", sharedIds},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(path, c.stored);
        SessionHistoryFile file(path);
        load(file);
        test::HeldRename disk(test::HeldRename::Then::succeed, path);
        const std::shared_ptr<bool> written =
            test::start(file.write(file.keepRun(bareRecord("new", 300))));
        ASSERT_TRUE(test::waitFor([&] { return disk.heldWrites() == 1; }));
        ASSERT_TRUE(test::waitFor([&] { return writeChainForFile(journalPath).isIdle(); }));
        EXPECT_TRUE(WriteChain::finishAllWithin(test::waitLimit(std::chrono::milliseconds(5000)),
                                                WriteChain::Covered::left));
        EXPECT_EQ(test::readBytes(path), c.stored) << "the file is in place until the rename";
        disk.release();
        ASSERT_TRUE(test::waitFor([&] { return *written; }));
        test::settle();
    }
}

} // namespace
