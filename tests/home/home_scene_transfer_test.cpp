// Scene import and export on the home state: the file and name dialogs scripted, the package written and read on
// disk, and the library file, the installed folders and the visual settings store looked at afterwards.

#include "../stages/stage_library_test_support.h"
#include "home/home_device_fields.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_scene_transfer.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/atomic_file.h"
#include "platform/overlay_host.h"
#include "sharing/gzip_stream.h"
#include "sharing/scene_package_codec.h"
#include "sharing/scene_package_format.h"
#include "sharing/scene_transfer_dialogs.h"
#include "sharing/scene_transfer_prompts.h"
#include "sharing/scene_transfer_texts.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait_limits.h"

#include <QBuffer>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace velkor {
namespace {

namespace st = scene_transfer;
using test::HomeServices;
using test::ScriptedCameraPort;
using test::storedStageNames;

// Answers the name and stage questions as the test says; a held name question waits until the test answers it.
class ScriptedPrompts final : public SceneTransferPrompts {
public:
    // Both lists are filled before the question is answered, so a test can check what was asked
    // even when the answer is a cancel.
    QList<ImportNameRequest> importRequests;
    QList<ExportStageRequest> exportRequests;
    // Nothing: accept the proposal.
    std::function<std::optional<QString>(const ImportNameRequest &)> importAnswer;
    std::optional<int> exportAnswer; // nothing: the selected stage
    // Looked at before `exportAnswer`, so a cancel wins even when an earlier `exportStage()` in
    // the same test left a stage index behind.
    bool cancelExport = false;

    // Records the request, gives up its turn, then answers. The request is taken by value because
    // the coroutine still needs it after the wait. With `importAnswer` unset the proposal is
    // accepted; a set one that returns an empty optional is a cancel. `importAnswer` runs after
    // the wait, in the middle of the import, so a test can change the home from inside it.
    QCoro::Task<std::optional<QString>> askImportName(ImportNameRequest request) override
    {
        importRequests.append(request);
        co_await nextTurn();
        co_return importAnswer ? importAnswer(request) : std::optional<QString>(request.proposal);
    }
    QCoro::Task<std::optional<int>> askExportStage(ExportStageRequest request) override
    {
        exportRequests.append(request);
        co_await nextTurn();
        if (cancelExport)
            co_return std::nullopt;
        // The result is an index into the request's `stageNames`. Without a scripted answer it is
        // the stage selected in the builder, as if the user had just confirmed the dialog.
        co_return exportAnswer.value_or(request.selectedIndex);
    }
};

QString importedScenesPath()
{
    return StoragePaths::join(HomeStageLibrary::stageStorageDirectoryPath(),
                              QString::fromLatin1(scene_package::importedScenesFolder));
}

// Names of the folders under the imported scenes path, one for each installed package. `QDir`
// gives an empty list for a directory that does not exist, so "nothing was ever imported" and
// "everything was removed again" both read as empty.
QStringList sceneFolders()
{
    return QDir(importedScenesPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// A real picture file, which the package checks decode.
QString colouredPictureFile(const QString &name, Qt::GlobalColor colour)
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer, unlike a file, has no suffix from which `QImage` could
    // choose one.
    picture.save(&buffer, "PNG");
    const QString path = StoragePaths::join(test::testHome(), QStringLiteral("pictures/") + name);
    test::writeBytes(path, bytes);
    return path;
}

// The fixture is named after the concern it drives, for its test names; its own namespace keeps it apart from
// velkor::HomeSceneTransfer, which the other files of its unity batch name unqualified.
namespace transfer {

class HomeSceneTransfer : public ::testing::Test {
protected:
    // The tests compare with Polish literals such as "Sceny Velkor", so the language is fixed
    // before any state is made. `services` is built from `camera.port()`, which is why `camera`
    // has to stay declared above it.
    HomeSceneTransfer() : services(camera.port()) { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~HomeSceneTransfer() override
    {
        // The state goes first, by hand: `messages` is declared after it and would otherwise be
        // destroyed before it, while the message hooks still append to that list. Settling
        // afterwards lets work that was already queued run while the services and the scripted
        // dialogs still exist.
        state.reset();
        test::settle();
    }

    // Makes the home state with the scripted dialogs in place of the real ones, hooks its messages
    // and only then initialises it, so that a message from the initialisation would be caught too.
    // `files` and `prompts` are copied into the services here; a test that wants other ones, or
    // none, must change them before this call.
    template <typename State = TrainerHomeState>
    State &start()
    {
        TrainerHomeState::Services seams = services.services();
        seams.fileDialogs = files;
        seams.sceneTransferPrompts = prompts;
        auto made = std::make_unique<State>(std::move(seams));
        // Taken before the move: the ownership passes to the base class pointer `state`, but the
        // object stays where it is, so the caller gets its own `State` type back.
        State &kept = *made;
        state = std::move(made);
        // Sticky and transient messages go into the same list, which keeps the order between the
        // two kinds: an export leaves its "preparing" text first and its result second.
        state->setStickyMessages([this](const QString &text, const QString &, std::function<void()>) {
            messages.append(text);
            return true;
        });
        state->setTransientMessages([this](const QString &text) {
            messages.append(text);
            return true;
        });
        state->initState();
        test::settle();
        return kept;
    }

    // The live library, not a copy. Tests that compare before and after must copy it into a
    // `HomeLibrary` value first, and the reference must not be used once `state` is reset.
    HomeLibrary &library() { return TrainerHomeStateProbe::library(*state); }
    SceneVisualSettingsStore visualStore(const QString &sceneKey)
    {
        return services.calibration.visuals().visualSettingsStore(sceneKey);
    }
    // Reads through a store made anew for the stage's key, so it shows what was saved and not what
    // a view holds. Empty when nothing is stored for that name.
    std::optional<SceneVisualSettings> storedSettings(const QString &stageName)
    {
        return test::await(visualStore(st::sceneKey(stageName)).load());
    }

    // A library stage of the user's own: a copy of the first built-in stage under `name`; its index.
    int addOwnStage(const QString &name)
    {
        // A copy, so it does not depend on the list that the append below may reallocate. The
        // stage is added to the list in memory only; a test that needs it in the library file
        // calls `persistSavedStageConfigurations()` as well.
        StageConfiguration stage = library().stageConfigurations.first();
        stage.name = name;
        stage.builtIn = false;
        library().stageConfigurations.append(stage);
        return static_cast<int>(library().stageConfigurations.size()) - 1;
    }

    // A stage of the user's own on an own background with an own picture target at both its places.
    int addStageWithOwnPictures(const QString &name)
    {
        library().backgrounds.append(StageBackground{QStringLiteral("Moje tło"), QStringLiteral("tło"),
                                                     colouredPictureFile("tlo.png", Qt::darkGreen)});
        TargetTypeDefinition type;
        type.name = QStringLiteral("Mój cel");
        type.imageSource = colouredPictureFile("cel.png", Qt::red);
        library().targetTypes.append(type);
        const int index = addOwnStage(name);
        // The reference is taken only after `addOwnStage()` has appended, as an append may move
        // the elements. The background and the type are already the last ones of their lists, so
        // their indexes are the sizes less one.
        StageConfiguration &stage = library().stageConfigurations[index];
        stage.backgroundIndex = static_cast<int>(library().backgrounds.size()) - 1;
        stage.targetTypeIndex = static_cast<int>(library().targetTypes.size()) - 1;
        stage.targets = {stage.targets.first(), stage.targets.first()};
        // The own type is used by the stage itself and by its first target, while the second
        // target stays on type 0. An import therefore has to move two indexes to the new type and
        // leave the third alone.
        stage.targets[0].targetTypeIndex = stage.targetTypeIndex;
        stage.targets[1].targetTypeIndex = 0;
        return index;
    }

    // Exports the library stage `index` to `path` and gives the last message.
    QString exportStage(int index, const QString &path)
    {
        // The answers are laid out before the transfer starts, because it asks for them while it
        // is awaited. `exportAnswer` stays set for later exports of the same test.
        prompts->exportAnswer = index;
        files->queueAnswer(path);
        test::await(state->sceneTransfer().exportTrainingLibrary());
        // `value()` gives an empty text when there is no message at all. A transfer that says
        // nothing makes this return the message of an earlier one, so a test of a cancelled
        // transfer looks at the count of messages or clears the list first.
        return messages.value(messages.size() - 1);
    }
    QString importFile(const QString &path)
    {
        files->queueAnswer(path);
        test::await(state->sceneTransfer().importTrainingLibrary());
        return messages.value(messages.size() - 1);
    }

    QString packagePath(const QString &name) const { return StoragePaths::join(test::testHome(), name); }

    // The package at `path` changed by `edit` and written to `changedPath`.
    void rewritePackage(const QString &path, const QString &changedPath, const std::function<void(Json &)> &edit)
    {
        // Goes through the codec and not through raw bytes, so `edit` works on plain JSON and the
        // result is still a properly packed file: only the changed value can make the import
        // refuse it.
        Json root = test::await(ScenePackageCodec::read(path));
        edit(root);
        const std::optional<QByteArray> packed =
            gzipCompress(toCompactJsonBytes(root), 6, scene_package::maxPackageBytes);
        // An `ASSERT` leaves this helper only, not the calling test, and it needs a function that
        // returns void. After a failure here the changed file is not written.
        ASSERT_TRUE(packed);
        test::writeBytes(changedPath, *packed);
    }

    ScriptedCameraPort camera;
    HomeServices services;
    // Shared, so that the test can still queue answers, close dialogs and read requests after the
    // state has been given its copy, and even after the state is gone.
    std::shared_ptr<test::ScriptedFileDialogs> files = std::make_shared<test::ScriptedFileDialogs>();
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::unique_ptr<TrainerHomeState> state;
    QStringList messages;
};

TEST_F(HomeSceneTransfer, anExportedStageImportsAsANewStageWithItsOwnPicturesAndVisualSettings)
{
    start();
    const int own = addStageWithOwnPictures(QStringLiteral("Poranek"));
    const SceneVisualSettings dim{0.3, 0.4, false};
    ASSERT_TRUE(test::await(visualStore(st::sceneKey("Poranek")).save(dim)));
    // A different stage from the exported one. The request must carry the builder's selection (2)
    // while the answer names `own`, which shows that the export follows the answer and not the
    // selection.
    TrainerHomeStateProbe::builder(*state).selectedStageIndex = 2;

    const QString path = packagePath("poranek.vkscene");
    EXPECT_EQ(exportStage(own, path), st::exportedText("Poranek", path));
    ASSERT_EQ(prompts->exportRequests.size(), 1);
    EXPECT_EQ(prompts->exportRequests[0].selectedIndex, 2);
    EXPECT_EQ(prompts->exportRequests[0].stageNames.size(), library().stageConfigurations.size());
    EXPECT_EQ(prompts->exportRequests[0].stageNames.last(), "Poranek");
    EXPECT_EQ(messages, QStringList({st::preparingExportText, st::exportedText("Poranek", path)}));
    ASSERT_EQ(files->saveRequests().size(), 1);
    EXPECT_EQ(files->saveRequests()[0].suggestedName, "Poranek.vkscene");
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());

    // A copy by value, since the import changes the very library that `library()` refers to.
    const HomeLibrary before = library();
    const int selectedBefore = state->stageBuilder().builder().selectedStageIndex;
    messages.clear();
    // "Poranek" is still in the library, so the import has to propose another name, and the
    // numbering starts at 2.
    EXPECT_EQ(importFile(path), st::importedText("Poranek (import 2)"));
    ASSERT_EQ(files->openRequests().size(), 1);
    ASSERT_EQ(files->openRequests()[0].typeGroups.size(), 1);
    EXPECT_EQ(files->openRequests()[0].typeGroups[0].label, "Sceny Velkor");
    EXPECT_EQ(files->openRequests()[0].typeGroups[0].extensions, QStringList({"vkscene"}));
    ASSERT_EQ(prompts->importRequests.size(), 1);
    EXPECT_EQ(prompts->importRequests[0].packageName, "Poranek");
    EXPECT_EQ(prompts->importRequests[0].proposal, "Poranek (import 2)");

    // Appended: the background, the one own target type, and the stage pointing at them.
    const HomeLibrary &after = library();
    ASSERT_EQ(after.stageConfigurations.size(), before.stageConfigurations.size() + 1);
    ASSERT_EQ(after.backgrounds.size(), before.backgrounds.size() + 1);
    // One more and not two: the stage uses its own type and the built-in type 0, and the built-in
    // one is not added a second time.
    ASSERT_EQ(after.targetTypes.size(), before.targetTypes.size() + 1);
    const StageConfiguration &imported = after.stageConfigurations.last();
    EXPECT_EQ(imported.name, "Poranek (import 2)");
    EXPECT_FALSE(imported.favorite);
    EXPECT_EQ(imported.backgroundIndex, after.backgrounds.size() - 1);
    EXPECT_EQ(imported.targetTypeIndex, after.targetTypes.size() - 1);
    EXPECT_EQ(imported.targets[0].targetTypeIndex, after.targetTypes.size() - 1);
    EXPECT_EQ(imported.targets[1].targetTypeIndex, 0);
    EXPECT_EQ(after.targetTypes.last().name, "Mój cel");
    // The pictures are the installed copies, not the files the stage was exported from.
    const QStringList folders = sceneFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(after.backgrounds.last().source.startsWith(importedScenesPath()));
    EXPECT_TRUE(after.targetTypes.last().imageSource.value_or("").startsWith(importedScenesPath()));
    // The new stage comes after all the old ones, and the old ones are unchanged and in their old
    // order. Stage indexes held elsewhere, such as the builder's selection checked below,
    // therefore stay valid.
    EXPECT_EQ(after.stageConfigurations.mid(0, before.stageConfigurations.size()), before.stageConfigurations);

    EXPECT_EQ(state->runControl().run().status, "zaimportowano scenę");
    EXPECT_EQ(state->stageBuilder().builder().selectedStageIndex, selectedBefore);
    EXPECT_EQ(storedSettings("Poranek (import 2)"), dim);
    EXPECT_EQ(storedStageNames().last(), "Poranek (import 2)");
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());
}

TEST_F(HomeSceneTransfer, theProposalCountsPastNamesTakenInAnyCase)
{
    start();
    // "Poranek" is taken, and "Poranek (import 2)" is taken by the stage in capitals, so the first
    // free number is 3.
    const int own = addOwnStage(QStringLiteral("Poranek"));
    addOwnStage(QStringLiteral("PORANEK (IMPORT 2)"));
    const QString path = packagePath("poranek.vkscene");
    exportStage(own, path);

    prompts->importAnswer = [](const ImportNameRequest &) { return std::optional<QString>(); };
    importFile(path);
    ASSERT_EQ(prompts->importRequests.size(), 1);
    EXPECT_EQ(prompts->importRequests[0].proposal, "Poranek (import 3)");
    EXPECT_TRUE(prompts->importRequests[0].stageNames.contains("PORANEK (IMPORT 2)"));
    // Cancelled at the name: nothing installed, nothing said.
    EXPECT_TRUE(sceneFolders().isEmpty());
    EXPECT_EQ(messages.size(), 2); // the export's two
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());
}

TEST_F(HomeSceneTransfer, withoutScriptedPromptsTheDialogsOpenOverTheViewsDialogHost)
{
    // Must come before `start()`, which hands the pointer to the state. With no scripted prompts
    // there, the state has to open its own dialogs.
    prompts.reset();
    TrainerHomeState &home = start();
    // No dialog host yet: the question counts as cancelled.
    test::await(home.sceneTransfer().exportTrainingLibrary());
    EXPECT_FALSE(home.stageLibrary().libraryTransferBusy());

    AppShell shell;
    shell.resize(900, 700);
    shell.show();
    home.setDialogHost([&shell] { return &shell.overlays(); });
    // Started and not awaited: the export cannot end before the dialog is answered, and the click
    // that answers it comes further down. `*exporting` turns true once the task has ended.
    const auto exporting = test::start(home.sceneTransfer().exportTrainingLibrary());
    test::settle();
    auto *dialog = qobject_cast<SceneExportDialog *>(shell.overlays().topContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->stageChoice()->count(), library().stageConfigurations.size());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(*exporting);
    EXPECT_TRUE(files->saveRequests().isEmpty());
    EXPECT_FALSE(home.stageLibrary().libraryTransferBusy());
}

TEST_F(HomeSceneTransfer, aSecondRequestWhileTheFileDialogIsOpenDoesNothing)
{
    start();
    // No answer is queued, so the file dialog stays open and holds the first import in its middle
    // while the other requests are made.
    const auto first = test::start(state->sceneTransfer().importTrainingLibrary());
    test::settle();
    ASSERT_EQ(files->openDialogCount(), 1);
    EXPECT_TRUE(state->stageLibrary().libraryTransferBusy());

    const auto second = test::start(state->sceneTransfer().importTrainingLibrary());
    const auto exporting = test::start(state->sceneTransfer().exportTrainingLibrary());
    test::settle();
    // Both later requests have already ended while the first is still waiting: they are dropped,
    // not queued. The one flag covers import and export alike.
    EXPECT_TRUE(*second);
    EXPECT_TRUE(*exporting);
    EXPECT_EQ(files->openRequests().size(), 1);
    EXPECT_EQ(files->openDialogCount(), 1);
    EXPECT_TRUE(prompts->exportRequests.isEmpty());

    // Nothing chosen: the flag is down and the next click opens a dialog again.
    ASSERT_TRUE(files->finishOpenDialog(std::nullopt));
    test::settle();
    EXPECT_TRUE(*first);
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());
    EXPECT_TRUE(messages.isEmpty());
    const auto third = test::start(state->sceneTransfer().importTrainingLibrary());
    test::settle();
    EXPECT_EQ(files->openRequests().size(), 2);
    files->finishOpenDialog(std::nullopt);
    test::settle();
    EXPECT_TRUE(*third);
}

TEST_F(HomeSceneTransfer, anImportWhoseHomeScreenWentAwayStopsWithoutInstalling)
{
    start();
    const QString path = packagePath("poranek.vkscene");
    exportStage(addOwnStage(QStringLiteral("Poranek")), path);
    messages.clear();

    // Closed while the name dialog is open: the chosen name is not installed.
    prompts->importAnswer = [this](const ImportNameRequest &request) {
        // Runs inside the import, between the question and its answer, so the import goes on with
        // an accepted name on a state that was disposed in the meantime.
        state->dispose();
        return std::optional<QString>(request.proposal);
    };
    importFile(path);
    EXPECT_EQ(prompts->importRequests.size(), 1);
    EXPECT_TRUE(sceneFolders().isEmpty());
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());

    // Destroyed while the file dialog is open: the answer that comes later touches nothing.
    const auto importing = test::start(state->sceneTransfer().importTrainingLibrary());
    test::settle();
    ASSERT_EQ(files->openDialogCount(), 1);
    state.reset();
    // The dialog can still be answered because the fixture holds `files` itself. From here on
    // `state` is null, so `library()` and the other helpers that reach through it must not be
    // called.
    files->finishOpenDialog(path);
    test::settle();
    EXPECT_TRUE(*importing);
    EXPECT_EQ(prompts->importRequests.size(), 1);
    EXPECT_TRUE(sceneFolders().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeSceneTransfer, aPackageThatFailsToReadOrInstallLeavesNothingBehind)
{
    start();
    const int own = addStageWithOwnPictures(QStringLiteral("Poranek"));
    ASSERT_TRUE(test::await(visualStore(st::sceneKey("Poranek")).save(SceneVisualSettings{0.3, 0.4, false})));
    const QString path = packagePath("poranek.vkscene");
    exportStage(own, path);
    const QString unsupported = packagePath("dystans.vkscene");
    // Only this one value differs from a package that was just exported, so the file unpacks and
    // reads as JSON, and the refusal comes from the distance.
    rewritePackage(path, unsupported, [](Json &root) { root["scene"]["targets"][0]["distanceMeters"] = 15.5; });
    const QString notAPackage = packagePath("zdjecie.vkscene");
    test::writeBytes(notAPackage, "to nie jest paczka");

    const HomeLibrary before = library();
    const QByteArray storedBefore = test::readBytes(HomeStageLibrary::stageStorageFile());
    struct Case {
        const char *label;
        QString file;
        QString message;
    };
    for (const Case &c : {Case{"distance the catalogue lacks", unsupported, scene_package::unsupportedDistanceText()},
                          Case{"not a package", notAPackage, scene_package::cannotOpenText()}}) {
        // Both cases run on the same state, so the second one also shows that the first failure
        // left the import usable.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(importFile(c.file), c.message);
        EXPECT_TRUE(sceneFolders().isEmpty());
        EXPECT_FALSE(storedSettings("Poranek (import 2)"));
        EXPECT_EQ(library().stageConfigurations, before.stageConfigurations);
        EXPECT_EQ(library().backgrounds, before.backgrounds);
        EXPECT_EQ(test::readBytes(HomeStageLibrary::stageStorageFile()), storedBefore);
        EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());
    }
}

TEST_F(HomeSceneTransfer, aFailedLibraryWriteRemovesTheInstalledFolderAndVisualSettings)
{
    start();
    const int own = addStageWithOwnPictures(QStringLiteral("Poranek"));
    ASSERT_TRUE(test::await(visualStore(st::sceneKey("Poranek")).save(SceneVisualSettings{0.3, 0.4, false})));
    const QString path = packagePath("poranek.vkscene");
    exportStage(own, path);
    // Puts the own stage into the library file first, so the bytes compared at the end are those
    // of a real earlier save.
    ASSERT_TRUE(test::await(state->stageLibrary().persistSavedStageConfigurations()));
    const QByteArray storedBefore = test::readBytes(HomeStageLibrary::stageStorageFile());
    const HomeLibrary before = library();

    QStringList foldersAtTheWrite;
    std::optional<SceneVisualSettings> settingsAtTheWrite;
    {
        const QString libraryFile = HomeStageLibrary::stageStorageFile();
        // Fails one step of one file: the rename that would put the new library file in place.
        // Writes to other files, such as the pictures and the visual settings, go through, so the
        // import gets as far as it can before it has to undo its work.
        ScopedAtomicWriteFault fault([&](AtomicWriteStep step, const QString &target) {
            if (target != libraryFile || step != AtomicWriteStep::rename)
                return false;
            foldersAtTheWrite = sceneFolders();
            return true;
        });
        EXPECT_EQ(importFile(path), st::importFailedText);
    }
    // Installed and stored before the write, removed after it failed.
    EXPECT_EQ(foldersAtTheWrite.size(), 1);
    EXPECT_TRUE(sceneFolders().isEmpty());
    EXPECT_FALSE(storedSettings("Poranek (import 2)"));
    // The settings are stored by stage name. Undoing the import removes the entry of the new name
    // and must leave that of the stage it was exported from.
    EXPECT_EQ(storedSettings("Poranek"), (SceneVisualSettings{0.3, 0.4, false}));
    EXPECT_EQ(test::readBytes(HomeStageLibrary::stageStorageFile()), storedBefore);
    EXPECT_EQ(library().stageConfigurations, before.stageConfigurations);
    EXPECT_EQ(library().targetTypes, before.targetTypes);
    EXPECT_NE(state->runControl().run().status, "zaimportowano scenę");
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());
}

// The stage library, the builder and the scene transfer made by themselves, mounted, with the library's first load
// left to the test.
struct LateLibrary {
    // Does by hand what is needed here of the home state's work: marks the shared part as mounted
    // and sends both kinds of message to the test's list. That list is held by reference and must
    // outlive this object.
    LateLibrary(TrainerHomeState::Services services, QStringList &messages) : shared{std::move(services)}
    {
        shared.mounted = true;
        shared.hooks.stickyMessage = [&messages](const QString &text, const QString &, std::function<void()>) {
            messages.append(text);
            return true;
        };
        shared.hooks.transientMessage = [&messages](const QString &text) {
            messages.append(text);
            return true;
        };
    }
    QCoro::Task<> loadNow() { return library.loadSavedStageConfigurations(); }
    const HomeStageLibrary &stageLibrary() const { return library; }
    // The qualified name is needed because the plain one means the test fixture in this namespace.
    velkor::HomeSceneTransfer &sceneTransfer() { return transfer; }

    // The order of the members matters: each one is built with references to those above it, so
    // `shared` comes first and `transfer`, which needs the library and the builder, last.
    HomeShared shared;
    HomeNotices notices{shared};
    HomeDevices devices;
    HomeView view;
    HomeRun run;
    HomeStageLibrary library{shared, notices};
    HomeTargetZoom zoom{shared, notices};
    HomeStageBuilder builder{shared, notices, library, zoom, devices, view, run, {}};
    velkor::HomeSceneTransfer transfer{shared, notices, library, builder};
};

TEST_F(HomeSceneTransfer, anImportWrittenAfterTheFirstLibraryLoadKeepsTheStoredStagesAndItsOwnTypes)
{
    // A package made on this installation, with its own background and picture target.
    start();
    const QString path = packagePath("poranek.vkscene");
    exportStage(addStageWithOwnPictures(QStringLiteral("Poranek")), path);
    // The first home is closed before the library file is replaced, so the file holds just the
    // stage "Zapisana" when the second library loads it.
    state.reset();
    test::settle();

    const QString stored = colouredPictureFile("zapisany.png", Qt::blue);
    test::writeBytes(HomeStageLibrary::stageStorageFile(),
                     toCompactJsonBytes(test::libraryObject(
                         Json::array({test::storedBackground("Zapisane tło", stored)}),
                         Json::array({test::storedTargetType("Zapisany cel", stored)}),
                         Json::array({test::storedStage("Zapisana", 13, 17)}))));
    TrainerHomeState::Services seams = services.services();
    seams.fileDialogs = files;
    seams.sceneTransferPrompts = prompts;
    LateLibrary late(std::move(seams), messages);
    // Counted before the load, while the list holds the built-in types alone. With 5 of them, the
    // stored type lands at index 5 and the imported one at 6, although 5 was the next free index
    // when the package was installed.
    const int builtInTypes = static_cast<int>(late.stageLibrary().library().targetTypes.size());

    // The package is installed against the built-in lists; its write waits for the load.
    files->queueAnswer(path);
    // Not awaited: the import's write waits for a load that this test itself triggers below, so
    // awaiting it here would never end.
    const auto importing = test::start(late.sceneTransfer().importTrainingLibrary());
    ASSERT_TRUE(test::waitFor([&late] { return late.library.pendingLibraryWrites() == 1; }, 10000));
    test::settle();
    ASSERT_FALSE(*importing);
    ASSERT_EQ(sceneFolders().size(), 1);
    test::await(late.loadNow());
    ASSERT_TRUE(test::waitFor([&importing] { return *importing; }, 10000));
    // No number is added to the name, unlike in the first test: the first home is gone and the
    // library that was asked held no "Poranek".
    EXPECT_EQ(messages.last(), st::importedText("Poranek"));

    const HomeLibrary &after = late.stageLibrary().library();
    EXPECT_EQ(test::stageNames(after.stageConfigurations).mid(after.stageConfigurations.size() - 2),
              QStringList({"Zapisana", "Poranek"}));
    const StageConfiguration &imported = after.stageConfigurations.last();
    ASSERT_EQ(after.targetTypes.size(), builtInTypes + 2);
    EXPECT_EQ(after.targetTypes[builtInTypes].name, "Zapisany cel");
    EXPECT_EQ(imported.targetTypeIndex, builtInTypes + 1);
    EXPECT_EQ(imported.targets[0].targetTypeIndex, builtInTypes + 1);
    EXPECT_EQ(after.backgrounds.value(imported.backgroundIndex).source.startsWith(importedScenesPath()), true);
    // The stored background sits directly before the imported one, so the imported index was moved
    // past it and the stored entry was not overwritten.
    EXPECT_EQ(after.backgrounds.value(imported.backgroundIndex - 1).name, "Zapisane tło");
    EXPECT_EQ(storedStageNames().mid(storedStageNames().size() - 2), QStringList({"Zapisana", "Poranek"}));
}

TEST_F(HomeSceneTransfer, exportSuggestsAFileNameWithoutSlashesAndColons)
{
    start();
    // The slash and the colon each become an underscore, while the spaces and the Polish letters
    // stay as they are.
    const int own = addOwnStage(QStringLiteral("Tor 1/2: Łódź"));
    prompts->exportAnswer = own;
    files->queueAnswer(std::nullopt);
    test::await(state->sceneTransfer().exportTrainingLibrary());
    ASSERT_EQ(files->saveRequests().size(), 1);
    EXPECT_EQ(files->saveRequests()[0].suggestedName, "Tor 1_2_ Łódź.vkscene");
    // Cancelled at the save location: nothing said, nothing written.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());

    // Cancelled at the stage: no file dialog at all.
    prompts->cancelExport = true;
    test::await(state->sceneTransfer().exportTrainingLibrary());
    // Still the one request from the first export: the stage is asked for before the save
    // location.
    EXPECT_EQ(files->saveRequests().size(), 1);
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());
}

// Every file dialog of the home starts in the folder the exports, backups and scene packages are written to, not
// in the program's working folder: the user finds there what the program wrote.
TEST_F(HomeSceneTransfer, everyFileDialogOfTheHomeStartsInTheFolderTheExportsGoTo)
{
    start();
    prompts->exportAnswer = addOwnStage(QStringLiteral("Własna"));
    // One cancel for each dialog opened below: four for opening and one for saving. An unanswered
    // dialog would keep its task waiting and the test with it.
    for (int dialog = 0; dialog < 5; ++dialog)
        files->queueAnswer(std::nullopt);
    test::await(state->sceneTransfer().importTrainingLibrary());
    test::await(state->sceneTransfer().exportTrainingLibrary());
    test::await(state->recordKeeper().importProfilesAndHistory());
    test::await(state->stageLibrary().pickTargetImage());
    test::await(state->stageLibrary().pickBackgroundImage());

    const QString folder = HomeStageLibrary::stageStorageDirectoryPath();
    ASSERT_EQ(files->openRequests().size(), 4);
    // The label of the dialog's first file type is printed on a failure, to tell which of the four
    // started elsewhere.
    for (const OpenFileRequest &request : files->openRequests())
        EXPECT_EQ(request.folder, folder) << request.typeGroups.first().label.toStdString();
    ASSERT_EQ(files->saveRequests().size(), 1);
    EXPECT_EQ(files->saveRequests()[0].folder, folder);
}

TEST_F(HomeSceneTransfer, aFailedExportLeavesTheFileThatWasThereAndSaysWhy)
{
    start();
    const int own = addStageWithOwnPictures(QStringLiteral("Poranek"));
    const QString path = packagePath("poranek.vkscene");
    test::writeBytes(path, "starsza paczka");
    {
        ScopedAtomicWriteFault fault(AtomicWriteStep::write);
        EXPECT_EQ(exportStage(own, path), st::exportFailedText);
    }
    EXPECT_EQ(test::readBytes(path), "starsza paczka");
    // `QDir::Files` leaves out the folders, such as the one with the pictures. A single name in
    // the list means that the failed write left no temporary file beside the old package.
    EXPECT_EQ(QDir(test::testHome()).entryList(QDir::Files), QStringList({"poranek.vkscene"}));
    EXPECT_FALSE(state->stageLibrary().libraryTransferBusy());

    // A picture gone since the stage was saved: the codec's own text, and no file.
    QFile::remove(*library().targetTypes.last().imageSource);
    const QString other = packagePath("inna.vkscene");
    EXPECT_EQ(exportStage(own, other), scene_package::missingImageText());
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(test::readBytes(path), "starsza paczka");
}

} // namespace transfer
} // namespace
} // namespace velkor
