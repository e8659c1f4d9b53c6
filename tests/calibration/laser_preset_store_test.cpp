/*
 * Checks the preset store without widgets: the built-in list, merging by name, and loading and
 * saving the JSON file at its default path. Tests place raw bytes in that file, run the store's
 * asynchronous load or save to its end, and then look at the status, the presets and the folder.
 * The main rule under test is that a save loses nothing: content that cannot be carried over is
 * first kept in a file beside it, and a failed or refused write leaves the old file as it was.
 */
#include "calibration/laser_preset_store.h"

#include "calibration_flow_support.h"
#include "platform/atomic_file.h"
#include "platform/file_size_limits.h"
#include "platform/json_io.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::await;
using velkor::test::presetNames;

namespace {

using Status = LaserPresetStore::LoadResult::Status;

// A copy of the indoor preset that differs in name and minArea only, so minArea tells apart
// presets of equal name.
LaserDetectionSettingsPtr named(const QString &name, double minArea = 4)
{
    return LaserDetectionSettings::indoor()->copyWith({.profileName = name, .minArea = minArea});
}

// Bypasses the store, so broken or foreign content can be placed. The folder is created first, as
// opening a file for writing does not create it.
void writeContent(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(LaserPresetStore::defaultFile()).path());
    QFile out(LaserPresetStore::defaultFile());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

QByteArray content()
{
    return readFileBytes(LaserPresetStore::defaultFile()).value_or(QByteArray("<missing>"));
}

TEST(LaserPresetStore, builtInsAreTheSharedInstancesInPickerOrder)
{
    const LaserPresetList builtIns = LaserPresetStore::builtInPresets();
    EXPECT_EQ(presetNames(builtIns),
              (QStringList{"Czerwony laser / indoor", "Czerwony laser / outdoor", "Czerwony laser / projektor jasny"}));
    // Compares the pointers: the list holds the shared outdoor preset itself, not a copy with
    // equal values.
    EXPECT_EQ(builtIns[1], LaserDetectionSettings::outdoor());
    // The path follows HOME, so that variable decides which file these tests overwrite.
    EXPECT_EQ(LaserPresetStore::defaultFile(),
              QDir::cleanPath(qEnvironmentVariable("HOME")) + "/.velkor/laser_profiles.json");
}

TEST(LaserPresetStore, mergeReplacesByExactNameInPlaceAndAppendsTheRest)
{
    LaserPresetList presets = LaserPresetStore::builtInPresets();
    const auto outdoor = named("Czerwony laser / outdoor", 30);
    const auto otherCase = named("czerwony laser / OUTDOOR", 31);
    const auto mine = named("Moje", 32);
    const auto mineAgain = named("Moje", 33);
    // In order: the name in other case is new and goes to index 3, outdoor replaces index 1, the
    // first "Moje" goes to index 4 and the second replaces it there. Four presets merged into
    // three thus give five.
    LaserPresetStore::merge(presets, {otherCase, outdoor, mine, mineAgain});

    EXPECT_EQ(presetNames(presets), (QStringList{"Czerwony laser / indoor", "Czerwony laser / outdoor",
                                           "Czerwony laser / projektor jasny", "czerwony laser / OUTDOOR", "Moje"}));
    EXPECT_EQ(presets[1], outdoor);
    EXPECT_EQ(presets[4], mineAgain);
    EXPECT_TRUE(LaserPresetStore::containsName(presets, "Moje"));
    EXPECT_FALSE(LaserPresetStore::containsName(presets, "moje"));
}

TEST(LaserPresetStore, loadTellsMissingBrokenAndOtherShapesApart)
{
    struct Case {
        const char *name;
        // No value means that no file is written for the case, unlike an empty file.
        std::optional<QByteArray> bytes;
        // Text that is not JSON counts as failed, while valid JSON of another shape is only
        // ignored.
        Status status;
        QStringList presets;
    };
    const Case cases[] = {
        {"no file", std::nullopt, Status::missing, {}},
        {"not JSON", QByteArray(R"({"profiles": [)"), Status::failed, {}},
        {"top is a list", QByteArray(R"([{"name": "A"}])"), Status::ignored, {}},
        {"profiles not a list", QByteArray(R"({"profiles": {"name": "A"}})"), Status::ignored, {}},
        {"text and object", QByteArray(R"({"profiles": ["Nowy", {"name": "Nowy", "minArea": 9}]})"), Status::loaded,
         {"Nowy"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left, so "no file" holds whatever ran earlier. The result
        // is not checked, since there may be nothing to remove.
        QFile::remove(LaserPresetStore::defaultFile());
        if (c.bytes)
            writeContent(*c.bytes);
        const auto result = await(LaserPresetStore().load());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(presetNames(result.presets), c.presets);
    }
}

// Pins the layout of the file as well as its content, so a change of indentation or key order
// shows up here.
TEST(LaserPresetStore, savedListRoundTripsAsIndentedProfiles)
{
    LaserPresetList presets = LaserPresetStore::builtInPresets();
    presets.push_back(named("Strzelnica", 12));
    ASSERT_TRUE(await(LaserPresetStore().save(presets)).ok);

    const QByteArray bytes = content();
    EXPECT_TRUE(bytes.startsWith("{\n  \"profiles\": [\n    {\n      \"name\": \"Czerwony laser / indoor\",\n"));
    EXPECT_FALSE(bytes.endsWith('\n'));
    // minArea is a double, yet a whole value is written as 12 without a fraction. The comma shows
    // that other keys follow it.
    EXPECT_TRUE(bytes.contains("\"minArea\": 12,"));

    const auto loaded = await(LaserPresetStore().load());
    ASSERT_EQ(loaded.status, Status::loaded);
    EXPECT_EQ(presetNames(loaded.presets), (QStringList{"Czerwony laser / indoor", "Czerwony laser / outdoor",
                                                  "Czerwony laser / projektor jasny", "Strzelnica"}));
    EXPECT_EQ(loaded.presets[3]->minArea, 12);
}

TEST(LaserPresetStore, unreadableFileIsKeptAsideAndAFailedWriteKeepsTheOldFile)
{
    writeContent("{ not json");
    // Saves without loading first, so the save itself has to notice that the present file is
    // unreadable.
    ASSERT_TRUE(await(LaserPresetStore().save({named("A")})).ok);
    const QStringList aside =
        QDir(QFileInfo(LaserPresetStore::defaultFile()).path()).entryList({"laser_profiles.json.bad-*"});
    // Counts files in the whole folder, so none may be left there from an earlier save.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFileBytes(QFileInfo(LaserPresetStore::defaultFile()).path() + "/" + aside.first()), "{ not json");

    const QByteArray before = content();
    // Stays active to the end of the test; the content to compare with is therefore read before
    // it.
    ScopedAtomicWriteFault fault(AtomicWriteStep::write);
    EXPECT_FALSE(await(LaserPresetStore().save({named("A"), named("B")})).ok);
    EXPECT_EQ(content(), before);
}

// The picker offers what it could read; what it could not keep - an entry it skipped, a member beside the list or
// inside a preset (a newer program's, or one added by hand), a list given twice - survives in the file kept aside.
TEST(LaserPresetStore, whatThePickerCannotKeepIsKeptAsideBeforeTheListIsWritten)
{
    // Each of these loads as the single preset "Nowy" but holds something more that a plain
    // rewrite would lose. Where a key is given twice, the later one counts, which is why "Stary"
    // does not appear.
    const QByteArray originals[] = {
        R"({"profiles": ["Nowy", {"name": "Nowy", "minArea": 9}]})",
        R"({"profiles": [{"name": "Nowy", "minArea": 9}], "folders": [{"name": "Hala"}]})",
        R"({"version": 2, "profiles": [{"name": "Nowy", "minArea": 9}]})",
        R"({"profiles": [{"name": "Nowy", "minArea": 9, "laserColour": "green"}]})",
        R"({"profiles": [{"name": "Stary", "minArea": 7}], "profiles": [{"name": "Nowy", "minArea": 9}]})",
        R"({"profiles": [{"name": "Stary", "name": "Nowy", "minArea": 9}]})",
    };
    const QString folder = QFileInfo(LaserPresetStore::defaultFile()).path();
    for (const QByteArray &original : originals) {
        SCOPED_TRACE(original.toStdString());
        // Clears the copies from the round before, so the count of one below belongs to this
        // original.
        for (const QString &kept : QDir(folder).entryList({"laser_profiles.json.bad-*"}))
            ASSERT_TRUE(QFile::remove(folder + "/" + kept));
        writeContent(original);
        const auto loaded = await(LaserPresetStore().load());
        // A loss of this kind does not make the load fail, so the status alone does not reveal it.
        ASSERT_EQ(loaded.status, Status::loaded);
        EXPECT_EQ(presetNames(loaded.presets), QStringList{"Nowy"});
        ASSERT_TRUE(await(LaserPresetStore().save(loaded.presets)).ok);

        const QStringList aside = QDir(folder).entryList({"laser_profiles.json.bad-*"});
        ASSERT_EQ(aside.size(), 1);
        // The copy must match byte for byte, not just parse to the same values.
        EXPECT_EQ(readFileBytes(folder + "/" + aside.first()), original);
        EXPECT_EQ(presetNames(await(LaserPresetStore().load()).presets), QStringList{"Nowy"});

        // A file that reads whole is simply replaced.
        ASSERT_TRUE(await(LaserPresetStore().save({named("A")})).ok);
        // Still one: the file replaced here was written by the store, so nothing in it needed
        // keeping.
        EXPECT_EQ(QDir(folder).entryList({"laser_profiles.json.bad-*"}).size(), 1);
    }
}

// The file is read as one tree: past one value per thirty bytes of its cap it does not load (and is kept aside
// by the next save), and a list of more presets than that is not written, as its next load would refuse it.
TEST(LaserPresetStore, aFileOfMoreValuesThanSettingsHoldIsNeitherReadNorWritten)
{
    // Computed with the function and cap for settings files instead of a fixed number, so the test
    // follows a change of the cap.
    const std::size_t limit = maxJsonTreeNodesFor(file_size_limit::settings);
    // The helper puts its list under the key "a"; renaming the key makes it the list of profiles.
    // The lambda returns by value, so the reference that replace() gives into the temporary is
    // copied in time.
    const auto listOfZeros = [](std::size_t values) {
        return test::objectOfValues(values).replace("\"a\"", "\"profiles\"");
    };
    // The limit is inclusive: a file with exactly that many values loads, and one more makes it
    // fail.
    writeContent(listOfZeros(limit));
    EXPECT_EQ(await(LaserPresetStore().load()).status, Status::loaded);
    writeContent(listOfZeros(limit + 1));
    EXPECT_EQ(await(LaserPresetStore().load()).status, Status::failed);

    // Puts a small readable file in place of the oversized one, as the content a refused save must
    // leave alone.
    ASSERT_TRUE(await(LaserPresetStore().save({named("A")})).ok);
    const QByteArray before = content();
    // Its object, its name and its eight numbers, and the bytes of its three long keys, as the reader counts them.
    const std::size_t perPreset = countJsonValues(named("B")->toJson());
    // 1 object + 1 name + 8 numbers + 3 for the long keys = 13. A new field in the preset changes
    // this sum.
    ASSERT_EQ(perPreset, 13u);
    // Beside the file's object and its list.
    const std::size_t most = (limit - 2) / perPreset;
    // Parentheses, not braces: this is a list of that many entries, all the same preset. The equal
    // names are not merged on saving.
    const LaserPresetList many(most + 1, named("B"));
    const WriteResult refused = await(LaserPresetStore().save(many));
    EXPECT_FALSE(refused.ok);
    // The error has to name the limit.
    EXPECT_TRUE(refused.error.contains(QString::number(limit))) << refused.error.toStdString();
    EXPECT_EQ(content(), before);
    // One preset fewer is accepted, so the refusal starts exactly at the limit.
    EXPECT_TRUE(await(LaserPresetStore().save(LaserPresetList(most, named("B")))).ok);
}

TEST(LaserPresetStore, loadRemovesTheTemporaryOfAKilledWrite)
{
    writeContent(R"({"profiles": []})");
    QFile leftover(LaserPresetStore::defaultFile() + ".tmp");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write(R"({"profiles": [)");
    // Closed so that the bytes are on disk before the load runs.
    leftover.close();

    EXPECT_EQ(await(LaserPresetStore().load()).status, Status::loaded);
    // Lists all files in the folder, so a copy kept aside would fail this check just like the
    // temporary.
    EXPECT_EQ(QDir(QFileInfo(LaserPresetStore::defaultFile()).path()).entryList(QDir::Files),
              QStringList{"laser_profiles.json"});
}

} // namespace
