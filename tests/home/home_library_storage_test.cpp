// The home state's stage library files: the marks and the library read at start, saves that come before the
// library load has landed, and a failed write offered for a retry.

#include "../stages/stage_library_test_support.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home_state_support.h"
#include "stages/review_marks_file.h"

#include "platform/file_write_chain.h"
#include "platform/write_chain.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QTest>

#include <future>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;
using test::stageNames;
using test::storedStage;
using test::storedStageNames;

class HomeLibraryStorage : public ::testing::Test {
protected:
    HomeLibraryStorage() : services(camera.port()) {}

    ScriptedCameraPort camera;
    HomeServices services;
};

TEST_F(HomeLibraryStorage, startTakesInTheMarksAndTheLibraryWhenTheyAreReadOffTheWindowThread)
{
    const QString picture = test::pictureFile("own.png");
    test::writeBytes(HomeStageLibrary::sceneReviewFile(), R"(["saved:Moja", 3, "builtin:-2"])");
    test::writeBytes(HomeStageLibrary::stageStorageFile(),
                     toCompactJsonBytes(test::libraryObject(
                         Json::array({test::storedBackground("Moje tło", picture)}),
                         Json::array({test::storedTargetType("Mój cel", picture)}),
                         Json::array({storedStage("Moja", 13, 17), storedStage("natura")}))));
    TrainerHomeState state(services.services());
    int updates = 0;
    QObject::connect(&state, &TrainerHomeState::changed, [&] { ++updates; });
    // A marks file that is slow to read does not hold up the start: its read waits on the file's chain.
    std::promise<void> slowRead;
    writeChainForFile(HomeStageLibrary::sceneReviewFile()).enqueue([held = slowRead.get_future().share()] {
        held.wait();
        return WriteResult::success();
    });
    // No event-loop turn here: the library's read is not held, and a turn would let it land or not depending on
    // which thread is quicker. A start that read the marks at once would show them already.
    state.initState();
    // The built-in favourite, until the marks come.
    EXPECT_EQ(state.stageLibrary().library().sceneReviewMarks, QSet<QString>{"saved:IPSC Short"});
    EXPECT_TRUE(state.stageLibrary().library().stageConfigurations[0].favorite);
    EXPECT_EQ(state.stageLibrary().library().stageConfigurations.size(), 19);

    slowRead.set_value();
    test::settle();
    EXPECT_GT(updates, 0);
    EXPECT_EQ(state.stageLibrary().library().sceneReviewMarks, (QSet<QString>{"saved:Moja", "builtin:-2"}));
    const HomeLibrary &library = state.stageLibrary().library();
    EXPECT_FALSE(library.stageConfigurations[0].favorite); // its key is not marked
    ASSERT_EQ(library.stageConfigurations.size(), 20);
    const StageConfiguration &own = library.stageConfigurations.last();
    EXPECT_EQ(own.name, "Moja");
    EXPECT_TRUE(own.favorite);
    EXPECT_EQ(library.backgrounds.value(own.backgroundIndex).name, "Moje tło");
    EXPECT_EQ(library.targetTypes.value(own.targetTypeIndex).name, "Mój cel");
    EXPECT_EQ(library.targetTypes.size(), builtInTargetTypes().size() + 1);
}

TEST_F(HomeLibraryStorage, savesMadeBeforeTheLibraryIsReadKeepEveryStoredStage)
{
    test::writeBytes(HomeStageLibrary::stageStorageFile(),
                     toCompactJsonBytes(
                         Json::array({storedStage("Pierwsza"), storedStage("Druga"), storedStage("Trzecia")})));
    TrainerHomeState state(services.services());
    state.initState();
    // The load has not landed: its result comes back through the event loop.
    ASSERT_EQ(state.stageLibrary().library().stageConfigurations.size(), 19);

    const auto persisted = test::start(state.stageLibrary().persistSavedStageConfigurations());
    // An import's write: the lists as they will be, with one stage more.
    auto imported = std::make_shared<std::optional<WriteResult>>();
    [](TrainerHomeState &state, std::shared_ptr<std::optional<WriteResult>> imported) -> QCoro::Task<> {
        QCoro::Task<WriteResult> writing = state.stageLibrary().writeStageConfigurations([&state] {
            StageLibraryLists lists{state.stageLibrary().library().backgrounds, state.stageLibrary().library().targetTypes,
                                    state.stageLibrary().library().stageConfigurations};
            lists.stages.append(StageConfiguration::fromJson(storedStage("Importowana")));
            return lists;
        });
        *imported = co_await writing;
    }(state, imported);
    test::settle();

    EXPECT_TRUE(*persisted);
    ASSERT_TRUE(imported->has_value());
    EXPECT_TRUE(**imported);
    EXPECT_EQ(stageNames(state.stageLibrary().library().stageConfigurations).mid(19), QStringList({"Pierwsza", "Druga", "Trzecia"}));
    EXPECT_EQ(storedStageNames().mid(19), QStringList({"Pierwsza", "Druga", "Trzecia", "Importowana"}));
}

TEST_F(HomeLibraryStorage, aFailedWriteIsShownWithARetryThatWritesTheLibrary)
{
    TrainerHomeState state(services.services());
    struct Shown {
        QString message;
        QString action;
        std::function<void()> retry;
    };
    QList<Shown> shown;
    state.setWriteFailureHandler([&](const QString &message, const QString &action, std::function<void()> retry) {
        shown.append({message, action, std::move(retry)});
    });
    state.initState();
    test::settle();
    state.stageBuilder().addStageTarget(); // a change the file does not have yet
    {
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        // Two writes fail; only the later one, the newest, is told.
        const auto first = test::start(state.stageLibrary().persistSavedStageConfigurations());
        const WriteResult second = test::await(state.stageLibrary().persistSavedStageConfigurations());
        EXPECT_FALSE(second);
        test::settle();
        EXPECT_TRUE(*first);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].message, HomeStageLibrary::libraryWriteFailedText);
    EXPECT_EQ(shown[0].action, "PONÓW");
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));

    shown[0].retry();
    test::settle();
    EXPECT_EQ(storedStageNames().size(), 19);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(QDir(HomeStageLibrary::stageStorageDirectoryPath()).entryList(QDir::Files),
              QStringList{"stage_configurations.json"});
}

TEST_F(HomeLibraryStorage, startRemovesTheFoldersOfSceneImportsThatWereKilled)
{
    const QString scenes = StoragePaths::join(HomeStageLibrary::stageStorageDirectoryPath(), "imported-scenes");
    // Built under a temporary name by a process that is gone (no process has that id), and one installed whole.
    const QString killed = scenes + "/scene-00000000000000ab.2000000000-1f2e-3.tmp";
    test::writeBytes(killed + "/image-0.img", "x");
    test::writeBytes(scenes + "/scene-00000000000000cd/image-0.img", "x");

    TrainerHomeState state(services.services());
    state.initState();
    test::settle();
    EXPECT_TRUE(test::waitFor([&] { return !QFileInfo::exists(killed); }, 5000));
    EXPECT_EQ(QDir(scenes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"scene-00000000000000cd"});
}

} // namespace
} // namespace velkor
