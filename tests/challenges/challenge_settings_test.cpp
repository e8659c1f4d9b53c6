/*
 * Checks how challenge settings are read from JSON and how each challenge kind's store loads and
 * saves its file. The reader takes a record whole or refuses it whole, and the store passes the
 * same refusal message on when a file is damaged. A missing file is no error and gives the
 * defaults. Saves either replace the file completely or leave the old bytes in place. The tests
 * share one valid record and change a copy of it.
 */
#include "challenges/challenge_settings.h"
#include "challenges/challenge_store.h"

#include "platform/atomic_file.h"
#include "support/format_refusal.h"
#include "support/json_record_checks.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velkor {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

// Each value differs from its default, so a field that was not read shows up. The damaged-file
// test replaces exact pieces of this text, such as "length": 4 with its space, so the spelling
// matters too.
const QByteArray validFile = R"({"limit": 45.0, "size": 1.2, "speed": 1.5, "transition": 2.5, "release": 1.1,
 "cue": 0.6, "length": 4, "random": false})";

// Parses afresh on each call, so a test can change its copy without touching the others.
Json validObject()
{
    return *tryParseJson(validFile);
}

// Gives the refusal message, or an empty string when the reader accepts the object.
QString formatMessage(const Json &object)
{
    return test::formatRefusal([&] { ChallengeSettings::fromJson(object); });
}

TEST(ChallengeSettings, readerRefusesTheWholeRecordForAnyBadValue)
{
    struct Case {
        const char *name;
        const char *key;
        Json value; // null: the key is removed
    };
    // Each case changes one key of an otherwise valid record. The length must be an integer from 3
    // to 6: 6.0 is in range and is still refused for its type.
    const Case cases[] = {
        {"lengthWrittenAsReal", "length", 6.0},
        {"lengthBelowThree", "length", 2},
        {"lengthAboveSix", "length", 7},
        {"limitHalfASecondOver", "limit", 180.5},
        {"limitJustUnder", "limit", 9.9},
        {"sizeAboveTwo", "size", 2.1},
        {"speedBelowHalf", "speed", 0.4},
        {"transitionAboveFive", "transition", 5.5},
        {"releaseBelowRange", "release", 0.1},
        {"cueAboveTwo", "cue", 2.5},
        {"limitAsText", "limit", "30"},
        {"randomAsNumber", "random", 1},
        {"missingRandom", "random", nullptr},
        {"missingCue", "cue", nullptr},
    };
    // Without this check the refusals below could come from a base record that is itself invalid.
    ASSERT_EQ(formatMessage(validObject()), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatMessage(test::withValue(validObject(), c.key, c.value)), QStringLiteral("Nieprawidłowe ustawienia sceny"));
    }
    EXPECT_EQ(formatMessage(Json::array()), QStringLiteral("Nieprawidłowe ustawienia sceny"));
}

TEST(ChallengeSettings, readerTakesEdgesAndWholeNumbersAsRealsAndIgnoresUnknownKeys)
{
    Json object = validObject();
    // Whole numbers are accepted for the real fields and written back as reals, here 30.0 and 2.0.
    object["limit"] = 30;
    object["size"] = 2;
    object["cue"] = 0.4;
    object["extra"] = "ignored";
    ChallengeSettings settings = ChallengeSettings::fromJson(object);
    EXPECT_EQ(settings.limit, 30.0);
    EXPECT_EQ(settings.size, 2.0);
    EXPECT_EQ(settings.length, 4);
    EXPECT_FALSE(settings.random);
    // 180 is still accepted, while 180.5 is refused above. `settings` was read before this change,
    // so the text below keeps 30.0.
    object["limit"] = 180;
    EXPECT_EQ(ChallengeSettings::fromJson(object).limit, 180.0);
    // Compares the text to fix the key order and number forms, and to show that the unknown key is
    // dropped.
    EXPECT_EQ(toCompactJson(settings.toJson()),
              R"({"limit":30.0,"size":2.0,"speed":1.5,"transition":2.5,"release":1.1,"cue":0.4,"length":4,)"
              R"("random":false})");
}

TEST(ChallengeSettings, previewIsTheDefaultsInAFixedOrder)
{
    ChallengeSettings preview = ChallengeSettings::preview();
    EXPECT_FALSE(preview.random);
    // With this one field switched the two must be equal, so the order is the only difference.
    preview.random = true;
    EXPECT_EQ(preview, ChallengeSettings::defaults());
}

TEST(ChallengeStore, withoutAFileGivesTheDefaultsEvenAfterASave)
{
    const ChallengeStore store = ChallengeStore::local(ChallengeKind::memory);
    EXPECT_TRUE(store.file().endsWith(QStringLiteral("/Documents/Velkor/challenge_memory_settings.json")));
    const ChallengeSettings loaded = await(store.load());
    EXPECT_EQ(loaded.limit, 30.0);
    EXPECT_EQ(loaded.size, 1.0);
    EXPECT_EQ(loaded.speed, 1.0);
    EXPECT_EQ(loaded.transition, 3.0);
    EXPECT_EQ(loaded.release, 0.6);
    EXPECT_EQ(loaded.cue, 0.8);
    EXPECT_EQ(loaded.length, 6);
    EXPECT_TRUE(loaded.random);
    // Loading the defaults does not create the file.
    EXPECT_FALSE(QFileInfo::exists(store.file()));

    ChallengeSettings saved;
    saved.length = 3;
    saved.random = false;
    ASSERT_TRUE(await(store.save(saved)).ok);
    EXPECT_EQ(await(ChallengeStore::local(ChallengeKind::memory).load()), saved);
    const std::optional<Json> written = tryParseJson(readBytes(store.file()));
    ASSERT_TRUE(written);
    // Lists the number kinds in the file: a length saved as a real would make the next load fail.
    EXPECT_EQ(test::keyKinds(*written), "limit:real size:real speed:real transition:real release:real cue:real length:int random ");

    // The store keeps nothing: with the file gone it is back to the defaults.
    ASSERT_TRUE(QFile::remove(store.file()));
    EXPECT_EQ(await(store.load()), ChallengeSettings::defaults());
    // Each kind has its own file, so the save for memory leaves field at its defaults.
    EXPECT_EQ(await(ChallengeStore::local(ChallengeKind::field).load()), ChallengeSettings::defaults());
}

TEST(ChallengeStore, aDamagedFileFailsTheLoadAndIsLeftAsItWas)
{
    const ChallengeStore store = ChallengeStore::local(ChallengeKind::cascade);
    // In turn: cut-off JSON, an array in place of an object, a length written as a real, and a
    // missing key. replace() works on a copy, so validFile stays whole.
    for (const QByteArray bytes : {QByteArray("{\"limit\": 30"), QByteArray("[1]"),
                                   QByteArray(validFile).replace("\"length\": 4", "\"length\": 6.0"),
                                   QByteArray(validFile).replace(", \"random\": false", "")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_EQ(test::formatRefusal([&] { await(store.load()); }), QStringLiteral("Nieprawidłowe ustawienia sceny"));
        // A refused file is neither repaired nor replaced by defaults.
        EXPECT_EQ(readBytes(store.file()), bytes);
    }
}

TEST(ChallengeStore, aFailedOrRefusedSaveKeepsTheOldFile)
{
    const ChallengeStore store = ChallengeStore::local(ChallengeKind::field);
    writeBytes(store.file(), validFile);
    ChallengeSettings changed = await(store.load());
    changed.limit = 60;
    // Makes each listed step of the atomic write fail once. The fault ends with its round, so the
    // next round fails only at its own step.
    for (const AtomicWriteStep step : {AtomicWriteStep::createFolders, AtomicWriteStep::openTemporary,
                                       AtomicWriteStep::write, AtomicWriteStep::flush, AtomicWriteStep::rename}) {
        SCOPED_TRACE(int(step));
        ScopedAtomicWriteFault fault(step);
        EXPECT_FALSE(await(store.save(changed)).ok);
        EXPECT_EQ(readBytes(store.file()), validFile);
    }
    // No fault is active any more, so this save fails only because 7 is above the highest length.
    changed.length = 7;
    EXPECT_EQ(await(store.save(changed)).error, store.format().formatMessage);
    EXPECT_EQ(readBytes(store.file()), validFile);
    // Compares the whole folder, so a temporary file left by one of the failed saves would be
    // seen.
    const QStringList left = QDir(QFileInfo(store.file()).absolutePath()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("challenge_field_settings.json")});
}

} // namespace
} // namespace velkor
