// The stage's top bar as shown on the projection stage in a window: its two layouts around 1040 px, that a tap on
// it is no shot, what its buttons and stage selector call, and the scenario information dialog behind INFO.
#include "stage_view/stage_top_bar.h"

#include "calibration/camera_calibration.h"
#include "home/built_in_catalogues.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "stage_view/calibration_status_badge_view.h"
#include "stage_view/projection_stage_view.h"
#include "stage_view/scenario_info_dialog.h"
#include "stage_view/stage_selector_menu_view.h"
#include "stage_view/stage_logo_view.h"

#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

// What the callbacks set in build() record. They write into the fixture's `calls` member, so the
// counts outlive a shell and add up over repeated build() calls until a test resets them.
struct TopBarCalls {
    QList<QPointF> shots;
    QList<int> openedStages;
    int scenes = 0;
    int panelOpens = 0;
    int panelCloses = 0;
    int zooms = 0;
    int timers = 0;
    int lasers = 0;
    int histories = 0;
};

class StageTopBarTest : public ::testing::Test {
protected:
    // The bar is shown in the program's look, as on the home screen.
    test::ScopedAppTheme theme;

    // The tests compare Polish literals, so the language is set before a test body runs and does
    // not depend on the machine's locale.
    StageTopBarTest() { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~StageTopBarTest() override
    {
        // The shell goes before the language is set back, so its widgets are no longer there to
        // react to the change.
        shell.reset();
        // The selected language outlives the fixture, so a test that switched to English would
        // otherwise hand it on to whatever runs next in this process.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    // The stage in a window with dialogs; `shortCuts` off leaves it without a home screen's short-cuts.
    void build(QSize size, bool shortCuts = true)
    {
        ProjectionStageView::Callbacks callbacks;
        callbacks.onStartTraining = [] {};
        callbacks.onStopTraining = [] {};
        callbacks.onResetTraining = [] {};
        // Only the point is kept. It arrives as a fraction of the stage, not in pixels: a click at
        // y = 100 in a 720-pixel stage is recorded as 100 / 720.
        callbacks.onShootAt = [this](QPointF point, QSizeF, std::chrono::milliseconds) { calls.shots.append(point); };
        callbacks.onOpenScenario = [this](int index) { calls.openedStages.append(index); };
        callbacks.onOpenTrainingCenter = [this] { ++calls.scenes; };
        callbacks.onOpenProjectionPanel = [this] { ++calls.panelOpens; };
        callbacks.onCloseProjectionPanel = [this] { ++calls.panelCloses; };
        // These four callbacks stay unset when `shortCuts` is false, and the bar then shows the
        // matching buttons disabled. The scenes and panel callbacks above are set either way.
        if (shortCuts) {
            callbacks.onOpenTargetZoom = [this] { ++calls.zooms; };
            callbacks.onOpenTimerSettings = [this] { ++calls.timers; };
            callbacks.onToggleLaserTuning = [this] { ++calls.lasers; };
            callbacks.onOpenResults = [this] { ++calls.histories; };
        }
        // Calling build() again replaces the former shell, so widget pointers a test took from the
        // earlier window must not be used afterwards.
        shell = std::make_unique<AppShell>();
        // The stage gets the address of the fixture's `calibration`, which therefore has to
        // outlive the shell. The callbacks capture `this` and are moved in, so the local object is
        // spent after this line.
        stage = new ProjectionStageView(std::move(callbacks), shell.get(), &calibration);
        shell->navigator().setHomePage(stage);
        shell->resize(size);
        // The data goes in before the window is shown, so its first visible layout already has the
        // stage's name and settings.
        stage->refresh(data);
        shell->show();
        // Sizes and visibility are read only once the window is really exposed. ASSERT_ macros
        // return from the enclosing function, which is why build() is void and hands its results
        // over through members.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        // The stage must fill the whole window: the tests derive stage coordinates and the
        // expected bar width directly from the window size.
        ASSERT_EQ(stage->size(), size);
    }

    // Static because it serves as the default initializer of `data`. A test may change that copy
    // before build(), or later and then pass it to stage->refresh().
    static ProjectionStageView::Data stageData()
    {
        ProjectionStageView::Data data;
        data.stageConfigurations = builtInStages();
        // The index has to match the scenario copied on the next line: the selector's face follows
        // the index, while the information dialog is checked against the scenario.
        data.selectedStageIndex = 4; // Bill Drill
        data.inputs.scenario = builtInStages().at(4);
        data.stageName = data.inputs.scenario.name;
        data.inputs.targetTypes = builtInTargetTypes();
        data.inputs.distanceOptions = shootingDistances();
        data.inputs.stageTargets = data.inputs.scenario.targets;
        data.background = builtInBackgrounds().at(0);
        data.inputs.running = true;
        return data;
    }

    // Looked up through `stage` on each call, so it follows the newest build() instead of keeping
    // a reference to a replaced bar.
    StageTopBar &bar() const { return *stage->topBar(); }
    // Gives the child's rectangle in the bar's coordinates, however deeply it is nested. QRect's
    // right() and bottom() are the last pixels inside, so a child ending 18 px before the edge of
    // a 1039-pixel bar has right() = 1039 - 18 - 1 = 1020.
    QRect inBar(QWidget *child) const { return QRect(child->mapTo(&bar(), QPoint()), child->size()); }

    // Searches the overlays by object name, so it gives null while no dialog exists, yet still
    // finds a closed one whose deletion is pending.
    QWidget *infoDialog() const
    {
        return shell->overlays().findChild<QWidget *>(QStringLiteral("scenarioInfoDialog"));
    }

    // Declared before `shell`, so it is destroyed after it: members are destroyed in reverse
    // order, and the stage was given a pointer to this object.
    CameraCalibration calibration;
    TopBarCalls calls;
    ProjectionStageView::Data data = stageData();
    std::unique_ptr<AppShell> shell;
    // A plain pointer the fixture never deletes; it is valid only as long as the current `shell`.
    ProjectionStageView *stage = nullptr;
};

TEST_F(StageTopBarTest, belowTenFortyPixelsTheBarHasTwoRowsOf120PixelsAndFromThereOneRowOf76)
{
    // One pixel under the limit. The resize to 1040 further down is the other side of the same
    // boundary, so an off-by-one in the comparison shows up in one of the two halves.
    build({1039, 720});
    EXPECT_TRUE(bar().isNarrow());
    EXPECT_EQ(bar().geometry(), QRect(0, 0, 1039, 120));
    // First row: logo and short-cuts; second row: the selector, SCENY and PANEL, all inside the bar.
    const int firstRowBottom = inBar(bar().logo()).bottom();
    // The casts give the braced list a single element type, as the buttons are of different
    // classes.
    for (QWidget *second : {static_cast<QWidget *>(bar().selector()), static_cast<QWidget *>(bar().scenesButton()),
                            static_cast<QWidget *>(bar().panelButton())}) {
        EXPECT_GT(inBar(second).top(), firstRowBottom) << second->objectName().toStdString();
        EXPECT_LT(inBar(second).bottom(), 120);
    }
    EXPECT_EQ(inBar(bar().logo()).width(), 180);
    // The laser action has two buttons, an icon and a text one. The narrow layout shows the first,
    // the wide layout the second.
    EXPECT_TRUE(bar().laserIconButton()->isVisible());
    EXPECT_FALSE(bar().laserTextButton()->isVisible());
    EXPECT_LT(inBar(bar().zoomButton()).bottom(), inBar(bar().selector()).top());
    EXPECT_EQ(inBar(bar().badge()).right(), 1039 - 18 - 1);
    // The short-cuts stand side by side, none over another.
    const QList<QWidget *> row = {bar().zoomButton(), bar().timerButton(), bar().laserIconButton(),
                                  bar().historyButton(), bar().infoButton(), bar().badge()};
    // Starts at 1 because each item is compared with the one before it. The strict comparison of
    // left with the previous right, the last pixel inside, rules out even one shared pixel column.
    for (qsizetype i = 1; i < row.size(); ++i)
        EXPECT_GT(inBar(row.at(i)).left(), inBar(row.at(i - 1)).right()) << i;
    EXPECT_EQ(inBar(bar().panelButton()).right(), 1039 - 18 - 1);
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("stage_top_bar_narrow"));

    shell->resize(1040, 720);
    // Lets pending layout events run before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar().isNarrow());
    EXPECT_EQ(bar().geometry(), QRect(0, 0, 1040, 76));
    // Hidden children are skipped because they need not have a place in the current layout, as
    // with the laser icon button here.
    for (QWidget *child : bar().findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            EXPECT_LT(inBar(child).bottom(), 76) << child->objectName().toStdString();
    }
    EXPECT_FALSE(bar().laserIconButton()->isVisible());
    EXPECT_TRUE(bar().laserTextButton()->isVisible());
    EXPECT_EQ(inBar(bar().zoomButton()).top(), 17);
    // Both button rows and the selector fit side by side: the logo gives up width for it.
    QRect selector = inBar(bar().selector());
    EXPECT_GE(selector.width(), 200);
    EXPECT_GT(selector.left(), inBar(bar().panelButton()).right());
    EXPECT_LT(selector.right(), inBar(bar().zoomButton()).left());
    EXPECT_LT(inBar(bar().logo()).width(), 250);
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("stage_top_bar_1040"));

    // With room, the logo is 250 px and the selector centred, at least 360 px from both edges.
    shell->resize(1920, 720);
    QCoreApplication::processEvents();
    EXPECT_EQ(inBar(bar().logo()).width(), 250);
    // Left margin 18, logo 250 and a gap of 14 put the button at x = 282.
    EXPECT_EQ(inBar(bar().scenesButton()).left(), 18 + 250 + 14);
    selector = inBar(bar().selector());
    // right() is left + width - 1, so this sum is 2 * left + width, which equals 1920 only when
    // the margins on both sides are the same. A selector 400 px wide would give 760 + 1159 + 1.
    EXPECT_EQ(selector.left() + selector.right() + 1, 1920);
    EXPECT_GE(selector.left(), 360);
    EXPECT_GT(selector.left(), inBar(bar().panelButton()).right());
}

TEST_F(StageTopBarTest, aClickOnTheNarrowBarIsNoShotWhileTheSamePointUnderTheWideBarIs)
{
    build({1039, 720});
    // Point (519, 100) lies in the second row of the 120-pixel bar. The wide bar ends at 76, so
    // the same height is open stage there.
    test::clickThroughWindow(*stage, {1039 / 2, 100});
    EXPECT_TRUE(calls.shots.isEmpty());
    ASSERT_NE(bar().selectorMenu(), nullptr) << "the click went to the selector under it";
    EXPECT_TRUE(bar().selectorMenu()->isVisible());
    // An open menu takes presses beside it, so it has to be gone before the next click can reach
    // the stage.
    bar().selectorMenu()->dismiss();

    shell->resize(1600, 720);
    QCoreApplication::processEvents();
    test::clickThroughWindow(*stage, {800, 100});
    ASSERT_EQ(calls.shots.size(), 1);
    EXPECT_NEAR(calls.shots.at(0).y(), 100.0 / 720, 1e-9);
}

TEST_F(StageTopBarTest, buttonsCallTheirActionsAndPanelTogglesByTheStagesPanelState)
{
    build({1600, 900});
    QTest::mouseClick(bar().scenesButton(), Qt::LeftButton);
    EXPECT_EQ(calls.scenes, 1);
    QTest::mouseClick(bar().panelButton(), Qt::LeftButton);
    EXPECT_EQ(calls.panelOpens, 1);
    // The button does not keep a toggle of its own: it opens or closes by the `panelOpen` last
    // passed to refresh(). The callback only counts, so the test has to report the opened panel
    // itself.
    data.panelOpen = true;
    stage->refresh(data);
    QTest::mouseClick(bar().panelButton(), Qt::LeftButton);
    EXPECT_EQ(calls.panelCloses, 1);
    // Still one: the second click went to the close callback alone.
    EXPECT_EQ(calls.panelOpens, 1);

    QTest::mouseClick(bar().zoomButton(), Qt::LeftButton);
    QTest::mouseClick(bar().timerButton(), Qt::LeftButton);
    // In the wide layout the text button is the visible one; the icon button's tooltip below is
    // read although it is hidden.
    QTest::mouseClick(bar().laserTextButton(), Qt::LeftButton);
    QTest::mouseClick(bar().historyButton(), Qt::LeftButton);
    EXPECT_EQ(calls.zooms, 1);
    EXPECT_EQ(calls.timers, 1);
    EXPECT_EQ(calls.lasers, 1);
    EXPECT_EQ(calls.histories, 1);
    EXPECT_EQ(bar().zoomButton()->toolTip(), QStringLiteral("Przybliż / oddal cele"));
    EXPECT_EQ(bar().laserIconButton()->toolTip(), QString::fromUtf8("LASER — strojenie detekcji"));
    EXPECT_TRUE(calls.shots.isEmpty());
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("stage_top_bar_wide"));
}

TEST_F(StageTopBarTest, shortCutsAreDisabledWithoutAHomeScreenAndTooltipsFollowTheLanguage)
{
    build({1600, 900}, false);
    for (QWidget *button : {static_cast<QWidget *>(bar().zoomButton()), static_cast<QWidget *>(bar().timerButton()),
                            static_cast<QWidget *>(bar().laserIconButton()),
                            static_cast<QWidget *>(bar().laserTextButton()),
                            static_cast<QWidget *>(bar().historyButton())})
        EXPECT_FALSE(button->isEnabled());
    // INFO does not depend on the home screen's callbacks; its dialog is built from the stage's
    // own data.
    EXPECT_TRUE(bar().infoButton()->isEnabled());
    // Qt delivers no click to a disabled button, which keeps this one from reaching a callback
    // that was left unset.
    QTest::mouseClick(bar().historyButton(), Qt::LeftButton);
    EXPECT_EQ(calls.histories, 0);

    // No refresh() follows: the bar has to take up the new language from the change itself.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_NE(bar().zoomButton()->toolTip(), QStringLiteral("Przybliż / oddal cele"));
    EXPECT_FALSE(bar().zoomButton()->toolTip().isEmpty());
    // Only the end is compared, which leaves open what stands before the word.
    EXPECT_TRUE(bar().scenesButton()->text().endsWith(QStringLiteral("SCENES")))
        << bar().scenesButton()->text().toStdString();
}

TEST_F(StageTopBarTest, theSelectorShowsTheSelectedStageAndItsMenuOpensAStage)
{
    build({1600, 900});
    EXPECT_EQ(bar().selector()->face(), QStringLiteral("SCENARIUSZ: BILL DRILL"));
    EXPECT_EQ(bar().selector()->toolTip(), QStringLiteral("Wybierz scenariusz"));

    QTest::mouseClick(bar().selector(), Qt::LeftButton);
    // Choosing an entry may delete the menu, and QPointer then turns null. The check after the
    // click accepts either outcome, deleted or merely hidden.
    QPointer<StageSelectorMenu> menu = bar().selectorMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    const QList<StageMenuEntry *> entries = menu->entries();
    ASSERT_EQ(entries.size(), builtInStages().size());
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries.at(i)->index(), i);
        // Exactly the entry at the selected index is marked, here 4 as set in stageData().
        EXPECT_EQ(entries.at(i)->isSelected(), i == 4) << i;
        EXPECT_EQ(entries.at(i)->height(), 48);
    }
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("stage_top_bar_menu"));
    // A click on an entry chooses it and closes the menu.
    StageMenuEntry *seventh = entries.at(6);
    // An entry scrolled out of the viewport cannot be clicked as a user would, so it is brought
    // into view first.
    menu->scroller()->ensureWidgetVisible(seventh);
    QTest::mouseClick(seventh, Qt::LeftButton, {}, seventh->rect().center());
    EXPECT_EQ(calls.openedStages, QList<int>{6});
    EXPECT_TRUE(!menu || !menu->isVisible());
    EXPECT_FALSE(shell->overlays().showsModal());

    // Out of range: the last stage is shown and marked.
    data.selectedStageIndex = 99;
    stage->refresh(data);
    EXPECT_EQ(bar().selector()->face(), QStringLiteral("SCENARIUSZ: VEHICLE ESCAPE"));
    bar().openSelectorMenu();
    EXPECT_TRUE(bar().selectorMenu()->entries().constLast()->isSelected());
    bar().selectorMenu()->dismiss();

    // An empty library shows the stage's own name and marks nothing.
    data.stageConfigurations.clear();
    data.stageName = QStringLiteral("Mój stage");
    stage->refresh(data);
    // The name is put into capitals for the face, the accented letter included: "Mój stage"
    // becomes "MÓJ STAGE".
    EXPECT_EQ(bar().selector()->face(), QStringLiteral("SCENARIUSZ: MÓJ STAGE"));
    bar().openSelectorMenu();
    EXPECT_TRUE(bar().selectorMenu()->entries().isEmpty());
    bar().selectorMenu()->dismiss();
}

// Needs no fixture or window, because placement() is static and works on rectangles alone.
TEST(StageSelectorMenuPlacementTest, theListStaysInTheAreaBelowAboveOrScrollingInTheLargerRoom)
{
    // 8 px come off each side: 1280 - 16 = 1264 and 720 - 16 = 704. The area therefore ends at x =
    // 1272 and y = 712.
    const QRect area(8, 8, 1264, 704); // a 1280 x 720 window less its margins
    struct Case {
        const char *name;
        QRect anchor;
        QSize list;
        QRect placed;
    };
    // The list stands 4 px from the anchor and centred on it: below, y = 17 + 42 + 4 = 63 and x =
    // 440 + 200 - 211 = 429. The room below is 712 - 63 = 649. With the anchor at y = 500 there is
    // 712 - 546 = 166 below but 496 - 8 = 488 above, so the list opens upward, cut to 488. Near
    // the right edge, x is held at 1272 - 422 = 850.
    const Case cases[] = {
        {"fits below: centred under the selector", {440, 17, 400, 42}, {422, 300}, {429, 63, 422, 300}},
        {"taller than the room below: cut to it", {440, 17, 400, 42}, {422, 922}, {429, 63, 422, 649}},
        {"fits only above: opens upward", {440, 600, 400, 42}, {422, 500}, {429, 96, 422, 500}},
        {"fits nowhere: the taller room, above", {440, 500, 400, 42}, {422, 900}, {429, 8, 422, 488}},
        {"near the left edge: moved in", {0, 17, 100, 42}, {422, 100}, {8, 63, 422, 100}},
        {"near the right edge: moved in", {1200, 17, 80, 42}, {422, 100}, {850, 63, 422, 100}},
        {"wider than the area: as wide as it", {440, 17, 400, 42}, {2000, 100}, {8, 63, 1264, 100}},
    };
    for (const Case &each : cases) {
        const QRect placed = StageSelectorMenu::placement(each.anchor, each.list, area);
        EXPECT_EQ(placed, each.placed) << each.name;
        EXPECT_TRUE(area.contains(placed)) << each.name;
        // However the list is cut or moved in, it must not cover the selector it belongs to.
        EXPECT_FALSE(placed.intersects(each.anchor)) << each.name;
    }
}

// The built-in library is longer than a 720-pixel window: its list stays inside the window and scrolls to its last
// stage, while in a 1080-pixel window it shows whole. A press beside it or Esc closes it without a shot.
TEST_F(StageTopBarTest, theStageListStaysInsideTheWindowAndReachesEveryStage)
{
    // Both languages are tried at each size, since translated names may change the width of the
    // list.
    const struct {
        QSize window;
        QLocale::Language language;
        bool scrolls;
    } looks[] = {{{1280, 720}, QLocale::Polish, true},
                 {{1280, 720}, QLocale::English, true},
                 {{1920, 1080}, QLocale::Polish, false},
                 {{1920, 1080}, QLocale::English, false}};
    for (const auto &look : looks) {
        const QString name = QStringLiteral("stage_list_%1x%2_%3")
                                 .arg(look.window.width())
                                 .arg(look.window.height())
                                 .arg(look.language == QLocale::Polish ? "pl" : "en");
        SCOPED_TRACE(name.toStdString());
        // Set before build(), so the new window starts in this language.
        AppLanguage::selected().setValue(QLocale(look.language));
        // The fixture is shared by all four rounds, so counts from an earlier one would spoil the
        // checks for no shot and no opened stage.
        calls = {};
        build(look.window);
        QTest::mouseClick(bar().selector(), Qt::LeftButton);
        StageSelectorMenu *menu = bar().selectorMenu();
        ASSERT_NE(menu, nullptr);
        // The list's geometry and the scroll bar's range are read below, so pending layout work
        // has to run first.
        QCoreApplication::processEvents();
        const QRect list(menu->box()->mapTo(shell.get(), QPoint()), menu->box()->size());
        const QRect window(QPoint(), look.window);
        // The same 8-pixel margin as in the placement test, measured here on the real list in the
        // real window.
        EXPECT_TRUE(window.adjusted(8, 8, -8, -8).contains(list)) << list.x() << "," << list.y() << " "
                                                                  << list.width() << "x" << list.height();
        EXPECT_GT(list.top(), QRect(bar().selector()->mapTo(shell.get(), QPoint()), bar().selector()->size()).bottom());
        const QList<StageMenuEntry *> entries = menu->entries();
        ASSERT_EQ(entries.size(), builtInStages().size());
        // A scroll bar's maximum is above 0 only when the content is taller than the viewport.
        EXPECT_EQ(menu->scroller()->verticalScrollBar()->maximum() > 0, look.scrolls);
        test::saveScreenshot(test::renderWidget(*shell), name);

        // Every entry can be brought whole into the list's view, the last one included.
        for (StageMenuEntry *entry : {entries.constFirst(), entries.constLast()}) {
            // The zero margins ask for no more than the entry itself; the default would also try
            // to keep 50 px around it.
            menu->scroller()->ensureWidgetVisible(entry, 0, 0);
            const QRect shown(entry->mapTo(menu->scroller()->viewport(), QPoint()), entry->size());
            EXPECT_TRUE(menu->scroller()->viewport()->rect().contains(shown)) << entry->index();
            EXPECT_GE(entry->width(), StageMenuEntry::entryWidth);
        }
        if (look.scrolls)
            test::saveScreenshot(test::renderWidget(*shell), name + QStringLiteral("_scrolled"));

        // A press beside the list closes it and is no shot; so does Esc.
        test::clickThroughWindow(*stage, {look.window.width() - 60, look.window.height() / 2});
        EXPECT_EQ(bar().selectorMenu(), nullptr);
        EXPECT_FALSE(shell->overlays().showsModal());
        EXPECT_TRUE(calls.shots.isEmpty());
        bar().openSelectorMenu();
        ASSERT_TRUE(shell->overlays().showsModal());
        // The key goes to whatever has the focus among the overlays. The shell stands in when
        // focusWidget() gives null, since QTest needs a widget to send to.
        QWidget *focused = shell->overlays().focusWidget();
        QTest::keyClick(focused ? focused : shell.get(), Qt::Key_Escape);
        EXPECT_FALSE(shell->overlays().showsModal());
        EXPECT_TRUE(calls.openedStages.isEmpty());
    }
}

// The list answers the keyboard as a menu does, in a 720-pixel window where it scrolls: the highlight starts on no
// entry, Up and Down move it and wrap at the ends, Home and End jump, Enter or Return chooses and closes, and the
// highlighted entry is always whole in the list's view.
TEST_F(StageTopBarTest, theStageListMovesItsHighlightWithTheKeysAndChoosesWithEnter)
{
    build({1280, 720});
    // The library's size is a qsizetype while the table holds int, hence the cast. Taking the last
    // index from the library keeps the cases right when stages are added.
    const int last = static_cast<int>(builtInStages().size()) - 1;
    // `highlighted` is compared only in the cases that leave the list open. A key that closes it
    // has to come last, because every key needs a focused widget.
    const struct {
        const char *name;
        QList<Qt::Key> keys;
        int highlighted; // while still open
        int chosen; // -1: the list stays open, nothing chosen
    } cases[] = {
        {"opens with nothing highlighted", {}, -1, -1},
        {"down from none: the first", {Qt::Key_Down}, 0, -1},
        {"up from none: the last", {Qt::Key_Up}, last, -1},
        {"down and up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 1, -1},
        {"end: the last, scrolled to", {Qt::Key_End}, last, -1},
        {"home after end: back to the top", {Qt::Key_End, Qt::Key_Home}, 0, -1},
        {"down from the last wraps", {Qt::Key_End, Qt::Key_Down}, 0, -1},
        {"up from the first wraps", {Qt::Key_Home, Qt::Key_Up}, last, -1},
        {"return with none highlights the first", {Qt::Key_Return}, 0, -1},
        {"return chooses", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, -1, 2},
        {"enter chooses below the fold", {Qt::Key_End, Qt::Key_Up, Qt::Key_Enter}, -1, last - 1},
        {"escape closes, nothing chosen", {Qt::Key_Down, Qt::Key_Escape}, -1, -1},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // All cases share one window and one `calls`, so a stage chosen in an earlier case must
        // not count here.
        calls.openedStages.clear();
        QTest::mouseClick(bar().selector(), Qt::LeftButton);
        QPointer<StageSelectorMenu> menu = bar().selectorMenu();
        ASSERT_NE(menu, nullptr);
        QCoreApplication::processEvents();
        // Guards the premise of the test: without scrolling, the checks that the highlighted entry
        // is in view would prove nothing.
        ASSERT_GT(menu->scroller()->verticalScrollBar()->maximum(), 0);
        for (Qt::Key key : each.keys) {
            // The focus is asked for anew before each key, as the previous key may have moved it.
            QWidget *focused = shell->focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClick(focused, key);
        }
        // The list closes on a choice or on Esc. Down three times goes from -1 to 0, 1, 2 and
        // Return opens stage 2; Return with nothing highlighted opens no stage and leaves the list
        // open with entry 0 highlighted.
        const bool closes = each.chosen >= 0 || each.keys.contains(Qt::Key_Escape);
        EXPECT_EQ(shell->overlays().showsModal(), !closes);
        // As std::vector: QList's == hands memcmp an empty list's null data.
        const std::vector<int> opened(calls.openedStages.cbegin(), calls.openedStages.cend());
        EXPECT_EQ(opened, each.chosen < 0 ? std::vector<int>{} : std::vector<int>{each.chosen});
        // The menu may already be deleted once it has closed, so nothing further is read from it.
        if (closes)
            continue;
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->highlightedIndex(), each.highlighted);
        // The menu's index and the entries' own flags have to agree. For -1 no entry matches, so
        // none may be highlighted.
        for (StageMenuEntry *entry : menu->entries())
            EXPECT_EQ(entry->isHighlighted(), entry->index() == each.highlighted) << entry->index();
        if (each.highlighted >= 0) {
            StageMenuEntry *entry = menu->entries().at(each.highlighted);
            const QRect shown(entry->mapTo(menu->scroller()->viewport(), QPoint()), entry->size());
            EXPECT_TRUE(menu->scroller()->viewport()->rect().contains(shown)) << shown.y();
        }
        if (each.keys == QList<Qt::Key>{Qt::Key_End})
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("stage_list_keys_end"));
        // Closes a list that is still open, so that the next case's click on the selector opens a
        // new one with nothing highlighted.
        menu->dismiss();
        QCoreApplication::processEvents();
    }
}

// The pointer and the keys share one highlight: the keys go on from the entry under the pointer, that entry loses
// its highlight to the next, and the pointer leaving an entry it highlighted clears it.
TEST_F(StageTopBarTest, theStageListsPointerAndKeysShareOneHighlight)
{
    build({1280, 720});
    QTest::mouseClick(bar().selector(), Qt::LeftButton);
    StageSelectorMenu *menu = bar().selectorMenu();
    ASSERT_NE(menu, nullptr);
    QCoreApplication::processEvents();
    const QList<StageMenuEntry *> entries = menu->entries();
    // Collects every highlighted entry instead of asking the menu for its index, so a second
    // highlight left behind would show up in the comparison.
    auto highlightedEntries = [&] {
        std::vector<int> shown;
        for (StageMenuEntry *entry : entries)
            if (entry->isHighlighted())
                shown.push_back(entry->index());
        return shown;
    };

    QTest::mouseMove(entries.at(3), entries.at(3)->rect().center());
    EXPECT_EQ(highlightedEntries(), std::vector<int>{3});
    // Down starts from entry 3, where the pointer is, and not from the top of the list.
    QTest::keyClick(shell->focusWidget(), Qt::Key_Down);
    EXPECT_EQ(highlightedEntries(), std::vector<int>{4});
    // Leaving an entry the keys moved away from leaves the keys' highlight.
    QTest::mouseMove(shell.get(), {shell->width() - 60, shell->height() / 2});
    EXPECT_EQ(highlightedEntries(), std::vector<int>{4});

    QTest::mouseMove(entries.at(2), entries.at(2)->rect().center());
    EXPECT_EQ(highlightedEntries(), std::vector<int>{2});
    QTest::mouseMove(shell.get(), {shell->width() - 60, shell->height() / 2});
    // This time the pointer leaves the very entry it highlighted, so nothing stays highlighted and
    // the menu's index returns to -1.
    EXPECT_EQ(highlightedEntries(), std::vector<int>{});
    EXPECT_EQ(menu->highlightedIndex(), -1);
    menu->dismiss();
}

TEST_F(StageTopBarTest, theSelectorFaceUsesTheLanguageAndTheShownName)
{
    StageConfiguration own;
    own.name = QStringLiteral("Hala 3");
    // Index 0 is a built-in stage and index 1 one of the user's own, whose name is put into
    // capitals but stays untranslated.
    const QList<StageConfiguration> stages = {builtInStages().at(13), own};
    EXPECT_EQ(stageSelectorFace(QString(), 0, stages), QStringLiteral("SCENARIUSZ: AUTO SYTUACYJNE"));
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_TRUE(stageSelectorFace(QString(), 0, stages).startsWith(QStringLiteral("SCENARIO: ")));
    EXPECT_NE(stageSelectorFace(QString(), 0, stages), QStringLiteral("SCENARIO: AUTO SYTUACYJNE"))
        << "a built-in stage's name is translated";
    EXPECT_EQ(stageSelectorFace(QString(), 1, stages), QStringLiteral("SCENARIO: HALA 3"));
    // A negative index falls back to the first stage, and the separate name "x" is ignored as long
    // as the list has entries.
    EXPECT_EQ(stageSelectorFace(QStringLiteral("x"), -5, stages), stageSelectorFace(QString(), 0, stages));
}

// At 1280 the short-cuts reach past the selector's centred place: the logo gives up its subtitle before the
// selector cuts a stage's name, in either language.
TEST_F(StageTopBarTest, atTwelveEightyEveryBuiltInStageNameIsShownWhole)
{
    build({1280, 720});
    // The premise: 1280 is in the wide layout, where selector and buttons share one row and
    // compete for width.
    ASSERT_FALSE(bar().isNarrow());
    int longest = 0;
    for (const QLocale::Language language : {QLocale::Polish, QLocale::English}) {
        AppLanguage::selected().setValue(QLocale(language));
        for (int index = 0; index < data.stageConfigurations.size(); ++index) {
            data.selectedStageIndex = index;
            stage->refresh(data);
            const StageSelectorButton &selector = *bar().selector();
            // shownFace() is the text as drawn and face() the full text, so they are equal only
            // when nothing was cut.
            EXPECT_EQ(selector.shownFace(), selector.face()) << selector.face().toStdString();
            EXPECT_GT(inBar(bar().selector()).left(), inBar(bar().panelButton()).right());
            EXPECT_LT(inBar(bar().selector()).right(), inBar(bar().zoomButton()).left());
            // Takes the picture only when an English face is wider than those before it, so the
            // last one taken shows the tightest fit.
            if (language == QLocale::English && selector.faceWidth() > longest) {
                longest = selector.faceWidth();
                test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("stage_top_bar_1280_long_name"));
            }
        }
    }
}

TEST_F(StageTopBarTest, infoShowsTheStagesGoalAndSettingsInAFrostedDialogThatCloses)
{
    // Set before build(), which passes `data` to the stage. The dialog adds the closing full stop,
    // as the last expected goal line shows.
    data.inputs.scenario.description = QStringLiteral("hala / tarcza 7 m");
    build({1280, 800});
    QTest::mouseClick(bar().infoButton(), Qt::LeftButton);
    QWidget *dialog = infoDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->width(), 560);
    const QRect onWindow(dialog->mapTo(shell.get(), QPoint()), dialog->size());
    // At least 28 px of the window stay free on each side of the dialog.
    EXPECT_TRUE(shell->rect().adjusted(28, 28, -28, -28).contains(onWindow));

    const auto *goal = dialog->findChild<ScenarioInfoSection *>(QStringLiteral("scenarioInfoGoal"));
    const auto *settings = dialog->findChild<ScenarioInfoSection *>(QStringLiteral("scenarioInfoSettings"));
    ASSERT_TRUE(goal && settings);
    EXPECT_EQ(goal->shownTitle(), QStringLiteral("CEL SCENY"));
    // The second line takes the shot limit from the scenario, so it follows the built-in data.
    // `.arg` binds to the instruction text alone, before the prefix is joined on.
    EXPECT_EQ(goal->shownLines(),
              QStringList({QString::fromUtf8("Cel: sześć szybkich strzałów w jedną tarczę przy kontroli rozrzutu "
                                             "i tempa."),
                           QString::fromUtf8("Co zrobić: ") + QString::fromUtf8(
                               "oddaj %1 kontrolowanych strzałów i oceniaj skupienie oraz wynik")
                                                                   .arg(data.inputs.scenario.shotLimit),
                           QStringLiteral("Opis sceny: hala / tarcza 7 m.")}));
    // value() gives an empty string for a missing line, so a shorter list fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(settings->shownLines().value(1), QString::fromUtf8("Tło: ") + data.background.name);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("scenarioInfoTitle"))->toolTip(),
              QStringLiteral("Bill Drill"));
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("scenario_info_dialog"));

    QTest::mouseClick(dialog->findChild<QToolButton *>(QStringLiteral("scenarioInfoClose")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->overlays().count(), 0);
}

TEST_F(StageTopBarTest, theDialogTranslatesTheGoalOnlyForAStageWithoutInstructions)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // Blanks alone still count as instructions: the goal keeps its Polish wording although the
    // language is English. Only an empty string, as set further down, gets the translation.
    data.inputs.scenario.instructions = QStringLiteral("  ");
    build({1280, 800});
    QTest::mouseClick(bar().infoButton(), Qt::LeftButton);
    const auto *goal = infoDialog()->findChild<ScenarioInfoSection *>(QStringLiteral("scenarioInfoGoal"));
    const auto *settings = infoDialog()->findChild<ScenarioInfoSection *>(QStringLiteral("scenarioInfoSettings"));
    EXPECT_TRUE(goal->shownLines().value(0).startsWith(QStringLiteral("Cel: ")));
    EXPECT_TRUE(goal->shownLines().value(1).startsWith(QString::fromUtf8("Co zrobić: ")));
    EXPECT_TRUE(settings->shownLines().value(0).startsWith(QStringLiteral("Category: "))) << "always translated";
    shell->overlays().closeAll();
    // A widget closed with deleteLater() lives on until its DeferredDelete event is delivered.
    // Sending it here removes the old dialog, which infoDialog() could otherwise find by name in
    // place of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(infoDialog(), nullptr);

    data.inputs.scenario.instructions.clear();
    // The same window is reused: the dialog opened next has to be built from the refreshed data.
    stage->refresh(data);
    QTest::mouseClick(bar().infoButton(), Qt::LeftButton);
    const auto *translated = infoDialog()->findChild<ScenarioInfoSection *>(QStringLiteral("scenarioInfoGoal"));
    EXPECT_TRUE(translated->shownLines().value(0).startsWith(QStringLiteral("Goal: ")));
    EXPECT_TRUE(translated->shownLines().value(1).startsWith(QStringLiteral("What to do: ")));
}

TEST_F(StageTopBarTest, aLowWindowScrollsTheDialogInsteadOfOverflowing)
{
    build({1100, 420});
    QTest::mouseClick(bar().infoButton(), Qt::LeftButton);
    QWidget *dialog = infoDialog();
    ASSERT_NE(dialog, nullptr);
    // 56 is twice the 28-pixel margin, which leaves at most 420 - 56 = 364 px for the dialog.
    EXPECT_LE(dialog->height(), 420 - 56);
}

} // namespace
} // namespace velkor
