// The stage library store: saves wait for the first load, a damaged file is kept aside before it is written over,
// and a store that goes leaves no caller waiting.

#include "qstring_print.h"
#include "stage_library_test_support.h"

#include "stages/stage_library_store.h"
#include "support/task_runner.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace velkor {
namespace {

using test::builtInBase;
using test::stageNames;
using test::storedStage;

StageLibraryLists builtInLists()
{
    return {builtInBackgrounds(), builtInTargetTypes(), builtInStages()};
}

QStringList stageNamesInFile(const QString &path)
{
    const std::optional<Json> root = tryParseJson(test::readBytes(path));
    QStringList names;
    if (!root)
        return names;
    const Json &stages = root->is_array() ? *root : (*root)["stages"];
    for (const Json &stage : stages)
        names.append(fromUtf8(stage["name"].get<std::string>()));
    return names;
}

QStringList filesBesideTheLibrary()
{
    return QDir(StoragePaths::homeDocumentsFolder()).entryList(QDir::Files);
}

// What the home screen's library makes of a save asked for before its load, the lists built only once the load
// has been taken in, is its own (HomeLibraryStorage.savesMadeBeforeTheLibraryIsReadKeepEveryStoredStage).
TEST(StageLibraryStore, aSaveAskedForBeforeTheFirstLoadWaitsForIt)
{
    const QString path = StageLibraryFile::localPath();
    test::writeBytes(path, toCompactJsonBytes(Json::array({storedStage("Zapisana")})));
    StageLibraryStore store(path, [] { return builtInBase(); });
    StageLibraryLists lists = builtInLists();
    lists.stages.append(StageConfiguration::fromJson(storedStage("Zapisana")));
    lists.stages.append(StageConfiguration::fromJson(storedStage("Nowa")));

    auto written = std::make_shared<std::optional<WriteResult>>();
    [](StageLibraryStore &store, StageLibraryLists lists,
       std::shared_ptr<std::optional<WriteResult>> written) -> QCoro::Task<> {
        QCoro::Task<WriteResult> writing = store.save(std::move(lists));
        *written = co_await writing;
    }(store, lists, written);
    test::settle();
    EXPECT_FALSE(store.loaded());
    EXPECT_FALSE(written->has_value());
    EXPECT_EQ(store.pendingWrites(), 1);
    EXPECT_EQ(stageNamesInFile(path), QStringList{"Zapisana"});

    const StageLibraryLoad load = test::await(store.load());
    ASSERT_TRUE(load.stages);
    EXPECT_EQ(stageNames(*load.stages).mid(19), QStringList{"Zapisana"}) << "read before the save landed";
    test::settle();
    ASSERT_TRUE(written->has_value());
    EXPECT_TRUE(**written);
    EXPECT_EQ(store.pendingWrites(), 0);
    const QStringList names = stageNamesInFile(path);
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.mid(19), QStringList({"Zapisana", "Nowa"}));
    EXPECT_EQ(filesBesideTheLibrary(), QStringList{"stage_configurations.json"});

    // Once loaded, a save goes straight on.
    const WriteResult again = test::await(store.save(builtInLists()));
    EXPECT_TRUE(again);
    EXPECT_EQ(stageNamesInFile(path).size(), 19);
}

TEST(StageLibraryStore, aFileTheLoadCouldNotReadIsKeptAsideBeforeTheFirstWrite)
{
    const QString path = StageLibraryFile::localPath();
    struct Case {
        const char *name;
        QByteArray file;
    };
    const Case cases[] = {
        {"a stage field of the wrong type", R"({"version": 2, "stages": [{"name": "Moja", "parTimeSeconds": "dużo"}]})"},
        // Such a stage used to be dropped at load and then lost to the next write, with no copy kept.
        {"a stage left out at load",
         toCompactJsonBytes(Json::array({storedStage("Dobra"), storedStage("Na zgubionym tle", 99)}))},
        // It would read as a stage "Bez nazwy", and the next write would drop what it holds.
        {"an entry that holds no stage",
         toCompactJsonBytes(Json::array(
             {storedStage("Dobra"), Json::object({{"kopia", Json::array({Json::array({storedStage("Ukryta")})})}})}))},
        // A later version's file: the write would drop the list this version does not know.
        {"a list this version does not know",
         toCompactJsonBytes(Json::object({{"version", 3},
                                          {"folders", Json::array({Json::object({{"name", "Moje"}})})},
                                          {"stages", Json::array({storedStage("Dobra")})}}))},
        {"a stage with a part no stage has",
         toCompactJsonBytes(Json::array({[] {
             Json stage = storedStage("Dobra");
             stage["notatki"] = Json::array({"z nowszej wersji"});
             return stage;
         }()}))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &file : filesBesideTheLibrary())
            QFile::remove(StoragePaths::join(StoragePaths::homeDocumentsFolder(), file));
        test::writeBytes(path, c.file);
        StageLibraryStore store(path, [] { return builtInBase(); });
        EXPECT_TRUE(test::await(store.load()).damaged);

        EXPECT_TRUE(test::await(store.save(builtInLists())));
        EXPECT_TRUE(test::await(store.save(builtInLists())));
        const QStringList files = filesBesideTheLibrary();
        ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString(); // one copy kept aside, however many writes
        const QString keptAside = files[0] == "stage_configurations.json" ? files[1] : files[0];
        EXPECT_TRUE(keptAside.startsWith("stage_configurations.json.bad-")) << keptAside.toStdString();
        EXPECT_EQ(test::readBytes(StoragePaths::join(StoragePaths::homeDocumentsFolder(), keptAside)), c.file);
        EXPECT_EQ(stageNamesInFile(path).size(), 19);
    }
}

TEST(StageLibraryStore, aFailedWriteKeepsTheFileAndTheNextOneWrites)
{
    const QString path = StageLibraryFile::localPath();
    StageLibraryStore store(path, [] { return builtInBase(); });
    test::await(store.load());
    ASSERT_TRUE(test::await(store.save(builtInLists())));
    const QByteArray before = test::readBytes(path);

    StageLibraryLists fewer = builtInLists();
    fewer.stages.removeLast();
    {
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        const WriteResult failed = test::await(store.save(fewer));
        EXPECT_FALSE(failed);
        EXPECT_FALSE(failed.error.isEmpty());
    }
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_EQ(filesBesideTheLibrary(), QStringList{"stage_configurations.json"});
    EXPECT_TRUE(test::await(store.save(fewer)));
    EXPECT_EQ(stageNamesInFile(path).size(), 18);
}

// A damaged file is kept aside only by a write that lands: one that fails leaves it under its own name, where the
// next start reads it, and the next write still keeps it aside.
TEST(StageLibraryStore, aFailedWriteOverADamagedFileLeavesItInPlaceForTheNextWrite)
{
    const QString path = StageLibraryFile::localPath();
    const QByteArray damaged =
        toCompactJsonBytes(Json::array({storedStage("Dobra"), storedStage("Na zgubionym tle", 99)}));
    struct Case {
        const char *name;
        std::vector<AtomicWriteStep> failing;
    };
    const Case cases[] = {
        {"the write", {AtomicWriteStep::write}},
        {"the rename", {AtomicWriteStep::rename}},
        {"keeping the copy", {AtomicWriteStep::linkAside, AtomicWriteStep::copyAside}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &file : filesBesideTheLibrary())
            QFile::remove(StoragePaths::join(StoragePaths::homeDocumentsFolder(), file));
        test::writeBytes(path, damaged);
        StageLibraryStore store(path, [] { return builtInBase(); });
        ASSERT_TRUE(test::await(store.load()).damaged);
        {
            ScopedAtomicWriteFault fault([&](AtomicWriteStep step, const QString &) {
                return std::find(c.failing.begin(), c.failing.end(), step) != c.failing.end();
            });
            EXPECT_FALSE(test::await(store.save(builtInLists())));
        }
        EXPECT_EQ(filesBesideTheLibrary(), QStringList{"stage_configurations.json"});
        EXPECT_EQ(test::readBytes(path), damaged);

        ASSERT_TRUE(test::await(store.save(builtInLists())));
        const QStringList files = filesBesideTheLibrary();
        ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
        const QString keptAside = files[0] == "stage_configurations.json" ? files[1] : files[0];
        EXPECT_TRUE(keptAside.startsWith("stage_configurations.json.bad-")) << keptAside.toStdString();
        EXPECT_EQ(test::readBytes(StoragePaths::join(StoragePaths::homeDocumentsFolder(), keptAside)), damaged);
        EXPECT_EQ(stageNamesInFile(path).size(), 19);
    }
}

TEST(StageLibraryStore, aStoreThatGoesLeavesNoCallerWaitingAndLandsWhatWasQueued)
{
    const QString path = StageLibraryFile::localPath();
    const QString other = StoragePaths::join(StoragePaths::homeDocumentsFolder(), "other.json");
    auto queued = std::make_shared<bool>(false);
    auto waiting = std::make_shared<bool>(false);
    {
        StageLibraryStore store(path, [] { return builtInBase(); });
        test::await(store.load());
        // Not settled: the save is on the chain as the store goes.
        queued = test::start(store.save(builtInLists()));

        StageLibraryStore unloaded(other, [] { return builtInBase(); });
        waiting = test::start(unloaded.save(builtInLists()));
    }
    test::settle();
    EXPECT_TRUE(*queued);
    EXPECT_TRUE(*waiting);
    EXPECT_FALSE(QFile::exists(other)) << "a save that waited for a load is dropped";
    EXPECT_EQ(stageNamesInFile(path).size(), 19); // the queued save landed
    EXPECT_EQ(filesBesideTheLibrary(), QStringList{"stage_configurations.json"});
}

} // namespace
} // namespace velkor
