// Own pictures and custom targets on the home state: the file dialog, the name question and the editor scripted,
// the picture copied on disk, and the lists, the library file and the messages looked at afterwards.

#include "home_state_support.h"
#include "l10n/app_language.h"
#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "sharing/scene_package_format.h"
#include "stages/custom_target_prompts.h"
#include "stages/library_image_import.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Answers as the test says and keeps what it was asked.
class ScriptedCustomTargetPrompts final : public CustomTargetPrompts {
public:
    // Both lists grow by one for each question asked, so a test can check their size to show that
    // a flow stopped before a question, as well as what was asked.
    QList<QPair<LibraryImageKind, QString>> nameRequests;
    QList<TargetTypeDefinition> editRequests;
    // Nothing: accept the suggestion.
    std::optional<std::optional<QString>> nameAnswer;
    // Given the edited type; none: the editor is closed without saving.
    std::function<std::optional<TargetTypeDefinition>(const TargetTypeDefinition &)> editAnswer;
    std::function<void()> whileAsked; // runs while a question is open

    // The request is recorded and whileAsked runs before the coroutine suspends, so the hook acts
    // while the importing code is still waiting for its name. The wait for the next turn makes the
    // answer arrive later, as one from a user would, and lets queued work in between.
    QCoro::Task<std::optional<QString>> askImageName(LibraryImageKind kind, QString suggestion) override
    {
        nameRequests.append({kind, suggestion});
        if (whileAsked)
            whileAsked();
        co_await nextTurn();
        // The two optional layers keep three answers apart: an empty outer one accepts the
        // suggestion, a set outer one with an empty inner one cancels, and a set inner one gives
        // that name, blank text included.
        co_return nameAnswer ? *nameAnswer : std::optional<QString>(suggestion);
    }
    QCoro::Task<std::optional<TargetTypeDefinition>> editCustomTarget(TargetTypeDefinition type) override
    {
        // Recorded before the answer is chosen, so an editor that is closed without saving still
        // counts as opened.
        editRequests.append(type);
        co_await nextTurn();
        if (!editAnswer)
            co_return std::nullopt;
        co_return editAnswer(type);
    }
};

QString libraryImagesPath()
{
    return StoragePaths::join(HomeStageLibrary::stageStorageDirectoryPath(),
                              QString::fromLatin1(scene_package::libraryImagesFolder));
}

// A library folder that was never made lists as empty, so no copy at all and copies that were
// removed again look the same here.
QStringList imageFolders()
{
    return QDir(libraryImagesPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The encoding is PNG whatever the file is later called: tlo_klub.jpg in the background test holds
// PNG bytes.
QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Equal names and sizes give equal bytes at the same path, so a test may call this again just to
// get the path or the expected content. One bit per pixel keeps even the 6000 × 5000 picture below
// 4 MB in memory, as 30,000,000 / 8 is 3,750,000 bytes plus row padding.
QString sizedPictureFile(const QString &name, QSize size = QSize(16, 12))
{
    QImage picture(size, QImage::Format_Mono);
    picture.fill(1);
    const QString path = StoragePaths::join(test::testHome(), QStringLiteral("pictures/") + name);
    test::writeBytes(path, pngBytes(picture));
    return path;
}

// The custom type an editor would give back for `type`: one scoring zone.
TargetTypeDefinition editedType(const TargetTypeDefinition &type)
{
    // The result depends on the argument alone, so tests use this function both as the scripted
    // editor and, called once more, as the expected value.
    TargetTypeDefinition edited = type;
    edited.name = type.name + QStringLiteral(" — własna");
    CustomTargetRules rules;
    rules.zones = {CustomTargetZone{QStringLiteral("A"), CustomZoneShape::rectangle, CustomZoneRole::score, 5,
                                    {0.1, 0.1, 0.5, 0.5}, {}}};
    edited.customRules = rules;
    return edited;
}

// Reads the file on disk rather than the state in memory, to tell an entry that was written from
// one that was merely added. A missing or unparsable file, or one without targets, gives an empty
// list.
QStringList storedTargetNames()
{
    const std::optional<Json> root = tryParseJson(test::readBytes(HomeStageLibrary::stageStorageFile()));
    QStringList names;
    if (root && root->is_object() && root->contains("targets")) {
        for (const Json &type : (*root)["targets"])
            names.append(fromUtf8(type["name"].get<std::string>()));
    }
    return names;
}

class HomeCustomTargets : public ::testing::Test {
protected:
    // The tests compare Polish dialog labels and messages literally, so the language is fixed
    // before a state exists. The services take their port from camera, which therefore has to be
    // declared above them.
    HomeCustomTargets() : services(camera.port()) { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~HomeCustomTargets() override
    {
        // The state goes first, while the services, the scripts and the message lists its handlers
        // write to still exist. Settling then lets work it left in the queue finish before those
        // members are destroyed.
        state.reset();
        test::settle();
    }

    // Has to run before library(), builder() or any other use of the state. A test scripts its
    // answers afterwards, which works because the state shares the prompts and dialogs objects
    // with the fixture.
    TrainerHomeState &start()
    {
        TrainerHomeState::Services seams = services.services();
        seams.fileDialogs = files;
        seams.customTargetPrompts = prompts;
        state = std::make_unique<TrainerHomeState>(std::move(seams));
        // Sticky and transient messages go into one list, so an exact comparison also proves that
        // nothing was said by the other route. Returning true reports the text as shown. Handlers
        // are set before initState so that messages from start-up are caught as well.
        state->setStickyMessages([this](const QString &text, const QString &, std::function<void()>) {
            messages.append(text);
            return true;
        });
        state->setTransientMessages([this](const QString &text) {
            messages.append(text);
            return true;
        });
        // Write failures are kept apart from messages, so a test can require the failure to be
        // told and the confirmation to be absent. The retry callback is dropped, so nothing is
        // written again behind the test's back.
        state->setWriteFailureHandler([this](const QString &message, const QString &, std::function<void()>) {
            failures.append(message);
        });
        state->initState();
        test::settle();
        return *state;
    }

    // Gives the state's own library, not a copy: tests edit it in place, and the reference dies
    // with the state.
    HomeLibrary &library() { return TrainerHomeStateProbe::library(*state); }
    HomeBuilder &builder() { return TrainerHomeStateProbe::builder(*state); }

    // Three placed targets of type 0, the second selected.
    void placeThreeTargets()
    {
        // Copied from the target selected at start, so the other fields hold real values. The type
        // is set to 0 so that a later change to a new index is visible.
        StageTargetInstance target = state->stageBuilder().selectedStageTarget();
        target.targetTypeIndex = 0;
        builder().stageTargets = {target, target, target};
        // A position unlike its neighbours' lets a test see that replacing the type leaves the
        // placement alone.
        builder().stageTargets[1].position = QPointF(0.3, 0.4);
        builder().selectedTargetIndex = 1;
    }

    // The answer must be queued before the import asks for a file. Awaiting covers the import
    // itself, and settling covers what it left in the event queue.
    void importTarget(const QString &path)
    {
        files->queueAnswer(path);
        test::await(state->stageBuilder().importTargetFromPath());
        test::settle();
    }

    ScriptedCameraPort camera;
    HomeServices services;
    std::shared_ptr<test::ScriptedFileDialogs> files = std::make_shared<test::ScriptedFileDialogs>();
    std::shared_ptr<ScriptedCustomTargetPrompts> prompts = std::make_shared<ScriptedCustomTargetPrompts>();
    std::unique_ptr<TrainerHomeState> state;
    QStringList messages;
    QStringList failures;
};

TEST_F(HomeCustomTargets, anImportedTargetIsCopiedAddedPutOnTheSelectedTargetWrittenAndOpenedInTheEditor)
{
    start();
    placeThreeTargets();
    // A copy by value, so it keeps the targets as they were when the import changes the builder's
    // list.
    const QList<StageTargetInstance> before = builder().stageTargets;
    // The old size is also the index of the next appended entry: with 5 types before, the import
    // lands at 5, the edited type at 6, and the size becomes 7.
    const qsizetype types = library().targetTypes.size();
    prompts->editAnswer = editedType;

    importTarget(sizedPictureFile("club_range-2024.png"));

    // The picker offered pictures; the name proposed came from the file.
    ASSERT_EQ(files->openRequests().size(), 1);
    EXPECT_EQ(files->openRequests()[0].typeGroups[0].label, "Obrazy celów");
    EXPECT_EQ(files->openRequests()[0].typeGroups[0].extensions,
              (QStringList{"jpg", "jpeg", "png", "webp"}));
    ASSERT_EQ(prompts->nameRequests.size(), 1);
    EXPECT_EQ(prompts->nameRequests[0].first, LibraryImageKind::target);
    // The suggestion drops the extension, turns the underscore and the hyphen into spaces and
    // capitalises the words: club_range-2024.png becomes Club Range 2024.
    EXPECT_EQ(prompts->nameRequests[0].second, "Club Range 2024");

    // Copied byte for byte into its own library folder.
    ASSERT_EQ(imageFolders().size(), 1);
    EXPECT_TRUE(imageFolders()[0].startsWith("image-"));
    const QString copy = libraryImagesPath() + "/" + imageFolders()[0] + "/image.img";
    EXPECT_EQ(test::readBytes(copy), test::readBytes(sizedPictureFile("club_range-2024.png")));

    // Added as a picture type, then the editor's result after it; the imported type stays.
    ASSERT_EQ(library().targetTypes.size(), types + 2);
    const TargetTypeDefinition imported = library().targetTypes[types];
    EXPECT_EQ(imported, library_image::importedTargetType("Club Range 2024", copy));
    ASSERT_EQ(prompts->editRequests.size(), 1);
    EXPECT_EQ(prompts->editRequests[0], imported);
    EXPECT_EQ(library().targetTypes[types + 1], editedType(imported));
    EXPECT_EQ(builder().targetTypeIndex, types + 1);
    EXPECT_EQ(state->view().panelSection, PanelSectionId::builder);

    // Only the selected placed target changed.
    EXPECT_EQ(builder().stageTargets[0], before[0]);
    EXPECT_EQ(builder().stageTargets[2], before[2]);
    EXPECT_EQ(builder().stageTargets[1].targetTypeIndex, types + 1);
    EXPECT_EQ(builder().stageTargets[1].position, before[1].position);

    EXPECT_TRUE(storedTargetNames().contains("Club Range 2024"));
    EXPECT_TRUE(storedTargetNames().contains("Club Range 2024 — własna"));
    // One message for the whole flow: the import step says nothing of its own when it succeeds and
    // the editor's result is saved.
    EXPECT_EQ(messages, QStringList{HomeStageBuilder::customTargetSavedText});
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(HomeCustomTargets, twoImportsOfOnePictureMakeTwoFoldersAndTwoEntries)
{
    start();
    const qsizetype types = library().targetTypes.size();
    const QString picture = sizedPictureFile("dzik.png");
    // No editAnswer is set, so each import adds its picture type alone, which makes the growth two
    // and not four.
    importTarget(picture);
    importTarget(picture);
    EXPECT_EQ(imageFolders().size(), 2);
    ASSERT_EQ(library().targetTypes.size(), types + 2);
    EXPECT_NE(library().targetTypes[types].imageSource, library().targetTypes[types + 1].imageSource);
    // Closed editors add nothing further.
    EXPECT_EQ(prompts->editRequests.size(), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeCustomTargets, anImportedBackgroundIsAddedSelectedAndWrittenWithoutAnEditor)
{
    start();
    const qsizetype backgrounds = library().backgrounds.size();
    // The surrounding spaces are deliberate: the stored name is expected without them, and it
    // replaces the suggestion Tlo Klub.
    prompts->nameAnswer = std::optional<QString>(QStringLiteral("  Strzelnica klubowa "));
    files->queueAnswer(sizedPictureFile("tlo_klub.jpg"));
    test::await(state->stageBuilder().importBackgroundFromPath());
    test::settle();

    EXPECT_EQ(files->openRequests()[0].typeGroups[0].label, "Obrazy");
    ASSERT_EQ(prompts->nameRequests.size(), 1);
    EXPECT_EQ(prompts->nameRequests[0], qMakePair(LibraryImageKind::background, QStringLiteral("Tlo Klub")));
    ASSERT_EQ(library().backgrounds.size(), backgrounds + 1);
    EXPECT_EQ(library().backgrounds.last().name, "Strzelnica klubowa");
    EXPECT_EQ(library().backgrounds.last().description, "tło importowane");
    EXPECT_TRUE(QFile::exists(library().backgrounds.last().source));
    // The old count is the index of the appended background, so this says that the new one is
    // selected.
    EXPECT_EQ(builder().backgroundIndex, backgrounds);
    EXPECT_EQ(state->view().panelSection, PanelSectionId::builder);
    EXPECT_TRUE(prompts->editRequests.isEmpty());
    EXPECT_TRUE(test::readBytes(HomeStageLibrary::stageStorageFile()).contains("Strzelnica klubowa"));
}

TEST_F(HomeCustomTargets, aCancelledPickAMissingFileOrABlankNameEndQuietlyWithoutACopy)
{
    start();
    const HomeLibrary before = library();
    // The order matters because nameAnswer carries over between rounds: the first two run with it
    // unset, when any name question would be accepted, so only the pick itself can end them.
    const std::function<void()> ways[] = {
        [&] { files->queueAnswer(std::nullopt); },
        [&] { files->queueAnswer(test::testHome() + "/pictures/gone.png"); },
        [&] {
            files->queueAnswer(sizedPictureFile("a.png"));
            // The inner optional is spelled out because a bare nullopt would clear the outer one,
            // which means accepting the suggestion instead of cancelling.
            prompts->nameAnswer = std::optional<QString>(std::nullopt);
        },
        [&] {
            files->queueAnswer(sizedPictureFile("a.png"));
            prompts->nameAnswer = std::optional<QString>(QStringLiteral("   "));
        },
    };
    for (const auto &way : ways) {
        way();
        test::await(state->stageBuilder().importTargetFromPath());
    }
    EXPECT_TRUE(imageFolders().isEmpty());
    EXPECT_EQ(library().targetTypes, before.targetTypes);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeCustomTargets, refusedCopiesSayWhyAndAddNothing)
{
    start();
    const QString tooLarge = test::testHome() + "/pictures/duzy.png";
    {
        // Starts as a real PNG and is then stretched to 20,971,521 bytes, one more than 20 MB, so
        // the size is the reason for refusal. The block closes the file before the import reads
        // it.
        test::writeBytes(tooLarge, pngBytes(QImage(4, 4, QImage::Format_Mono)));
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(20 * 1024 * 1024 + 1));
    }
    const QString text = test::testHome() + "/pictures/tekst.png";
    test::writeBytes(text, "to nie jest obraz");
    // A folder with a picture's name exists on disk but cannot be read as a file, which brings out
    // the copy failure rather than the quiet end of a missing file.
    const QString folder = test::testHome() + "/pictures/folder.png";
    QDir().mkpath(folder);

    struct Case {
        const char *what;
        QString path;
        QString message;
    };
    // Each path breaks a different rule. The large picture has 6000 × 5000 = 30,000,000 pixels,
    // over the 24 million allowed, while its file stays far below 20 MB because one colour
    // compresses well.
    const Case cases[] = {
        {"not a picture", text, QStringLiteral("Nie można odczytać obrazu w paczce sceny.")},
        {"over 20 MB", tooLarge, QStringLiteral("Obraz przekracza 20 MB.")},
        {"6000 × 5000 pixels", sizedPictureFile("ogromny.png", QSize(6000, 5000)),
         QStringLiteral("Obraz w scenie przekracza 24 miliony pikseli.")},
        {"unreadable", folder, QStringLiteral("Nie udało się skopiować obrazu do biblioteki aplikacji.")},
    };
    const HomeLibrary before = library();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared each round, so a case cannot pass on the message of the one before.
        messages.clear();
        importTarget(c.path);
        EXPECT_EQ(messages, QStringList{c.message});
    }
    EXPECT_TRUE(imageFolders().isEmpty());
    EXPECT_EQ(library().targetTypes, before.targetTypes);
    EXPECT_TRUE(prompts->editRequests.isEmpty());
}

TEST_F(HomeCustomTargets, aFailedCopyWriteLeavesNoFolderAndTheLibraryAsItWas)
{
    start();
    // Writes the library once first, so there are real bytes on disk to compare with after the
    // failed import.
    ASSERT_TRUE(test::await(state->stageLibrary().persistSavedStageConfigurations()));
    const QByteArray stored = test::readBytes(HomeStageLibrary::stageStorageFile());
    const HomeLibrary before = library();
    {
        // Fails just the write of the picture copy. A library write would still go through, so
        // unchanged stored bytes show that none was made with a new entry.
        ScopedAtomicWriteFault fault([](AtomicWriteStep step, const QString &target) {
            return step == AtomicWriteStep::write && target.endsWith("image.img");
        });
        importTarget(sizedPictureFile("dzik.png"));
    }
    EXPECT_EQ(messages, QStringList{library_image::copyFailedText()});
    EXPECT_TRUE(imageFolders().isEmpty());
    EXPECT_EQ(library().targetTypes, before.targetTypes);
    EXPECT_EQ(test::readBytes(HomeStageLibrary::stageStorageFile()), stored);
}

TEST_F(HomeCustomTargets, aFailedLibraryWriteAfterAnImportIsToldKeepsTheEntryAndOpensNoEditor)
{
    start();
    ASSERT_TRUE(test::await(state->stageLibrary().persistSavedStageConfigurations()));
    const QByteArray stored = test::readBytes(HomeStageLibrary::stageStorageFile());
    const qsizetype types = library().targetTypes.size();
    {
        const QString libraryFile = HomeStageLibrary::stageStorageFile();
        // Failing at the rename means the new content never takes the library file's place, so the
        // old bytes must survive. The picture's copy has another target and succeeds, which brings
        // the import as far as the library write.
        ScopedAtomicWriteFault fault([libraryFile](AtomicWriteStep step, const QString &target) {
            return step == AtomicWriteStep::rename && target == libraryFile;
        });
        importTarget(sizedPictureFile("dzik.png"));
    }
    EXPECT_EQ(failures, QStringList{HomeStageLibrary::libraryWriteFailedText});
    ASSERT_EQ(library().targetTypes.size(), types + 1);
    EXPECT_EQ(library().targetTypes.last().name, "Dzik");
    EXPECT_TRUE(prompts->editRequests.isEmpty());
    EXPECT_EQ(test::readBytes(HomeStageLibrary::stageStorageFile()), stored);
}

TEST_F(HomeCustomTargets, aSavedEditIsAppendedSelectedAndPutOnTheSelectedTarget)
{
    start();
    placeThreeTargets();
    TargetTypeDefinition custom;
    custom.name = QStringLiteral("Dzik");
    custom.imageSource = sizedPictureFile("dzik.png");
    // Put straight into the list, without an import, so the one editor request and the one message
    // seen later belong to the edit.
    library().targetTypes.append(custom);
    const int customIndex = static_cast<int>(library().targetTypes.size()) - 1;
    builder().targetTypeIndex = customIndex;
    prompts->editAnswer = editedType;

    test::await(state->stageBuilder().editSelectedCustomTarget());
    test::settle();

    ASSERT_EQ(prompts->editRequests, QList<TargetTypeDefinition>{custom});
    // Editing adds a type and leaves its source in place: customIndex was the last entry, so one
    // more makes the size customIndex + 2.
    ASSERT_EQ(library().targetTypes.size(), customIndex + 2);
    EXPECT_EQ(library().targetTypes[customIndex], custom);
    EXPECT_EQ(library().targetTypes.last(), editedType(custom));
    EXPECT_EQ(builder().targetTypeIndex, customIndex + 1);
    EXPECT_EQ(builder().stageTargets[1].targetTypeIndex, customIndex + 1);
    EXPECT_EQ(builder().stageTargets[0].targetTypeIndex, 0);
    EXPECT_EQ(storedTargetNames().last(), "Dzik — własna");
    EXPECT_EQ(messages, QStringList{HomeStageBuilder::customTargetSavedText});
}

TEST_F(HomeCustomTargets, theEditorOpensOnlyOnACustomPictureTypeWhileNoRunIsUnderWay)
{
    start();
    TargetTypeDefinition custom;
    custom.imageSource = sizedPictureFile("dzik.png");
    library().targetTypes.append(custom);

    builder().targetTypeIndex = 0; // a built-in painted type
    // Guards the test's premise: if type 0 were a custom picture, the refusal below would prove
    // nothing about the kind.
    ASSERT_NE(library().targetTypes[0].kind, TargetKind::customImage);
    test::await(state->stageBuilder().editSelectedCustomTarget());
    EXPECT_TRUE(prompts->editRequests.isEmpty());

    builder().targetTypeIndex = static_cast<int>(library().targetTypes.size()) - 1;
    // The selected type is now one the editor accepts, as the last call shows once the flag is
    // cleared, so the running flag alone explains this refusal.
    TrainerHomeStateProbe::run(*state).running = true;
    test::await(state->stageBuilder().editSelectedCustomTarget());
    EXPECT_TRUE(prompts->editRequests.isEmpty());

    // Closed without saving: nothing changes, nothing is written or said.
    TrainerHomeStateProbe::run(*state).running = false;
    const qsizetype types = library().targetTypes.size();
    test::await(state->stageBuilder().editSelectedCustomTarget());
    EXPECT_EQ(prompts->editRequests.size(), 1);
    EXPECT_EQ(library().targetTypes.size(), types);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeCustomTargets, aFailedLibraryWriteAfterAnEditIsToldWithoutTheConfirmation)
{
    start();
    TargetTypeDefinition custom;
    custom.name = QStringLiteral("Dzik");
    custom.imageSource = sizedPictureFile("dzik.png");
    library().targetTypes.append(custom);
    builder().targetTypeIndex = static_cast<int>(library().targetTypes.size()) - 1;
    prompts->editAnswer = editedType;
    {
        // This fault names a step and no target. The picture was written beforehand and an edit
        // copies no image, so the library write is what it is meant to hit.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        test::await(state->stageBuilder().editSelectedCustomTarget());
        test::settle();
    }
    EXPECT_EQ(failures, QStringList{HomeStageLibrary::libraryWriteFailedText});
    EXPECT_TRUE(messages.isEmpty());
    // Kept in memory and on the placed target, for the retry to write.
    EXPECT_EQ(library().targetTypes.last(), editedType(custom));
    EXPECT_EQ(state->stageBuilder().selectedStageTarget().targetTypeIndex, library().targetTypes.size() - 1);
}

TEST_F(HomeCustomTargets, anImportWhoseHomeScreenWentAwayWhileNamingAddsNothing)
{
    start();
    const HomeLibrary before = library();
    // Runs directly inside the name question, so the import gets its answer, the accepted
    // suggestion, with the home screen already gone. The state object itself remains, which is why
    // the library can still be read below.
    prompts->whileAsked = [this] { state->dispose(); };
    importTarget(sizedPictureFile("dzik.png"));
    EXPECT_TRUE(imageFolders().isEmpty());
    EXPECT_EQ(library().targetTypes, before.targetTypes);
}

TEST_F(HomeCustomTargets, anImportWhoseStateIsDestroyedWhileNamingEndsQuietly)
{
    start();
    // The reset is queued because the hook is called from within the state's own import:
    // destroying the state right there would pull it away under running code. It happens once
    // control is back in the event loop, while the import is suspended.
    prompts->whileAsked = [this] { QMetaObject::invokeMethod(qApp, [this] { state.reset(); }, Qt::QueuedConnection); };
    files->queueAnswer(sizedPictureFile("dzik.png"));
    auto task = state->stageBuilder().importTargetFromPath();
    test::await(std::move(task));
    // Confirms that the queued reset really ran, without which the quiet end would say nothing
    // about a destroyed state.
    EXPECT_FALSE(state);
    EXPECT_TRUE(imageFolders().isEmpty());
}

} // namespace
} // namespace velkor
