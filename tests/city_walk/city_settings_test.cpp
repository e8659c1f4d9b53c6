/*
 * Holds the session settings to their file format on two levels: the JSON reader and the label on
 * plain values, then the store that keeps them as a file. Refusals are compared by message, so a
 * bad value met by the reader and a bad file met by a load must give the same text. The store
 * tests work on the file of the local store, which the fixture removes around each test. Loads and
 * saves are awaited before the file is looked at.
 */
#include "city_walk/city_settings.h"
#include "city_walk/city_settings_store.h"

#include "platform/atomic_file.h"
#include "support/format_refusal.h"
#include "support/json_record_checks.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace velkor {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

const QString refusedText = QStringLiteral("Nieprawidłowe ustawienia sesji");

// Runs the reader only for its refusal: the parsed settings are dropped, and an accepted object
// gives an empty string.
QString refusal(const Json &object)
{
    return test::formatRefusal([&] { CitySessionSettings::fromJson(object); });
}

TEST(CitySessionSettings, readerAcceptsTheBoundsAndRefusesTheWholeFileOtherwise)
{
    struct Case {
        const char *name;
        const char *key;
        Json value; // null: the key is removed
        bool accepted;
    };
    // Each row changes one key of the default settings, so a refusal can only come from that key.
    // Shots must be a JSON integer from 1 to 1000, which is why 30.0 is refused; minutes may be
    // whole or real, from 0.1 to 180.
    const Case cases[] = {
        {"shots written as a real", "shots", 30.0, false},
        {"shots 0", "shots", 0, false},
        {"shots 1", "shots", 1, true},
        {"shots 1000", "shots", 1000, true},
        {"shots 1001", "shots", 1001, false},
        {"shots as text", "shots", "30", false},
        {"shots missing", "shots", nullptr, false},
        {"mode with a capital", "mode", "Shots", false},
        {"mode time", "mode", "time", true},
        {"mode missing", "mode", nullptr, false},
        {"minutes whole", "minutes", 3, true},
        {"minutes 0.1", "minutes", 0.1, true},
        {"minutes 180", "minutes", 180.0, true},
        {"minutes 0.09", "minutes", 0.09, false},
        {"minutes 180.5", "minutes", 180.5, false},
        {"minutes as text", "minutes", "3", false},
        {"minutes missing", "minutes", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(test::withValue(CitySessionSettings{}.toJson(), c.key, c.value)), c.accepted ? QString() : refusedText);
    }
    EXPECT_EQ(refusal(Json::array()), refusedText);

    // The unknown key is ignored and leaves no trace: the result equals the defaults, whose
    // minutes are 3.0.
    Json whole = CitySessionSettings{}.toJson();
    whole["minutes"] = 3;
    whole["unknown"] = "kept out";
    const CitySessionSettings read = CitySessionSettings::fromJson(whole);
    EXPECT_EQ(read, CitySessionSettings{});
    // A whole number of minutes becomes a real, so it is written back as 3.0.
    EXPECT_TRUE(read.toJson()["minutes"].is_number_float());
}

TEST(CitySessionSettings, labelNamesTheLimit)
{
    // The noun keeps one form even for 1 shot. Whole minutes lose their decimals, others get two
    // after a comma, so 2.5 reads "2,50 min". The time rows also hold 30 shots, which must not
    // show.
    const struct {
        CitySessionSettings settings;
        const char *label;
    } cases[] = {
        {{CitySessionMode::shots, 30, 3.0}, "30 strzałów"},
        {{CitySessionMode::shots, 1, 3.0}, "1 strzałów"},
        {{CitySessionMode::time, 30, 3.0}, "3 min"},
        {{CitySessionMode::time, 30, 2.5}, "2,50 min"},
        {{CitySessionMode::time, 30, 0.1}, "0,10 min"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.settings.label(), QString::fromUtf8(c.label));
}

class CitySettingsStoreTest : public ::testing::Test {
protected:
    // Removed beforehand too, since a file left by an aborted run would be loaded in place of the
    // defaults.
    void SetUp() override { QFile::remove(store.file()); }
    void TearDown() override { QFile::remove(store.file()); }

    const CitySettingsStore store = CitySettingsStore::local();
};

TEST_F(CitySettingsStoreTest, noFileGivesThirtyShotsAndSavesReadBackInKeyOrder)
{
    EXPECT_TRUE(store.file().endsWith(QStringLiteral("/Documents/Velkor/city_walk_settings.json")));
    EXPECT_EQ(await(store.load()), CitySessionSettings{});

    ASSERT_TRUE(await(store.save(CitySessionSettings{})).ok);
    // Raw bytes are compared, so key order, the absence of spaces and 3.0 written as a real all
    // belong to the format.
    EXPECT_EQ(readBytes(store.file()), QByteArray(R"({"mode":"shots","shots":30,"minutes":3.0})"));

    const CitySessionSettings changed{CitySessionMode::time, 12, 2.5};
    ASSERT_TRUE(await(store.save(changed)).ok);
    EXPECT_EQ(await(CitySettingsStore::local().load()), changed);

    // A constant default: deleting the file brings the defaults back, not the last save.
    QFile::remove(store.file());
    EXPECT_EQ(await(store.load()), CitySessionSettings{});
}

TEST_F(CitySettingsStoreTest, aRefusedFileFailsTheLoadAndStaysAsItWas)
{
    // The rows fail at different depths, from a wrong number type or mode to a root that is no
    // object and text cut short, yet share one message.
    for (const QByteArray &bytes : {QByteArray(R"({"mode":"shots","shots":30.0,"minutes":3.0})"),
                                    QByteArray(R"({"mode":"Shots","shots":30,"minutes":3.0})"), QByteArray("[1]"),
                                    QByteArray("{\"mode\":")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_EQ(test::formatRefusal([&] { await(store.load()); }), refusedText);
        EXPECT_EQ(readBytes(store.file()), bytes);
    }
    writeBytes(store.file(), R"({"mode":"time","shots":5,"minutes":3})");
    EXPECT_EQ(await(store.load()), (CitySessionSettings{CitySessionMode::time, 5, 3.0}));
}

TEST_F(CitySettingsStoreTest, aFailedOrRefusedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(await(store.save(CitySessionSettings{})).ok);
    const QByteArray before = readBytes(store.file());
    {
        // The fault lasts only for this block; if it outlived it, the refused saves below would
        // fail for the wrong reason.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(await(store.save({CitySessionMode::shots, 60, 3.0})).ok);
    }
    EXPECT_EQ(readBytes(store.file()), before);

    // NaN compares false with both bounds, so a check for "below" or "above" alone would let it
    // through.
    for (const CitySessionSettings &refused :
         {CitySessionSettings{CitySessionMode::shots, 0, 3.0},
          CitySessionSettings{CitySessionMode::time, 30, std::numeric_limits<double>::quiet_NaN()}}) {
        EXPECT_EQ(await(store.save(refused)).error, store.format().formatMessage);
        EXPECT_EQ(readBytes(store.file()), before);
    }
}

} // namespace
} // namespace velkor
