/*
 * Checks the forest patrol settings at two levels: the record's JSON form with its range and type
 * rules, and the store that keeps the record in a file. Both halves start from one valid JSON
 * text, and single changes to it give the refused records. The store tests work on a file at one
 * fixed path, so the fixture deletes it before and after each test. Loads and saves go through
 * await, so each step sees the result of the one before.
 */
#include "forest_patrol/patrol_settings.h"
#include "forest_patrol/patrol_store.h"

#include "platform/atomic_file.h"
#include "support/format_refusal.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velkor {
namespace {

using test::await;
using test::formatRefusal;
using test::readBytes;
using test::writeBytes;

const QString refusal = QStringLiteral("Nieprawidłowe ustawienia patrolu");

// Differs from the defaults that the first test spells out, such as shots 40 against 30 and sway
// false against true, so a reader that left a default in place would show up.
const QByteArray validFile = R"({"mode": "shots", "minutes": 2.5, "shots": 40, "speed": 1.5, "gapMin": 2.0,
 "gapMax": 8.5, "reaction": 9.0, "opponents": 1, "sway": false})";

Json validObject()
{
    return *tryParseJson(validFile);
}

TEST(PatrolSettings, writesItsKeysInFileOrderWithWholeNumbersAsRealsWhereTheRecordKeepsReals)
{
    // Only minutes is changed, to a whole number: it must come out as 2.0, while the integer field
    // shots stays 30. The same 2 minutes give 120 seconds.
    PatrolSettings settings;
    settings.minutes = 2;
    EXPECT_EQ(toCompactJson(settings.toJson()),
              R"({"mode":"time","minutes":2.0,"shots":30,"speed":1.2,"gapMin":3.0,"gapMax":6.0,"reaction":7.0,)"
              R"("opponents":2,"sway":true})");
    EXPECT_EQ(settings.seconds(), 120.0);
    EXPECT_EQ(PatrolSettings::fromJson(settings.toJson()), settings);
}

TEST(PatrolSettings, readerRefusesTheWholeRecordForAnyBadValue)
{
    struct Case {
        const char *name;
        const char *key;
        Json value; // null: the key is removed
    };
    const Case cases[] = {
        {"unknownMode", "mode", "distance"},
        {"minutesBelowATenth", "minutes", 0.05},
        {"minutesAboveAnHour", "minutes", 60.5},
        {"minutesAsText", "minutes", "2"},
        {"shotsWrittenAsReal", "shots", 30.0},
        {"shotsZero", "shots", 0},
        {"shotsAboveFiveHundred", "shots", 501},
        {"speedBelowHalf", "speed", 0.4},
        {"speedAboveTwo", "speed", 2.1},
        {"gapMinAboveGapMax", "gapMin", 9.0},
        {"gapMaxBelowOne", "gapMax", 0.5},
        {"reactionBelowFour", "reaction", 3.5},
        {"reactionAboveTwelve", "reaction", 12.5},
        {"threeOpponents", "opponents", 3},
        {"opponentsAsReal", "opponents", 1.0},
        {"swayAsNumber", "sway", 1},
        {"missingSway", "sway", nullptr},
        {"missingMode", "mode", nullptr},
        {"missingGapMax", "gapMax", nullptr},
    };
    // The unchanged record must be accepted first; otherwise a case below could be refused for a
    // reason other than its own change.
    ASSERT_EQ(formatRefusal([] { PatrolSettings::fromJson(validObject()); }), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps the changes apart: gapMin 9.0, for instance, meets the
        // file's own gapMax of 8.5.
        Json object = validObject();
        if (c.value.is_null())
            object.erase(c.key);
        else
            object[c.key] = c.value;
        EXPECT_EQ(formatRefusal([&] { PatrolSettings::fromJson(object); }), refusal);
    }
    EXPECT_EQ(formatRefusal([] { PatrolSettings::fromJson(Json::array()); }), refusal);
}

TEST(PatrolSettings, readerTakesEqualGapsRangeEdgesAndWholeRealsAndIgnoresOtherKeys)
{
    Json object = validObject();
    // An integer is accepted in a real field, unlike a real in an integer field: 6 is read as 6.0,
    // and equal gaps do not count as gapMin above gapMax.
    object["gapMin"] = 6;
    object["gapMax"] = 6;
    object["minutes"] = 60;
    object["speed"] = 0.5;
    object["shots"] = 500;
    object["extra"] = "dropped";
    const PatrolSettings settings = PatrolSettings::fromJson(object);
    EXPECT_EQ(settings.mode, PatrolLimit::shots);
    EXPECT_EQ(settings.gapMin, 6.0);
    EXPECT_EQ(settings.gapMax, 6.0);
    EXPECT_EQ(settings.minutes, 60.0);
    EXPECT_EQ(settings.shots, 500);
    EXPECT_EQ(settings.opponents, 1);
    EXPECT_FALSE(settings.sway);
    EXPECT_EQ(toCompactJson(settings.toJson()),
              R"({"mode":"shots","minutes":60.0,"shots":500,"speed":0.5,"gapMin":6.0,"gapMax":6.0,"reaction":9.0,)"
              R"("opponents":1,"sway":false})");
}

class PatrolStoreTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(store.file()); }
    void TearDown() override { QFile::remove(store.file()); }

    PatrolStore store = PatrolStore::local();
};

TEST_F(PatrolStoreTest, withoutAFileGivesTheDefaultsThenWhatItLastSaved)
{
    EXPECT_TRUE(store.file().endsWith(QStringLiteral("/Documents/Velkor/forest_patrol_settings.json")));
    EXPECT_EQ(await(store.load()), PatrolSettings{});
    EXPECT_FALSE(QFileInfo::exists(store.file()));

    // The copy shares its state with the original: a save through dialogCopy shows in
    // store.current() without another load.
    const PatrolStore dialogCopy = store;
    const PatrolSettings saved = PatrolSettings::fromJson(validObject());
    ASSERT_TRUE(await(dialogCopy.save(saved)).ok);
    EXPECT_EQ(store.current(), saved);
    // A new store does not share that state, so it has to get the record from the file.
    EXPECT_EQ(await(PatrolStore::local().load()), saved);
    EXPECT_TRUE(readBytes(store.file()).contains("\"gapMin\": 2.0"));

    // Removed behind its back: this store gives what it saved, a fresh one the defaults.
    ASSERT_TRUE(QFile::remove(store.file()));
    EXPECT_EQ(await(store.load()), saved);
    EXPECT_EQ(await(PatrolStore::local().load()), PatrolSettings{});
}

TEST_F(PatrolStoreTest, aFileWithShotsAsARealOrWithoutSwayFailsTheLoadAndStays)
{
    Json withoutSway = validObject();
    withoutSway.erase("sway");
    for (const QByteArray &bytes : {QByteArray(validFile).replace("\"shots\": 40", "\"shots\": 30.0"),
                                    QByteArray::fromStdString(toIndentedJson(withoutSway)), QByteArray("[]")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        try {
            await(store.load());
            ADD_FAILURE() << "the load succeeded";
        } catch (const FormatError &error) {
            EXPECT_EQ(error.userText(), refusal);
        }
        EXPECT_EQ(readBytes(store.file()), bytes);
    }
}

TEST_F(PatrolStoreTest, aRefusedRecordOrAFailedWriteKeepsTheFileAndTheCurrentSettings)
{
    writeBytes(store.file(), validFile);
    PatrolSettings bad;
    bad.gapMin = 7;
    bad.gapMax = 6;
    EXPECT_EQ(await(store.save(bad)).error, store.format().formatMessage);
    {
        // The fault lives only inside this block; a write that fails at the rename must leave the
        // previous file whole.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(await(store.save(PatrolSettings{})).ok);
    }
    EXPECT_EQ(readBytes(store.file()), validFile);
    // This store never loaded the file, so its current settings are still the defaults, not the
    // file's; taking the bad record would have shown as gapMin 7.
    EXPECT_EQ(store.current(), PatrolSettings{});
}

} // namespace
} // namespace velkor
