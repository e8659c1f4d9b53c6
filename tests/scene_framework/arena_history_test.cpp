/*
 * Drives ArenaHistory, the store that keeps sessions in memory and writes each storable one as a
 * JSON file, against real folders in a temporary directory. The tests plant files or save sessions
 * built by run(), wait for the returned task, then compare session order, error text, changed
 * notifications and the exact bytes on disk. Hooks on the atomic write fail, hold or record its
 * steps, so that failures and overlapping writes come at a chosen point. These hooks act for as
 * long as their object lives: a fault has to span the save it breaks and be gone before a retry
 * that is to succeed.
 */
#include "scene_framework/arena_history.h"

#include "platform/atomic_file.h"
#include "platform/file_size_limits.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"
#include "support/record_builders.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace velkor;

namespace {

// Holds the first rename of any atomic write on its worker thread until released, so that a test can act while
// a write is half done. Releases on destruction, so a failed assertion never leaves a worker spinning.
class FirstRenameHold {
public:
    // The && stops at its first false operand, so steps other than a rename leave the count alone.
    // The first rename sees 0 and spins; the next sees 1 and goes straight on. m_holding is set
    // before the loop because the test waits for it from another thread. Returning false lets the
    // step go on without a fault.
    FirstRenameHold()
        : m_fault([this](AtomicWriteStep step, const QString &) {
              if (step == AtomicWriteStep::rename && m_renames++ == 0) {
                  m_holding = true;
                  while (!m_released)
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              return false;
          })
    {
    }
    // The body runs before the members are destroyed, so the worker is let go while m_released
    // still exists and before m_fault takes its hook away.
    ~FirstRenameHold() { release(); }

    bool waitUntilHolding() { return test::waitFor([this] { return m_holding.load(); }, 20000); }
    void release() { m_released = true; }

private:
    std::atomic<bool> m_holding = false;
    std::atomic<bool> m_released = false;
    std::atomic<int> m_renames = 0;
    ScopedAtomicWriteFault m_fault; // last: its hook uses the members above
};

// Tests that check the order pass small start times such as 1, 5 or 20, because the history lists
// the later start first. The source matters too: a run whose shots come from "demo" is not stored.
ArenaSession run(const QString &id, std::int64_t startedAt = 1'700'000'000'000'000,
                 const QString &sceneName = QStringLiteral("Steel Arena"), const QString &source = QStringLiteral("mouse"))
{
    return test::oneShotSession(id, sceneName, Timestamp{startedAt, false}, QStringLiteral("active"), source);
}

void wait(const QFuture<void> &future)
{
    ASSERT_TRUE(test::waitFor([&] { return future.isFinished(); }, 20000));
}

// A task started with test::start.
void wait(const std::shared_ptr<bool> &done)
{
    // A failed ASSERT_TRUE returns from this helper only, so after a timeout the test is marked
    // failed but still runs its next line.
    ASSERT_TRUE(test::waitFor([&] { return *done; }, 20000));
}

// Gives the task's result back, so a caller can look at the sessions of a load or drop the outcome
// of a save and check the store instead.
template <typename T>
T wait(QCoro::Task<T> task)
{
    return test::await(std::move(task), 20000);
}

// The outcome of a save that ended without waiting for anything; none while it waits.
std::optional<WriteResult> outcomeAtOnce(QCoro::Task<WriteResult> task)
{
    // Shared with the coroutine below, which may outlive this call: a save that has to wait fills
    // the optional only after the function has returned an empty one.
    auto outcome = std::make_shared<std::optional<WriteResult>>();
    // The task and the pointer are passed as parameters, which a coroutine copies into its own
    // frame. Captures would live in the lambda object, which is gone at the end of this statement.
    // A QCoro task starts at once, so a save that has nothing to wait for has set the outcome
    // before the return.
    [](QCoro::Task<WriteResult> task, std::shared_ptr<std::optional<WriteResult>> outcome) -> QCoro::Task<> {
        *outcome = co_await task;
    }(std::move(task), outcome);
    return *outcome;
}

// The file is flushed and closed when QFile goes out of scope, so a store that loads afterwards
// sees all of the bytes.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray fileBytes(const QString &path)
{
    // A missing file reads as empty bytes, so comparing it with a session's bytes fails as a
    // normal expectation.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sessionBytes(const ArenaSession &session)
{
    // Used both to plant files that the store should accept and as the exact content expected of a
    // file it wrote.
    return toCompactJsonBytes(session.toJson());
}

QStringList tmpFiles(const QString &folder)
{
    // Hidden files are listed as well, so a leftover temporary whose name starts with a dot would
    // also be found.
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

QStringList sceneNames(const std::vector<ArenaSession> &sessions)
{
    // Each entry reads "id:name", for example "b:Steel Arena", so one list comparison checks which
    // sessions are there, their order and which version of an id was kept.
    QStringList names;
    for (const ArenaSession &session : sessions)
        names << session.id() + u':' + session.sceneName();
    return names;
}

QStringList sceneNames(const ArenaHistory &history)
{
    return sceneNames(history.sessions());
}

// Each test gets a fresh temporary root. The sessions folder inside it is only named here, not
// created: tests that plant files make it themselves, and others rely on its being absent.
class ArenaHistoryTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder() const { return root.filePath(QStringLiteral("steel_arena_sessions")); }
};

} // namespace

TEST_F(ArenaHistoryTest, loadReadsSessionFilesAndCountsTheUnreadableOnes)
{
    // A folder with a session file's name. Creating it also creates the sessions folder above it,
    // and it must be neither read nor counted.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/x.json")));
    writeText(folder() + QStringLiteral("/a.json"), sessionBytes(run("a", 1)));
    writeText(folder() + QStringLiteral("/b.json"), sessionBytes(run("b", 2)));
    writeText(folder() + QStringLiteral("/notes.txt"), "just notes");
    writeText(folder() + QStringLiteral("/c.json.tmp"), sessionBytes(run("c", 3)));
    writeText(folder() + QStringLiteral("/broken.json"), "{\"version\":1,");
    writeText(folder() + QStringLiteral("/list.json"), "[1,2]");
    // The byte e9 is a letter in Latin-1 but not valid UTF-8 when a quote follows it, so the text
    // is refused although its brackets and quotes match.
    writeText(folder() + QStringLiteral("/latin1.json"), "{\"id\":\"\xe9\"}");
    // Only the version number differs from a good session, so that alone makes d.json unreadable.
    QByteArray newer = sessionBytes(run("d", 4));
    newer.replace("\"version\":1", "\"version\":2");
    writeText(folder() + QStringLiteral("/d.json"), newer);

    ArenaHistory history(folder());
    QSignalSpy changes(&history, &ArenaHistory::changed);
    const std::vector<ArenaSession> loaded = wait(history.load());

    EXPECT_TRUE(history.loaded());
    EXPECT_FALSE(history.error());
    // Counted are broken.json, list.json, latin1.json and d.json. The folder x.json, notes.txt and
    // c.json.tmp are not session files and stay out of the number.
    EXPECT_EQ(history.unreadableFiles(), 4);
    EXPECT_EQ(sceneNames(history), (QStringList{"b:Steel Arena", "a:Steel Arena"}));
    EXPECT_EQ(sceneNames(loaded), sceneNames(history)) << "the load gives the sessions, newest first";
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/broken.json")), "{\"version\":1,") << "unreadable files stay as they are";
}

TEST_F(ArenaHistoryTest, firstListedFileOfAnIdWins)
{
    // Both files hold the id "same", and 1-copy.json comes first in name order. The file name does
    // not have to match the id, and the duplicate that loses is dropped without counting as
    // unreadable.
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeText(folder() + QStringLiteral("/1-copy.json"), sessionBytes(run("same", 1, "Pierwszy")));
    writeText(folder() + QStringLiteral("/same.json"), sessionBytes(run("same", 1, "Drugi")));
    ArenaHistory history(folder());
    wait(history.load());
    EXPECT_EQ(sceneNames(history), QStringList{"same:Pierwszy"});
    EXPECT_EQ(history.unreadableFiles(), 0);
}

TEST_F(ArenaHistoryTest, loadIsMemoised)
{
    ArenaHistory history(folder());
    // Loading a missing folder counts as a finished load, so the file planted next is not picked
    // up by the second call.
    wait(history.load());
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeText(folder() + QStringLiteral("/late.json"), sessionBytes(run("late")));
    wait(history.load());
    EXPECT_TRUE(history.sessions().empty()) << "a finished load is not run again";
}

TEST_F(ArenaHistoryTest, missingFolderLoadsEmptyAndTheFirstSaveCreatesIt)
{
    ArenaHistory history(folder());
    wait(history.load());
    EXPECT_TRUE(history.loaded());
    EXPECT_TRUE(history.sessions().empty());
    EXPECT_FALSE(QDir(folder()).exists());

    const ArenaSession session = run("1700000000000000_3");
    // Created after the load, so it counts the save alone: one change when the session is queued
    // and a second when its write has ended.
    QSignalSpy changes(&history, &ArenaHistory::changed);
    const std::shared_ptr<bool> written = test::start(history.save(session));
    EXPECT_TRUE(history.saving());
    EXPECT_EQ(changes.count(), 1) << "queueing a save notifies at once";
    wait(written);

    EXPECT_FALSE(history.saving());
    EXPECT_FALSE(history.error());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/1700000000000000_3.json")), sessionBytes(session));
    EXPECT_TRUE(tmpFiles(folder()).isEmpty());
}

TEST_F(ArenaHistoryTest, runsWithoutResultsOrWithDemonstrationShotsAreNotStored)
{
    ArenaHistory history(folder());
    QSignalSpy changes(&history, &ArenaHistory::changed);
    // Has no shots, which is what makes it a run without results. Saving it reports success at
    // once, though nothing is stored in memory or on disk.
    const ArenaSession empty({.id = QStringLiteral("empty"), .status = QStringLiteral("active")});
    const std::optional<WriteResult> a = outcomeAtOnce(history.save(empty));
    const std::optional<WriteResult> b = outcomeAtOnce(history.save(run("demo", 1, "Steel Arena", "demo")));
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_TRUE(a->ok) << "nothing to write";
    EXPECT_TRUE(b->ok);
    // Lets the event loop run for a moment, so that a notification posted for later would still
    // reach the spy before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(history.sessions().empty());
    EXPECT_FALSE(history.saving());
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(ArenaHistoryTest, aSessionTheReaderWouldRefuseStaysInMemoryButIsNeverWritten)
{
    ArenaHistory history(folder());
    QSignalSpy changes(&history, &ArenaHistory::changed);
    // The first id would lead out of the sessions folder if it were joined to a path, which is why
    // escape.json is looked for in the root below. All three runs share the default start time,
    // and the expected list shows that equal times keep the order of saving.
    for (const char *id : {"../escape", "Run", ""}) {
        const std::optional<WriteResult> saved = outcomeAtOnce(history.save(run(id)));
        ASSERT_TRUE(saved) << id;
        EXPECT_FALSE(saved->ok) << id;
    }
    QTest::qWait(20);
    EXPECT_EQ(sceneNames(history), (QStringList{"../escape:Steel Arena", "Run:Steel Arena", ":Steel Arena"}));
    EXPECT_EQ(history.error(), QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci."));
    EXPECT_FALSE(history.canRetry()) << "a retry would write nothing";
    EXPECT_FALSE(history.saving());
    // One change for each refused save. No write was queued, so no second change follows as it
    // does after a stored run.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("escape.json"))));
    EXPECT_FALSE(QDir(folder()).exists());

    // The next run that can be stored is written as usual and clears the message.
    wait(history.save(run("1700000000000000_1", 5)));
    EXPECT_FALSE(history.error());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"1700000000000000_1.json"});
}

// A session file is read with the cap of its kind (file_size_limit::session): one the writer wrote between the
// general 4 MiB and that cap used to be counted unreadable at the next load.
TEST_F(ArenaHistoryTest, aSessionIsWrittenOnlyWhenItsReaderTakesItBack)
{
    // A name of control characters, each written as six bytes ("\u0001") and held as one: a file past the general
    // 4 MiB whose text stays within what the reader lets a file's texts take.
    const QString large = QString(900'000, QChar(0x01));
    // 900,000 characters at six bytes each give 5,400,000 bytes, against 4,194,304 for 4 MiB.
    ASSERT_GT(toCompactJsonBytes(Json(toUtf8(large))).size(), qsizetype(4) << 20);
    // Each x takes one byte, so the name alone fills the cap and the rest of the session's JSON
    // pushes the file past it.
    const QString tooLarge = QString(int(file_size_limit::session), u'x');
    {
        // The scope ends this store before the folder is listed and a second store reads it, so
        // what the second one shows comes from the file alone.
        ArenaHistory history(folder());
        wait(history.save(run("1700000000000000_1", 5, large)));
        EXPECT_FALSE(history.error());
        const std::optional<WriteResult> refused = outcomeAtOnce(history.save(run("1700000000000000_2", 6, tooLarge)));
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->ok);
        EXPECT_EQ(history.error(), ArenaHistory::unstorableText);
        EXPECT_EQ(history.sessions().size(), 2u) << "the refused run stays on screen";
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"1700000000000000_1.json"});

    ArenaHistory again(folder());
    wait(again.load());
    EXPECT_EQ(again.unreadableFiles(), 0);
    ASSERT_EQ(again.sessions().size(), 1u);
    EXPECT_EQ(again.sessions()[0].sceneName(), large);
}

// A session file is read as one tree: past one value per thirty bytes of its cap it is counted unreadable before
// its tree grows to many times its size, and a run of more values than that is not written, though it fits the
// cap in bytes.
TEST_F(ArenaHistoryTest, aSessionOfMoreValuesThanItsTreeHoldsIsNeitherReadNorWritten)
{
    const std::size_t limit = maxJsonTreeNodesFor(file_size_limit::session);
    QDir().mkpath(folder());
    Json crowded = run("1700000000000000_1", 1).toJson();
    // The array added next is itself one value, so this many zeros end one past the limit. With a
    // limit of 100 and a session of 30 values, 70 zeros and their array make 101.
    const std::size_t zeros = limit - countJsonValues(crowded);
    crowded["extra"] = Json::array();
    for (std::size_t i = 0; i < zeros; ++i)
        crowded["extra"].push_back(0);
    ASSERT_EQ(countJsonValues(crowded), limit + 1);
    writeText(folder() + QStringLiteral("/1700000000000000_1.json"), toCompactJsonBytes(crowded));
    // One zero fewer brings the tree to exactly the limit, which must still be read.
    crowded["extra"].erase(crowded["extra"].size() - 1);
    // The second file gets an id of its own. With the same id in both, a dropped duplicate could
    // not be told from a refused file.
    writeText(folder() + QStringLiteral("/1700000000000000_2.json"),
              toCompactJsonBytes(crowded).replace("000_1\"", "000_2\""));
    {
        ArenaHistory history(folder());
        wait(history.load());
        EXPECT_EQ(history.unreadableFiles(), 1);
        EXPECT_EQ(sceneNames(history), QStringList{"1700000000000000_2:Steel Arena"});
    }

    // Shots as the reader checks them: numbered from one, each after the first with its split.
    const auto runOfShots = [](std::size_t count) {
        std::vector<ArenaShot> shots;
        for (std::size_t i = 0; i < count; ++i) {
            // Every shot has the same time, so the splits are 0.0 and the duration of 0.8 fits the
            // last shot.
            shots.push_back(ArenaShot{.number = int(i) + 1, .time = 0.8, .target = 2, .source = QStringLiteral("mouse")});
            if (i > 0)
                shots.back().split = 0.0;
        }
        return ArenaSession({.id = QStringLiteral("1700000000000000_3"), .startedAt = Timestamp{3, false},
                             .status = QStringLiteral("active"), .duration = 0.8, .shots = std::move(shots)});
    };
    // The cost of a shot is measured between two and three shots because the first one carries no
    // split and may count differently.
    const std::size_t twoShots = countJsonValues(runOfShots(2).toJson());
    const std::size_t perShot = countJsonValues(runOfShots(3).toJson()) - twoShots;
    // A run of n shots holds twoShots + (n - 2) * perShot values, and this n is the smallest that
    // goes over. With a limit of 100, 20 values for two shots and 7 for each further one, 80 / 7
    // gives 11, so n is 14 and the total 104; 13 shots would hold 97.
    const ArenaSession tooMany = runOfShots((limit - twoShots) / perShot + 3);
    // These checks leave the number of values as the only ground for a refusal: the session is
    // valid and its bytes fit the cap.
    ASSERT_TRUE(tooMany.isValid());
    ASSERT_GT(countJsonValues(tooMany.toJson()), limit);
    ASSERT_LT(sessionBytes(tooMany).size(), file_size_limit::session);
    ArenaHistory history(folder());
    wait(history.load());
    const std::optional<WriteResult> refused = outcomeAtOnce(history.save(tooMany));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(refused->error.contains(QString::number(limit))) << refused->error.toStdString();
    EXPECT_EQ(history.error(), ArenaHistory::unstorableText);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/1700000000000000_3.json")));
}

TEST_F(ArenaHistoryTest, savingAnIdTwiceLeavesOneFileWithTheSecondVersion)
{
    ArenaHistory history(folder());
    const std::shared_ptr<bool> first = test::start(history.save(run("r1", 1, "Pierwsza")));
    const std::shared_ptr<bool> second = test::start(history.save(run("r1", 1, "Druga")));
    // Only the second save is waited for. The first must have ended by then, since saves of one id
    // finish in the order they were made.
    wait(second);
    EXPECT_TRUE(*first);
    EXPECT_FALSE(history.saving());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"r1.json"});
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/r1.json")), sessionBytes(run("r1", 1, "Druga")));
    EXPECT_EQ(sceneNames(history), QStringList{"r1:Druga"});
}

TEST_F(ArenaHistoryTest, aSaveMadeDuringTheWriteOfItsIdLandsLastAndStaysPendingUntilThen)
{
    ArenaHistory history(folder());
    // Declared after the store, so it is destroyed first: if an assertion ends the test early, the
    // worker is released before the store's destructor waits for its writes.
    FirstRenameHold hold;
    const std::shared_ptr<bool> older = test::start(history.save(run("r1", 1, "Starsza")));
    ASSERT_TRUE(hold.waitUntilHolding());
    // Queued while the older write stands just before its rename. The file can end up with this
    // version only if it lands after that rename.
    const std::shared_ptr<bool> newer = test::start(history.save(run("r1", 1, "Nowsza")));
    hold.release();
    wait(older);
    wait(newer);
    EXPECT_FALSE(history.saving());
    EXPECT_FALSE(history.error());
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/r1.json")), sessionBytes(run("r1", 1, "Nowsza")));
}

TEST_F(ArenaHistoryTest, filesAreReadAndWrittenOffTheStoresThread)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeText(folder() + QStringLiteral("/a.json"), sessionBytes(run("a", 1)));
    std::mutex mutex;
    std::vector<std::thread::id> stepThreads;
    // The hook runs on the thread that does the write, so the list needs the mutex, both here and
    // when it is read below.
    ScopedAtomicWriteFault spy([&](AtomicWriteStep, const QString &) {
        std::lock_guard lock(mutex);
        stepThreads.push_back(std::this_thread::get_id());
        return false;
    });
    // Declared after the spy and so destroyed before it, which keeps the hook and the list it
    // fills alive for as long as the store can write.
    ArenaHistory history(folder());
    const std::shared_ptr<bool> loading = test::start(history.load());
    const std::shared_ptr<bool> saved = test::start(history.save(run("b", 2)));
    EXPECT_TRUE(history.saving());
    wait(loading);
    wait(saved);
    EXPECT_EQ(sceneNames(history), (QStringList{"b:Steel Arena", "a:Steel Arena"}));
    std::lock_guard lock(mutex);
    ASSERT_FALSE(stepThreads.empty());
    for (const std::thread::id &id : stepThreads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(ArenaHistoryTest, loadRemovesWhatKilledWritesLeftButNotTheTemporariesOfARunningCopy)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeText(folder() + QStringLiteral("/a.json"), sessionBytes(run("a", 1)));
    writeText(folder() + QStringLiteral("/b.json.tmp"), "{\"half\":"); // an older version's fixed name
    // The number after .json names the process that made the temporary. None runs under this one,
    // so the file is a leftover and goes.
    writeText(folder() + QStringLiteral("/a.json.2000000000-9c-3.tmp"), "{");
    writeText(folder() + QStringLiteral("/a.json.1-9c-3.tmp"), "{"); // process 1 is running
    // Has the ending of a temporary but no .json part before it, so it is not the store's file and
    // must stay.
    writeText(folder() + QStringLiteral("/notes.tmp"), "mine");
    ArenaHistory history(folder());
    wait(history.load());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"a.json", "a.json.1-9c-3.tmp", "notes.tmp"}));
    EXPECT_EQ(sceneNames(history), QStringList{"a:Steel Arena"});
    EXPECT_EQ(history.unreadableFiles(), 0);
}

TEST_F(ArenaHistoryTest, failedWriteKeepsResultsAndOffersARetry)
{
    ArenaHistory history(folder());
    QString shownMessage;
    QString shownAction;
    std::function<void()> retryAction;
    // Keeps the action instead of running it, because the retry has to happen after the fault
    // below is gone.
    history.setWriteFailureHandler([&](const QString &message, const QString &label, std::function<void()> action) {
        shownMessage = message;
        shownAction = label;
        retryAction = std::move(action);
    });

    {
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        // The task ends even though the write fails; the failure shows in error() and through the
        // handler. The session stays in memory for the retry.
        wait(history.save(run("a", 1)));
        wait(history.save(run("b", 2)));
    }
    EXPECT_EQ(history.error(), QStringLiteral("Zapis nie powiódł się. Wyniki są w pamięci — ponów zapis."));
    EXPECT_FALSE(history.saving());
    EXPECT_EQ(history.sessions().size(), 2u);
    EXPECT_EQ(shownMessage, ArenaHistory::writeErrorText);
    EXPECT_EQ(shownAction, QStringLiteral("PONÓW"));
    EXPECT_TRUE(tmpFiles(folder()).isEmpty());
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/a.json")));

    ASSERT_TRUE(retryAction);
    retryAction(); // the store never loaded, so the retry reads the folder before it writes
    // The action returns nothing to wait on, so the cleared error is the sign that it has
    // finished. One retry writes both failed sessions.
    ASSERT_TRUE(test::waitFor([&] { return !history.error(); }, 20000));
    EXPECT_TRUE(history.loaded());
    EXPECT_FALSE(history.saving());
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/a.json")), sessionBytes(run("a", 1)));
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/b.json")), sessionBytes(run("b", 2)));
}

TEST_F(ArenaHistoryTest, folderThatCannotBeCreatedFailsTheWrite)
{
    // A file in the place of the parent folder makes creating the folder fail whatever rights the
    // tests run with.
    writeText(root.filePath(QStringLiteral("blocker")), "a file where a folder should be");
    ArenaHistory history(root.filePath(QStringLiteral("blocker/steel_arena_sessions")));
    wait(history.save(run("a")));
    EXPECT_EQ(history.error(), ArenaHistory::writeErrorText);
    EXPECT_EQ(history.sessions().size(), 1u);

    wait(history.retry());
    EXPECT_EQ(history.error(), ArenaHistory::writeErrorText) << "the folder still cannot be made";
}

TEST_F(ArenaHistoryTest, failedLoadIsForgottenSoTheNextLoadReadsAgain)
{
    // Unlike a missing folder, which loads as empty, a file under the folder's name makes the load
    // itself fail.
    writeText(folder(), "a file, not a folder");
    ArenaHistory history(folder());
    wait(history.load());
    EXPECT_FALSE(history.loaded());
    EXPECT_EQ(history.error(), QStringLiteral("Nie udało się odczytać historii."));

    ASSERT_TRUE(QFile::remove(folder()));
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeText(folder() + QStringLiteral("/a.json"), sessionBytes(run("a")));
    const ArenaSession pending = run("p", 5);
    {
        // Makes this save fail, so that the retry has a session to write as well as a folder to
        // read.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::openTemporary);
        wait(history.save(pending));
    }
    wait(history.retry()); // loads first, since the store has never loaded, then writes
    EXPECT_TRUE(history.loaded());
    EXPECT_FALSE(history.error());
    EXPECT_EQ(sceneNames(history).size(), 2);
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/p.json")), sessionBytes(pending));
}

TEST_F(ArenaHistoryTest, sessionSavedDuringTheLoadIsKeptOverItsFile)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeText(folder() + QStringLiteral("/x.json"), sessionBytes(run("x", 10, "Z pliku")));
    writeText(folder() + QStringLiteral("/old.json"), sessionBytes(run("old", 5)));
    ArenaHistory history(folder());
    // The load and both saves are started before any of them is waited for. Session x is then in
    // the file and in memory with the same start time 10, and the one from memory must win; 20, 10
    // and 5 give the order.
    const std::shared_ptr<bool> loading = test::start(history.load());
    const std::shared_ptr<bool> saved = test::start(history.save(run("x", 10, "Z pamięci")));
    const std::shared_ptr<bool> newest = test::start(history.save(run("new", 20)));
    wait(loading);
    wait(saved);
    wait(newest);
    EXPECT_EQ(sceneNames(history), (QStringList{"new:Steel Arena", "x:Z pamięci", "old:Steel Arena"}));
}

TEST_F(ArenaHistoryTest, disposedStoreStillWritesButTellsNobody)
{
    ArenaHistory history(folder());
    int heard = 0;
    QObject::connect(&history, &ArenaHistory::changed, [&] { ++heard; });
    // From here on no change is announced, while saving and loading go on working.
    history.dispose();
    wait(history.save(run("a")));
    wait(history.load());
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/a.json")));
}

TEST_F(ArenaHistoryTest, queuedWritesLandEvenWhenTheStoreIsDestroyed)
{
    {
        ArenaHistory history(folder());
        // The returned tasks are dropped on purpose. The files are checked right after the scope
        // with no wait, so the store's destructor must not return before its queued writes are
        // done.
        history.save(run("a"));
        history.save(run("b"));
    }
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/a.json")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/b.json")));
}

TEST_F(ArenaHistoryTest, aStoreDestroyedMidWriteNeverLandsItsVersionAfterANewerStoresOne)
{
    FirstRenameHold hold;
    {
        ArenaHistory closing(folder());
        closing.save(run("r1", 1, "Pierwsza"));
        // Waits behind the first version, which is held at its rename, so two writes of r1 are
        // outstanding when the store closes.
        closing.save(run("r1", 1, "Druga"));
        ASSERT_TRUE(hold.waitUntilHolding());
        // Must come before the scope ends: the destructor waits for the queued writes, and a
        // rename still held would keep it waiting.
        hold.release(); // the first version is still being written as the store goes
    }
    ArenaHistory reopened(folder());
    wait(reopened.save(run("r1", 1, "Trzecia")));
    EXPECT_EQ(fileBytes(folder() + QStringLiteral("/r1.json")), sessionBytes(run("r1", 1, "Trzecia")));
    EXPECT_TRUE(tmpFiles(folder()).isEmpty());
}

TEST(ArenaHistoryLocation, sceneFolderComesFromTheDocumentsChain)
{
    qunsetenv("HOME");
    qputenv("USERPROFILE", "C:\\Users\\a");
    // The profile path is taken as it is and the rest is joined with forward slashes, hence the
    // mixed separators.
    EXPECT_EQ(ArenaHistory::localFolder(), QStringLiteral("C:\\Users\\a/Documents/Velkor/steel_arena_sessions"));
    EXPECT_EQ(ArenaHistory::local(QStringLiteral("clay_range_sessions"))->directory(),
              QStringLiteral("C:\\Users\\a/Documents/Velkor/clay_range_sessions"));

    // An empty value is not the same as an unset one: joined as it stands it would give
    // "/Documents/Velkor/...", so it has to be passed over.
    qputenv("HOME", "");
    qunsetenv("USERPROFILE");
    const QString folder = ArenaHistory::localFolder();
    EXPECT_FALSE(folder.startsWith(QStringLiteral("/Documents"))) << "an empty HOME never puts the folder at the root";
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Documents/Velkor/steel_arena_sessions")));
}
