// The program's window shows the root application: the home screen under the start-up splash, started, in the
// selected language, driven through its buttons.

#include "home/home_record_keeper.h"
#include "home/home_screen_view.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/sight_logo_view.h"
#include "home/velkor_app_view.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/async_flow.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "runner/main_window.h"
#include "stage_view/projection_stage_view.h"
#include "stage_view/scene_control_bar_view.h"
#include "stage_view/stage_top_bar.h"
#include "startup/app_startup_splash_view.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"
#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace velkor::test {
namespace {

// Runs the real main window for each test and reaches the parts through the root application on
// its navigator. Expected texts are the Polish ones unless a test switches the language itself.
class VelkorAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is built, so its first texts are already Polish whatever language
        // was selected earlier.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        window = std::make_unique<MainWindow>(QStringList{});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The cast gives null when the home page is some other widget, and the assertion then
        // keeps the test body from running with a null `app`.
        app = qobject_cast<VelkorApp *>(window->shell().navigator().homePage());
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override
    {
        // The window goes before the language is reset, so no widget is left to retranslate; `app`
        // and the accessors built on it are stale from here on.
        window.reset();
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    TrainerHomeScreen &home() const { return app->home(); }
    TrainingCenterScreen &centre() const { return home().trainingCentre(); }
    ProjectionStageView &stage() const { return home().projectionStage(); }
    ProjectionPanelOverlay &panel() const { return home().projectionPanel(); }
    // Looks through the labels at every depth for exactly this text. Hidden labels count as well,
    // so a match does not prove that the text is on screen.
    static bool hasLabel(const QWidget &widget, const QString &text)
    {
        for (const QLabel *label : widget.findChildren<QLabel *>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    }
    // Checks visibility first, so a button that the navigation should have shown fails under its
    // own object name instead of as a later, unrelated mismatch.
    static void click(QPushButton *button)
    {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Declared before `window`, so it is set up earlier and outlives the window.
    ScopedAppTheme theme;
    std::unique_ptr<MainWindow> window;
    VelkorApp *app = nullptr;
};

TEST_F(VelkorAppTest, programStartsIntoTheHomeScreensTrainingCentre)
{
    // The splash is the home screen's parent widget, and replayOf() finds it starting from the
    // home screen; the intro button checked below depends on that film being available.
    EXPECT_EQ(&app->splash(), home().parentWidget()) << "the splash lies over the home screen";
    EXPECT_NE(qobject_cast<SightLogoView *>(app->splash().logo()), nullptr);
    EXPECT_TRUE(AppStartupSplash::replayOf(&home())) << "the splash above the home screen can replay its film";
    EXPECT_TRUE(home().isVisible());
    EXPECT_TRUE(home().state().mounted()) << "showing the home screen started its state";
    EXPECT_EQ(home().currentBody(), &centre());
    EXPECT_FALSE(stage().isVisible());
    EXPECT_TRUE(hasLabel(centre(), "Centrum treningu"));
    EXPECT_EQ(centre().topBar()->calibrationButton()->text(), "◎  KALIBRACJA");
    EXPECT_EQ(centre().activeStageName()->text(), "IPSC Short");
    EXPECT_TRUE(centre().introButton()->isEnabled()) << "the splash above can replay its film";

    saveScreenshot(renderWidget(*window), QStringLiteral("velkor_app_start"));
}

TEST_F(VelkorAppTest, switchingToEnglishRetranslatesInPlaceAndKeepsTheSelectedStage)
{
    TrainerHomeState *state = &home().state();
    // Written straight into the builder through the probe, without a click. Index 3 differs from
    // the stage selected at the start, so a reset during the switch would show.
    TrainerHomeStateProbe::builder(*state).selectedStageIndex = 3;
    QTest::mouseClick(centre().filterChips().at(1), Qt::LeftButton);
    ASSERT_EQ(centre().filter(), "DO SPRAWDZENIA");

    // The checks follow without settle(), so the new texts have to be in place by the time
    // setValue() returns.
    AppLanguage::selected().setValue(QLocale(QLocale::English));

    EXPECT_EQ(&home().state(), state) << "the home state is not rebuilt";
    EXPECT_EQ(state->stageBuilder().builder().selectedStageIndex, 3);
    EXPECT_EQ(app->locale().language(), QLocale::English);
    EXPECT_TRUE(hasLabel(centre(), "Training center"));
    EXPECT_EQ(centre().topBar()->calibrationButton()->text(), "◎  CALIBRATION");
    EXPECT_EQ(centre().topBar()->builderButton()->text(), "⚒  BUILD");
    // The filter is identified by its Polish text in either language; only the chip's label is
    // translated. Comparing filter() with "TO REVIEW" would therefore fail.
    EXPECT_EQ(centre().filter(), "DO SPRAWDZENIA") << "the centre keeps its filter across the switch";
    EXPECT_EQ(centre().filterChips().at(1)->text(), "TO REVIEW");
    EXPECT_EQ(centre().activeStripButton()->text(), "⏎  OPEN SCENE");
    saveScreenshot(renderWidget(*window), QStringLiteral("velkor_app_english_centre"));

    click(centre().topBar()->calibrationButton());
    EXPECT_EQ(home().currentBody(), &stage());
    EXPECT_EQ(state->view().panelSection, PanelSectionId::settings);
    // The name belongs to index 3 set above; the centre starts with "IPSC Short", so this shows
    // that the selection reached the stage as well as the builder.
    EXPECT_EQ(stage().data().inputs.scenario.name, "NATURA") << "the stage chosen before the switch";
    EXPECT_EQ(panel().hideButton()->text(), "⊘  HIDE");
    EXPECT_EQ(panel().sectionTitle()->text(), "Settings");
    saveScreenshot(renderWidget(*window), QStringLiteral("velkor_app_english_settings"));

    // Switches back while the settings section is open, so the panel has to retranslate what it
    // already shows without closing or changing the stage.
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    EXPECT_EQ(panel().hideButton()->text(), "⊘  UKRYJ");
    EXPECT_EQ(panel().sectionTitle()->text(), "Ustawienia");
    EXPECT_EQ(stage().data().inputs.scenario.name, "NATURA");
}

// Walks one path through the panel: section, hidden, section again, another section, menu alone,
// closed, reopened. Each step starts from the state the one before left, so the order matters.
TEST_F(VelkorAppTest, panelButtonsDriveTheNavigation)
{
    click(centre().topBar()->builderButton());
    EXPECT_TRUE(panel().sideMenu()->isVisible());
    EXPECT_TRUE(panel().sectionWindow()->isVisible());
    EXPECT_EQ(panel().sectionTitle()->text(), "Budowanie scenariuszy");

    // Hiding keeps the section in mind: the marker names it, and clicking the marker brings its
    // window back.
    click(panel().hideButton());
    EXPECT_FALSE(panel().sideMenu()->isVisible()) << "only the marker is left over the stage";
    EXPECT_FALSE(panel().sectionWindow()->isVisible());
    EXPECT_EQ(panel().markerButton()->text(), "POKAŻ BUDOWANIE");

    click(panel().markerButton());
    EXPECT_TRUE(panel().sectionWindow()->isVisible());
    click(panel().sectionButton(PanelSectionId::history));
    EXPECT_EQ(panel().sectionTitle()->text(), "Historia treningów");
    saveScreenshot(renderWidget(*window), QStringLiteral("velkor_app_history_section"));

    // Going back closes only the section window and leaves the side menu, unlike hiding, which
    // takes both away.
    click(panel().backButton());
    EXPECT_TRUE(panel().sideMenu()->isVisible());
    EXPECT_FALSE(panel().sectionWindow()->isVisible());

    click(panel().closePanelButton());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(home().state().view().panelOpen);
    EXPECT_TRUE(stage().controlArea()->isVisible()) << "the control bar is back";
    saveScreenshot(renderWidget(*window), QStringLiteral("velkor_app_stage"));

    click(stage().topBar()->panelButton());
    EXPECT_TRUE(panel().sideMenu()->isVisible());
    // The reopened panel starts at the menu with no section chosen; the history section seen
    // earlier does not return.
    EXPECT_FALSE(home().state().view().panelSection);
}

TEST_F(VelkorAppTest, addingAShooterAsksForTheNameInTheWindow)
{
    // Lets the start-up work land first, so a dialog seen later comes from adding the shooter.
    settle();
    ASSERT_FALSE(window->shell().overlays().showsModal());
    // Started without waiting for its end, since the flow stays open while the dialog wants a
    // name; settle() only takes it as far as the dialog.
    runDetached(home().state().recordKeeper().addShooterProfile());
    settle();
    EXPECT_TRUE(window->shell().overlays().showsModal()) << "the name dialog opens over the home screen";
}

// Stands outside the fixture because the blocking file has to exist before the window is built.
TEST(VelkorAppMessages, aFailedLibraryWriteIsShownOnTheWindowsMessageBarWithItsRetry)
{
    // A file where the library's folder belongs: every write of the library fails.
    const QString folder = QFileInfo(HomeStageLibrary::stageStorageFile()).path();
    QDir(folder).removeRecursively();
    // Creates the parent only: for a folder `a/b` this makes `a`, and the file below then takes
    // the path `a/b`.
    QDir().mkpath(QFileInfo(folder).path());
    {
        // Opening for writing creates the file, and the end of the block closes it, leaving it
        // empty on disk.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    {
        MainWindow window({});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TrainerHomeState &state = qobject_cast<VelkorApp *>(window.shell().navigator().homePage())->home().state();
        // Start-up work lands before the write, so the two do not mix.
        settle();

        runDetached(state.stageLibrary().persistSavedStageConfigurations());
        settle();
        MessageBar &bar = window.shell().messages();
        ASSERT_TRUE(bar.isShowingMessage());
        EXPECT_EQ(bar.text(), HomeStageLibrary::libraryWriteFailedText);
        EXPECT_EQ(bar.actionLabel(), "PONÓW");
        saveScreenshot(renderWidget(window), QStringLiteral("velkor_app_write_failure"));
    }
    // Removed only after the window's block has ended, so the path stays blocked for as long as
    // the window lives; later tests can then create the folder again.
    QFile::remove(folder);
}

} // namespace
} // namespace velkor::test
