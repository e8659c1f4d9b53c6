// The training centre on the home screen in a window: it shows the home state's library and marks, its top bar
// and review toggles act on the home state, and its cards open on the window's navigator: the steel arena's
// page, a library stage on the projection stage, or the page of a scene that is not in the program yet.

#include "home/home_screen_view.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_panel/saved_stages_config_view.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "qualification/fbi_qualification_page.h"
#include "qualification/qualification_screen_view.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/reactive_host_screen.h"
#include "scene_framework/reactive_host_view.h"
#include "scene_kit/scene_loader_view.h"
#include "shown_home_screen.h"
#include "sport_scenes/sport_info.h"
#include "sport_scenes/sport_kind.h"
#include "sport_scenes/sport_scene_screen_page.h"
#include "stage_view/calibration_status_badge_view.h"
#include "stage_view/projection_stage_view.h"
#include "steel_arena/steel_arena_host_screen.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training_centre/centre_page_launcher.h"
#include "training_centre/scene_unavailable_page_view.h"
#include "training_centre/training_centre_catalogue.h"
#include "training_centre/training_centre_entries.h"
#include "training_centre/training_centre_pictures.h"
#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"
#include "training_centre/training_scenario_card.h"

#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Shows the home screen in a window, sends it clicks, wheel turns and keys, and checks what they
// do to the home state, the centre's widgets and the navigator. A test usually picks a filter
// chip, lets card scroll the wanted entry into view, clicks its open button, and leaves the page
// again. The filter comes first, because a card can be found only while the current list holds its
// entry. Built-in scenes have negative keys, while a library stage's key is its index from 0.
// After an action the tests call settle before they look at the result.
class HomeCentreScreen : public ::testing::Test {
protected:
    // Reads the selected language before SetUp changes it, so that TearDown can put it back.
    HomeCentreScreen() : services(camera.port(), log), language(AppLanguage::selected().value()) {}

    // The tests compare with Polish texts, so the language is fixed here whatever the machine's
    // own setting is.
    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        // The home state is built on the fixture's services, so what the tests send through the
        // camera port reaches this screen.
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(services.services()), QSize(1280, 720));
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // screen without a check of their own.
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        // The window is closed first, so no widget of it has to follow the language change on the
        // next line.
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    TrainingCenterScreen &centre() const { return screen->trainingCentre(); }
    Navigator &navigator() const { return shell->navigator(); }

    // Finds the chip by its object name, not by its shown text. A missing chip is a non-fatal
    // failure: the test goes on with the filter it had.
    void chooseFilter(const QString &label)
    {
        for (QPushButton *chip : centre().filterChips()) {
            if (chip->objectName() == label) {
                QTest::mouseClick(chip, Qt::LeftButton);
                test::settle();
                return;
            }
        }
        ADD_FAILURE() << "no chip " << label.toStdString();
    }

    // The card of `key` (a built-in key or a library index), scrolled into the grid's built rows.
    TrainingScenarioCard *card(int key)
    {
        // Looks among the rows of the current list only. An entry the filter leaves out keeps row
        // at -1.
        int row = -1;
        for (int index = 0; index < centre().model().rowCount(); ++index) {
            if (centre().model().entryAt(index).key == key)
                row = index;
        }
        // Tests rely on this null to show that an entry is not listed, for example after its
        // review mark has changed.
        if (row < 0)
            return nullptr;
        const QWidget *viewport = centre().scrollArea()->viewport();
        QScrollBar *bar = centre().scrollArea()->verticalScrollBar();
        // Starts at the top and moves by half a page, so that a card cut by the edge at one
        // position is further in at the next. The bar clamps to its maximum: with a page step of
        // 600 and a maximum of 1000 the stops are 0, 300, 600, 900 and 1000. The grid stays
        // scrolled to the card that was found.
        for (bar->setValue(0);; bar->setValue(bar->value() + bar->pageStep() / 2)) {
            test::settle();
            TrainingScenarioCard *found = centre().cardForRow(row);
            // A row may have no card until the grid is scrolled near it, so null here means only
            // that the search goes on.
            if (found && found->isVisible()) {
                // isVisible is also true for a widget scrolled out of view. The centre of the open
                // button must lie inside the viewport, because that is the point a click on it
                // uses.
                const QPushButton *button = found->openButton();
                if (viewport->rect().contains(button->mapTo(viewport, button->rect().center())))
                    return found;
            }
            // Tested after the look at the cards, so the lowest position is searched too. A list
            // that needs no scrolling has a maximum of 0 and ends after one pass.
            if (bar->value() == bar->maximum())
                return nullptr;
        }
    }

    // The assertion leaves only this helper, not the test that called it, so callers still check
    // which page or body they ended up on.
    void open(int key)
    {
        TrainingScenarioCard *found = card(key);
        ASSERT_NE(found, nullptr) << key;
        QTest::mouseClick(found->openButton(), Qt::LeftButton);
        test::settle();
    }

    // The reactive host of the page on top once it has loaded, or null for a page of another kind.
    ReactiveTrainingScreen *loadedHost()
    {
        QWidget *page = navigator().currentPage();
        // Looked up anew at each call, because a loading page may not have its host yet. The page
        // can be the host itself or contain it.
        const auto host = [page] {
            auto *own = qobject_cast<ReactiveTrainingScreen *>(page);
            return own ? own : page->findChild<ReactiveTrainingScreen *>();
        };
        // The null check comes first, as the host may not exist while the page is still loading.
        const auto loaded = [&host] { return host() && !host()->state().loading(); };
        // A page that loads its scene first makes the host once its pictures and settings are read.
        if ((qobject_cast<SceneLoaderView *>(page) || host()) && !test::waitFor(loaded, 5000))
            ADD_FAILURE() << "the scene did not load";
        test::settle();
        return loaded() ? host() : nullptr;
    }

    // Leaves the page on top by its back arrow where it has a visible one, else as its other ways back do.
    void leavePage()
    {
        QWidget *page = navigator().currentPage();
        // A page may hold a back arrow that is hidden or disabled. Such an arrow is passed over,
        // since a click on it would leave the page open.
        for (QToolButton *back : page->findChildren<QToolButton *>(QStringLiteral("headerBack"))) {
            if (back->isVisible() && back->isEnabled()) {
                QTest::mouseClick(back, Qt::LeftButton);
                settleAfterLeaving();
                return;
            }
        }
        // Without a usable arrow the page is taken off the navigator directly.
        navigator().pop();
        settleAfterLeaving();
    }

    // What a closed page still does (its settings and the scene look it restores) runs within this.
    static void settleAfterLeaving()
    {
        // Ten turns of 20 ms give at least 200 ms. Events are handled in every turn, so work that
        // one turn queues can run in a later one.
        for (int turn = 0; turn < 10; ++turn) {
            QTest::qWait(20);
            test::settle();
        }
    }

    // Positive notches scroll towards the top and negative ones towards the end of the list.
    void wheelOverCards(int notches)
    {
        QWidget *viewport = centre().scrollArea()->viewport();
        const int step = notches > 0 ? 1 : -1;
        // Counting by step towards notches serves both directions: -3 runs through 0, -1 and -2,
        // which makes three turns, and 0 makes none.
        for (int notch = 0; notch != notches; notch += step) {
            test::wheelThroughWindow(*viewport, viewport->rect().center(), step);
            // Settling after every notch lets the grid place its cards for each position in
            // between, not just for the last one.
            test::settle();
        }
    }

    // The cards on screen are the grid's own, each one showing the entry of its row: none is left over from an
    // earlier placing, none shows another row's entry.
    void expectTheGridShowsOnlyItsOwnCards()
    {
        const QList<TrainingScenarioCard *> built = centre().builtCards();
        // A set of the cards the grid still counts as its own, to hold against the widgets that
        // actually exist below the centre.
        const QSet<TrainingScenarioCard *> own(built.begin(), built.end());
        for (TrainingScenarioCard *shown : centre().findChildren<TrainingScenarioCard *>()) {
            // Hidden cards are allowed to remain as children. Only one that shows without
            // belonging to the grid is a stray.
            if (shown->isVisible())
                EXPECT_TRUE(own.contains(shown)) << "a stray card shows " << shown->objectName().toStdString();
        }
        for (int row = 0; row < centre().model().rowCount(); ++row) {
            // A row without a card is no failure, because the grid need not have built the rows
            // that are out of view.
            if (TrainingScenarioCard *placed = centre().cardForRow(row)) {
                EXPECT_TRUE(placed->isVisible()) << row;
                EXPECT_EQ(placed->contents().name,
                          centre().model().index(row).data(TrainingCentreListModel::NameRole).toString())
                    << row;
            }
        }
        // With no cards at all the loops above could pass without having compared anything.
        EXPECT_FALSE(built.isEmpty());
    }

    // Members are built in this order and destroyed in reverse: the log must exist before the
    // camera, and the camera before the services, which take its port. The shell comes after the
    // services, so it never outlives them.
    test::CallLog log = test::newCallLog();
    ScriptedCameraPort camera{log};
    HomeServices services;
    QLocale language;
    std::unique_ptr<AppShell> shell;
    // Not owned here. It is valid only while the shell shows this screen, so a test that closes
    // and reopens the screen has to set it again.
    TrainerHomeScreen *screen = nullptr;
};

// One review mark decides between two lists: unmarked, the scene with key -5 is under DO
// SPRAWDZENIA; marked, it is under ULUBIONE. The test sets the mark from the first list and
// removes it from the second.
TEST_F(HomeCentreScreen, showsTheHomeStatesLibraryAndItsActionsReachTheState)
{
    ASSERT_EQ(screen->currentBody(), &centre());
    EXPECT_EQ(centre().filter(), "ULUBIONE");
    EXPECT_EQ(centre().activeStageName()->text(), "IPSC Short");
    EXPECT_FALSE(centre().introButton()->isEnabled()) << "no intro to replay above this screen";

    chooseFilter(QStringLiteral("DO SPRAWDZENIA"));
    TrainingScenarioCard *rotor = card(-5);
    ASSERT_NE(rotor, nullptr);
    QTest::mouseClick(rotor->reviewToggle(), Qt::LeftButton);
    test::settle();
    // A built-in scene is marked under "builtin:" followed by its key, so key -5 gives
    // "builtin:-5".
    EXPECT_TRUE(home().stageLibrary().library().sceneReviewMarks.contains("builtin:-5"));
    EXPECT_EQ(centre().filter(), "DO SPRAWDZENIA") << "a state update keeps the filter";
    EXPECT_EQ(card(-5), nullptr) << "a marked entry leaves the to-review list";

    chooseFilter(QStringLiteral("ULUBIONE"));
    // The card is fetched again after the filter change, since the earlier pointer belongs to a
    // list that is no longer shown.
    ASSERT_NE(card(-5), nullptr);
    QTest::mouseClick(card(-5)->reviewToggle(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(home().stageLibrary().library().sceneReviewMarks.contains("builtin:-5")) << "a second toggle removes the mark";
    EXPECT_EQ(card(-5), nullptr);
}

// Before any toggle the built-in favourite is listed among the centre's favourites as the panel stars it; unstarred
// in the panel, it leaves them.
TEST_F(HomeCentreScreen, theFavouritesListTheBuiltInFavouriteThePanelStars)
{
    ASSERT_EQ(centre().filter(), "ULUBIONE");
    EXPECT_FALSE(centre().emptyText()->isVisible());
    // The single row has key 0, the first library stage, which is why card(0) finds it below.
    ASSERT_EQ(centre().model().rowCount(), 1);
    EXPECT_EQ(centre().model().entryAt(0).stage.name, "IPSC Short");
    TrainingScenarioCard *favourite = card(0);
    ASSERT_NE(favourite, nullptr);
    // The star in the panel counts as a review mark in the centre, although no toggle was pressed.
    EXPECT_EQ(favourite->reviewToggle()->text(), "✓");
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_centre_favourites_first_start"));

    QTest::mouseClick(centre().topBar()->panelButton(), Qt::LeftButton);
    test::settle();
    QTest::mouseClick(screen->projectionPanel().sectionButton(PanelSectionId::savedStages), Qt::LeftButton);
    test::settle();
    auto *saved = screen->projectionPanel().findChild<SavedStagesConfig *>();
    ASSERT_NE(saved, nullptr);
    // Two tiles are needed, one starred and one not, so that the test also sees that the star
    // belongs to the first stage alone.
    ASSERT_GE(saved->tiles().size(), 2);
    EXPECT_EQ(saved->tiles().at(0)->favouriteButton()->text(), "★");
    EXPECT_EQ(saved->tiles().at(1)->favouriteButton()->text(), "☆");
    QTest::mouseClick(saved->tiles().at(0)->favouriteButton(), Qt::LeftButton);
    test::settle();
    // Looked up again instead of reusing the pointer, so the check holds even if the toggle made
    // the section build a new view.
    saved = screen->projectionPanel().findChild<SavedStagesConfig *>();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->tiles().at(0)->favouriteButton()->text(), "☆");

    home().openTrainingCenter();
    test::settle();
    ASSERT_EQ(centre().filter(), "ULUBIONE");
    // The only favourite is gone, so the list is empty and its text takes the place of the cards.
    EXPECT_TRUE(centre().emptyText()->isVisible());
    chooseFilter(QStringLiteral("DO SPRAWDZENIA"));
    EXPECT_NE(card(0), nullptr) << "unstarred, it is to review again";
}

// A streaming camera reports its frame rate about once a second, each report a change of the home state: for three
// seconds of it the centre keeps every card it shows, the focused one keeps the focus, and the camera pill shows the
// newest rate.
TEST_F(HomeCentreScreen, aStreamingCameraKeepsTheCentresCardsAndTheFocus)
{
    chooseFilter(QStringLiteral("WSZYSTKIE"));
    TrainingScenarioCard *rotor = card(-5);
    ASSERT_NE(rotor, nullptr);
    rotor->openButton()->setFocus(Qt::TabFocusReason);
    // The later comparison is by pointer. It fails if the cards are rebuilt, even when the new
    // ones show the same contents.
    const QList<TrainingScenarioCard *> shown = centre().builtCards();
    const int scrolled = centre().scrollArea()->verticalScrollBar()->value();

    // The three rates differ, so no report can be dropped as unchanged. The pill must end at the
    // last one, 29.9, not at the highest.
    for (const double fps : {29.8, 30.1, 29.9}) {
        ASSERT_TRUE(camera.send("cameraFrameRate", ChannelMap{{"fps", fps}, {"width", 1280}, {"height", 720}}));
        test::settle();
    }

    EXPECT_EQ(centre().builtCards(), shown);
    EXPECT_TRUE(rotor->openButton()->hasFocus());
    EXPECT_EQ(centre().scrollArea()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(centre().topBar()->cameraPill()->valueText(), "Odebrane 29.9 kl./s · 1280×720");
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_centre_streaming_camera"));

    // A change the centre shows in its cards reaches the shown card in place.
    QTest::mouseClick(rotor->reviewToggle(), Qt::LeftButton);
    test::settle();
    // The list of all entries keeps a scene whose mark has changed, so the same cards stay and
    // rotor is still valid. Under DO SPRAWDZENIA the card would leave the list instead.
    EXPECT_EQ(centre().builtCards(), shown);
    EXPECT_TRUE(rotor->contents().reviewed);
}

TEST_F(HomeCentreScreen, theTopBarOpensThePanelAtItsSections)
{
    const struct {
        QPushButton *(TrainingCenterTopBar::*button)() const;
        // No value means that the panel opens at its menu, with no section chosen.
        std::optional<PanelSectionId> section;
    } cases[] = {
        {&TrainingCenterTopBar::panelButton, std::nullopt},
        {&TrainingCenterTopBar::builderButton, PanelSectionId::builder},
        {&TrainingCenterTopBar::calibrationButton, PanelSectionId::settings},
        {&TrainingCenterTopBar::historyButton, PanelSectionId::history},
    };
    for (const auto &[button, section] : cases) {
        QTest::mouseClick((centre().topBar()->*button)(), Qt::LeftButton);
        test::settle();
        EXPECT_NE(screen->currentBody(), &centre());
        EXPECT_TRUE(home().view().panelOpen);
        EXPECT_EQ(home().view().panelSection, section);
        // The top bar belongs to the centre, so the centre must be back before the next button can
        // be clicked. The check that follows does not settle first: the body has to change within
        // this call.
        home().openTrainingCenter();
        ASSERT_EQ(screen->currentBody(), &centre());
    }
}

// Escape pressed in the window after the centre's top bar opened a panel section closes the section, then the panel.
TEST_F(HomeCentreScreen, escapeClosesThePanelSectionTheTopBarOpenedThenThePanel)
{
    // The click goes to the window, not to the button, so Qt finds the widget under the point and
    // moves the focus as it does for a user. The point therefore has to be given in window
    // coordinates.
    QTest::mouseClick(shell->windowHandle(), Qt::LeftButton, {},
                      centre().topBar()->historyButton()->mapTo(shell.get(), QPoint(10, 10)));
    test::settle();
    ASSERT_TRUE(home().view().panelOpen);
    ASSERT_EQ(home().view().panelSection, PanelSectionId::history);

    // Sent to the window as well, so the key reaches whatever widget has the focus after the
    // click.
    QTest::keyClick(shell->windowHandle(), Qt::Key_Escape);
    test::settle();
    EXPECT_TRUE(home().view().panelOpen);
    // The first Escape clears only the section: the panel stays open and shows its side menu
    // again.
    EXPECT_EQ(home().view().panelSection, std::nullopt);
    EXPECT_TRUE(screen->projectionPanel().sideMenu()->isVisible());
    EXPECT_FALSE(screen->projectionPanel().sectionWindow()->isVisible());
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_panel_escape_to_menu"));

    QTest::keyClick(shell->windowHandle(), Qt::Key_Escape);
    test::settle();
    EXPECT_FALSE(home().view().panelOpen);
    EXPECT_FALSE(screen->projectionPanel().isVisible());
    EXPECT_NE(screen->currentBody(), &centre()) << "the stage stays";
}

TEST_F(HomeCentreScreen, theTopBarsButtonsShowWholeInsideTheWindow)
{
    // Button texts differ in length between the languages, so a bar that fits in one may not fit
    // in the other.
    for (const QLocale::Language language : {QLocale::Polish, QLocale::English}) {
        SCOPED_TRACE(QLocale::languageToString(language).toStdString());
        AppLanguage::selected().setValue(QLocale(language));
        test::settle();
        // Fetched after the language change has settled, so the sizes measured below are those of
        // the new texts.
        TrainingCenterTopBar *bar = centre().topBar();
        for (QPushButton *button : {bar->panelButton(), bar->builderButton(), bar->calibrationButton(),
                                    bar->historyButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            // The button's rectangle in window coordinates. In a window 1280 wide, a button 90
            // wide at x 1200 would end at 1289 and fail the next check.
            const QRect inWindow(button->mapTo(shell.get(), QPoint()), button->size());
            EXPECT_TRUE(shell->rect().contains(inWindow)) << inWindow.right();
            // A button can lie inside the window and still be squeezed. Below the width of its
            // size hint its text may be cut.
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
        test::saveScreenshot(test::renderWidget(*shell),
                             QStringLiteral("home_centre_top_bar_%1").arg(QLocale(language).name()));
    }
}

TEST_F(HomeCentreScreen, theSteelArenaOpensOnTheNavigatorAndClosingItShowsTheCentreUnchanged)
{
    chooseFilter(QStringLiteral("DO SPRAWDZENIA"));
    // Kept to compare addresses later: coming back must show the same centre widget, not a new one
    // with equal contents.
    TrainingCenterScreen *before = &centre();
    open(-1);

    // The depth counts the pages above the home screen: 0 at home, 1 with a scene open.
    ASSERT_EQ(navigator().depth(), 1);
    EXPECT_NE(qobject_cast<SteelArenaScreen *>(navigator().currentPage()), nullptr);
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_centre_steel_arena"));

    navigator().pop();
    test::settle();
    EXPECT_EQ(navigator().currentPage(), screen);
    EXPECT_EQ(&centre(), before);
    // Popping a page leaves the centre as it was, filter included. Opening it through
    // openTrainingCenter starts at the favourites instead.
    EXPECT_EQ(centre().filter(), "DO SPRAWDZENIA");
}

TEST_F(HomeCentreScreen, aSceneNotInTheProgramOpensAPageSayingSoWithAWayBack)
{
    // Every catalogue card opens its scene now; a key past the catalogue's stands for a scene still to come.
    constexpr int notBuilt = -27;
    chooseFilter(QStringLiteral("DO SPRAWDZENIA"));
    // The launcher is called directly, because no card has this key.
    openCentreScene(navigator(), notBuilt, {});
    test::settle();

    auto *page = qobject_cast<SceneUnavailablePageView *>(navigator().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->message()->text(), "Ten moduł nie jest jeszcze dostępny.");
    const QLabel *name = page->findChild<QLabel *>(QStringLiteral("sceneName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().isEmpty()) << "a key without an entry has no name to show";
    EXPECT_EQ(page->backButton()->text(), "←  Wróć do centrum");
    // The language changes while the page is open, and the new texts are checked without settling.
    // Only the width check further down needs the layout to have run.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(page->message()->text(), "This module is not available yet.");
    EXPECT_EQ(page->backButton()->text(), "←  Back to the center");
    test::settle();
    EXPECT_GE(page->backButton()->width(), page->backButton()->sizeHint().width()) << "the longer text fits";
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_centre_unavailable_scene_en"));

    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(navigator().depth(), 0);
    EXPECT_EQ(screen->currentBody(), &centre());
    EXPECT_EQ(centre().filter(), "DO SPRAWDZENIA") << "the language change kept the filter";

    // Opened a second time, since the first page was closed by its button and Escape needs a page
    // of its own.
    openCentreScene(navigator(), notBuilt, {});
    test::settle();
    ASSERT_NE(qobject_cast<SceneUnavailablePageView *>(navigator().currentPage()), nullptr);
    QTest::keyClick(navigator().currentPage(), Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(navigator().depth(), 0) << "Escape goes back as well";
}

TEST_F(HomeCentreScreen, aLibraryStageOpensOnTheProjectionStageAndTheWayBackStartsTheFilterOver)
{
    chooseFilter(QStringLiteral("WSZYSTKIE"));
    // A copy, so the later checks compare with the stage as the library held it before the card
    // was opened.
    const StageConfiguration chosen = home().stageLibrary().library().stageConfigurations.at(3);
    open(3);

    EXPECT_EQ(navigator().depth(), 0) << "a library stage is no page of its own";
    EXPECT_NE(screen->currentBody(), &centre());
    EXPECT_FALSE(home().view().showTrainingCenter);
    EXPECT_FALSE(home().view().panelOpen);
    EXPECT_EQ(home().stageBuilder().builder().selectedStageIndex, 3);
    EXPECT_EQ(home().stageBuilder().activeScenario().name, chosen.name);

    // This way back goes through the home state, as no page lies on the navigator that could be
    // popped.
    home().openTrainingCenter();
    test::settle();
    EXPECT_EQ(screen->currentBody(), &centre());
    EXPECT_EQ(centre().filter(), "ULUBIONE") << "a centre shown again starts at the favourites";
    EXPECT_EQ(centre().activeStageName()->text(), chosen.name);
}

// However the stage page comes on screen, the stage it names is the one shown and run: its own targets, moving object
// switch and features, not what the builder held before (at a start: a moving figure the first stage does not have).
TEST_F(HomeCentreScreen, everyWayOntoTheStagePageShowsAndRunsTheStageItNames)
{
    // Compares the stored stage with two places that could differ from it: the builder's active
    // scenario, which is what runs, and the scenario the projection stage draws. Everything is
    // read at the time of the call, so it can be used after each way onto the page.
    const auto expectTheStageAsStored = [this](int index) {
        const StageConfiguration &stored = home().stageLibrary().library().stageConfigurations.at(index);
        const StageConfiguration &active = home().stageBuilder().activeScenario();
        EXPECT_EQ(active.name, stored.name);
        EXPECT_EQ(active.targets, stored.targets);
        EXPECT_EQ(active.movingTargets, stored.movingTargets);
        EXPECT_EQ(active.stageFeatures, stored.stageFeatures);
        EXPECT_EQ(active.parTimeSeconds, stored.parTimeSeconds);
        EXPECT_EQ(active.timedTargets, stored.timedTargets);
        // The builder has its own moving target switch beside the active scenario, so the two
        // could disagree.
        EXPECT_EQ(home().stageBuilder().builder().movingTargets, stored.movingTargets) << "as the builder shows it";
        const StageConfiguration &drawn = screen->projectionStage().data().inputs.scenario;
        EXPECT_EQ(drawn.targets, stored.targets);
        EXPECT_EQ(drawn.movingTargets, stored.movingTargets);
    };
    // The first stage has one target and no moving figure.
    const StageConfiguration &first = home().stageLibrary().library().stageConfigurations.at(0);
    // These three checks secure the starting point. If the first stage had a moving figure itself,
    // one left over in the builder would go unnoticed.
    ASSERT_EQ(first.name, "IPSC Short");
    ASSERT_FALSE(first.movingTargets);
    ASSERT_EQ(first.targets.size(), 1);

    const struct {
        const char *name;
        QPushButton *(TrainingCenterTopBar::*button)() const;
    } topBarWays[] = {
        {"PANEL", &TrainingCenterTopBar::panelButton},
        {"BUDOWANIE", &TrainingCenterTopBar::builderButton},
        {"KALIBRACJA", &TrainingCenterTopBar::calibrationButton},
        {"HISTORIA", &TrainingCenterTopBar::historyButton},
    };
    // Takes each top bar button in turn, closes the panel again and expects the given stage on the
    // page behind it. Its assertions end only this lambda, not the test.
    const auto throughTheTopBar = [&](int index) {
        for (const auto &way : topBarWays) {
            SCOPED_TRACE(way.name);
            home().openTrainingCenter();
            test::settle();
            QTest::mouseClick((centre().topBar()->*way.button)(), Qt::LeftButton);
            test::settle();
            // With a section open, the back button leads to the menu first. The plain panel button
            // opens no section, so that step is left out.
            if (home().view().panelSection)
                QTest::mouseClick(screen->projectionPanel().backButton(), Qt::LeftButton);
            QTest::mouseClick(screen->projectionPanel().closePanelButton(), Qt::LeftButton);
            test::settle();
            ASSERT_FALSE(home().view().panelOpen);
            ASSERT_NE(screen->currentBody(), &centre());
            expectTheStageAsStored(index);
        }
    };

    {
        SCOPED_TRACE("a fresh start");
        throughTheTopBar(0);
        test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_stage_after_history_at_start"));
    }
    {
        SCOPED_TRACE("a centre card");
        home().openTrainingCenter();
        test::settle();
        chooseFilter(QStringLiteral("WSZYSTKIE"));
        open(0);
        expectTheStageAsStored(0);
        home().openTrainingCenter();
        test::settle();
        chooseFilter(QStringLiteral("WSZYSTKIE"));
        // A second stage after the first shows that the page follows the card, and does not merely
        // keep the stage it started with.
        open(1);
        expectTheStageAsStored(1);
        // Going through the panel must keep stage 1 and not fall back to the first stage.
        throughTheTopBar(1);
    }
    {
        SCOPED_TRACE("a restart");
        // Closing the screen ends the old home state, and a new one is made on the same services.
        // It is expected to name stage 0 again although stage 1 was chosen before.
        test::closeHomeScreen(shell);
        // The old pointer went with the closed screen, so it has to be replaced before any helper
        // is used.
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(services.services()), QSize(1280, 720));
        ASSERT_NE(screen, nullptr);
        throughTheTopBar(0);
    }
}

TEST_F(HomeCentreScreen, theQualificationOpensWithTheCalibrationBadgeInItsTopBar)
{
    chooseFilter(QStringLiteral("DO SPRAWDZENIA"));
    open(-6);

    auto *page = qobject_cast<FbiQualificationScreen *>(navigator().currentPage());
    ASSERT_NE(page, nullptr);
    // The view gives the badge as a more general widget, so the cast also checks that it is the
    // calibration badge.
    auto *badge = qobject_cast<CalibrationStatusBadge *>(page->view().calibrationBadge());
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible()) << "1280 pixels wide leave room for the badge";
    EXPECT_EQ(badge->text(), "KALIBRACJA BRAK");
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_centre_qualification"));

    navigator().pop();
    test::settle();
    EXPECT_EQ(screen->currentBody(), &centre());
}

TEST_F(HomeCentreScreen, theSceneCardsShowTheirScenesPictures)
{
    // The wider window is not settled here, as chooseFilter does so before the first card is
    // looked up.
    shell->resize(1920, 1080);
    chooseFilter(QStringLiteral("DO SPRAWDZENIA"));
    // The expected size keeps the 16:9 shape and covers the whole card, so one side may be larger
    // than the card's. For a card of 400×300, 960×540 would become 533×300.
    for (const int key : {-1, -6}) {
        TrainingScenarioCard *scene = card(key);
        ASSERT_NE(scene, nullptr);
        // Painted by the scene at 960×540, kept at the size that covers a card.
        EXPECT_EQ(scene->contents().picture.size(),
                  QSize(960, 540).scaled(centreCardPictureSize, Qt::KeepAspectRatioByExpanding))
            << key << ": painted by the scene";
    }
    centre().scrollArea()->verticalScrollBar()->setValue(0);
    test::settle();
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_centre_cards_1920"));
}

TEST_F(HomeCentreScreen, leavingASceneAndTurningTheWheelKeepsTheGridWhole)
{
    // Back from the scene the card's open button holds the focus again; the wheel scrolls that card away, and
    // hiding it moves the focus on while the grid is placing its cards.
    chooseFilter(QStringLiteral("WSZYSTKIE"));
    // After the first pass the grid has been scrolled up and down, so the second scene starts from
    // a grid whose cards were already placed again.
    for (const int key : {-7, -8}) {
        SCOPED_TRACE(key);
        TrainingScenarioCard *found = card(key);
        ASSERT_NE(found, nullptr);
        QTest::mouseClick(found->openButton(), Qt::LeftButton);
        test::settle();
        ASSERT_EQ(navigator().depth(), 1);
        // The result is not needed. The call waits until the scene has loaded, so that leaving it
        // also closes a finished page.
        loadedHost();
        leavePage();
        ASSERT_EQ(navigator().depth(), 0);
        ASSERT_EQ(screen->currentBody(), &centre());

        wheelOverCards(20); // enough to reach the top from the last cards, whatever the top bar's height
        EXPECT_EQ(centre().scrollArea()->verticalScrollBar()->value(), 0);
        expectTheGridShowsOnlyItsOwnCards();
        // Twice the notches that reach the top from the last cards, so this goes from the top down
        // to the end of the list.
        wheelOverCards(-40);
        expectTheGridShowsOnlyItsOwnCards();
    }
}

// Every sport scene shares the page type. Leaving one stores the run it holds, and the centre shown again is
// refreshed by what the scene's closing restores.
TEST_F(HomeCentreScreen, leavingASportSceneShowsTheCentreAndKeepsTheRunsResults)
{
    chooseFilter(QStringLiteral("WSZYSTKIE"));
    const struct {
        int key;
        SportKind kind;
    } scenes[] = {{-9, SportKind::texas},
                  {-10, SportKind::pendulum},
                  {-11, SportKind::sporting},
                  {-12, SportKind::mechanical},
                  {-13, SportKind::duel}};
    for (const auto &[key, kind] : scenes) {
        for (const bool withRun : {false, true}) {
            SCOPED_TRACE(testing::Message() << sportKindName(kind).toStdString() << (withRun ? " with a run" : ""));
            const QString folder = ArenaHistory::localFolder(sportStorageKey(kind));
            // Deletes the stored runs of this kind, so that a session found later can only come
            // from this pass.
            QDir(folder).removeRecursively();
            TrainingScenarioCard *found = card(key);
            ASSERT_NE(found, nullptr);
            QTest::mouseClick(found->openButton(), Qt::LeftButton);
            test::settle();
            ASSERT_NE(qobject_cast<SportSceneScreen *>(navigator().currentPage()), nullptr);
            // Null if the page did not load in time, which is why it is checked before the start
            // button is used.
            ReactiveTrainingScreen *host = loadedHost();
            ASSERT_NE(host, nullptr);
            if (withRun) {
                // START, then the start signal as the sequence gives it, then one tap on the scene.
                QTest::mouseClick(host->view().startButton(), Qt::LeftButton);
                test::settle();
                ArenaModel &model = host->state().model();
                // The test gives the start signal itself instead of waiting for the sequence to
                // reach it.
                if (model.awaitSignal())
                    model.beginOnSignal();
                // The middle of the view, in the view's own coordinates, so the shot lands on the
                // scene whatever the window size.
                host->state().mouseShot(QPointF(host->view().width() / 2.0, host->view().height() / 2.0));
                test::settle();
                // Ensures that the run holds a shot before the page is left. Without one the check
                // of the stored shots would say nothing about saving.
                ASSERT_FALSE(model.shots().empty());
            }
            leavePage();
            ASSERT_EQ(navigator().depth(), 0);
            EXPECT_EQ(screen->currentBody(), &centre());
            expectTheGridShowsOnlyItsOwnCards();

            std::vector<ArenaSession> stored;
            // With a run, the folder is read again until a session appears, for up to three
            // seconds. Without one, the first read is enough, because leavePage has already given
            // late writes their time. The last read stays in stored for the checks below.
            EXPECT_TRUE(test::waitFor(
                [&] {
                    stored = ArenaHistory::readFolder(folder).sessions;
                    return !withRun || !stored.empty();
                },
                3000));
            if (withRun) {
                // Must stop the test on a wrong count, as front is not allowed on an empty vector.
                ASSERT_EQ(stored.size(), 1u);
                // The run was left before its end, so it is stored as interrupted, together with
                // the one shot made.
                EXPECT_EQ(stored.front().status(), "interrupted");
                EXPECT_EQ(stored.front().shots().size(), 1u);
            } else {
                EXPECT_TRUE(stored.empty()) << "a scene left before its run stores nothing";
            }
        }
    }
    // No card of an earlier list stays behind the new one's.
    chooseFilter(QStringLiteral("SPORT"));
    expectTheGridShowsOnlyItsOwnCards();
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_centre_sport_after_leaving_scenes"));
}

// Every card of the centre opens its scene, and the centre takes the wheel again after each one is left.
TEST_F(HomeCentreScreen, aWalkThroughEveryCentreCardAndBack)
{
    chooseFilter(QStringLiteral("WSZYSTKIE"));
    // The keys are gathered before the first scene opens, so the walk does not depend on row
    // numbers staying the same.
    QList<int> keys;
    for (int row = 0; row < centre().model().rowCount(); ++row) {
        // Library stages are left out: they open on the projection stage and put no page on the
        // navigator, so the depth check below would fail for them.
        if (centre().model().entryAt(row).isBuiltIn())
            keys.append(centre().model().entryAt(row).key);
    }
    // Pins the number of built-in scenes. It has to change along with the catalogue, and it keeps
    // the walk from passing on a list that is too short.
    ASSERT_EQ(keys.size(), 26);
    for (const int key : keys) {
        SCOPED_TRACE(key);
        TrainingScenarioCard *found = card(key);
        ASSERT_NE(found, nullptr);
        QTest::mouseClick(found->openButton(), Qt::LeftButton);
        test::settle();
        ASSERT_EQ(navigator().depth(), 1);
        EXPECT_EQ(qobject_cast<SceneUnavailablePageView *>(navigator().currentPage()), nullptr)
            << "every card has its scene";
        // Waits for a scene that loads. Null is accepted here, because not every page has to have
        // a reactive host.
        loadedHost();
        leavePage();
        ASSERT_EQ(navigator().depth(), 0);
        ASSERT_EQ(screen->currentBody(), &centre());
        // Three notches up and three down make the grid place its cards again in both directions
        // before they are checked.
        wheelOverCards(3);
        wheelOverCards(-3);
        expectTheGridShowsOnlyItsOwnCards();
    }
}

} // namespace
} // namespace velkor
