/*
 * Checks a store that keeps zoom factors per key in one JSON object file, working on real files
 * under the test home. Most cases run save and load tasks to their end with await, then compare
 * values() or the file's exact bytes, so member order and number format are checked along with the
 * factors. Stores built on the same path share the file, and a store made by forKey() shares the
 * factors held in memory with the store it came from. The later cases damage or delete the file,
 * make writes fail, or destroy the store while its tasks are pending.
 */
#include "training/target_zoom_store.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "support/test_environment.h"
#include "training/timer_settings_store.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace velkor {
namespace {

using test::await;

using test::readBytes;
using test::writeBytes;

// Files moved aside beside `file` ("<name>.bad-…").
QStringList movedAside(const QString &file)
{
    const QFileInfo info(file);
    // For target_zoom.json the pattern is "target_zoom.json.bad-*", so the file itself does not
    // match. Directories are listed too, so a moved entry is counted whichever kind it is.
    return QDir(info.path()).entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files | QDir::Dirs);
}

// Each call builds a store that holds no factors yet. A case that needs a second store on the same
// file builds it from the first one's file().
TargetZoomStore storeBesideTimer()
{
    return TargetZoomStore::forTimer(TimerSettingsStore::local());
}

TEST(TargetZoomStore, fileLiesBesideTheTimerSettings)
{
    EXPECT_EQ(storeBesideTimer().file(), test::testHome() + QStringLiteral("/Documents/Velkor/target_zoom.json"));
    // Only the last part of the timer file's path is replaced, and a relative path stays relative.
    EXPECT_EQ(TargetZoomStore::forTimer(TimerSettingsStore(QStringLiteral("a/b/training_timer_settings.json"))).file(),
              QStringLiteral("a/b/target_zoom.json"));

    // With empty variables the file must not end up at the file-system root or behind a backslash.
    qputenv("HOME", "");
    qputenv("USERPROFILE", "");
    // A new store is built after both variables are emptied, so that its path is worked out
    // without them.
    const QString file = storeBesideTimer().file();
    EXPECT_FALSE(file.startsWith(QStringLiteral("/Documents"))) << file.toStdString();
    EXPECT_FALSE(file.contains(u'\\'));
    // Only the end of the path is fixed; which base directory stands in for the home is left open.
    EXPECT_TRUE(file.endsWith(QStringLiteral("Documents/Velkor/target_zoom.json")));
}

TEST(TargetZoomStore, normalizeClampsAndReplacesNonFinite)
{
    struct Case {
        double in;
        double out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Finite input is held within 0.5 to 1.5, so 2.0 gives 1.5 and -1.0 gives 0.5. Infinity is not
    // clamped to the nearer bound: like NaN, it becomes 1.0.
    for (const Case c : {Case{0.3, 0.5}, Case{0.5, 0.5}, Case{0.85, 0.85}, Case{1.5, 1.5}, Case{2.0, 1.5},
                         Case{-1.0, 0.5}, Case{std::nan(""), 1.0}, Case{inf, 1.0}, Case{-inf, 1.0}}) {
        SCOPED_TRACE(c.in);
        // Exact comparison works because a result is a bound, the default or the unchanged input.
        // A NaN that slipped through would fail, as NaN equals nothing.
        EXPECT_EQ(TargetZoomStore::normalize(c.in), c.out);
    }
}

TEST(TargetZoomStore, absentKeyIsOneAndMissingFileKeepsValues)
{
    TargetZoomStore store = storeBesideTimer();
    EXPECT_EQ(store.value(QStringLiteral("legacy:Dom")), 1.0);
    await(store.load());
    // The 1.0 read above is a fallback for an absent key and must not become an entry. A missing
    // file is no error for load(), and loading must not create it.
    EXPECT_TRUE(store.values().empty());
    EXPECT_FALSE(QFile::exists(store.file()));
}

TEST(TargetZoomStore, loadSkipsNonNumbersAndClampsTheRest)
{
    TargetZoomStore store = storeBesideTimer();
    // Four members are numbers: b is clamped from 2.0 to 1.5, f is raised from 0.25 to 0.5, and e,
    // written as an integer, counts as 1.0. The string, the null and the array are skipped.
    writeBytes(store.file(), R"({"a":"big","b":2.0,"c":null,"d":[1],"e":1,"f":0.25,"g":0.75})");
    await(store.load());
    const std::vector<TargetZoomStore::Entry> expected{
        {QStringLiteral("b"), 1.5}, {QStringLiteral("e"), 1.0}, {QStringLiteral("f"), 0.5}, {QStringLiteral("g"), 0.75}};
    EXPECT_EQ(store.values(), expected);
    // A skipped member reads the same as an absent key.
    EXPECT_EQ(store.value(QStringLiteral("a")), 1.0);
    EXPECT_EQ(store.value(QStringLiteral("b")), 1.5);
}

TEST(TargetZoomStore, saveKeepsTheOrderInWhichKeysWereFirstStored)
{
    TargetZoomStore store = storeBesideTimer();
    ASSERT_TRUE(await(store.forKey(QStringLiteral("legacy:Zeta")).save(1.2)));
    // The factor is normalized before it is written: 0.3 reaches the file as 0.5, and the NaN
    // below as 1.0.
    ASSERT_TRUE(await(store.forKey(QStringLiteral("rotor_challenge_sessions")).save(0.3)));
    ASSERT_TRUE(await(store.forKey(QStringLiteral("fbi_2019_sessions")).save(std::nan(""))));
    ASSERT_TRUE(await(store.forKey(QStringLiteral("legacy:Zeta")).save(0.9))); // keeps its first place

    // The last save changed legacy:Zeta from 1.2 to 0.9 but left it first. Keys are neither sorted
    // nor moved to the end when they are saved again.
    EXPECT_EQ(readBytes(store.file()),
              QByteArray(R"({"legacy:Zeta":0.9,"rotor_challenge_sessions":0.5,"fbi_2019_sessions":1.0})"));
    EXPECT_FALSE(QFile::exists(store.file() + QStringLiteral(".tmp")));

    // A second store on the same file reads the same factors in the same order.
    TargetZoomStore other(store.file());
    await(other.load());
    EXPECT_EQ(other.values(), store.values());
}

TEST(TargetZoomStore, saveMergesWithWhatAnotherWriterStored)
{
    TargetZoomStore first = storeBesideTimer();
    TargetZoomStore second(first.file());
    ASSERT_TRUE(await(first.forKey(QStringLiteral("a")).save(0.8)));
    // The second store has never loaded, so its memory knows nothing of "a". The save has to read
    // the file before it writes, or the first store's 0.8 would be lost.
    ASSERT_TRUE(await(second.forKey(QStringLiteral("b")).save(1.1)));
    EXPECT_EQ(readBytes(first.file()), QByteArray(R"({"a":0.8,"b":1.1})"));
}

TEST(TargetZoomStore, deletedFileIsWrittenBackWithEveryValueInMemory)
{
    TargetZoomStore store = storeBesideTimer();
    ASSERT_TRUE(await(store.forKey(QStringLiteral("a")).save(0.8)));
    ASSERT_TRUE(await(store.forKey(QStringLiteral("b")).save(1.2)));
    ASSERT_TRUE(QFile::remove(store.file()));

    // With the file gone, load() succeeds and leaves the factors in memory alone, so "a" is still
    // 0.8.
    await(store.load());
    EXPECT_EQ(store.value(QStringLiteral("a")), 0.8);

    ASSERT_TRUE(await(store.forKey(QStringLiteral("c")).save(0.6)));
    // There is no file to merge with, so the save writes a and b from memory and adds c after
    // them.
    EXPECT_EQ(readBytes(store.file()), QByteArray(R"({"a":0.8,"b":1.2,"c":0.6})"));
}

TEST(TargetZoomStore, corruptFileFailsTheLoadAndKeepsTheValues)
{
    TargetZoomStore store = storeBesideTimer();
    ASSERT_TRUE(await(store.forKey(QStringLiteral("a")).save(0.8)));
    // A cut-off object, two valid JSON texts that are not objects, and an empty file are refused
    // alike.
    for (const QByteArray bytes : {QByteArray("{\"a\":"), QByteArray("[0.9]"), QByteArray("1.2"), QByteArray("")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_THROW(await(store.load()), FormatError);
        // The load has to fail before it touches memory: after each bad file the earlier 0.8 is
        // still there.
        EXPECT_EQ(store.value(QStringLiteral("a")), 0.8);
    }
}

TEST(TargetZoomStore, corruptFileIsMovedAsideAndDoesNotBlockTheNextSave)
{
    TargetZoomStore store = storeBesideTimer();
    ASSERT_TRUE(await(store.forKey(QStringLiteral("a")).save(0.8)));
    writeBytes(store.file(), "{not json");

    // A save, unlike a load, gets past a broken file: it moves the file aside, then writes the 0.8
    // held in memory together with the new 1.3.
    const WriteResult result = await(store.forKey(QStringLiteral("b")).save(1.3));
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(readBytes(store.file()), QByteArray(R"({"a":0.8,"b":1.3})"));
    const QStringList aside = movedAside(store.file());
    ASSERT_EQ(aside.size(), 1);
    // The old bytes survive unchanged under the new name, so the content can still be recovered by
    // hand.
    EXPECT_EQ(readBytes(QFileInfo(store.file()).path() + u'/' + aside.first()), QByteArray("{not json"));

    // Later saves go on normally.
    ASSERT_TRUE(await(store.forKey(QStringLiteral("a")).save(0.7)));
    EXPECT_EQ(readBytes(store.file()), QByteArray(R"({"a":0.7,"b":1.3})"));
}

TEST(TargetZoomStore, failedWriteKeepsFileAndValues)
{
    TargetZoomStore store = storeBesideTimer();
    ASSERT_TRUE(await(store.forKey(QStringLiteral("a")).save(0.8)));
    for (const AtomicWriteStep step : {AtomicWriteStep::write, AtomicWriteStep::rename}) {
        // The fault lasts for one round of the loop, so each step is made to fail on its own.
        const ScopedAtomicWriteFault fault(step);
        const WriteResult result = await(store.forKey(QStringLiteral("a")).save(1.4));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
    // The refused 1.4 must not stay in memory either, or the store would report a factor that the
    // file does not hold.
    EXPECT_EQ(store.value(QStringLiteral("a")), 0.8);
    EXPECT_EQ(readBytes(store.file()), QByteArray(R"({"a":0.8})"));
}

TEST(TargetZoomStore, memberThatIsNotANumberIsKeptAsideNotDroppedSilently)
{
    TargetZoomStore store = storeBesideTimer();
    const QByteArray damaged = R"({"a":0.8,"b":"big","c":[1]})";
    writeBytes(store.file(), damaged);
    await(store.load());
    EXPECT_EQ(store.value(QStringLiteral("a")), 0.8);

    // The load left out b and c, so rewriting the file drops them. The save therefore first moves
    // the whole damaged file aside, where both members can still be found.
    ASSERT_TRUE(await(store.forKey(QStringLiteral("d")).save(1.2)));
    EXPECT_EQ(readBytes(store.file()), QByteArray(R"({"a":0.8,"d":1.2})"));
    const QStringList aside = movedAside(store.file());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(QFileInfo(store.file()).path() + u'/' + aside.first()), damaged);

    // The file now reads whole: the next save moves nothing.
    ASSERT_TRUE(await(store.forKey(QStringLiteral("a")).save(0.9)));
    EXPECT_EQ(movedAside(store.file()).size(), 1);
}

TEST(TargetZoomStore, storeDestroyedWhileItsCallsWaitStillLandsTheSave)
{
    auto doomed = std::make_unique<TargetZoomStore>(storeBesideTimer());
    writeBytes(doomed->file(), R"({"a":0.8})");
    auto loaded = test::start(doomed->load());
    auto saved = test::start(doomed->forKey(QStringLiteral("b")).save(0.6));
    // The path is read now because the store is gone by the time the file is checked.
    const QString file = doomed->file();
    // Neither task has been waited for yet, so both must own what they need and not reach back
    // into the store object.
    doomed.reset();

    ASSERT_TRUE(test::waitFor([&] { return *loaded && *saved; }, 10000));
    // The save also merged the 0.8 that was already in the file.
    EXPECT_EQ(readBytes(file), QByteArray(R"({"a":0.8,"b":0.6})"));
}

TEST(TargetZoomStore, loadWaitsForASaveAskedBeforeIt)
{
    TargetZoomStore store = storeBesideTimer();
    TargetZoomStore other(store.file());
    // The save goes through a different store object, so the order of calls has to hold across
    // stores on one file, not just within one store.
    auto saved = test::start(other.forKey(QStringLiteral("a")).save(0.7));
    await(store.load());
    // Nothing waits for the save itself: once the load has ended, the save asked before it must
    // have ended too.
    EXPECT_TRUE(*saved);
    EXPECT_EQ(store.value(QStringLiteral("a")), 0.7);
}

TEST(TargetZoomStore, loadGivesItsKeysFactorFromTheFileOrFromTheFactorsHeldWhenTheFileIsGone)
{
    TargetZoomStore store = storeBesideTimer();
    writeBytes(store.file(), R"({"a":0.8,"b":"big"})");
    // On a store bound to a key, load() also hands back that key's factor, with 1.0 when the file
    // has no usable number for it.
    EXPECT_EQ(await(store.forKey(QStringLiteral("a")).load()), 0.8);
    EXPECT_EQ(await(store.forKey(QStringLiteral("b")).load()), 1.0) << "not a number";
    EXPECT_EQ(await(store.forKey(QStringLiteral("c")).load()), 1.0) << "no member";

    ASSERT_TRUE(QFile::remove(store.file()));
    // The file is gone, so 0.8 can come only from memory. It was loaded through a temporary
    // forKey() store, which shows that these stores share one set of factors.
    const TargetZoomStore a = store.forKey(QStringLiteral("a"));
    EXPECT_EQ(await(TargetZoomStore(a).load()), 0.8) << "a copy shares the factors held";
    EXPECT_EQ(await(TargetZoomStore(store.file(), QStringLiteral("a")).load()), 1.0) << "a new store holds none";
}

} // namespace
} // namespace velkor
