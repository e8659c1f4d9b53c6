// The session history file on its own: what a load reads and merges, that writes wait for the first load and land
// in the order asked, the retry after a failed write, and a damaged file kept aside.

#include "qstring_print.h"
#include "platform/atomic_file.h"
#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/json_text_split.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"
#include "records/session_history_file.h"
#include "support/record_builders.h"
#include "support/session_history_file_probe.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include <sys/stat.h>

namespace velkor {
namespace {

using test::idsOf;
using test::scoredRecord;

QByteArray jsonOf(const SessionRecord &made)
{
    return QByteArray::fromStdString(made.toJson().dump());
}

QByteArray fileOf(const QList<SessionRecord> &records)
{
    return SessionHistoryFile::serialize(records);
}

QStringList idsInFile(const QString &path)
{
    return idsOf(SessionHistoryFileProbe::readNow(path).records);
}

QStringList asideFiles(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.path()).entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files);
}

// Counts the renames of the atomic writes of `target`, each the landing of one write: the journal's beside it are
// not counted.
class RenameCount {
public:
    explicit RenameCount(QString target)
        : m_spy([this, target = std::move(target)](AtomicWriteStep step, const QString &written) {
              if (step == AtomicWriteStep::rename && written == target)
                  ++m_renames;
              return false;
          })
    {
    }
    int operator()() const { return m_renames; }

private:
    std::atomic<int> m_renames = 0;
    ScopedAtomicWriteFault m_spy; // last: its hook uses the count
};

// Holds every atomic write of `target` at its start until let go, as a slow disk would, and counts those that land:
// the journal's writes beside it go on.
class HeldWrites {
public:
    explicit HeldWrites(QString target)
        : m_hook([this, target = std::move(target)](AtomicWriteStep step, const QString &written) {
              if (written != target)
                  return false;
              if (step == AtomicWriteStep::openTemporary) {
                  m_entered = true;
                  while (m_held)
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              if (step == AtomicWriteStep::rename)
                  ++m_landed;
              return false;
          })
    {
    }
    ~HeldWrites() { m_held = false; }
    HeldWrites(const HeldWrites &) = delete;
    HeldWrites &operator=(const HeldWrites &) = delete;

    void waitUntilEntered() const { ASSERT_TRUE(test::waitFor([this] { return m_entered.load(); }, 10000)); }
    void release() { m_held = false; }
    int landed() const { return m_landed; }

private:
    std::atomic<bool> m_held = true;
    std::atomic<bool> m_entered = false;
    std::atomic<int> m_landed = 0;
    ScopedAtomicWriteFault m_hook; // last: its hook uses the fields above
};

// Holds the file's chain ahead of whatever is queued next (the first load's read), as a long read would.
class HeldChain {
public:
    explicit HeldChain(const QString &path)
    {
        writeChainForFile(path).enqueue([released = m_released] {
            while (!*released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return WriteResult::success();
        });
    }
    ~HeldChain() { release(); }
    HeldChain(const HeldChain &) = delete;
    HeldChain &operator=(const HeldChain &) = delete;

    void release() { *m_released = true; }

private:
    std::shared_ptr<std::atomic<bool>> m_released = std::make_shared<std::atomic<bool>>(false);
};

class SessionHistoryFileTest : public ::testing::Test {
protected:
    QString path = StoragePaths::join(test::testHome(), QStringLiteral("Documents/Velkor/session_history.json"));
    // The list as its owner shows it, made by the steps the file takes: what the file should write.
    QList<SessionRecord> inMemory;
    std::unique_ptr<SessionHistoryFile> file = std::make_unique<SessionHistoryFile>(path);
    // The outcomes of the writes keep() and save() asked for, as they end.
    std::vector<WriteResult> outcomes;

    // The first load, merging what it read into `inMemory`.
    void load()
    {
        const SessionHistoryFile::Reading reading = test::await(file->load());
        ASSERT_TRUE(file->loaded());
        if (reading.status == SessionHistoryFile::Reading::Status::ok)
            inMemory = SessionHistoryFile::merged(reading.records, inMemory);
    }

    // Keeps a run's record, first in the list, and asks for the write without waiting for it.
    void keep(const SessionRecord &run)
    {
        inMemory = SessionHistoryFile::withRecordFirst(run, inMemory);
        write(file->keepRun(run));
    }

    // Asks for the list to be written again, as the retry does, without waiting for the write.
    void save() { write(file->keepNothingNew()); }

    void write(SessionHistoryFile::Change change)
    {
        [](SessionHistoryFile &file, SessionHistoryFile::Change change,
           std::vector<WriteResult> &outcomes) -> QCoro::Task<> {
            QCoro::Task<WriteResult> writing = file.write(std::move(change));
            outcomes.push_back(co_await writing);
        }(*file, std::move(change), outcomes);
    }

    int failures() const
    {
        return static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(),
                                              [](const WriteResult &result) { return !result.ok; }));
    }
};

// No list can be handed to the file to write: a write takes a change and nothing else, and only the file's keep
// functions, which journal what they change, make one. So no record reaches the file but one it read or journaled.
template <typename File>
concept WritesAGivenList = requires(File &file, QList<SessionRecord> records, SessionHistoryFile::Change change) {
    file.write(std::move(records), std::move(change));
} || requires(File &file, QList<SessionRecord> records) { file.write(std::move(records)); } ||
                           requires(File &file, QList<SessionRecord> records) { file.save(std::move(records)); };
static_assert(!WritesAGivenList<SessionHistoryFile>);
static_assert(!std::is_default_constructible_v<SessionHistoryFile::Change>);
static_assert(!std::is_copy_constructible_v<SessionHistoryFile::Change>);

// What each element of the whole text holds, parsed on its own: the records with shots in file order, and the
// entries that are no record.
struct WholeTextRecords {
    QList<SessionRecord> records;
    int damaged = 0;
};

WholeTextRecords recordsOfWholeText(const QByteArray &bytes)
{
    WholeTextRecords found;
    const bool whole = forEachJsonArrayElement(
        std::string_view(bytes.constData(), std::size_t(bytes.size())), SIZE_MAX, [&](std::string_view element) {
            const JsonParseResult parsed = parseJson(element);
            EXPECT_TRUE(parsed.ok());
            if (!parsed.ok() || !parsed.value->is_object()) {
                ++found.damaged;
                return true;
            }
            try {
                SessionRecord made = SessionRecord::fromJson(*parsed.value);
                if (!made.shots.isEmpty())
                    found.records.append(std::move(made));
            } catch (const std::exception &) {
                ++found.damaged;
            }
            return true;
        });
    EXPECT_TRUE(whole);
    return found;
}

// The file is read a piece at a time: a record whose text a piece's end cuts - in a key, a string with escaped
// quotes and brackets, a number, a literal, between a record's brackets or at a separator - reads as the whole
// text's walk reads it. Space before the records moves the first piece's end over the bytes of them.
TEST_F(SessionHistoryFileTest, aFileReadInPiecesReadsAsItsWholeText)
{
    SessionRecord tricky = scoredRecord("q\"],[{}\\", 200, 3);
    tricky.scenarioName = QStringLiteral("Tor \"B\" [2], {x}\\ \u0105\u20AC");
    tricky.shots[1].zone = QStringLiteral("A\"]");
    tricky.totalTime = 12.625;
    SessionRecord damaged = scoredRecord("damaged", 150);
    QByteArray damagedText = jsonOf(damaged);
    damagedText.replace("\"score\":5", "\"score\":\"five\"");
    const QByteArray tail = jsonOf(tricky) + ", 1, " + damagedText + ",\n null ,{\"shots\":[]}, true, " +
                            jsonOf(scoredRecord("last", 100, 2)) + ",-2.5e3, \"x\"]\n";

    const WholeTextRecords expected = recordsOfWholeText("[" + tail);
    ASSERT_EQ(expected.records.size(), 2);
    ASSERT_EQ(expected.damaged, 6) << "1, null, true, -2.5e3, \"x\" and the record of a wrong type";
    // Every byte of the first record's members and of its first shots, then a byte in seven: a debug read of a
    // piece's mebibyte takes a while.
    for (qsizetype cut = 0; cut <= tail.size(); cut += cut < 400 ? 1 : 7) {
        SCOPED_TRACE(cut);
        test::writeBytes(path, "\xEF\xBB\xBF[" + QByteArray(filePieceBytes - 4 - cut, ' ') + tail);
        const SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(path);
        ASSERT_EQ(reading.status, SessionHistoryFile::Reading::Status::ok) << reading.error.toStdString();
        EXPECT_EQ(reading.records, expected.records);
        EXPECT_EQ(reading.damagedRecords, expected.damaged);
        EXPECT_EQ(reading.leftOut, 1);
    }
}

// A file whose end is missing, or that goes on past its list, is refused wherever a piece ends; so is a record
// nested deeper than a parse of the whole file takes, and one whose texts weigh more than a record may, before
// its text is held whole.
TEST_F(SessionHistoryFileTest, aFileBrokenAnywhereIsRefusedWholeWhateverItsPieces)
{
    const QByteArray records = jsonOf(scoredRecord("a", 20)) + "," + jsonOf(scoredRecord("b", 10));
    const QByteArray long1 = jsonOf(scoredRecord("long", 5)).replace("IPSC Short", QByteArray(int(filePieceBytes), 'n'));
    const std::string deep = std::string(127, '[') + std::string(127, ']');
    const QByteArray notHistories[] = {
        "[" + long1 + "," + records,
        "[" + long1 + "," + records + "] [",
        "[" + long1 + "," + records.chopped(2) + "]",
        "[" + long1 + ",{\"shots\":[{}],\"deep\":" + QByteArray::fromStdString(deep) + "}]",
        "[" + jsonOf(scoredRecord("huge", 5)).replace("IPSC Short",
                                               QByteArray(int(SessionHistoryFile::maxRecordValues *
                                                              jsonTextBytesPerValue) + 32, 'h')) + "]",
    };
    for (const QByteArray &bytes : notHistories) {
        test::writeBytes(path, bytes);
        const SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(path);
        EXPECT_EQ(reading.status, SessionHistoryFile::Reading::Status::unusable) << bytes.right(40).constData();
        EXPECT_TRUE(reading.records.isEmpty());
        EXPECT_FALSE(reading.error.isEmpty());
    }
    test::writeBytes(path, "[" + long1 + "," + records + "]");
    EXPECT_EQ(idsInFile(path), (QStringList{"long", "a", "b"}));
}

TEST_F(SessionHistoryFileTest, readsTheRecordsWithShotsAndCountsWhatIsNoRecord)
{
    const QByteArray records = jsonOf(scoredRecord("a", 20)) + "," + jsonOf(scoredRecord("empty", 30, 0));
    test::writeBytes(path, "[" + records + "]");
    SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(path);
    EXPECT_EQ(reading.status, SessionHistoryFile::Reading::Status::ok);
    EXPECT_EQ(idsOf(reading.records), QStringList{"a"}) << "a record without shots drops out";
    EXPECT_EQ(reading.damagedRecords, 0) << "nothing was damaged: no notice";
    EXPECT_EQ(reading.leftOut, 1);
    EXPECT_TRUE(reading.keepAside()) << "the file is kept aside before it is written without the record";

    // Entries that are no record are left out, and the file is kept aside before it is written without them.
    test::writeBytes(path, "\xEF\xBB\xBF [1, \"x\", [], " + records + ", null]\n");
    reading = SessionHistoryFileProbe::readNow(path);
    EXPECT_EQ(reading.status, SessionHistoryFile::Reading::Status::ok);
    EXPECT_EQ(idsOf(reading.records), QStringList{"a"});
    EXPECT_EQ(reading.damagedRecords, 4);
    EXPECT_TRUE(reading.keepAside());
}

TEST_F(SessionHistoryFileTest, aFileThatIsNoArrayIsUnusableAndMissingIsNot)
{
    EXPECT_EQ(SessionHistoryFileProbe::readNow(path).status, SessionHistoryFile::Reading::Status::missing);
    const QByteArray good = jsonOf(scoredRecord("a", 20));
    const QByteArray notHistories[] = {"{\"sessions\":[]}", "[{", "", QByteArray("[") + good + "," + good.chopped(1) + "]",
                                       QByteArray("[") + good + ", tru]", QByteArray("[") + good + "] []"};
    for (const QByteArray &bytes : notHistories) {
        test::writeBytes(path, bytes);
        const SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(path);
        EXPECT_EQ(reading.status, SessionHistoryFile::Reading::Status::unusable) << bytes.constData();
        EXPECT_TRUE(reading.records.isEmpty()) << "nothing of a file that is not JSON is used";
        EXPECT_TRUE(reading.keepAside());
    }
}

TEST_F(SessionHistoryFileTest, filesThatArePlainlyNoHistoryAreRefusedUnread)
{
    struct Case {
        const char *name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"4 GiB of zeros",
         [this] {
             test::writeBytes(path, {});
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(qint64(4) << 30)); // sparse: nothing is written
         }},
        {"a link to /dev/zero", [this] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"a FIFO no writer opens", [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).path());
        c.make();
        const SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(path);
        EXPECT_EQ(reading.status, SessionHistoryFile::Reading::Status::unusable);
        EXPECT_TRUE(reading.keepAside());
    }
    QFile::remove(path);
}

// The history once stopped at 64 MiB: past it the load failed and every later write was refused.
TEST_F(SessionHistoryFileTest, aHistoryPastSixtyFourMebibytesLoadsAndTakesANewRun)
{
    // Long names make the file large with few values to read, so that the test stays quick; each character takes
    // three bytes of the file and two of memory, within what the reader lets a file's texts take.
    SessionRecord named = scoredRecord("RUNID", 100, 20);
    named.scenarioName = QString((1 << 20) / 3, QChar(0x20AC));
    const QByteArray one = jsonOf(named);
    const qint64 oldCap = qint64(64) << 20;
    QByteArray bytes = "[";
    int stored = 0;
    while (bytes.size() <= oldCap) {
        if (stored > 0)
            bytes += ',';
        bytes += QByteArray(one).replace("RUNID", "run-" + QByteArray::number(stored++));
    }
    bytes += ']';
    test::writeBytes(path, bytes);
    bytes.clear();

    // A large file takes its time on a build without optimisation: waited for without the usual limits.
    constexpr int patience = 120'000;
    const SessionHistoryFile::Reading reading = test::await(file->load(), patience);
    ASSERT_TRUE(file->loaded());
    inMemory = SessionHistoryFile::merged(reading.records, inMemory);
    ASSERT_EQ(inMemory.size(), stored);
    const WriteResult written = test::await(file->write(file->keepRun(scoredRecord("new", 200))), patience);
    EXPECT_TRUE(written.ok);
    // Every stored record is written back behind the new one.
    const QByteArray rewritten = test::readBytes(path);
    EXPECT_TRUE(rewritten.startsWith("[{\"id\":\"new\"")) << rewritten.left(40).constData();
    EXPECT_EQ(rewritten.count("\"id\":\"run-"), stored);
}

// One entry is parsed with no more values allowed than a record of the most shots holds, however large the entry:
// such a record reads back, and a record of one shot more is never written.
TEST_F(SessionHistoryFileTest, aRecordOfTheMostShotsReadsBackAndOneShotMoreIsNotWritten)
{
    SessionRecord longest = scoredRecord("longest", 100, int(SessionHistoryFile::maxShotsPerRecord));
    ASSERT_TRUE(SessionHistoryFileProbe::writeNow(path, {longest}, false).ok);
    const SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(path);
    ASSERT_EQ(reading.status, SessionHistoryFile::Reading::Status::ok) << reading.error.toStdString();
    ASSERT_EQ(reading.records.size(), 1);
    EXPECT_EQ(reading.records[0].shots.size(), SessionHistoryFile::maxShotsPerRecord);

    const QByteArray before = test::readBytes(path);
    longest.shots.append(longest.shots.constLast());
    EXPECT_FALSE(SessionHistoryFileProbe::writeNow(path, {scoredRecord("other", 50), longest}, false).ok);
    EXPECT_EQ(test::readBytes(path), before);
}

TEST_F(SessionHistoryFileTest, aHistoryLargerThanItsReaderTakesIsNotWritten)
{
    test::writeBytes(path, fileOf({scoredRecord("stored", 100)}));
    const QByteArray before = test::readBytes(path);
    const QList<SessionRecord> records{scoredRecord("a", 300, 20), scoredRecord("stored", 100)};
    const qint64 size = SessionHistoryFile::serialize(records).size();

    const WriteResult refused = SessionHistoryFileProbe::writeNow(path, records, false, size - 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_TRUE(SessionHistoryFileProbe::writeNow(path, records, false, size).ok);
    EXPECT_EQ(idsInFile(path), (QStringList{"a", "stored"}));
}

TEST(SessionHistoryMerge, theRecordInMemoryWinsAndTheNewestComesFirst)
{
    SessionRecord storedCopy = scoredRecord("run-2", 200);
    storedCopy.status = QStringLiteral("active");
    SessionRecord undated = scoredRecord("undated", 0);
    const QList<SessionRecord> stored{undated, scoredRecord("run-1", 100), storedCopy, scoredRecord("run-1", 150)};
    const QList<SessionRecord> memory{scoredRecord("run-3", 300), scoredRecord("run-2", 250)};

    const QList<SessionRecord> merged = SessionHistoryFile::merged(stored, memory);
    EXPECT_EQ(idsOf(merged), (QStringList{"run-3", "run-2", "run-1", "undated"}));
    EXPECT_EQ(merged[1].status, "complete");
    EXPECT_EQ(merged[2].finishedAt.microsecondsSinceEpoch, 150'000'000) << "a later stored record of an id wins";
}

// A run kept before the load ends is written with the stored records: the load merges what it read into the file's
// list before the first write starts.
TEST_F(SessionHistoryFileTest, writesWaitForTheFirstLoadAndLandInTheOrderTheyWereAsked)
{
    test::writeBytes(path, fileOf({scoredRecord("stored", 100)}));
    const RenameCount renames(path);
    const std::shared_ptr<bool> first = test::start(file->write(file->keepRun(scoredRecord("new", 200))));
    test::settle();
    EXPECT_FALSE(*first);
    EXPECT_EQ(renames(), 0) << "no write step before the first load";
    EXPECT_EQ(idsInFile(path), QStringList{"stored"});

    load();
    // The first step runs now; the second waits behind it and lands after it.
    const std::shared_ptr<bool> second = test::start(file->write(file->keepRun(scoredRecord("newer", 300))));
    test::settle();
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*second);
    EXPECT_EQ(renames(), 2) << "each call writes once";
    EXPECT_EQ(idsInFile(path), (QStringList{"newer", "new", "stored"}));
    EXPECT_EQ(file->pendingWrites(), 0);
}

TEST_F(SessionHistoryFileTest, aFailedWriteIsReportedAndTheNextWriteStoresTheCurrentList)
{
    test::writeBytes(path, fileOf({scoredRecord("stored", 100)}));
    const QByteArray before = test::readBytes(path);
    load();
    {
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        keep(scoredRecord("run", 200));
        save();
        test::settle();
    }
    EXPECT_EQ(failures(), 2) << "a failure does not stop the chain";
    EXPECT_EQ(test::readBytes(path), before);

    save();
    test::settle();
    EXPECT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(failures(), 2);
    EXPECT_EQ(idsInFile(path), (QStringList{"run", "stored"}));
}

// What the load leaves out costs only itself, and the file is kept aside before it is first written over: a damaged
// record (told to the user), and what is dropped without damage - a record without shots, a shot entry that is no
// object, a member of a record or of a shot written by hand or by a newer program, a key given twice, a record
// set aside for its id (named to the user).
TEST_F(SessionHistoryFileTest, whatTheLoadLeavesOutCostsOnlyItselfAndTheFileIsKeptAsideBeforeItIsReplaced)
{
    QByteArray lostShot = jsonOf(scoredRecord("lost", 80, 2));
    lostShot.replace("\"shots\":[", "\"shots\":[7,");
    QByteArray recordMember = jsonOf(scoredRecord("noted", 80));
    recordMember.replace("\"score\":", "\"note\":\"wiatr\",\"score\":");
    QByteArray shotMember = jsonOf(scoredRecord("calibre", 80));
    shotMember.replace("\"isHit\":", "\"calibre\":\"9mm\",\"isHit\":");
    QByteArray repeatedKey = jsonOf(scoredRecord("twice", 80));
    repeatedKey.replace("\"score\":", "\"score\":4,\"score\":");
    struct Case {
        const char *name;
        QByteArray other;
        int damaged;
        int leftOut;
        QStringList loaded;
        QList<std::int64_t> setAside = {}; // when the runs set aside for their id ended, in seconds
    };
    const Case cases[] = {
        {"a damaged record", R"({"id":"bad","score":"12"})", 1, 0, {"good"}},
        {"a record without shots", jsonOf(scoredRecord("empty", 50, 0)), 0, 1, {"good"}},
        {"a shot entry that is no object", lostShot, 0, 1, {"good", "lost"}},
        {"a member of a record the writer does not write", recordMember, 0, 1, {"good", "noted"}},
        {"a member of a shot the writer does not write", shotMember, 0, 1, {"good", "calibre"}},
        {"a key given twice", repeatedKey, 0, 1, {"good", "twice"}},
        // The merge keeps one record of an id, the later one in the file.
        {"a record of an id seen before", jsonOf(scoredRecord("good", 90)), 0, 1, {"good"}, {100}},
        {"records without an id", jsonOf(scoredRecord("", 60)) + "," + jsonOf(scoredRecord("", 70, 2)), 0, 1, {"good", ""},
         {60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(path).path()).removeRecursively();
        const QByteArray stored = "[" + jsonOf(scoredRecord("good", 100)) + "," + c.other + "]";
        test::writeBytes(path, stored);
        inMemory.clear();
        file = std::make_unique<SessionHistoryFile>(path);
        const SessionHistoryFile::Reading seen = test::await(file->load());
        ASSERT_TRUE(file->loaded());
        inMemory = SessionHistoryFile::merged(seen.records, inMemory);
        EXPECT_EQ(seen.damagedRecords, c.damaged);
        EXPECT_EQ(seen.leftOut, c.leftOut);
        EXPECT_EQ(idsOf(inMemory), c.loaded);
        QStringList named;
        for (const std::int64_t seconds : c.setAside)
            named.append("IPSC Short " + formatIsoLocal(seconds * 1'000'000).left(19));
        EXPECT_EQ(seen.setAside.count, c.setAside.size());
        EXPECT_EQ(seen.setAside.names, named);

        keep(scoredRecord("run", 200));
        save();
        test::settle();
        const QStringList aside = asideFiles(path);
        ASSERT_EQ(aside.size(), 1) << "moved aside once, before the first write only";
        EXPECT_EQ(test::readBytes(StoragePaths::join(QFileInfo(path).path(), aside[0])), stored);
        EXPECT_EQ(idsInFile(path), QStringList{"run"} + c.loaded);
    }
}

TEST_F(SessionHistoryFileTest, writesWaitingWhenTheStoreGoesLandAsOneLastWrite)
{
    load();
    const RenameCount renames(path);
    keep(scoredRecord("a", 100));
    save();
    keep(scoredRecord("b", 200));
    file.reset();
    test::settle();
    EXPECT_EQ(idsInFile(path), (QStringList{"b", "a"}));
    EXPECT_EQ(renames(), 2) << "the running write, then the newest of those waiting";
    EXPECT_EQ(failures(), 0);
    EXPECT_EQ(outcomes.size(), 3u) << "every caller gets an outcome";
}

// A run saves after every shot, each save holding the whole history: the saves asked for while a write runs land as
// one write of the newest, whose outcome they all get, and a quit in the middle keeps the newest.
TEST_F(SessionHistoryFileTest, savesAskedForWhileAWriteRunsLandAsOneWriteOfTheNewest)
{
    load();
    const auto saveRun = [this](const QString &id, int shots) { keep(scoredRecord(id, 100 + shots, shots)); };
    {
        HeldWrites held(path);
        saveRun("run", 1);
        held.waitUntilEntered();
        for (int shots = 2; shots <= 21; ++shots)
            saveRun("run", shots);
        EXPECT_EQ(file->pendingWrites(), 21);
        held.release();
        ASSERT_TRUE(test::waitFor([this] { return outcomes.size() == 21u; }, 10000));
        EXPECT_EQ(held.landed(), 2) << "the running write, then the newest of the twenty that waited";
    }
    EXPECT_EQ(failures(), 0);
    EXPECT_EQ(file->pendingWrites(), 0);
    SessionHistoryFile::Reading stored = SessionHistoryFileProbe::readNow(path);
    ASSERT_EQ(idsOf(stored.records), QStringList{"run"});
    EXPECT_EQ(stored.records[0].shots.size(), 21);

    // The quit: the store goes with saves waiting behind a running write.
    {
        HeldWrites held(path);
        saveRun("next", 1);
        held.waitUntilEntered();
        for (int shots = 2; shots <= 6; ++shots)
            saveRun("next", shots);
        file.reset();
        held.release();
        EXPECT_TRUE(WriteChain::finishAll());
        EXPECT_EQ(held.landed(), 2);
    }
    ASSERT_TRUE(test::waitFor([this] { return outcomes.size() == 27u; }, 10000)) << "every caller gets an outcome";
    EXPECT_EQ(failures(), 0);
    stored = SessionHistoryFileProbe::readNow(path);
    ASSERT_EQ(idsOf(stored.records), (QStringList{"next", "run"}));
    EXPECT_EQ(stored.records[0].shots.size(), 6);
}

// A long history on a slow disk: the quit waits for its write past the limit of a stuck job, for the time its
// bytes take at the slowest disk still waited for.
TEST_F(SessionHistoryFileTest, theQuitWaitsForALongHistoryWriteForTheTimeOfItsBytes)
{
    load();
    SessionRecord named = scoredRecord("long", 100);
    named.scenarioName = QString(1 << 20, u'x'); // two mebibytes of UTF-16 in memory, one of text in the file
    HeldWrites slowDisk(path);
    keep(named);
    slowDisk.waitUntilEntered();
    // Held past the limit of a stuck job, and well within the second its mebibyte is given on top of it (the
    // limit grows with a slow machine's wait factor, the second does not).
    const std::chrono::milliseconds stuckLimit = test::waitLimit(std::chrono::milliseconds(50));
    std::thread disk([&slowDisk, stuckLimit] {
        std::this_thread::sleep_for(stuckLimit + std::chrono::milliseconds(400));
        slowDisk.release();
    });
    EXPECT_TRUE(WriteChain::finishAll(stuckLimit))
        << "a write of a mebibyte is given a second, whatever the limit of a stuck one";
    disk.join();
    ASSERT_TRUE(test::waitFor([this] { return outcomes.size() == 1u; }, 10000));
    EXPECT_EQ(failures(), 0);
    EXPECT_EQ(idsInFile(path), QStringList{"long"});
}

// The quit comes while a long history is still being read: the store's last write waits for the read and writes
// the newest save merged onto what it found, the record in memory winning, and keeps aside a file the read left
// something out of. With no load asked for at all, that write reads the file itself.
TEST_F(SessionHistoryFileTest, aStoreClosedBeforeItsFirstLoadEndedWritesTheNewestSaveMergedOntoTheFile)
{
    const QByteArray storedBytes = "[" + jsonOf(scoredRecord("stored", 100)) + "," + jsonOf(scoredRecord("run", 50)) + "," +
                                   jsonOf(scoredRecord("empty", 40, 0)) + "]";
    for (const bool loadAsked : {true, false}) {
        SCOPED_TRACE(loadAsked ? "the first load on its way" : "no load asked for");
        QDir(QFileInfo(path).path()).removeRecursively();
        test::writeBytes(path, storedBytes);
        file = std::make_unique<SessionHistoryFile>(path);
        outcomes.clear();
        {
            HeldChain longRead(path);
            if (loadAsked)
                test::start(file->load());
            keep(scoredRecord("run", 200, 2));
            keep(scoredRecord("run", 200, 3));
            QCoreApplication::processEvents(); // not settle(): it would wait for the held chain
            EXPECT_TRUE(outcomes.empty()) << "nothing is written before the read";
            file.reset();
        }
        ASSERT_TRUE(WriteChain::finishAll());
        ASSERT_TRUE(test::waitFor([this] { return outcomes.size() == 2u; }, 10000));
        EXPECT_EQ(failures(), 0);
        const SessionHistoryFile::Reading stored = SessionHistoryFileProbe::readNow(path);
        ASSERT_EQ(idsOf(stored.records), (QStringList{"run", "stored"}));
        EXPECT_EQ(stored.records[0].shots.size(), 3);
        const QStringList aside = asideFiles(path);
        ASSERT_EQ(aside.size(), 1) << "the record without shots is kept in the copy";
        EXPECT_EQ(test::readBytes(StoragePaths::join(QFileInfo(path).path(), aside[0])), storedBytes);
    }
}

// A save writes the bytes the compact writer gives for the whole list, and copies the text of each stored record
// that did not change instead of turning it into JSON again: a stored text that the writer would write otherwise
// (a hit factor that no longer matches, a whole time without ".0") comes back byte for byte. A stored record with
// space in it is written compact, like a record the writer never saw.
TEST_F(SessionHistoryFileTest, aSaveCopiesTheStoredRecordsTextsAndWritesTheOthersAsTheWriterDoes)
{
    const auto compact = [](const SessionRecord &made) { return toCompactJsonBytes(made.toJson()); };
    const SessionRecord stored = scoredRecord("stored", 100, 3);
    QByteArray storedText = compact(stored);
    ASSERT_TRUE(storedText.contains("\"hitFactor\":7.5"));
    storedText.replace("\"hitFactor\":7.5", "\"hitFactor\":7.25");
    storedText.replace("\"totalTime\":2.0", "\"totalTime\":2");
    const SessionRecord changing = scoredRecord("changing", 90, 1);
    const SessionRecord spaced = scoredRecord("spaced", 80, 1);
    test::writeBytes(path, "[" + storedText + "," + compact(changing) + ",\n" +
                               QByteArray::fromStdString(toIndentedJson(spaced.toJson())) + "]");
    load();
    ASSERT_EQ(idsOf(inMemory), (QStringList{"stored", "changing", "spaced"}));

    // A stored run kept again, changed, then a new run.
    SessionRecord changed = inMemory[1];
    changed.score = 99;
    keep(changed);
    keep(scoredRecord("run", 200, 2));
    test::settle();
    ASSERT_EQ(idsOf(inMemory), (QStringList{"run", "changing", "stored", "spaced"}));

    Json whole = Json::array();
    for (const SessionRecord &made : inMemory)
        whole.push_back(made.toJson());
    QByteArray expected = toCompactJsonBytes(whole);
    expected.replace(compact(stored), storedText);
    EXPECT_EQ(test::readBytes(path), expected);

    // The texts the save wrote serve the next one.
    const SessionRecord run = scoredRecord("run", 210, 3);
    keep(run);
    test::settle();
    EXPECT_EQ(test::readBytes(path),
              "[" + compact(run) + "," + compact(changed) + "," + storedText + "," + compact(spaced) + "]");
    EXPECT_EQ(SessionHistoryFile::serialize(inMemory),
              "[" + compact(run) + "," + compact(changed) + "," + compact(stored) + "," + compact(spaced) + "]");
    EXPECT_EQ(SessionHistoryFile::serialize({}), "[]");
}

// The stored texts a save copies are taken from the file when the save runs, never held since the read: a text
// changed by hand in between is no longer the record's, and the record is written as the writer writes it.
TEST_F(SessionHistoryFileTest, aSaveCopiesOnlyTheStoredTextsStillAsTheyWereRead)
{
    const auto compact = [](const SessionRecord &made) { return toCompactJsonBytes(made.toJson()); };
    const SessionRecord kept = scoredRecord("kept", 100, 2);
    const SessionRecord edited = scoredRecord("edited", 90, 1);
    QByteArray keptText = compact(kept);
    keptText.replace("\"totalTime\":2.0", "\"totalTime\":2");
    test::writeBytes(path, "[" + keptText + "," + compact(edited) + "]");
    load();
    ASSERT_EQ(idsOf(inMemory), (QStringList{"kept", "edited"}));

    // The same length, another record: only the bytes tell.
    QByteArray editedByHand = test::readBytes(path);
    editedByHand.replace("\"score\":5", "\"score\":7");
    test::writeBytes(path, editedByHand);
    keep(scoredRecord("run", 200));
    test::settle();
    EXPECT_EQ(test::readBytes(path),
              "[" + compact(scoredRecord("run", 200)) + "," + keptText + "," + compact(edited) + "]");

    // A file gone since the read leaves every record to be written anew.
    file = std::make_unique<SessionHistoryFile>(path);
    inMemory = {};
    load();
    ASSERT_EQ(inMemory.size(), 3);
    QFile::remove(path);
    save();
    test::settle();
    EXPECT_EQ(test::readBytes(path), SessionHistoryFile::serialize(inMemory));
}

// Files no history of this program could be: more entries than a file at the cap could hold, or entries that hold
// more records and shots than their bytes could as the writer writes them. Each is refused as it is read and kept
// aside, before its records cost many times its size.
TEST_F(SessionHistoryFileTest, filesOfManyTinyEntriesAreRefusedAsTheyAreRead)
{
    const auto repeated = [](const QByteArray &entry, qint64 count) {
        QByteArray bytes;
        bytes.reserve(entry.size() * count + 2);
        bytes += '[';
        for (qint64 i = 0; i < count; ++i) {
            if (i > 0)
                bytes += ',';
            bytes += entry;
        }
        bytes += ']';
        return bytes;
    };
    const SessionRecord shortest{.status = {}, .shots = {ShotRow{.zone = {}, .isHit = true, .stageTargetIndex = 0}}};
    const qint64 shortestRecord = SessionHistoryFile::serialize({shortest}).size() - 1;
    const qint64 entriesAtTheCap = SessionHistoryFile::maxFileBytes / shortestRecord;
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"more zeros than a full history holds records", repeated("0", entriesAtTheCap + 1)},
        {"a hundred thousand records of one empty shot", repeated(R"({"shots":[{}]})", 100'000)},
        {"one record of a hundred thousand shots", "[{\"shots\":" + repeated(R"({"number":123456789})", 100'000) + "}]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(path, c.bytes);
        const SessionHistoryFile::Reading reading = SessionHistoryFileProbe::readNow(path);
        EXPECT_EQ(reading.status, SessionHistoryFile::Reading::Status::unusable);
        EXPECT_TRUE(reading.records.isEmpty());
        EXPECT_TRUE(reading.keepAside());
    }

    // A few records written by hand with keys left out still load.
    test::writeBytes(path, repeated(R"({"id":"x","shots":[{}]})", 1000));
    EXPECT_EQ(SessionHistoryFileProbe::readNow(path).status, SessionHistoryFile::Reading::Status::ok);
}

} // namespace
} // namespace velkor
