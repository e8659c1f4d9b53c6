/*
 * Pins down how clay settings are read from JSON, named in a label and kept in a file. Reading is
 * all or nothing: one bad value refuses the whole object with a single message, and the store
 * reports that same refusal for a damaged file. A failed or refused save must leave the previous
 * bytes untouched, so the store tests compare raw file contents as well as parsed values. They all
 * work on the same local file and remove it when done.
 */
#include "clay_range/clay_settings.h"
#include "clay_range/clay_settings_store.h"

#include "platform/atomic_file.h"
#include "support/format_refusal.h"
#include "support/json_record_checks.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velkor {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

// Returns the message of the format error, or an empty string when the object is accepted; the
// settings that were read are dropped.
QString refusal(const Json &object)
{
    return test::formatRefusal([&] { ClaySettings::fromJson(object); });
}

TEST(ClaySettings, readerAcceptsTheBoundsAndRefusesTheWholeFileOtherwise)
{
    struct Case {
        const char *name;
        const char *key;
        Json value; // null: the key is removed
        bool accepted;
    };
    // Each case changes one key of the valid defaults, so a refusal can only come from that key.
    // The number type matters for count: 25.0 is refused although it equals 25, while minutes
    // accepts the integer 180. A minimum of 6.0 fails against the default maximum of 5.0.
    const Case cases[] = {
        {"count written as a real", "count", 25.0, false},
        {"count zero", "count", 0, false},
        {"count 1001", "count", 1001, false},
        {"count 1000", "count", 1000, true},
        {"count as text", "count", "25", false},
        {"minutes 0.1", "minutes", 0.1, true},
        {"minutes 180", "minutes", 180, true},
        {"minutes 0.09", "minutes", 0.09, false},
        {"interval 0.4", "interval", 0.4, true},
        {"interval 30.5", "interval", 30.5, false},
        {"speed 1.7", "speed", 1.7, false},
        {"clay scale 2.0", "clayScale", 2.0, true},
        {"clay scale 0.45", "clayScale", 0.45, false},
        {"unknown mode", "mode", "rounds", false},
        {"unknown direction", "direction", "up", false},
        {"pairs as a number", "pairs", 1, false},
        {"random delay missing", "randomDelay", nullptr, false},
        {"minutes missing", "minutes", nullptr, false},
        {"minimum above maximum", "minInterval", 6.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(test::withValue(ClaySettings{}.toJson(), c.key, c.value)), c.accepted ? QString() : QStringLiteral("Nieprawidłowe ustawienia rzutek"));
    }

    // Unlike `randomDelay` and `minutes`, a missing `clayScale` is allowed and reads as 1.0, and
    // an unknown key is ignored. The count of 40 shows that the remaining keys are still read.
    Json withoutScale = ClaySettings{}.toJson();
    withoutScale.erase("clayScale");
    withoutScale["count"] = 40;
    withoutScale["unknown"] = true;
    const ClaySettings read = ClaySettings::fromJson(withoutScale);
    EXPECT_EQ(read.clayScale, 1.0);
    EXPECT_EQ(read.count, 40);
    // An explicit null counts as missing here.
    withoutScale["clayScale"] = nullptr;
    EXPECT_EQ(ClaySettings::fromJson(withoutScale).clayScale, 1.0);
    // A document that is not an object must give the same refusal, not some other JSON error.
    EXPECT_EQ(refusal(Json::array()), QStringLiteral("Nieprawidłowe ustawienia rzutek"));
}

TEST(ClaySettings, labelNamesTheSessionsEnd)
{
    ClaySettings settings;
    EXPECT_EQ(settings.label(), QStringLiteral("25 rzutek"));
    settings.mode = ClaySessionMode::shots;
    settings.count = 40;
    EXPECT_EQ(settings.label(), QStringLiteral("40 strzałów"));
    settings.mode = ClaySessionMode::time;
    EXPECT_EQ(settings.label(), QStringLiteral("3,0 min"));
    // 2.25 is exact in binary, so this is a true tie at one decimal; the label rounds it up to
    // 2,3, where rounding half to even would give 2,2.
    settings.minutes = 2.25;
    EXPECT_EQ(settings.label(), QStringLiteral("2,3 min"));
}

TEST(ClaySettingsStore, fileHoldsTheElevenKeysInOrderAndReadsBack)
{
    const ClaySettingsStore store = ClaySettingsStore::local();
    EXPECT_TRUE(store.file().endsWith(QStringLiteral("/Documents/Velkor/clay_range_settings.json")));
    QFile::remove(store.file());
    // With no file present, loading yields the defaults instead of an error.
    EXPECT_EQ(await(store.load()), ClaySettings{});

    ASSERT_TRUE(await(store.save(ClaySettings{})).ok);
    // Compares bytes, which fixes the key order and the number forms: count has no decimals, as
    // the reader demands, while whole-valued reals keep their `.0`.
    EXPECT_EQ(readBytes(store.file()),
              QByteArray(R"({"mode":"targets","count":25,"minutes":3.0,"randomDelay":false,"interval":3.0,)"
                         R"("minInterval":2.0,"maxInterval":5.0,"speed":1.0,"clayScale":1.0,"direction":"random",)"
                         R"("pairs":false})"));

    ClaySettings changed;
    changed.mode = ClaySessionMode::time;
    changed.minutes = 2.5;
    changed.direction = ClayDirection::away;
    changed.pairs = true;
    ASSERT_TRUE(await(store.save(changed)).ok);
    // Loads through a second store object, so the check does not rest on anything held by the
    // first.
    EXPECT_EQ(await(ClaySettingsStore::local().load()), changed);
    QFile::remove(store.file());
}

TEST(ClaySettingsStore, aRefusedFileFailsTheLoadAndStaysAsItWas)
{
    const ClaySettingsStore store = ClaySettingsStore::local();
    Json refused = ClaySettings{}.toJson();
    refused["minInterval"] = 6.0;
    refused["maxInterval"] = 5.0;
    // Three kinds of damage: well-formed settings whose minimum 6.0 exceeds the maximum 5.0, valid
    // JSON that is not an object, and JSON cut off in the middle. All end in the same message.
    for (const QByteArray &bytes : {QByteArray::fromStdString(toCompactJson(refused)), QByteArray("[1]"),
                                    QByteArray("{\"mode\":")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_EQ(test::formatRefusal([&] { await(store.load()); }), QStringLiteral("Nieprawidłowe ustawienia rzutek"));
        // A refused load must not repair, replace or delete the file.
        EXPECT_EQ(readBytes(store.file()), bytes);
    }
    QFile::remove(store.file());
}

TEST(ClaySettingsStore, aFailedOrRefusedSaveKeepsTheOldFile)
{
    const ClaySettingsStore store = ClaySettingsStore::local();
    ASSERT_TRUE(await(store.save(ClaySettings{})).ok);
    const QByteArray before = readBytes(store.file());
    ClaySettings changed;
    changed.count = 60;
    {
        // Makes the rename step fail. The fault is limited to this block, so it cannot be the
        // cause of the next save's refusal.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(await(store.save(changed)).ok);
    }
    EXPECT_EQ(readBytes(store.file()), before);

    ClaySettings refused;
    // A speed of 2.0 is out of range; even 1.7 is refused on reading. The save reports the
    // format's message, which tells a refused value from a failed write.
    refused.speed = 2.0;
    EXPECT_EQ(await(store.save(refused)).error, store.format().formatMessage);
    EXPECT_EQ(readBytes(store.file()), before);
    QFile::remove(store.file());
}

} // namespace
} // namespace velkor
