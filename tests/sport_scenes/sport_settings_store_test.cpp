/*
 * Checks how sport settings are kept on disk, with one JSON file per kind. Saves and loads are
 * awaited, and the raw bytes are compared as well, so both the values and the exact file format
 * are fixed. Refused loads, refused saves and failed writes must all leave the existing file as it
 * was. The tests use the same real paths, so they remove their files when done.
 */
#include "sport_scenes/sport_settings_store.h"

#include "platform/atomic_file.h"
#include "support/format_refusal.h"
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

TEST(SportSettingsStore, eachKindHasItsCompactFileThatReadsBack)
{
    for (const SportKind kind : {SportKind::texas, SportKind::pendulum, SportKind::mechanical, SportKind::duel}) {
        const SportSettingsStore store = SportSettingsStore::local(kind);
        SCOPED_TRACE(store.file().toStdString());
        EXPECT_TRUE(store.file().endsWith(QStringLiteral("/Documents/Velkor/sport_") + sportKindName(kind)
                                          + QStringLiteral("_settings.json")));
        QFile::remove(store.file());
        // A file that does not exist loads as the default settings, not as an error.
        EXPECT_EQ(await(store.load()), SportSettings{});
        ASSERT_TRUE(await(store.save(SportSettings{})).ok);
        // Fixes the key order, the absence of spaces and the decimal point on whole reals, as in
        // 60.0.
        EXPECT_EQ(readBytes(store.file()),
                  QByteArray(R"({"speed":1.0,"size":1.0,"limit":60.0,"delayMin":0.4,"delayMax":1.2,"exposure":2.5,)"
                             R"("randomOrder":false,"order":[0,1,2,3,4,5],"difficulty":"adaptive"})"));
    }

    const SportSettingsStore store = SportSettingsStore::local(SportKind::mechanical);
    SportSettings changed;
    changed.limit = 120;
    changed.exposure = 3.25;
    changed.randomOrder = true;
    changed.order = {2, 0, 4, 1, 5, 3};
    changed.difficulty = SportDifficulty::medium;
    ASSERT_TRUE(await(store.save(changed)).ok);
    // Loads through a new store object, so the equality rests on the file and not on anything the
    // first object might hold.
    EXPECT_EQ(await(SportSettingsStore::local(SportKind::mechanical).load()), changed);
    EXPECT_TRUE(readBytes(store.file()).contains(R"("limit":120.0)"));
    // Kinds keep apart.
    EXPECT_EQ(await(SportSettingsStore::local(SportKind::duel).load()), SportSettings{});
    for (const SportKind kind : {SportKind::texas, SportKind::pendulum, SportKind::mechanical, SportKind::duel})
        QFile::remove(SportSettingsStore::local(kind).file());
}

TEST(SportSettingsStore, aRefusedFileFailsTheLoadAndStaysAsItWas)
{
    const SportSettingsStore store = SportSettingsStore::local(SportKind::texas);
    Json badOrder = SportSettings{}.toJson();
    // Five entries instead of six break the order rule, which has its own message.
    badOrder["order"] = Json::array({0, 1, 2, 3, 4});
    Json badLimit = SportSettings{}.toJson();
    // Just below the lowest accepted limit, so it gets the general message.
    badLimit["limit"] = 9.99;
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray::fromStdString(toCompactJson(badOrder)), QStringLiteral("Kolejność: każda liczba 1–6 dokładnie raz")},
        {QByteArray::fromStdString(toCompactJson(badLimit)), QStringLiteral("Nieprawidłowe ustawienia")},
        {QByteArray("[1]"), QStringLiteral("Nieprawidłowe ustawienia")},
        {QByteArray("{\"speed\":"), QStringLiteral("Nieprawidłowe ustawienia")},
    };
    // The last two cases are valid JSON that is not an object, and JSON cut off in the middle;
    // neither may surface as a raw parser error.
    for (const auto &[bytes, message] : cases) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_EQ(test::formatRefusal([&] { await(store.load()); }), message);
        EXPECT_EQ(readBytes(store.file()), bytes);
    }
    QFile::remove(store.file());
}

// The error of a save that failed, or "<saved>".
QString refusedSave(const SportSettingsStore &store, const SportSettings &settings)
{
    // WriteResult tests true when the save succeeded. The marker keeps an accepted save from being
    // mistaken for a refusal with an empty error.
    const WriteResult written = await(store.save(settings));
    return written ? QStringLiteral("<saved>") : written.error;
}

TEST(SportSettingsStore, aFailedOrRefusedSaveKeepsTheOldFile)
{
    const SportSettingsStore store = SportSettingsStore::local(SportKind::duel);
    ASSERT_TRUE(await(store.save(SportSettings{})).ok);
    const QByteArray before = readBytes(store.file());
    SportSettings changed;
    changed.speed = 2;
    {
        // The fault lasts only for this block, so the refusals further down come from the settings
        // themselves and not from a broken rename.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(await(store.save(changed)).ok);
    }
    EXPECT_EQ(readBytes(store.file()), before);

    SportSettings refused;
    refused.order = {0, 0, 1, 2, 3, 4};
    // Compares with the reader's own refusal, which ties saving to the same rules as loading
    // without repeating the message here.
    EXPECT_EQ(refusedSave(store, refused), test::formatRefusal([&] { SportSettings::fromJson(refused.toJson()); }));
    // Back to defaults first, or the repeated index would still be there to cause the refusal.
    refused = {};
    // A minimum of 2 above a maximum of 1 breaks the rule between the two delays.
    refused.delayMin = 2;
    refused.delayMax = 1;
    EXPECT_EQ(refusedSave(store, refused), test::formatRefusal([&] { SportSettings::fromJson(refused.toJson()); }));
    EXPECT_EQ(readBytes(store.file()), before);
    QFile::remove(store.file());
}

} // namespace
} // namespace velkor
