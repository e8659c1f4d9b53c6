/*
 * Checks which JSON records the drill settings reader accepts and how a store keeps such a record
 * on disk. The reader tests alter one valid record, while the store tests load and save through
 * await and then look at the file itself. A store also remembers the record it saved last, shared
 * with its copies, and falls back to it, or to the defaults, when the file is gone. Several store
 * tests expect to begin with no file and nothing remembered, so no state may carry over between
 * tests.
 */
#include "animated_drills/drill_settings.h"
#include "animated_drills/drill_store.h"

#include "platform/atomic_file.h"
#include "support/format_refusal.h"
#include "support/json_record_checks.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velkor {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

// Most values differ from the defaults (7 rounds against 5, volume 0.5 against 0.8), so a reader
// that quietly fell back to them would show. The spacing in "rounds": 7 matters, because the
// damaged-file test replaces that exact text.
const QByteArray validFile = R"({"rounds": 7, "limit": 20.5, "travel": 2.0, "hold": 4.5, "size": 1.25,
 "snow": false, "random": false, "voice": true, "volume": 0.5, "rule": "symbol"})";

// Parses anew on every call, so a test may change its copy freely. The result is dereferenced
// unchecked, so validFile must stay well-formed JSON.
Json validObject()
{
    return *tryParseJson(validFile);
}

QString formatMessage(const Json &object)
{
    return test::formatRefusal([&] { DrillSettings::fromJson(object); });
}

TEST(DrillSettings, readerRefusesTheWholeFileForAnyBadValue)
{
    struct Case {
        const char *name;
        const char *key;
        Json value; // null: the key is removed
    };
    // Each case spoils one key and leaves the others valid. Type counts as well as range: 5.0 is
    // refused for rounds although 5 is in range, and 1 does not pass for true.
    const Case cases[] = {
        {"roundsWrittenAsReal", "rounds", 5.0},
        {"roundsBelowOne", "rounds", 0},
        {"roundsAboveThirty", "rounds", 31},
        {"limitAboveSixty", "limit", 61},
        {"travelBelowOne", "travel", 0.5},
        {"holdAboveTen", "hold", 10.5},
        {"sizeAboveOneAndAHalf", "size", 1.6},
        {"volumeNegative", "volume", -0.1},
        {"limitAsText", "limit", "15"},
        {"unknownRule", "rule", "x"},
        {"ruleAsNumber", "rule", 1},
        {"snowAsNumber", "snow", 1},
        {"voiceAsText", "voice", "true"},
        {"missingRounds", "rounds", nullptr},
        {"missingVolume", "volume", nullptr},
        {"missingRule", "rule", nullptr},
    };
    // The unchanged record must pass first; otherwise the refusals below could come from the
    // shared record and prove nothing about the changed key.
    ASSERT_EQ(formatMessage(validObject()), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatMessage(test::withValue(validObject(), c.key, c.value)), QStringLiteral("Nieprawidłowe ustawienia sceny"));
    }
    EXPECT_EQ(formatMessage(Json::array()), QStringLiteral("Nieprawidłowe ustawienia sceny"));
}

TEST(DrillSettings, readerTakesEdgesIntegersAsRealsAndIgnoresUnknownKeys)
{
    Json object = validObject();
    // An integer is accepted for a real field, here 1 and 60, though the reverse (5.0 for rounds)
    // is refused. 60 and 30 sit right at the top, since 61 and 31 are refused above.
    object["volume"] = 1;
    object["limit"] = 60;
    object["size"] = 0.5;
    object["rounds"] = 30;
    object["extra"] = "kept out";
    const DrillSettings settings = DrillSettings::fromJson(object);
    EXPECT_EQ(settings.volume, 1.0);
    EXPECT_EQ(settings.limit, 60.0);
    EXPECT_EQ(settings.size, 0.5);
    EXPECT_EQ(settings.rounds, 30);
    EXPECT_EQ(settings.rule, DrillCommandRule::symbol);
    EXPECT_FALSE(settings.snow);
    // A whole number kept as a real is written as a real again.
    EXPECT_EQ(toCompactJson(settings.toJson()),
              R"({"rounds":30,"limit":60.0,"travel":2.0,"hold":4.5,"size":0.5,"snow":false,"random":false,)"
              R"("voice":true,"volume":1.0,"rule":"symbol"})");
}

TEST(DrillSettings, previewDiffersFromTheDefaultsOnlyInRandomAndVoice)
{
    DrillSettings preview = DrillSettings::preview();
    EXPECT_FALSE(preview.random);
    EXPECT_FALSE(preview.voice);
    // With both flags set back, a single comparison covers the remaining fields.
    preview.random = true;
    preview.voice = true;
    EXPECT_EQ(preview, DrillSettings::defaults());
}

TEST(DrillStore, withoutAFileGivesTheDefaultsAndWritesNothingUntilASave)
{
    const DrillStore store = DrillStore::local(DrillKind::command);
    const DrillSettings loaded = await(store.load());
    EXPECT_EQ(loaded.rounds, 5);
    EXPECT_EQ(loaded.limit, 15.0);
    EXPECT_EQ(loaded.travel, 3.0);
    EXPECT_EQ(loaded.hold, 3.0);
    EXPECT_EQ(loaded.size, 1.0);
    EXPECT_TRUE(loaded.snow && loaded.random && loaded.voice);
    EXPECT_EQ(loaded.volume, 0.8);
    EXPECT_EQ(loaded.rule, DrillCommandRule::mixed);
    EXPECT_FALSE(QFileInfo::exists(store.file()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(store.file()).absolutePath()));

    ASSERT_TRUE(await(store.save(DrillSettings::defaults())).ok);
    const std::optional<Json> written = tryParseJson(readBytes(store.file()));
    ASSERT_TRUE(written);
    // Keys in written order, numbers with their kind, booleans and text as bare names. Rounds has
    // to be written as an int, because the reader would refuse the store's own file with 5.0
    // there.
    EXPECT_EQ(test::keyKinds(*written), "rounds:int limit:real travel:real hold:real size:real snow random voice volume:real rule ");
    EXPECT_TRUE(readBytes(store.file()).contains("\"limit\": 15.0"));
}

TEST(DrillStore, eachKindHasItsFileAndASaveBecomesWhatALaterLoadWithoutAFileGives)
{
    EXPECT_TRUE(DrillStore::local(DrillKind::biathlon).file().endsWith(QStringLiteral("/Documents/Velkor/drill_biathlon_settings.json")));
    EXPECT_TRUE(DrillStore::local(DrillKind::tunnel).file().endsWith(QStringLiteral("/drill_tunnel_settings.json")));

    const DrillStore store = DrillStore::local(DrillKind::biathlon);
    const DrillStore screenCopy = store; // the dialog saves through its own copy
    DrillSettings saved;
    saved.rounds = 12;
    saved.snow = false;
    ASSERT_TRUE(await(store.save(saved)).ok);
    EXPECT_EQ(await(DrillStore::local(DrillKind::biathlon).load()), saved);
    // The copy was made before the save, so it sees the new record only because copies share what
    // was saved last.
    EXPECT_EQ(screenCopy.current(), saved);

    // Removed behind the store's back: it falls back to what it saved last, a fresh store to the defaults.
    ASSERT_TRUE(QFile::remove(store.file()));
    EXPECT_EQ(await(screenCopy.load()), saved);
    EXPECT_EQ(await(DrillStore::local(DrillKind::biathlon).load()), DrillSettings::defaults());
}

TEST(DrillStore, anExtraKeyLoadsAndIsGoneAfterTheNextSave)
{
    const DrillStore store = DrillStore::local(DrillKind::tunnel);
    Json object = validObject();
    object["legacy"] = true;
    writeBytes(store.file(), QByteArray::fromStdString(toIndentedJson(object)));
    const DrillSettings loaded = await(store.load());
    EXPECT_EQ(loaded.rounds, 7);
    ASSERT_TRUE(await(store.save(loaded)).ok);
    // A save writes the record's own fields and does not merge with the file, so keys the reader
    // ignored are lost.
    EXPECT_FALSE(readBytes(store.file()).contains("legacy"));
    EXPECT_EQ(await(store.load()), loaded);
}

TEST(DrillStore, aDamagedFileFailsTheLoadAndIsLeftAsItWas)
{
    const DrillStore store = DrillStore::local(DrillKind::biathlon);
    for (const QByteArray bytes : {QByteArray("{\"rounds\": 5.0"), QByteArray("[1, 2]"), QByteArray("nie json"),
                                   QByteArray(validFile).replace("\"rounds\": 7", "\"rounds\": 5.0")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_EQ(test::formatRefusal([&] { await(store.load()); }), QStringLiteral("Nieprawidłowe ustawienia sceny"));
        EXPECT_EQ(readBytes(store.file()), bytes);
    }
    QFile::remove(store.file());
    // The file has to go first, since mkpath cannot create a folder where a file of that name
    // exists.
    QDir().mkpath(store.file()); // a folder where the file should be
    EXPECT_THROW(await(store.load()), FormatError);
}

TEST(DrillStore, aFailedSaveAtAnyStepKeepsTheOldFileByteForByte)
{
    const DrillStore store = DrillStore::local(DrillKind::command);
    writeBytes(store.file(), validFile);
    const DrillSettings before = await(store.load());
    DrillSettings changed = before;
    changed.rounds = 20;
    for (const AtomicWriteStep step : {AtomicWriteStep::createFolders, AtomicWriteStep::openTemporary,
                                       AtomicWriteStep::write, AtomicWriteStep::flush, AtomicWriteStep::rename}) {
        SCOPED_TRACE(int(step));
        // Lives for one pass of the loop, so each save meets the fault of a single step.
        ScopedAtomicWriteFault fault(step);
        EXPECT_FALSE(await(store.save(changed)).ok);
        EXPECT_EQ(readBytes(store.file()), validFile);
        // Still the defaults although 7 rounds were loaded above: neither a load nor a failed save
        // changes what the store remembers.
        EXPECT_EQ(store.current(), DrillSettings::defaults());
    }
    const QStringList left = QDir(QFileInfo(store.file()).absolutePath()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("drill_command_settings.json")});
}

TEST(DrillStore, aRecordItsReaderRefusesIsNeverWritten)
{
    const DrillStore store = DrillStore::local(DrillKind::command);
    DrillSettings bad;
    bad.limit = 90;
    EXPECT_EQ(await(store.save(bad)).error, store.format().formatMessage);
    EXPECT_FALSE(QFileInfo::exists(store.file()));
    EXPECT_EQ(store.current(), DrillSettings::defaults());
}

// The file's folder when HOME and USERPROFILE give nothing usable.
class DrillStoreWithoutHome : public ::testing::Test {
protected:
    // The old folder and home are stored before the first assertion, because TearDown runs even
    // when SetUp fails and restores from them. USERPROFILE is cleared so that HOME alone decides
    // in the test.
    void SetUp() override
    {
        m_previous = QDir::currentPath();
        m_home = test::testHome();
        ASSERT_TRUE(m_current.isValid());
        ASSERT_TRUE(QDir::setCurrent(m_current.path()));
        qunsetenv("USERPROFILE");
    }
    void TearDown() override
    {
        // Leaves the temporary folder before m_current's destructor deletes it, as some systems
        // refuse to remove a process's current folder.
        QDir::setCurrent(m_previous);
        test::pointStorageVariablesAt(m_home);
    }

    QTemporaryDir m_current;
    QString m_previous;
    QString m_home;
};

TEST_F(DrillStoreWithoutHome, theFileLiesUnderTheCurrentFolderWhenHomeIsUnsetOrEmpty)
{
    // Built from the path the system reports, which can differ from m_current.path() when the
    // temporary folder lies behind a symbolic link.
    const QString expected = QDir::currentPath() + QStringLiteral("/Documents/Velkor/drill_tunnel_settings.json");
    qunsetenv("HOME");
    EXPECT_EQ(DrillStore::local(DrillKind::tunnel).file(), expected);
    // An empty HOME would put the file at the root ("/Documents/Velkor/..."): it counts as unset.
    qputenv("HOME", QByteArray());
    EXPECT_EQ(DrillStore::local(DrillKind::tunnel).file(), expected);
    ASSERT_TRUE(await(DrillStore::local(DrillKind::tunnel).save(DrillSettings::defaults())).ok);
    EXPECT_TRUE(QFileInfo::exists(expected));
}

} // namespace
} // namespace velkor
