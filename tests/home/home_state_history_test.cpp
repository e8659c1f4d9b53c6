// The home state's session history: the run's record saved after every shot and at its end, writes held behind
// the first load, the sticky failure message with its retry, and a damaged history file.

#include "home/built_in_catalogues.h"
#include "home/home_page_messages.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_stage_library.h"
#include "home_state_support.h"
#include "l10n/translated_literals.h"
#include "platform/app_shell.h"
#include "platform/async_flow.h"
#include "platform/atomic_file.h"
#include "platform/file_write_chain.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"
#include "records/profiles_backup_writer.h"
#include "records/session_history_journal.h"
#include "runner/quit_writes.h"
#include "support/held_rename.h"
#include "support/record_builders.h"
#include "support/scripted_file_dialogs.h"
#include "support/session_history_file_probe.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace velkor {
namespace {

using namespace std::chrono_literals;
using test::bareRecord;
using test::cameraListing;
using test::HeldRename;
using test::HomeServices;
using test::idsOf;
using test::ScriptedCameraPort;

QList<SessionRecord> recordsInFile()
{
    return SessionHistoryFileProbe::readNow(HomeRecordKeeper::sessionStorageFile()).records;
}

class HomeStateHistoryTest : public ::testing::Test {
protected:
    HomeStateHistoryTest()
    {
        camera.answer("listDevices", cameraListing("authorized", {}));
        camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
        camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
    }

    HomeRun &run() { return TrainerHomeStateProbe::run(*state); }
    QList<SessionRecord> sessions() const { return state->recordKeeper().sessionsShown(); }

    void startRun(const QString &id)
    {
        run().sessionId = id;
        run().sessionSaved = false;
        run().sessionStatus = QStringLiteral("interrupted");
        run().shotRows.clear();
        run().score = 0;
    }

    // A scored shot of the live run and the save that follows it.
    void shoot(int points, double t)
    {
        ShotRow row;
        row.number = static_cast<int>(run().shotRows.size()) + 1;
        row.time = t;
        row.points = points;
        run().shotRows.prepend(row); // newest first
        run().score += points;
        state->runControl().saveFinishedSession(t, true);
    }

    // The shell the home page lies in, shown.
    void showHomePage()
    {
        shell = std::make_unique<AppShell>();
        shell->resize(800, 600);
        page = new QWidget;
        shell->navigator().setHomePage(page);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        state->setStickyMessages(homePageMessages(page));
    }

    ScriptedCameraPort camera;
    HomeServices services{camera.port()};
    std::unique_ptr<AppShell> shell;
    QWidget *page = nullptr;
    std::unique_ptr<TrainerHomeState> state = std::make_unique<TrainerHomeState>(services.services());
};

TEST_F(HomeStateHistoryTest, threeShotsAndAStopLeaveOneFinalRecordInShotOrder)
{
    state->initState();
    test::settle();
    startRun(QStringLiteral("2026-12-14T10:00:00.000"));
    shoot(5, 1.0);
    EXPECT_EQ(sessions().size(), 1);
    EXPECT_EQ(sessions()[0].status, "active");
    EXPECT_FALSE(run().sessionSaved) << "a live save is not the final one";
    shoot(3, 2.0);
    shoot(0, 3.5);
    run().sessionStatus = QStringLiteral("complete");
    state->runControl().saveFinishedSession(4.25);
    // A second stop of the same run (a reset after it) changes nothing.
    state->runControl().saveFinishedSession(9.0);
    test::settle();

    ASSERT_EQ(sessions().size(), 1);
    const SessionRecord &record = sessions()[0];
    EXPECT_EQ(record.status, "complete");
    EXPECT_EQ(record.totalTime, 4.25);
    EXPECT_EQ(record.score, 8);
    EXPECT_EQ(record.scenarioName, "IPSC Short");
    EXPECT_EQ(record.shooterName, "Strzelec");
    ASSERT_EQ(record.shots.size(), 3);
    EXPECT_EQ(record.shots[0].number, 1);
    EXPECT_EQ(record.shots[2].number, 3);
    EXPECT_TRUE(run().sessionSaved);

    const QList<SessionRecord> stored = recordsInFile();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].status, "complete");
    EXPECT_EQ(stored[0].shots, record.shots);
    EXPECT_EQ(stored[0].totalTime, 4.25);

    // The next run goes in front; one stopped before its first shot stores nothing.
    startRun(QStringLiteral("2026-12-14T10:05:00.000"));
    state->runControl().saveFinishedSession(2.0);
    startRun(QStringLiteral("2026-12-14T10:06:00.000"));
    shoot(5, 0.5);
    state->runControl().saveFinishedSession(1.0);
    test::settle();
    EXPECT_EQ(idsOf(recordsInFile()), (QStringList{"2026-12-14T10:06:00.000", "2026-12-14T10:00:00.000"}));
    EXPECT_EQ(recordsInFile()[0].status, "interrupted");
}

// Reading the history during a run changes nothing: the list shown is made once per change and is the same list
// when read again. The run's end puts its final record in place of the live one, once.
TEST_F(HomeStateHistoryTest, readingTheHistoryDuringARunChangesNothingAndTheRunsEndReplacesItsRecord)
{
    const QString runId = QStringLiteral("2026-12-14T10:30:00.000");
    test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                     SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100)}));
    state->initState();
    test::settle();
    const HomeRecordKeeper &keeper = state->recordKeeper();
    startRun(runId);
    shoot(5, 1.0);
    shoot(4, 2.0);
    test::settle();

    ASSERT_TRUE(keeper.liveRecord());
    EXPECT_EQ(keeper.liveRecord()->shots.size(), 2);
    const QList<SessionRecord> shown = keeper.sessionsShown();
    EXPECT_EQ(idsOf(shown), (QStringList{runId, "older"}));
    EXPECT_EQ(idsOf(keeper.storedRuns()), (QStringList{runId, "older"}));
    EXPECT_EQ(keeper.sessionsShown().constData(), shown.constData()) << "read again, the list shown is the same list";
    EXPECT_EQ(idsOf(recordsInFile()), (QStringList{runId, "older"})) << "the write puts the live record first";

    run().sessionStatus = QStringLiteral("complete");
    state->runControl().saveFinishedSession(2.5);
    EXPECT_FALSE(keeper.liveRecord());
    ASSERT_EQ(idsOf(keeper.sessionsShown()), (QStringList{runId, "older"}));
    EXPECT_EQ(keeper.sessionsShown()[0].status, "complete");
    EXPECT_EQ(keeper.sessionsShown()[0].shots.size(), 2);
}

TEST_F(HomeStateHistoryTest, aSaveBeforeTheFirstLoadEndsKeepsTheStoredRecords)
{
    const QString runId = QStringLiteral("2026-12-14T11:00:00.000");
    SessionRecord staleCopy = bareRecord(runId, 50);
    staleCopy.status = QStringLiteral("active");
    test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                     SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100), staleCopy}));

    state->initState(); // the load is on its way, not taken in
    startRun(runId);
    shoot(5, 1.0);
    EXPECT_EQ(idsOf(sessions()), QStringList{runId});
    EXPECT_FALSE(state->recordKeeper().historyLoaded().isFinished());

    test::settle();
    EXPECT_TRUE(state->recordKeeper().historyLoaded().isFinished());
    EXPECT_EQ(idsOf(sessions()), (QStringList{runId, "older"}));
    EXPECT_EQ(sessions()[0].status, "active") << "the record in memory wins over the stored one";
    EXPECT_EQ(idsOf(recordsInFile()), (QStringList{runId, "older"}));
}

// The home shows the history file's own list: after the load, after each shot and the run's end, after an import
// and after a failed write and its retry, what it shows is what the next start reads, record for record.
TEST_F(HomeStateHistoryTest, theHomeShowsWhatTheHistoryFileWrites)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString runId = QStringLiteral("2026-12-14T11:10:00.000");
    const auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    TrainerHomeState::Services seams = services.services();
    seams.fileDialogs = dialogs;
    state = std::make_unique<TrainerHomeState>(std::move(seams));
    test::writeBytes(path, SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100)}));
    const auto summaryOf = [](const QList<SessionRecord> &records) {
        QStringList summary;
        for (const SessionRecord &made : records)
            summary.append(QStringLiteral("%1/%2/%3").arg(made.id, made.status).arg(made.shots.size()));
        return summary;
    };
    const auto showsWhatTheNextStartReads = [&](const QStringList &expected) {
        test::settle();
        EXPECT_EQ(summaryOf(sessions()), expected);
        EXPECT_EQ(summaryOf(SessionHistoryFileProbe::readWithJournalNow(path).records), expected);
    };
    state->initState();
    showsWhatTheNextStartReads({"older/complete/1"});

    startRun(runId);
    shoot(5, 1.0);
    showsWhatTheNextStartReads({runId + "/active/1", "older/complete/1"});
    run().sessionStatus = QStringLiteral("complete");
    state->runControl().saveFinishedSession(1.5);
    showsWhatTheNextStartReads({runId + "/complete/1", "older/complete/1"});

    const QString backup = test::testHome() + QStringLiteral("/backup.json");
    test::writeBytes(backup, profilesBackupBytes({}, {bareRecord(QStringLiteral("imported"), 150, 3)}));
    dialogs->queueAnswer(backup);
    test::await(state->recordKeeper().importProfilesAndHistory());
    showsWhatTheNextStartReads({runId + "/complete/1", "imported/complete/3", "older/complete/1"});

    {
        ScopedAtomicWriteFault noRoom([&](AtomicWriteStep step, const QString &target) {
            return target == path && step == AtomicWriteStep::write;
        });
        startRun(QStringLiteral("2026-12-14T11:20:00.000"));
        shoot(3, 0.5);
        test::settle();
    }
    runDetached(state->recordKeeper().persistSessionHistory(), QStringLiteral("retry"));
    showsWhatTheNextStartReads({"2026-12-14T11:20:00.000/active/1", runId + "/complete/1", "imported/complete/3",
                                "older/complete/1"});
    EXPECT_EQ(summaryOf(recordsInFile()), summaryOf(sessions())) << "and the history file holds it";
}

// The window closes while a long history is still being read (a large file on a slow disk): the run saved after
// its shot is written once the read has ended, merged onto the stored records.
TEST_F(HomeStateHistoryTest, aRunSavedWhileTheHistoryIsReadSurvivesTheQuit)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString runId = QStringLiteral("2026-12-14T11:30:00.000");
    test::writeBytes(path, SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100)}));
    // The read queues behind this job, as it would behind a disk that takes its time.
    const auto released = std::make_shared<std::atomic<bool>>(false);
    writeChainForFile(path).enqueue([released] {
        while (!*released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return WriteResult::success();
    });
    state->initState();
    startRun(runId);
    shoot(5, 1.0);
    shoot(4, 2.0);
    QCoreApplication::processEvents(); // not settle(): it would wait for the held chain
    EXPECT_FALSE(state->recordKeeper().historyLoaded().isFinished());

    state.reset(); // the quit
    *released = true;
    ASSERT_TRUE(WriteChain::finishAll());
    const QList<SessionRecord> stored = recordsInFile();
    ASSERT_EQ(idsOf(stored), (QStringList{runId, "older"}));
    EXPECT_EQ(stored[0].shots.size(), 2);
}

// The quit comes while the history is written on a slow disk that holds its write at the rename and never lets it
// go while the quit runs. Each way a record reaches the history - a live record, a final one, a second run, an
// import, the retry of a failed write, the write of the runs a start took in from the journal, the last write of a
// window closed while the history was still read - is in the journal before the quit's quiet wait is over; the quit
// then returns, leaving the history's write, and the next start finds every record, each once, whether the held
// write was then cut off (a kill) or landed before the journal was dropped.
TEST_F(HomeStateHistoryTest, aQuitDuringASlowHistoryWriteKeepsTheRunForTheNextStart)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString journal = SessionHistoryJournal::pathFor(path);
    const QString runId = QStringLiteral("2026-12-14T12:00:00.000");
    const QString secondRunId = QStringLiteral("2026-12-14T12:05:00.000");
    const auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    const auto newStart = [&] {
        TrainerHomeState::Services seams = services.services();
        seams.fileDialogs = dialogs;
        state = std::make_unique<TrainerHomeState>(std::move(seams));
        state->initState();
    };
    // The summary of a record: "id/status/shots".
    const auto summaryOf = [](const QList<SessionRecord> &records) {
        QStringList summary;
        for (const SessionRecord &made : records)
            summary.append(QStringLiteral("%1/%2/%3").arg(made.id, made.status).arg(made.shots.size()));
        return summary;
    };

    struct Case {
        const char *name;
        std::function<void()> change; // made while the disk holds the history's writes; may close the window
        QStringList expected;         // the list shown at the quit, and found at the next start
    };
    const Case cases[] = {
        {"a live run's record after its shots",
         [&] {
             startRun(runId);
             shoot(5, 1.0);
             shoot(4, 2.0);
         },
         {runId + "/active/2", "older/complete/1"}},
        {"a run's final record in place of its live one",
         [&] {
             startRun(runId);
             shoot(5, 1.0);
             shoot(4, 2.0);
             run().sessionStatus = QStringLiteral("complete");
             state->runControl().saveFinishedSession(2.5);
         },
         {runId + "/complete/2", "older/complete/1"}},
        {"a second run kept while the first one's write hangs",
         [&] {
             startRun(runId);
             shoot(5, 1.0);
             state->runControl().saveFinishedSession(1.5);
             startRun(secondRunId);
             shoot(3, 0.5);
             shoot(2, 0.9);
         },
         {secondRunId + "/active/2", runId + "/interrupted/1", "older/complete/1"}},
        {"the records an import brought, the stored one of a shared id staying",
         [&] {
             SessionRecord imported = bareRecord(QStringLiteral("imported"), 150);
             imported.shots = {ShotRow{}, ShotRow{}, ShotRow{}};
             SessionRecord sameId = bareRecord(QStringLiteral("older"), 400);
             sameId.shots = {ShotRow{}, ShotRow{}};
             const QString backup = test::testHome() + QStringLiteral("/backup.json");
             test::writeBytes(backup, profilesBackupBytes({}, {imported, sameId}));
             dialogs->queueAnswer(backup);
             test::start(state->recordKeeper().importProfilesAndHistory());
             ASSERT_TRUE(test::waitFor([&] { return sessions().size() == 2; }));
         },
         {"imported/complete/3", "older/complete/1"}},
        {"the retry of a write that failed",
         [&] {
             {
                 ScopedAtomicWriteFault noRoom([&](AtomicWriteStep step, const QString &target) {
                     return target == path && step == AtomicWriteStep::write;
                 });
                 startRun(runId);
                 shoot(5, 1.0);
                 run().sessionStatus = QStringLiteral("complete");
                 state->runControl().saveFinishedSession(1.5);
                 ASSERT_TRUE(test::waitFor([&] { return writeChainForFile(path).isIdle(); }));
             }
             runDetached(state->recordKeeper().persistSessionHistory(), QStringLiteral("retry"));
         },
         {runId + "/complete/1", "older/complete/1"}},
        {"the write of the runs a start took in from the journal",
         [&] {
             state.reset();
             SessionRecord journaled = bareRecord(runId, 150);
             journaled.shots = {ShotRow{}, ShotRow{}};
             test::writeBytes(journal, SessionHistoryFile::serialize({journaled}));
             newStart();
         },
         {runId + "/complete/2", "older/complete/1"}},
        {"the last write of a window closed while the history was still read",
         [&] {
             // The read waits behind this job, as behind a long file on a slow disk.
             const auto released = std::make_shared<std::atomic<bool>>(false);
             state.reset();
             writeChainForFile(path).enqueue([released] {
                 while (!*released)
                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                 return WriteResult::success();
             });
             newStart();
             startRun(runId);
             shoot(5, 1.0);
             shoot(4, 2.0);
             QCoreApplication::processEvents(); // not settle(): it would wait for the held chain
             ASSERT_FALSE(state->recordKeeper().historyLoaded().isFinished());
             state.reset();
             *released = true;
         },
         {runId + "/active/2", "older/complete/1"}},
    };
    for (const HeldRename::Then then : {HeldRename::Then::fail, HeldRename::Then::succeed}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (then == HeldRename::Then::fail ? ", then killed" : ", then landed"));
            QFile::remove(journal);
            test::writeBytes(path, SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100)}));
            newStart();
            test::settle();
            {
                HeldRename disk(then, path);
                c.change();
                ASSERT_TRUE(test::waitFor([&] { return disk.heldWrites() == 1; })) << "the history's write hangs";
                if (state)
                    EXPECT_EQ(summaryOf(sessions()), c.expected);
                state.reset(); // the window closes

                int shown = 0;
                QuitWrites quit = finishWritesAtQuit({[&] { ++shown; }, [&] { ++shown; }}, test::waitLimit(10s));
                ASSERT_TRUE(quit.left) << "the quit left the history's write";
                EXPECT_FALSE(quit.stalled);
                EXPECT_EQ(shown, 0);
                EXPECT_EQ(disk.heldWrites(), 1) << "and it is still held";
                EXPECT_EQ(idsOf(recordsInFile()), QStringList{"older"}) << "the old history is whole";
                const SessionHistoryFile::Reading next = SessionHistoryFileProbe::readWithJournalNow(path);
                EXPECT_EQ(summaryOf(next.records), c.expected);
                EXPECT_EQ(next.leftOut, 0);

                disk.release(); // the held write is cut off, or lands before the journal is dropped
                quit.left.reset();
                ASSERT_TRUE(WriteChain::finishAll());
                QCoreApplication::processEvents();
            }
            EXPECT_TRUE(QFile::exists(journal));

            // The next start takes the journal in, once, writes the history and drops the journal.
            state = std::make_unique<TrainerHomeState>(services.services());
            state->initState();
            test::settle();
            EXPECT_EQ(summaryOf(sessions()), c.expected);
            EXPECT_EQ(summaryOf(recordsInFile()), c.expected);
            EXPECT_FALSE(QFile::exists(journal)) << "the history holds every change again";
            const QFileInfo info(path);
            EXPECT_EQ(QDir(info.path()).entryList({info.fileName() + ".*"}, QDir::Files), QStringList{})
                << "no temporary or copy is left beside the history";
            state.reset();
        }
    }
}

// The quit comes while the history is still being read (a long file on a slow disk): the read is left unfinished,
// and the run kept meanwhile is in the journal beside the records an older journal held (records only). The
// process is killed before anything of the history lands; the next start finds them all.
TEST_F(HomeStateHistoryTest, aQuitWhileTheHistoryIsStillReadLeavesTheReadAndKeepsTheRun)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString journal = SessionHistoryJournal::pathFor(path);
    const QString runId = QStringLiteral("2026-12-14T12:30:00.000");
    test::writeBytes(journal, SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100)}));
    std::promise<void> gate;
    const std::shared_future<void> diskAnswers = gate.get_future().share();
    std::atomic<int> heldReads = 0;
    {
        // The history is not there yet: its read looks twice at the missing file, and the slow disk holds it
        // in between.
        ScopedFileReadRace slowDisk([&](const QString &read) {
            if (read == path) {
                ++heldReads;
                diskAnswers.wait();
            }
        });
        state->initState();
        ASSERT_TRUE(test::waitFor([&] { return heldReads == 1; }));
        startRun(runId);
        shoot(5, 1.0);
        shoot(4, 2.0);
        EXPECT_FALSE(state->recordKeeper().historyLoaded().isFinished());
        state.reset(); // the window closes

        QuitWrites quit = finishWritesAtQuit({}, test::waitLimit(10s));
        ASSERT_TRUE(quit.left) << "the quit left the read and the write merged onto it";
        EXPECT_EQ(heldReads, 1);
        // The history is still not there: the next start would find what the journal holds.
        EXPECT_EQ(idsOf(SessionHistoryFileProbe::readNow(journal).records), (QStringList{runId, "older"}));

        // Killed: nothing the history's chain still had lands.
        ScopedAtomicWriteFault killed([&](AtomicWriteStep, const QString &target) { return target == path; });
        gate.set_value();
        quit.left.reset();
        ASSERT_TRUE(WriteChain::finishAll());
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(QFile::exists(path));
    state = std::make_unique<TrainerHomeState>(services.services()); // the next start
    state->initState();
    test::settle();
    EXPECT_EQ(idsOf(sessions()), (QStringList{runId, "older"}));
    EXPECT_EQ(idsOf(recordsInFile()), (QStringList{runId, "older"}));
    EXPECT_FALSE(QFile::exists(journal));
}

// A journal that cannot be written (a full disk) covers nothing: the quit waits for the history's slow write, shown
// once the quiet wait is over, and the run is in the history when the quit returns.
TEST_F(HomeStateHistoryTest, aQuitWhoseJournalCannotBeWrittenWaitsForTheHistory)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString journal = SessionHistoryJournal::pathFor(path);
    const QString runId = QStringLiteral("2026-12-14T12:40:00.000");
    state->initState();
    test::settle();

    std::promise<void> gate;
    const std::shared_future<void> diskAnswers = gate.get_future().share();
    std::atomic<int> heldWrites = 0;
    ScopedAtomicWriteFault fullDisk([&](AtomicWriteStep step, const QString &target) {
        if (target == journal)
            return step == AtomicWriteStep::write;
        if (target == path && step == AtomicWriteStep::rename) {
            ++heldWrites;
            diskAnswers.wait();
        }
        return false;
    });
    startRun(runId);
    shoot(5, 1.0);
    run().sessionStatus = QStringLiteral("complete");
    state->runControl().saveFinishedSession(1.5);
    ASSERT_TRUE(test::waitFor([&] { return heldWrites >= 1; }));
    state.reset(); // the window closes

    QStringList steps;
    const QuitSavingNotice notice{
        [&] {
            steps.append(QStringLiteral("shown"));
            gate.set_value(); // the slow disk gets there while the notice is up
        },
        [&] { steps.append(QStringLiteral("hidden")); },
    };
    const QuitWrites quit = finishWritesAtQuit(notice, 50ms);
    EXPECT_FALSE(quit.left);
    EXPECT_FALSE(quit.stalled);
    EXPECT_EQ(steps, (QStringList{"shown", "hidden"}));
    const QList<SessionRecord> stored = recordsInFile();
    ASSERT_EQ(idsOf(stored), QStringList{runId});
    EXPECT_EQ(stored[0].status, "complete");
    EXPECT_FALSE(QFile::exists(journal));
}

// A history read in part goes aside only once the write that replaces it lands. The write of a run is cut short -
// a quit that gave up on a slow disk, then the process gone; a disk with no room - and the next start finds the
// history where it was, every record of it, the run the journal kept and the run shot then, and the old file
// beside the new one only once that one is in place. Where the file system makes no second name, the old file is
// copied aside through a temporary: the quit leaves that write like any other once the journal holds the run, and a
// copy cut short is never found under the copy's name.
TEST_F(HomeStateHistoryTest, aHistoryReadInPartKeepsEveryRecordThroughAWriteCutShort)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString journal = SessionHistoryJournal::pathFor(path);
    const QString firstRun = QStringLiteral("2026-12-14T14:00:00.000");
    const QString secondRun = QStringLiteral("2026-12-14T14:10:00.000");
    SessionRecord shotless = bareRecord(QStringLiteral("shotless"), 50);
    shotless.shots.clear();
    const QByteArray readInPart = SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100), shotless});
    const QFileInfo info(path);
    const auto copies = [&] { return QDir(info.path()).entryList({info.fileName() + ".bad-*"}, QDir::Files); };

    enum class Cut { quitGaveUp, fullDisk, quitLeftTheCopy };
    for (const Cut cut : {Cut::quitGaveUp, Cut::fullDisk, Cut::quitLeftTheCopy}) {
        SCOPED_TRACE(cut == Cut::quitGaveUp ? "a quit that gave up on a slow write"
                     : cut == Cut::fullDisk ? "a disk with no room"
                                            : "a quit that left the copy of the history where there are no links");
        QDir(info.path()).removeRecursively();
        test::writeBytes(path, readInPart);
        state = std::make_unique<TrainerHomeState>(services.services());
        showHomePage();
        state->initState();
        test::settle();
        const auto shootFirstRun = [&] {
            startRun(firstRun);
            shoot(5, 1.0);
            run().sessionStatus = QStringLiteral("complete");
            state->runControl().saveFinishedSession(1.5);
        };
        if (cut == Cut::quitGaveUp) {
            HeldRename slowDisk(HeldRename::Then::fail, path);
            shootFirstRun();
            ASSERT_TRUE(test::waitFor([&] { return slowDisk.heldWrites() == 1; }));
            state.reset(); // the window closes
            EXPECT_FALSE(WriteChain::finishAll(test::waitLimit(300ms))) << "the quit gave up on the held write";
            EXPECT_EQ(test::readBytes(path), readInPart) << "the history is where it was, whole";
            // The process ends: nothing the history's chain still had lands.
            ScopedAtomicWriteFault ended([&](AtomicWriteStep, const QString &target) { return target == path; });
            slowDisk.release();
            ASSERT_TRUE(WriteChain::finishAll());
        } else if (cut == Cut::quitLeftTheCopy) {
            std::promise<void> gate;
            const std::shared_future<void> diskAnswers = gate.get_future().share();
            std::atomic<int> heldCopies = 0;
            ScopedAtomicWriteFault noLinks([&](AtomicWriteStep step, const QString &target) {
                if (target != path)
                    return false;
                if (step == AtomicWriteStep::linkAside)
                    return true;
                if (step == AtomicWriteStep::copyAside) {
                    ++heldCopies;
                    diskAnswers.wait();
                    return true; // the process is gone before the copy ends
                }
                return false;
            });
            shootFirstRun();
            ASSERT_TRUE(test::waitFor([&] { return heldCopies == 1; })) << "the copy is under way";
            state.reset(); // the window closes
            int shown = 0;
            QuitWrites quit = finishWritesAtQuit({[&] { ++shown; }, [&] { ++shown; }}, test::waitLimit(10s));
            ASSERT_TRUE(quit.left) << "the quit left the write that copies the history";
            EXPECT_FALSE(quit.stalled);
            EXPECT_EQ(shown, 0) << "and did not wait for it";
            EXPECT_EQ(copies(), QStringList{}) << "no copy cut short under the copy's name";
            ScopedAtomicWriteFault ended([&](AtomicWriteStep, const QString &target) { return target == path; });
            gate.set_value();
            quit.left.reset();
            ASSERT_TRUE(WriteChain::finishAll());
        } else {
            ScopedAtomicWriteFault fullDisk([&](AtomicWriteStep step, const QString &target) {
                return target == path && step == AtomicWriteStep::write;
            });
            shootFirstRun();
            test::settle();
            EXPECT_EQ(shell->messages().text(), localizedLiteral(SessionHistoryFile::writeFailedText))
                << "the failure is shown";
            state.reset(); // the window closes
            ASSERT_TRUE(WriteChain::finishAll());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(test::readBytes(path), readInPart);
        EXPECT_EQ(copies(), QStringList{}) << "nothing went aside for a write that did not land";
        ASSERT_TRUE(QFile::exists(journal));

        // The next start: the history as read, the journal's run, then a second run.
        state = std::make_unique<TrainerHomeState>(services.services());
        state->initState();
        test::settle();
        EXPECT_EQ(idsOf(sessions()), (QStringList{firstRun, "older"}));
        startRun(secondRun);
        shoot(3, 0.5);
        run().sessionStatus = QStringLiteral("complete");
        state->runControl().saveFinishedSession(0.8);
        test::settle();
        EXPECT_EQ(idsOf(recordsInFile()), (QStringList{secondRun, firstRun, "older"}));
        EXPECT_FALSE(QFile::exists(journal));
        const QStringList kept = copies();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(test::readBytes(StoragePaths::join(info.path(), kept[0])), readInPart);
        EXPECT_EQ(QDir(info.path()).entryList({info.fileName() + ".*.tmp"}, QDir::Files), QStringList{})
            << "no temporary is left";
        state.reset();
    }
}

// A history that cannot be read at all: the run a killed write left in the journal is taken in, and the write that
// sets the file aside holds it with the run shot now.
TEST_F(HomeStateHistoryTest, anUnreadableHistoryKeepsTheJournalsRunInTheWriteThatSetsItAside)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString journal = SessionHistoryJournal::pathFor(path);
    const QString journaledRun = QStringLiteral("2026-12-14T15:00:00.000");
    const QString newRun = QStringLiteral("2026-12-14T15:10:00.000");
    const QByteArray unreadable = "[{\"id\":\"older\",\"shots\":[{}]} not json";
    test::writeBytes(path, unreadable);
    test::writeBytes(journal, SessionHistoryFile::serialize({bareRecord(journaledRun, 200)}));
    state->initState();
    test::settle();
    EXPECT_EQ(idsOf(sessions()), QStringList{journaledRun});
    startRun(newRun);
    shoot(4, 1.0);
    test::settle();
    EXPECT_EQ(idsOf(recordsInFile()), (QStringList{newRun, journaledRun}));
    const QFileInfo info(path);
    const QStringList aside = QDir(info.path()).entryList({info.fileName() + ".bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readBytes(StoragePaths::join(info.path(), aside[0])), unreadable);
    EXPECT_FALSE(QFile::exists(journal)) << "the journal's run was dropped once the history held it";
}

// A history the system would not let be read - no access, an input/output error, at the open or part way through -
// may be whole: the load says nothing, nothing is written over the file, every write fails with its retry and the
// journal keeps the run. The retry, once the file reads, reads it again and writes the old history with the run,
// nothing set aside.
TEST_F(HomeStateHistoryTest, aHistoryTheSystemWouldNotReadStaysUntilTheRetryReadsIt)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QString journal = SessionHistoryJournal::pathFor(path);
    const QString runId = QStringLiteral("2026-12-14T16:00:00.000");
    const QFileInfo info(path);
    // Longer than a piece of the reader: a read cut part way has taken some of it.
    const QByteArray stored = SessionHistoryFile::serialize({bareRecord(QStringLiteral("older"), 100, 12'000)});
    ASSERT_GT(stored.size(), filePieceBytes);
    struct Case {
        const char *name;
        FileReadStep step;
        int error;
    };
    const Case cases[] = {
        {"no access at the open", FileReadStep::open, EACCES},
        {"an input/output error at the open", FileReadStep::open, EIO},
        {"no access part way through", FileReadStep::read, EACCES},
        {"an input/output error part way through", FileReadStep::read, EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(info.path()).removeRecursively();
        test::writeBytes(path, stored);
        state = std::make_unique<TrainerHomeState>(services.services());
        showHomePage();
        MessageBar &bar = shell->messages();
        {
            ScopedFileReadFault refused([&](FileReadStep step, const QString &target, qint64 bytesRead) {
                const bool partWay = step == FileReadStep::open || bytesRead > 0;
                return target == path && step == c.step && partWay ? c.error : 0;
            });
            state->initState();
            test::settle();
            EXPECT_TRUE(sessions().isEmpty());
            EXPECT_FALSE(bar.isShowingMessage()) << "the load says nothing";

            startRun(runId);
            shoot(5, 1.0);
            run().sessionStatus = QStringLiteral("complete");
            state->runControl().saveFinishedSession(1.5);
            test::settle();
            EXPECT_EQ(bar.text(), localizedLiteral(SessionHistoryFile::writeFailedText));
            EXPECT_EQ(bar.actionLabel(), SessionHistoryFile::retryActionLabel);
            // The retry while the file still cannot be read fails the same way.
            QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
            test::settle();
            EXPECT_EQ(bar.text(), localizedLiteral(SessionHistoryFile::writeFailedText));
            EXPECT_EQ(idsOf(sessions()), QStringList{runId});
            EXPECT_EQ(idsOf(SessionHistoryFileProbe::readNow(journal).records), QStringList{runId});
        }
        EXPECT_EQ(test::readBytes(path), stored) << "the history is left as it is";
        EXPECT_EQ(QDir(info.path()).entryList({info.fileName() + ".*"}, QDir::Files),
                  QStringList{info.fileName() + ".journal"});

        QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
        test::settle();
        EXPECT_FALSE(bar.isShowingMessage());
        EXPECT_EQ(idsOf(sessions()), (QStringList{runId, "older"}));
        const QList<SessionRecord> written = recordsInFile();
        ASSERT_EQ(idsOf(written), (QStringList{runId, "older"}));
        EXPECT_EQ(written[1].shots.size(), 12'000);
        EXPECT_EQ(QDir(info.path()).entryList({info.fileName() + ".*"}, QDir::Files), QStringList{})
            << "nothing set aside, and the journal dropped";
        state.reset();
        shell.reset();
    }
}

TEST_F(HomeStateHistoryTest, aFailedWriteStaysOnScreenUntilItsRetryWritesTheCurrentList)
{
    showHomePage();
    state->initState();
    test::settle();
    MessageBar &bar = shell->messages();
    startRun(QStringLiteral("2026-12-14T12:00:00.000"));
    {
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        shoot(5, 1.0);
        shoot(4, 2.0);
        test::settle();
    }
    EXPECT_TRUE(bar.isShowingMessage());
    EXPECT_TRUE(bar.isSticky());
    EXPECT_EQ(bar.text(), localizedLiteral(QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci.")));
    EXPECT_EQ(bar.actionLabel(), "PONÓW");
    EXPECT_TRUE(bar.closeButton()->isVisible());
    EXPECT_TRUE(recordsInFile().isEmpty());
    EXPECT_EQ(sessions().size(), 1) << "the records stay in memory";
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_history_write_failed"));

    QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(bar.isShowingMessage());
    const QList<SessionRecord> stored = recordsInFile();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].shots.size(), 2);

    // With another page over the home page, a failure shows nothing.
    shell->navigator().push(new QWidget);
    {
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        shoot(1, 3.0);
        test::settle();
    }
    EXPECT_FALSE(bar.isShowingMessage());
}

TEST_F(HomeStateHistoryTest, aDamagedRecordKeepsTheOthersMovesTheFileAsideAndTellsTheUser)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    const QByteArray damaged = "[" + QByteArray::fromStdString(bareRecord("kept", 100).toJson().dump()) +
                               ",{\"id\":\"broken\",\"score\":\"12\",\"shots\":[{}]}]";
    test::writeBytes(path, damaged);
    state->initState();
    test::settle();
    EXPECT_EQ(idsOf(sessions()), QStringList{"kept"});

    // The notice waits for a page to show it on.
    showHomePage();
    MessageBar &bar = shell->messages();
    EXPECT_TRUE(bar.isShowingMessage());
    EXPECT_TRUE(bar.isSticky());
    EXPECT_EQ(bar.text(), localizedLiteral(SessionHistoryFile::damagedRecordsText));
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.isShowingMessage());

    startRun(QStringLiteral("2026-12-14T13:00:00.000"));
    shoot(5, 1.0);
    test::settle();
    EXPECT_EQ(idsOf(recordsInFile()), (QStringList{"2026-12-14T13:00:00.000", "kept"}));
    const QFileInfo info(path);
    const QStringList aside = QDir(info.path()).entryList({info.fileName() + ".bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readBytes(StoragePaths::join(info.path(), aside[0])), damaged);
    // The write that kept it says where, until the user closes the message.
    const QString keptAt = StoragePaths::join(info.path(), aside[0]);
    EXPECT_TRUE(bar.isSticky());
    EXPECT_EQ(bar.text(), localizedLiteral(SessionHistoryFile::keptAsideText) + u' ' + keptAt);
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_history_kept_aside"));
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);

    shoot(5, 2.0);
    test::settle();
    EXPECT_FALSE(bar.isShowingMessage()) << "later saves succeed, and the copy is told once";
}

// Records set aside for sharing an id with a later record of the file are named to the user once; the file that
// held them is kept aside before the history is next written.
TEST_F(HomeStateHistoryTest, recordsSetAsideForSharingAnIdAreNamedOnce)
{
    const QString path = HomeRecordKeeper::sessionStorageFile();
    SessionRecord earlier = bareRecord("same", 100);
    earlier.scenarioName = QStringLiteral("Pojedynek");
    SessionRecord later = bareRecord("same", 200);
    later.scenarioName = QStringLiteral("Rewolwer");
    const QByteArray stored = SessionHistoryFile::serialize({earlier, later});
    test::writeBytes(path, stored);
    state->initState();
    test::settle();
    ASSERT_EQ(sessions().size(), 1);
    EXPECT_EQ(sessions()[0].scenarioName, "Rewolwer") << "the later record of the id is kept";

    showHomePage();
    MessageBar &bar = shell->messages();
    ASSERT_TRUE(bar.isShowingMessage());
    EXPECT_EQ(bar.text(), localizedLiteral(SessionHistoryFile::sharedIdRecordsText) + " Pojedynek " +
                              formatIsoLocal(100'000'000).left(19));
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);

    startRun(QStringLiteral("2026-12-14T13:00:00.000"));
    shoot(5, 1.0);
    test::settle();
    const QFileInfo info(path);
    const QStringList aside = QDir(info.path()).entryList({info.fileName() + ".bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readBytes(StoragePaths::join(info.path(), aside[0])), stored);
    EXPECT_EQ(bar.text(), localizedLiteral(SessionHistoryFile::keptAsideText) + u' ' +
                              StoragePaths::join(info.path(), aside[0]))
        << "the names are told once; where the copy went follows";
}

// Entries a load leaves out (a history entry that is no record, a stage whose background is past the list) are
// told once, together, when a page can show them; the stage used to vanish at the next library write unsaid.
TEST_F(HomeStateHistoryTest, theLoadsThatLeftEntriesOutAreToldOnceTogether)
{
    test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                     "[7," + QByteArray::fromStdString(bareRecord("kept", 100).toJson().dump()) + "]");
    Json stage = builtInStages()[0].toJson();
    stage["name"] = "Na zgubionym tle";
    stage["backgroundIndex"] = 99;
    test::writeBytes(HomeStageLibrary::stageStorageFile(), toCompactJsonBytes(Json::array({stage})));
    state->initState();
    test::settle();
    EXPECT_EQ(idsOf(sessions()), QStringList{"kept"});
    EXPECT_EQ(state->stageLibrary().library().stageConfigurations.size(), 19);

    showHomePage();
    MessageBar &bar = shell->messages();
    ASSERT_TRUE(bar.isShowingMessage());
    // One message: the bar holds one at a time. The two loads land in either order.
    EXPECT_TRUE(bar.text().contains(localizedLiteral(SessionHistoryFile::damagedRecordsText))) << bar.text().toStdString();
    EXPECT_TRUE(bar.text().contains(localizedLiteral(StageLibraryFile::skippedEntriesText))) << bar.text().toStdString();
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    state->setStickyMessages(homePageMessages(page));
    EXPECT_FALSE(bar.isShowingMessage()) << "told once";

    // The stage left out is kept in the copy set aside before the library is next written.
    ASSERT_TRUE(test::await(state->stageLibrary().persistSavedStageConfigurations()).ok);
    const QFileInfo library(HomeStageLibrary::stageStorageFile());
    const QStringList aside = QDir(library.path()).entryList({library.fileName() + ".bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(test::readBytes(StoragePaths::join(library.path(), aside[0])).contains("Na zgubionym tle"));
}

} // namespace
} // namespace velkor
