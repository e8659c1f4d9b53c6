// The home state's whole-stage operations: saving the active stage under a free name, deleting, favourites and
// the marks file, and applying a library stage to the builder.

#include "../stages/stage_library_test_support.h"
#include "calibration/scene_visual_settings_store.h"
#include "home/home_run_control.h"
#include "home/home_screen_view.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/atomic_file.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "shown_home_screen.h"
#include "stages/review_marks_file.h"
#include "stages/stage_name_dialog.h"
#include "support/widget_probe.h"
#include "training/target_zoom_store.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;
using test::storedStageNames;

// Reads the flags on the stages, in library order, and not the marks. The two are kept separately,
// so the tests that need both compare them side by side.
QStringList favouriteNames(const TrainerHomeState &state)
{
    QStringList names;
    for (const StageConfiguration &stage : state.stageLibrary().library().stageConfigurations) {
        if (stage.favorite)
            names.append(stage.name);
    }
    return names;
}

// A failure of every write whose target ends in `fileName`.
ScopedAtomicWriteFault::Hook failingWritesOf(const QString &fileName)
{
    // The write fails at the rename, the step that would put the new content in place, and the
    // check on the name lets writes to other files go through. The name is captured by value
    // because the hook is called after this function has returned.
    return [fileName](AtomicWriteStep step, const QString &target) {
        return step == AtomicWriteStep::rename && target.endsWith(fileName);
    };
}

// Both parameters are taken by value, so they live in the coroutine's frame. References could
// dangle, since the task stays suspended after the caller's expression has ended.
QCoro::Task<std::optional<QString>> answerWhenSettled(std::shared_ptr<Settlement> gate, QString name)
{
    SettlementAwaiter settled{std::move(gate)};
    co_await settled;
    co_return name;
}

// Tests prepare their files first and then call start(), because initState() reads what is on
// disk. From then on save() drives the naming dialog through `nextName`, while `proposals`,
// `messages` and the shared log record what the state asked for and did.
class HomeStageActions : public ::testing::Test {
protected:
    // The messages are checked in Polish, the language they are written in.
    HomeStageActions() : services(camera.port(), log), language(AppLanguage::selected().value())
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    // Starts a state whose name dialog answers with `nextName` and whose messages are noted.
    void start()
    {
        TrainerHomeState::Services seams = services.services();
        // Notes the proposed name and answers at once, without suspending. `nextName` is read at
        // the time of the question, so it has to be set before a save is started.
        seams.askStageName = [this](QString initialName) -> QCoro::Task<std::optional<QString>> {
            proposals.append(initialName);
            co_return nextName;
        };
        seams.showMessage = [this](const QString &text, int durationMs) {
            // The duration is added to the text, so a message sent this way reads "... / 4000 ms"
            // and can be told from those of the two handlers below, which note the bare text.
            messages.append(text + QStringLiteral(" / %1 ms").arg(durationMs));
        };
        state = std::make_unique<TrainerHomeState>(std::move(seams));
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
    }

    ~HomeStageActions() override
    {
        // The state goes first, and settling then lets work it had started run out before the
        // language is restored and the members it used are destroyed. In the on-screen tests
        // `state` was never set, and the reset does nothing.
        state.reset();
        test::settle();
        AppLanguage::selected().setValue(language);
    }

    // The probe gives write access to the state's own data, so tests can set up situations
    // directly. Results are read through the public const accessors instead.
    HomeBuilder &builder() { return TrainerHomeStateProbe::builder(*state); }
    HomeLibrary &library() { return TrainerHomeStateProbe::library(*state); }
    // A reference to the live list, so an element reference taken from it should not be kept
    // across an operation that adds or removes stages.
    const QList<StageConfiguration> &stages() const { return state->stageLibrary().library().stageConfigurations; }

    void save(const std::optional<QString> &name)
    {
        nextName = name;
        test::await(state->stageBuilder().saveCurrentStageConfiguration());
        // The await ends with the save itself; settling also runs whatever it left queued, so the
        // files and the log can be checked afterwards.
        test::settle();
    }

    // Declared first because the camera and the services are built with it. Sharing one log is
    // what makes the order of calls from different sources comparable.
    test::CallLog log = test::newCallLog();
    ScriptedCameraPort camera{log};
    HomeServices services;
    std::unique_ptr<TrainerHomeState> state;
    QLocale language;
    std::optional<QString> nextName;
    QStringList proposals;
    QStringList messages;
};

// ---- save ------------------------------------------------------------------------------------------------------

TEST_F(HomeStageActions, saveAddsTheActiveStageSelectedWithItsSceneSettingsStored)
{
    start();
    // These values differ from the selected stage's through the builder alone, so finding them in
    // the saved stage shows that the builder's present content is saved and not a copy of the
    // stage it came from.
    builder().parTimeSeconds = 25.0;
    builder().instructionsOverride = QStringLiteral("Dwa strzały, zmiana celu.");
    state->setLaserTuningEntry([this] { log->append(QStringLiteral("closeLaserTuning")); });

    save(QStringLiteral("  Rozgrzewka  "));

    // The library starts with 19 stages, and the proposal numbers the one to come: 19 + 1 = 20.
    // The new stage then sits at index 19.
    EXPECT_EQ(proposals, QStringList{"Stage 20"});
    ASSERT_EQ(stages().size(), 20);
    const StageConfiguration &saved = stages().last();
    EXPECT_EQ(saved.name, "Rozgrzewka");
    EXPECT_EQ(saved.category, "CUSTOM");
    EXPECT_FALSE(saved.favorite);
    EXPECT_FALSE(saved.builtIn);
    EXPECT_EQ(saved.parTimeSeconds, 25.0);
    EXPECT_EQ(saved.instructions, "Dwa strzały, zmiana celu.");
    EXPECT_EQ(state->stageBuilder().builder().selectedStageIndex, 19);
    EXPECT_EQ(state->view().panelSection, PanelSectionId::savedStages);
    EXPECT_EQ(storedStageNames().last(), "Rozgrzewka");

    // The zoom and the look go under the new scene's key before the stage exists; then its laser tuning.
    const std::optional<Json> zooms =
        tryParseJson(test::readBytes(StoragePaths::join(StoragePaths::homeDocumentsFolder(),
                                                        QString::fromLatin1(TargetZoomStore::fileName))));
    // The key is built from the trimmed name. With the entered blanks left in it, the saved stage
    // would not find its own zoom.
    ASSERT_TRUE(zooms && zooms->contains("legacy:Rozgrzewka"));
    // A second store object reads the look back, so the value has to come from what was written
    // and not from the memory of the state's own store.
    SceneVisualSettingsStore visuals(QStringLiteral("legacy:Rozgrzewka"));
    EXPECT_TRUE(test::await(visuals.load()).has_value());
    const qsizetype closed = log->indexOf("closeLaserTuning");
    // This has to hold before the next check: a missing entry gives -1, and -1 + 1 = 0 would
    // wrongly match an activation at the head of the log.
    ASSERT_GE(closed, 0);
    EXPECT_EQ(log->indexOf("activateLaserTuning legacy:Rozgrzewka"), closed + 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeStageActions, aTakenNameInAnyCaseGetsTheNextFreeCounter)
{
    start();
    // "IPSC Short" is in the library from the start and names are compared without regard to case,
    // so this one becomes "ipsc short (2)". The next finds (2) taken by it and gets (3). Each
    // keeps the letter case it was entered with.
    save(QStringLiteral("ipsc short"));
    save(QStringLiteral("IPSC SHORT"));
    save(QStringLiteral("Ipsc Short (2)"));

    ASSERT_EQ(stages().size(), 22);
    EXPECT_EQ(stages()[19].name, "ipsc short (2)");
    EXPECT_EQ(stages()[20].name, "IPSC SHORT (3)");
    // The counter follows the entered name, never an earlier try.
    EXPECT_EQ(stages()[21].name, "Ipsc Short (2) (2)");
    // The third question came with 21 stages in the library, hence 22.
    EXPECT_EQ(proposals.last(), "Stage 22");
}

TEST_F(HomeStageActions, aNameOf160CharactersIsSavedAndOneOf161IsRefusedWithItsMessage)
{
    start();
    // The limit applies after trimming: 163 characters are entered here and 161 remain, one too
    // many. Below, 162 are entered and 160 remain, which is accepted.
    save(QStringLiteral(" ") + QString(161, u'x') + QStringLiteral(" "));
    EXPECT_EQ(stages().size(), 19);
    EXPECT_EQ(messages, QStringList{"Nazwa sceny może mieć najwyżej 160 znaków."});
    // The file is absent although the state has started: loading the built-in stages does not
    // write them, so in these tests the file's existence is a sign that an action stored the
    // library.
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));

    save(QStringLiteral(" ") + QString(160, u'x') + QStringLiteral(" "));
    ASSERT_EQ(stages().size(), 20);
    EXPECT_EQ(stages().last().name, QString(160, u'x'));
    // Taken now: the suffixed name is cut to fit, so that its package can be imported again.
    save(QString(160, u'x'));
    // The suffix " (2)" takes 4 characters, so the name is cut to 156 and the whole is 160 again.
    EXPECT_EQ(stages().last().name, QString(156, u'x') + QStringLiteral(" (2)"));
}

TEST_F(HomeStageActions, aCancelledOrBlankNameChangesNothing)
{
    start();
    // An empty optional stands for a cancelled dialog, the second answer for a name that is blank
    // once trimmed. Both end quietly, without a message, unlike a name that is too long.
    for (const std::optional<QString> &answer : {std::optional<QString>(), std::optional<QString>(" \t ")}) {
        save(answer);
        EXPECT_EQ(stages().size(), 19);
        EXPECT_EQ(state->stageBuilder().builder().selectedStageIndex, 0);
        EXPECT_FALSE(state->view().panelSection.has_value());
    }
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeStageActions, aFailedSceneSettingsWriteLeavesTheLibraryAsItWas)
{
    start();
    // Each of the two settings files fails in turn while the other can be written. Either failure
    // has to stop the save before the stage enters the library.
    for (const char *file : {TargetZoomStore::fileName, SceneVisualSettingsStore::fileName}) {
        SCOPED_TRACE(file);
        messages.clear();
        {
            // The fault lasts as long as this block, so the save and its settling run under it and
            // the next round starts without it.
            const ScopedAtomicWriteFault fault(failingWritesOf(QString::fromLatin1(file)));
            save(QStringLiteral("Nowa"));
        }
        EXPECT_EQ(stages().size(), 19);
        EXPECT_EQ(state->stageBuilder().builder().selectedStageIndex, 0);
        EXPECT_FALSE(state->view().panelSection.has_value());
        EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));
        EXPECT_EQ(messages, QStringList{"Nie udało się zapisać ustawień nowej sceny. Spróbuj ponownie. / 4000 ms"});
    }
    // Laser tuning is switched to the new scene only once the stage exists, so after a failure the
    // log must not name it.
    EXPECT_FALSE(log->contains("activateLaserTuning legacy:Nowa"));
}

TEST_F(HomeStageActions, aStateGoneWhileTheNameIsAskedForSavesNothing)
{
    start();
    // The gate holds the dialog's answer back until the test releases it, so the state can be
    // destroyed while the save is waiting.
    auto answer = std::make_shared<Settlement>();
    TrainerHomeState::Services seams = services.services();
    // The answer comes after the state is gone, as the window's dialog may.
    seams.askStageName = [answer](QString) { return answerWhenSettled(answer, QStringLiteral("Za późno")); };
    auto late = std::make_unique<TrainerHomeState>(std::move(seams));
    late->initState();
    test::settle();
    const std::shared_ptr<bool> done = test::start(late->stageBuilder().saveCurrentStageConfiguration());
    // The save is now suspended in the question for the name, and the state it belongs to is gone.
    // When the answer comes, the coroutine must notice that before it touches any member.
    late.reset();
    answer->settle();
    test::settle();
    // The task has to run to its end and not stay suspended for good.
    EXPECT_TRUE(*done);
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));
}

// ---- delete ----------------------------------------------------------------------------------------------------

TEST_F(HomeStageActions, deleteRemovesTheClampedIndexAndLeavesTheSelectionNumber)
{
    start();
    // Index 18 is the last of the 19 stages, the one about to be deleted, so the selection is left
    // pointing one past the end.
    builder().selectedStageIndex = 18;
    // 99 is clamped to 18 and takes "Vehicle Escape" away. Further down, -4 is clamped to 0, which
    // removes "IPSC Short" and moves "Steel Drill" to the front.
    test::await(state->stageLibrary().deleteStageConfiguration(99));
    ASSERT_EQ(stages().size(), 18);
    EXPECT_NE(stages().last().name, "Vehicle Escape");
    EXPECT_EQ(state->stageBuilder().builder().selectedStageIndex, 18); // readers clamp it to the new last stage
    // The selected number is still 18 but the last index is 17, so the key is that of the stage at
    // 17.
    EXPECT_EQ(state->stageBuilder().zoomSceneKey(), "legacy:" + stages().last().name);
    EXPECT_EQ(storedStageNames().size(), 18);

    test::await(state->stageLibrary().deleteStageConfiguration(-4));
    EXPECT_EQ(stages().first().name, "Steel Drill");
}

TEST_F(HomeStageActions, deleteLeavesTheLastStageAlone)
{
    start();
    // The list is cut down to one stage through the probe. The library must not become empty,
    // since the builder needs a stage to point at, so the delete is refused without a write.
    library().stageConfigurations = {stages().first()};
    test::await(state->stageLibrary().deleteStageConfiguration(0));
    ASSERT_EQ(stages().size(), 1);
    EXPECT_EQ(stages().first().name, "IPSC Short");
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));
}

// ---- favourites and marks --------------------------------------------------------------------------------------

TEST_F(HomeStageActions, aFavouriteToggleWritesSortedCompactMarksAndTogglingTwiceRestoresThem)
{
    // The file is deliberately unsorted and has a blank after the comma. `before` is therefore the
    // encoder's own form of the marks, and that form, not these bytes, is what toggling twice
    // leads back to.
    test::writeBytes(HomeStageLibrary::sceneReviewFile(), R"(["saved:Zeta", "builtin:-3"])");
    start();
    const QByteArray before = ReviewMarksFile::encode(state->stageLibrary().library().sceneReviewMarks);
    ASSERT_EQ(before, R"(["builtin:-3","saved:Zeta"])");

    test::await(state->stageLibrary().toggleStageFavorite(1));
    EXPECT_EQ(test::readBytes(HomeStageLibrary::sceneReviewFile()),
              R"(["builtin:-3","saved:Steel Drill","saved:Zeta"])");
    // "IPSC Short" is not listed although it is a built-in favourite: a readable marks file exists
    // and does not name it. The mark of "Zeta", for which there is no stage, is carried along
    // untouched.
    EXPECT_EQ(favouriteNames(*state), QStringList{"Steel Drill"});
    EXPECT_EQ(storedStageNames().size(), 19); // the library is written after the mark

    test::await(state->stageLibrary().toggleStageFavorite(1));
    EXPECT_EQ(test::readBytes(HomeStageLibrary::sceneReviewFile()), before);
    EXPECT_TRUE(favouriteNames(*state).isEmpty());
}

// A built-in stage's own flag makes it a favourite until a marks file says otherwise; a toggle changes only the
// stage toggled. The training centre lists its favourites from the marks and the panel from the flags: both agree.
TEST_F(HomeStageActions, aFavouriteIsTheBuiltInFlagUntilTheMarksFileSaysOtherwise)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> marksFile; // none: no file
        QStringList toggled;                 // started one after another without waiting
        QStringList favourites;
        std::optional<QByteArray> written; // the marks file afterwards; none: as it was
    };
    // With no marks file, or one that cannot be parsed, the built-in flag counts, and the first
    // write stores that favourite along with the toggled one. An empty list "[]" is a valid file
    // and means no favourites. Toggling twice at once must end where it began, so the second
    // toggle has to build on the result of the first.
    const Case cases[] = {
        {"no file, no toggle", std::nullopt, {}, {"IPSC Short"}, std::nullopt},
        {"no file, another stage starred", std::nullopt, {"Steel Drill"}, {"IPSC Short", "Steel Drill"},
         R"(["saved:IPSC Short","saved:Steel Drill"])"},
        {"no file, the built-in favourite unstarred", std::nullopt, {"IPSC Short"}, {}, "[]"},
        {"no file, the built-in favourite toggled twice at once", std::nullopt, {"IPSC Short", "IPSC Short"},
         {"IPSC Short"}, R"(["saved:IPSC Short"])"},
        {"a file that unstarred it", "[]", {}, {}, std::nullopt},
        {"a file of other marks only", R"(["builtin:-3"])", {"Steel Drill"}, {"Steel Drill"},
         R"(["builtin:-3","saved:Steel Drill"])"},
        {"a file that keeps it, another stage starred", R"(["saved:IPSC Short"])", {"Steel Drill"},
         {"IPSC Short", "Steel Drill"}, R"(["saved:IPSC Short","saved:Steel Drill"])"},
        {"a file that cannot be read", "[\"saved:Steel", {"Steel Drill"}, {"IPSC Short", "Steel Drill"},
         R"(["saved:IPSC Short","saved:Steel Drill"])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old state is destroyed and its work settled before the files are removed; a late
        // write of its own could otherwise bring one back.
        state.reset();
        test::settle();
        const QString marksPath = HomeStageLibrary::sceneReviewFile();
        // The whole folder is emptied, not just the marks file, so that a library stored by the
        // previous case cannot carry its favourites into this one.
        for (const QString &file : QDir(QFileInfo(marksPath).path()).entryList(QDir::Files))
            QFile::remove(QFileInfo(marksPath).dir().filePath(file));
        if (c.marksFile)
            test::writeBytes(marksPath, *c.marksFile);
        start();
        std::vector<std::shared_ptr<bool>> toggles;
        for (const QString &name : c.toggled) {
            const auto at = std::find_if(stages().begin(), stages().end(),
                                         [&](const StageConfiguration &stage) { return stage.name == name; });
            // The toggle takes an index, so the name is looked up each time. The tasks are started
            // without waiting for one another and finish together in the settle() below.
            toggles.push_back(test::start(state->stageLibrary().toggleStageFavorite(int(at - stages().begin()))));
        }
        test::settle();
        for (const std::shared_ptr<bool> &done : toggles)
            EXPECT_TRUE(*done);

        EXPECT_EQ(favouriteNames(*state), c.favourites);
        QStringList marked;
        for (const StageConfiguration &stage : stages()) {
            if (state->stageLibrary().library().sceneReviewMarks.contains(ReviewMarksFile::favouriteKey(stage.name)))
                marked.append(stage.name);
        }
        EXPECT_EQ(marked, c.favourites) << "the marks the centre lists from";
        // Expected is the newly written content, or else the file as the case put it there, or
        // else empty bytes where there was no file and none may appear.
        EXPECT_EQ(test::readBytes(marksPath), c.written.value_or(c.marksFile.value_or(QByteArray())));
    }
}

// A deleted stage's mark stays in the marks file: a stage saved later under that name is the favourite the centre
// lists, and its star unstars it.
TEST_F(HomeStageActions, aStageSavedUnderAStillMarkedNameIsAFavourite)
{
    test::writeBytes(HomeStageLibrary::sceneReviewFile(), R"(["saved:Poranna"])");
    start();
    save(QStringLiteral("Poranna"));
    ASSERT_EQ(stages().last().name, "Poranna");
    // The mark alone makes the new stage a favourite. "IPSC Short" is absent for the same reason
    // as before: the marks file exists and leaves it out.
    EXPECT_EQ(favouriteNames(*state), QStringList{"Poranna"});

    test::await(state->stageLibrary().toggleStageFavorite(int(stages().size() - 1)));
    EXPECT_TRUE(favouriteNames(*state).isEmpty());
    EXPECT_EQ(test::readBytes(HomeStageLibrary::sceneReviewFile()), "[]");
}

TEST_F(HomeStageActions, aFailedMarksWriteChangesNothingButTheLibraryIsStillWritten)
{
    test::writeBytes(HomeStageLibrary::sceneReviewFile(), R"(["builtin:-3"])");
    start();
    {
        const ScopedAtomicWriteFault fault(failingWritesOf(QString::fromLatin1(ReviewMarksFile::fileName)));
        test::await(state->stageLibrary().toggleStageFavorite(2));
        // This toggle returns no task to await, so settle() has to run inside the block; otherwise
        // its write could come after the fault was lifted and succeed.
        state->stageLibrary().toggleSceneReview(QStringLiteral("builtin:-3"));
        test::settle();
    }
    EXPECT_EQ(test::readBytes(HomeStageLibrary::sceneReviewFile()), R"(["builtin:-3"])");
    // The marks in memory must match the file after a failure too, otherwise the screen would show
    // a star that is lost at the next start.
    EXPECT_EQ(state->stageLibrary().library().sceneReviewMarks, QSet<QString>{"builtin:-3"});
    EXPECT_TRUE(favouriteNames(*state).isEmpty());
    EXPECT_EQ(messages, QStringList(2, "Nie udało się zapisać ulubionych scen. / 4000 ms"));
    // The favourite toggle still writes the library after its mark has failed, with all 19 stages
    // and no flag changed.
    EXPECT_EQ(storedStageNames().size(), 19);
}

TEST_F(HomeStageActions, reviewMarksOfBuiltInModulesAreToggledInTheSameFile)
{
    start();
    state->stageLibrary().toggleSceneReview(QStringLiteral("builtin:-12"));
    // The second toggle starts before the first has been settled, and the file must end up with
    // both marks.
    state->stageLibrary().toggleSceneReview(QStringLiteral("builtin:-2"));
    test::settle();
    // The file's first write keeps the built-in favourite that stood without it.
    EXPECT_EQ(test::readBytes(HomeStageLibrary::sceneReviewFile()),
              R"(["builtin:-12","builtin:-2","saved:IPSC Short"])");
    // The brackets around the set are needed: the preprocessor would otherwise take the commas
    // inside the braces for further macro arguments.
    EXPECT_EQ(state->stageLibrary().library().sceneReviewMarks,
              (QSet<QString>{"builtin:-12", "builtin:-2", "saved:IPSC Short"}));
    state->stageLibrary().toggleSceneReview(QStringLiteral("builtin:-12"));
    test::settle();
    EXPECT_EQ(test::readBytes(HomeStageLibrary::sceneReviewFile()), R"(["builtin:-2","saved:IPSC Short"])");
    // The toggle is the marks alone: no library write.
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));
}

TEST_F(HomeStageActions, theLibraryActionsWaitOutARunningSceneTransfer)
{
    start();
    library().libraryTransferBusy = true;
    save(QStringLiteral("W trakcie"));
    test::await(state->stageLibrary().deleteStageConfiguration(0));
    test::await(state->stageLibrary().toggleStageFavorite(1));
    state->stageLibrary().toggleSceneReview(QStringLiteral("builtin:-2"));
    test::settle();
    // The save gives up before it asks for a name, so the user does not type one in vain.
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_EQ(stages().size(), 19);
    EXPECT_EQ(state->stageLibrary().library().sceneReviewMarks, QSet<QString>{"saved:IPSC Short"});
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::sceneReviewFile()));

    // A transfer that starts while the new scene's settings are being stored keeps the stage out as well.
    library().libraryTransferBusy = false;
    nextName = QStringLiteral("W trakcie");
    // The name is answered at once, so the save is past its first check of the flag and is storing
    // the scene's settings when the flag is set. It has to look at the flag again before it adds
    // the stage.
    const std::shared_ptr<bool> done = test::start(state->stageBuilder().saveCurrentStageConfiguration());
    library().libraryTransferBusy = true;
    test::settle();
    EXPECT_TRUE(*done);
    EXPECT_EQ(stages().size(), 19);
    EXPECT_FALSE(QFile::exists(HomeStageLibrary::stageStorageFile()));
}

// ---- apply -----------------------------------------------------------------------------------------------------

TEST_F(HomeStageActions, applyLoadsTheStageClampedIntoTheBuilder)
{
    start();
    StageConfiguration stage = stages()[3];
    // The values from here on lie outside what the builder accepts, except for the par time of
    // 300, which is expected to come through unchanged.
    stage.name = QStringLiteral("Skrajna");
    stage.parTimeSeconds = 300.0;
    stage.hitMarkerDiameter = 10.0;
    stage.backgroundIndex = 999;
    stage.motionRepeatCount = 0;
    stage.targets.clear();
    stage.targetTypeIndex = 999;
    stage.gongIndex = 7;
    stage.distanceIndex = -2;
    library().stageConfigurations.append(stage);
    builder().instructionsOverride = QStringLiteral("stare");
    builder().reactionModeOverride = QStringLiteral("popup");
    builder().missReactionOverride = QStringLiteral("reset");
    builder().selectedTargetIndex = 3;
    state->setLaserTuningEntry([this] { log->append(QStringLiteral("closeLaserTuning")); });

    // The library now holds 20 stages, so 40 is clamped to 19, the stage just added.
    state->stageBuilder().applyStageConfiguration(40);

    const HomeBuilder &applied = state->stageBuilder().builder();
    EXPECT_EQ(applied.selectedStageIndex, 19);
    // The overrides belonged to the stage worked on before; left in place, they would hide the new
    // stage's own instructions and reactions.
    EXPECT_FALSE(applied.instructionsOverride || applied.reactionModeOverride || applied.missReactionOverride);
    EXPECT_EQ(applied.parTimeSeconds, 300.0);
    // Each value moves to the nearest end of its range: the marker from 10 up to 18, the
    // background from 999 down to the last one, the repeat count from 0 up to 1.
    EXPECT_EQ(applied.hitMarkerDiameter, 18.0);
    EXPECT_EQ(applied.backgroundIndex, state->stageLibrary().library().backgrounds.size() - 1);
    EXPECT_EQ(applied.motionRepeatCount, 1);
    // No targets: one default target of the clamped type, gong and distance, which the builder then reads.
    const int lastType = static_cast<int>(state->stageLibrary().library().targetTypes.size() - 1);
    ASSERT_EQ(applied.stageTargets.size(), 1);
    const StageTargetInstance &target = applied.stageTargets.first();
    EXPECT_EQ(target.position, QPointF(0.29, 0.55));
    EXPECT_EQ(target.exposureSeconds, 30.0);
    EXPECT_EQ(target.appearAtSeconds, 0.0);
    EXPECT_EQ(target.targetTypeIndex, lastType);
    // The gong goes from 7 down to 2 and the distance from -2 up to 0. The default target is
    // visible straight away because it appears at 0 seconds.
    EXPECT_EQ(target.gongIndex, 2);
    EXPECT_EQ(target.distanceIndex, 0);
    EXPECT_EQ(applied.selectedTargetIndex, 0);
    EXPECT_EQ(applied.targetTypeIndex, lastType);
    EXPECT_EQ(state->runControl().run().visibleTargetIndexes, QList<int>{0});
    EXPECT_EQ(state->runControl().run().status, "gotowy");
    const qsizetype closed = log->indexOf("closeLaserTuning");
    ASSERT_GE(closed, 0);
    EXPECT_EQ(log->indexOf("activateLaserTuning legacy:Skrajna"), closed + 1);
}

TEST_F(HomeStageActions, applyTakesTheBuilderChoicesFromTheFirstPlacedTarget)
{
    start();
    StageConfiguration stage = stages()[0];
    StageTargetInstance first;
    first.targetTypeIndex = 2;
    first.gongIndex = 1;
    first.distanceIndex = 4;
    first.appearAtSeconds = 5.0;
    StageTargetInstance second;
    second.targetTypeIndex = 1;
    stage.targets = {first, second};
    // The stage's own choices are made to disagree with its first target, type 0 against 2 and
    // distance 20 against 4, so the checks show that the target wins.
    stage.targetTypeIndex = 0;
    stage.distanceIndex = 20;
    stage.timedTargets = true;
    stage.stageFeatures = {};
    library().stageConfigurations[0] = stage;
    builder().timedTargets = false;

    state->stageBuilder().applyStageConfiguration(0);

    EXPECT_EQ(state->stageBuilder().builder().stageTargets, stage.targets);
    EXPECT_EQ(state->stageBuilder().builder().targetTypeIndex, 2);
    EXPECT_EQ(state->stageBuilder().builder().gongIndex, 1);
    EXPECT_EQ(state->stageBuilder().builder().distanceIndex, 4);
    EXPECT_TRUE(state->stageBuilder().builder().timedTargets);
    EXPECT_TRUE(state->stageBuilder().builder().stageFeatures.isEmpty());
    // At run time 0 only the target up from the start shows.
    EXPECT_EQ(state->runControl().run().visibleTargetIndexes, QList<int>{1});
}


// ---- on the home screen ----------------------------------------------------------------------------------------

// The home screen in a window: the name is asked in the window's own dialog, and the messages reach its bar.
class HomeStageActionsOnScreen : public HomeStageActions {
protected:
    // The screen gets a state of its own, without the name and message seams of start(). The
    // inherited `state` stays empty, so these tests go through home() and must not use helpers
    // such as builder() or save().
    void SetUp() override
    {
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(services.services()), QSize(1100, 720));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        test::closeHomeScreen(shell);
    }

    TrainerHomeState &home() const { return screen->state(); }

    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(HomeStageActionsOnScreen, theNameIsAskedInTheWindowAndTheMessagesShowOnItsBar)
{
    // The save is started and not awaited: it waits for the dialog, and the dialog waits for the
    // input that this test gives further down.
    const std::shared_ptr<bool> saved = test::start(home().stageBuilder().saveCurrentStageConfiguration());
    auto *dialog = qobject_cast<StageNameDialog *>(shell->overlays().topContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameField()->text(), "Stage 20");
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_stage_name_dialog_pl"));
    // The field already holds "Stage 20"; with the text selected, the typed keys replace it
    // instead of adding to it.
    dialog->nameField()->selectAll();
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Poranna"));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    test::settle();
    EXPECT_TRUE(*saved);
    EXPECT_EQ(home().stageLibrary().library().stageConfigurations.last().name, "Poranna");
    EXPECT_EQ(shell->overlays().count(), 0);

    {
        const ScopedAtomicWriteFault fault(failingWritesOf(QString::fromLatin1(ReviewMarksFile::fileName)));
        home().stageLibrary().toggleSceneReview(QStringLiteral("builtin:-1"));
        test::settle();
    }
    EXPECT_TRUE(shell->messages().isShowingMessage());
    EXPECT_FALSE(shell->messages().isSticky());
    EXPECT_EQ(shell->messages().text(), "Nie udało się zapisać ulubionych scen.");

    const std::shared_ptr<bool> refused = test::start(home().stageBuilder().saveCurrentStageConfiguration());
    // The first dialog closed with its answer, so the pointer has to be fetched anew for the
    // second question.
    dialog = qobject_cast<StageNameDialog *>(shell->overlays().topContent());
    ASSERT_NE(dialog, nullptr);
    // The field accepts 161 characters and the dialog passes them on, so the refusal comes from
    // the save, as a message on the bar.
    dialog->nameField()->setText(QString(161, u'n'));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(*refused);
    EXPECT_TRUE(shell->messages().isSticky()) << "a refusal stays until it is dismissed";
    EXPECT_EQ(shell->messages().text(), "Nazwa sceny może mieć najwyżej 160 znaków.");
}

} // namespace
} // namespace velkor
