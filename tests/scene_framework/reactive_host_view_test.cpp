/*
 * Drives the host's screen through its real widgets and checks what is shown: layout, keys, laser
 * flashes, language, tool tips and painted pixels. A typical test stores the timer settings, opens
 * a screen that reads them, moves its clock by hand with frame and lets pending events run with
 * settle before it looks. Loops that open one screen after another go back home and remove the
 * closed pages before the next pass. The later tests count paints to show that resting layers are
 * left alone, and compare rendered images where two ways of drawing must give the same picture.
 */
#include "scene_framework/reactive_host_view.h"

#include "calibration/laser_tuning_panel.h"
#include "calibration/scene_visual_values.h"
#include "calibration/training_projection_palette_view.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "platform/kept_widget_look.h"
#include "platform/number_format.h"
#include "scene_framework/arena_statistics_dialog.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/reactive_host_dashboard_panel.h"
#include "scene_framework/reactive_host_guide_overlay.h"
#include "scene_framework/reactive_host_header_bar.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_framework/scene_veil_view.h"
#include "scene_framework/shot_ribbon_view.h"
#include "steel_arena/steel_arena_definition.h"
#include "support/widget_probe.h"
#include "training/scene_briefing_panel.h"
#include "training/timer_settings_store.h"
#include "training/training_hud_view.h"

#include "host_test_fixture.h"
#include "host_test_scene.h"
#include "support/wait_limits.h"

#include <QEvent>
#include <QLabel>
#include <QPromise>
#include <QRegion>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QToolButton>

#include <functional>
#include <vector>

namespace velkor {
namespace {

using test::hostTestDefinition;
using test::settle;

class ReactiveHostViewTest : public test::ReactiveHostFixture {
protected:
    // The timer settings the next screen reads.
    static void storeSettings(TrainingHudLayout hud, bool recentShots = true)
    {
        // The settings go straight into the store's file, so this has to happen before the screen
        // that should read them is opened.
        TrainingTimerSettings settings;
        settings.hud = hud;
        settings.recentShots = recentShots;
        settings.voice = false;
        test::writeBytes(TimerSettingsStore::local().file(), toCompactJsonBytes(settings.toJson()));
    }

    void resizeTo(QSize size)
    {
        // Layout work may be waiting in the event queue after a resize. Settling here lets callers
        // read geometry that belongs to the new size.
        shell.resize(size);
        settle();
    }

    void tap(ReactiveTrainingScreen &screen, QPointF point)
    {
        // Both events go straight to the targets layer, whatever part of the view may lie above
        // that point. The layer fills the view, so points in view coordinates can be used as they
        // are, rounded to whole pixels.
        QTest::mousePress(screen.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        QTest::mouseRelease(screen.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    }

    QPointF startCentre(ReactiveTrainingScreen &screen)
    {
        // The button is asked for on each call because the layout decides which one is START: the
        // dashboard has its own. The centre is mapped into view coordinates, the ones the laser
        // helper is given.
        QPushButton *start = screen.view().startButton();
        return QPointF(start->mapTo(&screen.view(), start->rect().center()));
    }

    // The parts of the view that are shown now (the scene layers and the guide cover everything by design).
    static std::vector<QWidget *> shownParts(ReactiveHostView &view)
    {
        // isVisible is false for a widget whose parent is hidden too, so only what is really on
        // screen is collected. The casts give the list one element type, which the loop over the
        // braces needs.
        std::vector<QWidget *> parts;
        for (QWidget *part : {static_cast<QWidget *>(view.header()), view.titleBlock(),
                              static_cast<QWidget *>(view.briefing()), static_cast<QWidget *>(view.hud()),
                              view.statusPanel(), static_cast<QWidget *>(view.controlsBar()),
                              static_cast<QWidget *>(view.dashboard()), static_cast<QWidget *>(view.messageLine())}) {
            if (part->isVisible())
                parts.push_back(part);
        }
        return parts;
    }

    // Each pair is compared once, since j starts after i: five parts make ten comparisons. The
    // geometries can be compared with one another and with the view's rectangle only while the
    // parts are direct children of the view. Parts that merely touch pass, because a rectangle
    // ending at column 99 does not intersect one starting at column 100.
    static void expectNothingOverlaps(ReactiveHostView &view, const QString &shot)
    {
        const std::vector<QWidget *> parts = shownParts(view);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(view.rect().contains(parts[i]->geometry()))
                << shot.toStdString() << ": " << parts[i]->objectName().toStdString() << " leaves the view";
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << shot.toStdString() << ": " << parts[i]->objectName().toStdString() << " overlaps "
                    << parts[j]->objectName().toStdString();
        }
    }

    void screenshot(ReactiveHostView &view, const QString &name)
    {
        // Taking a picture doubles as a layout check: pending events run first, then the overlap
        // test, and only then is the whole shell rendered.
        settle();
        expectNothingOverlaps(view, name);
        test::saveScreenshot(test::renderWidget(shell), name);
    }

    // A screen in a live series with a hit and a miss.
    SteelArenaScreen *openWithShots(TrainingHudLayout hud)
    {
        // Leaves two shots behind: a hit on plate 1 and, 0.3 s later, a miss close to the left
        // edge at half height. Other tests rely on these figures: accuracy is 1 of 2, or 50 %, the
        // last split is 0.30, and plate 1 is down. The closing frame lets the panels take up the
        // second shot.
        storeSettings(hud);
        SteelArenaScreen *screen = open(hostTestDefinition());
        frame(*screen, 0.1);
        startSeries(*screen);
        frame(*screen, 0.4);
        tap(*screen, plateCentre(*screen, 1));
        frame(*screen, 0.3);
        tap(*screen, QPointF(5, screen->view().height() / 2.0));
        frame(*screen, 0.2);
        return screen;
    }
};

// The number returned by run() tells whether START was pressed again: it must stay the same
// through both later flashes. The shot list must stay empty as well, since a flash that lands on
// the button belongs to the button even when it presses nothing.
TEST_F(ReactiveHostViewTest, laserOnTheDashboardsStartPressesItOnceAndSwallowsTheNextFlashes)
{
    storeSettings(TrainingHudLayout::bottom);
    SteelArenaScreen *screen = open(hostTestDefinition());
    frame(*screen, 0.1);
    ReactiveHostState &state = screen->state();
    // The flashes are aimed at whichever button the view calls START, so this makes sure that it
    // is the dashboard's.
    ASSERT_EQ(screen->view().startButton(), screen->view().dashboard()->startButton());

    laserAt(*screen, startCentre(*screen));
    settle();
    const quint64 pressed = state.startController().run();
    EXPECT_NE(state.startController().phase(), TimerStartPhase::idle) << "the flash on START starts the sequence";

    // The gate's clock is moved by hand: 500 ms after the press is still inside the 800 ms window.
    // The 400 ms added further down bring the total to 900 ms, so the last flash is no longer held
    // back by the window.
    gateMillis += 500;
    laserAt(*screen, startCentre(*screen));
    settle();
    EXPECT_EQ(state.startController().run(), pressed) << "a flash within 800 ms of the press is swallowed";
    EXPECT_TRUE(state.model().shots().empty());

    gateMillis += 400;
    // Thirty seconds let the whole start sequence run out. The assertion after it makes sure the
    // series is really running, without which the last flash would prove nothing.
    timers->advance(std::chrono::seconds(30));
    settle();
    ASSERT_EQ(state.startController().phase(), TimerStartPhase::running);
    frame(*screen, 0.1);
    laserAt(*screen, startCentre(*screen));
    settle();
    EXPECT_EQ(state.startController().run(), pressed) << "START is not pressable while the series runs";
    EXPECT_TRUE(state.model().shots().empty()) << "a flash on START is never a shot";
}

// The keys are sent to the view itself, so the test does not depend on which widget has the focus.
// Its parts share one screen: the pause is lifted again before the shot, and Esc comes last
// because it takes the screen away.
TEST_F(ReactiveHostViewTest, keysPauseRestartAndLeave)
{
    storeSettings(TrainingHudLayout::overlay);
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostView &view = screen->view();
    frame(*screen, 0.1);
    startSeries(*screen);
    frame(*screen, 0.5);
    ArenaModel &model = screen->state().model();

    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(model.paused());
    EXPECT_EQ(view.controlsBar()->pauseButton()->toolTip(), localizedLiteral(QStringLiteral("Wznów")));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_FALSE(model.paused());
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(model.paused()) << "keys with modifiers are not the view's";

    // One shot has to be in the list before R is pressed, or an empty list afterwards would say
    // nothing about the restart.
    tap(*screen, plateCentre(*screen, 0));
    ASSERT_EQ(model.shots().size(), 1u);
    QTest::keyClick(&view, Qt::Key_R);
    EXPECT_TRUE(model.shots().empty());
    EXPECT_TRUE(model.awaitSignal()) << "R restarts without arming: the series awaits START";
    EXPECT_EQ(screen->state().startController().phase(), TimerStartPhase::idle);

    // A guarded pointer turns null when its object is destroyed, which a plain pointer could not
    // show. The removed page must be cleared away first. The references to the view and the model
    // are dead from then on and must not be used below.
    QPointer<SteelArenaScreen> alive(screen);
    QTest::keyClick(&view, Qt::Key_Escape);
    closeRemovedPages();
    EXPECT_TRUE(alive.isNull()) << "Esc leaves the screen";
}

TEST_F(ReactiveHostViewTest, rIsIgnoredWhileTheSettingsLoad)
{
    storeSettings(TrainingHudLayout::overlay);
    // The screen is built and pushed by hand because the test has to look at it while its settings
    // are still loading, which the next assertion confirms.
    auto *screen = new SteelArenaScreen(hostTestDefinition(), true, audio(), std::nullopt, seams());
    shell.navigator().push(screen);
    ASSERT_TRUE(screen->state().loading());
    // The model's id stands for the run. An unchanged id after R means that no restart took place,
    // and a new one after loading shows that the same key now works.
    const QString run = screen->state().model().id();
    QTest::keyClick(&screen->view(), Qt::Key_R);
    EXPECT_EQ(screen->state().model().id(), run);
    EXPECT_FALSE(screen->view().startButton()->isEnabled());
    // Loading ends in its own time, so the test polls for it with a limit of ten seconds instead
    // of assuming a number of event rounds.
    ASSERT_TRUE(test::waitFor([screen] { return !screen->state().loading(); }, 10000));
    settle();
    QTest::keyClick(&screen->view(), Qt::Key_R);
    EXPECT_NE(screen->state().model().id(), run);
}

TEST_F(ReactiveHostViewTest, sceneSettingsButtonOnlyForASceneWithSettings)
{
    SteelArenaScreen *plain = open(hostTestDefinition());
    EXPECT_EQ(plain->view().header()->sceneSettingsButton(), nullptr);
    // The null accessor alone would miss a button that was built but not handed out, so every tool
    // button in the header is checked for the settings tool tip too.
    for (QToolButton *button : plain->view().header()->findChildren<QToolButton *>())
        EXPECT_NE(button->toolTip(), localizedLiteral(QStringLiteral("Ustawienia sesji")));
    shell.navigator().popToHome();
    closeRemovedPages();

    ReactiveSceneDefinition definition = hostTestDefinition();
    int opened = 0;
    // The second definition differs only in having an openSettings function, and that is what
    // makes the header show the button.
    definition.createScene = reactiveSceneFactory<SteelArenaModel>({
        .createModel = [] { return std::make_unique<SteelArenaModel>(); },
        .targetsPainter = [](SteelArenaModel &model) { return std::make_shared<test::PlateDiscs>(model); },
        .openSettings = [&opened](SteelArenaModel &, QWidget *) {
            // The future handed back is already finished and holds an empty function, so the host
            // can go on at once with nothing to apply. Start, result and finish must come in this
            // order: a promise destroyed before finish leaves its future cancelled.
            ++opened;
            QPromise<std::function<void()>> promise;
            promise.start();
            promise.addResult(std::function<void()>());
            promise.finish();
            return promise.future();
        },
    });
    SteelArenaScreen *withSettings = open(definition);
    QToolButton *button = withSettings->view().header()->sceneSettingsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), localizedLiteral(QStringLiteral("Ustawienia sesji")));
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(opened, 1);
}

// The same definition is opened twice because the two bottom panels differ: hiding the mode
// buttons empties their place in the controls bar, while the dashboard keeps its motion switch.
TEST_F(ReactiveHostViewTest, withoutModeButtonsTheDashboardStillSwitchesTheMotion)
{
    ReactiveSceneDefinition definition = hostTestDefinition();
    definition.showsModeButtons = false;
    storeSettings(TrainingHudLayout::overlay);
    SteelArenaScreen *bar = open(definition);
    EXPECT_EQ(bar->view().controlsBar()->staticModeButton(), nullptr);
    EXPECT_EQ(bar->view().controlsBar()->motionModeButton(), nullptr);
    shell.navigator().popToHome();
    closeRemovedPages();

    storeSettings(TrainingHudLayout::bottom);
    SteelArenaScreen *screen = open(definition);
    QToolButton *motion = screen->view().dashboard()->motionSwitch();
    ASSERT_TRUE(motion->isVisible());
    ArenaModel &model = screen->state().model();
    // The starting mode is read and not assumed. The tool tip names the mode that a click would
    // bring, so it is the opposite of the current one: a moving scene offers static targets.
    const bool before = model.motion();
    EXPECT_EQ(motion->toolTip(), before ? localizedLiteral(QStringLiteral("Cele statyczne"))
                                        : localizedLiteral(definition.motionModeLabel));
    QTest::mouseClick(motion, Qt::LeftButton);
    EXPECT_EQ(model.motion(), !before);
    EXPECT_TRUE(model.awaitSignal()) << "the switch restarts without arming";
    EXPECT_EQ(screen->state().startController().phase(), TimerStartPhase::idle);
}

// The corner display and the dashboard are never shown together, and the hidden layout shows
// neither. The controls bar gives way only to the dashboard, so it remains in both other layouts.
TEST_F(ReactiveHostViewTest, theHudLayoutChoosesTheCornerDisplayOrTheDashboard)
{
    struct Row {
        TrainingHudLayout hud;
        bool hudShown, dashboardShown;
    };
    for (const Row row : {Row{TrainingHudLayout::overlay, true, false}, Row{TrainingHudLayout::bottom, false, true},
                          Row{TrainingHudLayout::hidden, false, false}}) {
        SCOPED_TRACE(trainingHudLayoutName(row.hud).toStdString());
        SteelArenaScreen *screen = openWithShots(row.hud);
        ReactiveHostView &view = screen->view();
        EXPECT_EQ(view.hud()->isVisible(), row.hudShown);
        EXPECT_EQ(view.dashboard()->isVisible(), row.dashboardShown);
        EXPECT_EQ(view.controlsBar()->isVisible(), !row.dashboardShown);
        if (row.hudShown) {
            // The corner display lists the newest shot first, so the miss, number 2, stands in
            // front. Its available height is the view's less 225: a view 1000 high leaves 775.
            EXPECT_EQ(view.hud()->values().shotCount, 2);
            ASSERT_EQ(view.hud()->values().shots.size(), 2u);
            EXPECT_EQ(view.hud()->values().shots.front().number, 2) << "newest first";
            EXPECT_FALSE(view.hud()->values().shots.front().hit);
            EXPECT_EQ(view.hud()->values().availableHeight, view.height() - 225.0);
        }
        if (row.dashboardShown) {
            ReactiveHostDashboardPanel &dashboard = *view.dashboard();
            EXPECT_EQ(dashboard.accuracyTile()->valueText(), QStringLiteral("50 %"));
            EXPECT_TRUE(dashboard.splitTile()->valueText().startsWith(QStringLiteral("0.30")));
            // There is one segment for each of the six plates, in plate order. The hit was on
            // plate 1, so the second segment is lit, and the miss lights none.
            EXPECT_EQ(dashboard.progress()->segments(), (std::vector<bool>{false, true, false, false, false, false}))
                << "the plate that fell lights its segment";
            ASSERT_EQ(dashboard.ribbon()->shots().size(), 2u);
            // The newest card sits at the right-hand end; tapping it opens the run's times.
            const QRect newest = dashboard.ribbon()->cardRect(1);
            // QRect::right() is the last column inside the rectangle, so a card flush with the
            // edge ends at width - 1. By the same counting, the older card ends cardGap + 1
            // columns before the newest one begins. Unlike the corner display, the ribbon keeps
            // its shots oldest first, which makes card 1 the newest.
            EXPECT_EQ(newest.right(), dashboard.ribbon()->width() - 1);
            EXPECT_EQ(dashboard.ribbon()->cardRect(0).right(), newest.left() - ShotRibbonView::cardGap - 1);
            QTest::mouseClick(dashboard.ribbon(), Qt::LeftButton, Qt::NoModifier, newest.center());
            settle();
            EXPECT_TRUE(screen->state().statisticsOpen());
            // The statistics opened by the tap are closed here so that they do not lie over the
            // screen of the next pass.
            shell.overlays().closeAll();
            settle();
        }
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// Frames refresh the figures in place; a new shot that makes the corner display taller and a new window size
// (with no switch to the compact layout) still place the parts again.
TEST_F(ReactiveHostViewTest, framesRefreshTheFiguresAndThePartsFollowNewShotsAndSizes)
{
    for (const TrainingHudLayout hud : {TrainingHudLayout::overlay, TrainingHudLayout::bottom}) {
        SCOPED_TRACE(trainingHudLayoutName(hud).toStdString());
        resizeTo(QSize(1920, 1080));
        SteelArenaScreen *screen = openWithShots(hud);
        ReactiveHostView &view = screen->view();
        const bool corner = hud == TrainingHudLayout::overlay;
        // Either panel is held to the same placement rules further down, so the loop picks the one
        // that this layout shows and measures it through one pointer.
        QWidget *panel = corner ? static_cast<QWidget *>(view.controlsBar()) : view.dashboard();
        // Both readings are taken through this one function, as the two layouts show the time in
        // different widgets. The corner display gives the bare number and the dashboard adds " s",
        // which the comparison below allows for.
        const auto shownTime = [&] {
            return corner ? view.hud()->elapsedText() : view.dashboard()->timeTile()->valueText();
        };
        const QString before = shownTime();
        frame(*screen, 0.5);
        const QString elapsed = formatFixed(screen->state().model().elapsed(), 2);
        EXPECT_NE(shownTime(), before);
        EXPECT_EQ(shownTime(), corner ? elapsed : elapsed + QStringLiteral(" s"));

        // The height is noted before a third shot is made. That shot lengthens the list in the
        // corner display, so a display that kept its old size would fail the comparison.
        const int hudHeight = view.hud()->height();
        tap(*screen, QPointF(5, view.height() / 2.0));
        frame(*screen, 0.1);
        if (corner) {
            EXPECT_GT(view.hud()->height(), hudHeight);
            EXPECT_EQ(view.hud()->geometry().size(), view.hud()->size());
        }

        // Both sizes use the wide layout, so no switch of layout can be what places the parts.
        // Going down and up again shows that they follow the window both ways.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            resizeTo(size);
            frame(*screen, 0.02);
            ASSERT_FALSE(view.compact());
            // QRect::bottom() is the last row inside the rectangle. A gap of 22 therefore gives
            // height - 1 - 22, which is 697 for a view 720 high. The right edge of the corner
            // display is counted in the same way.
            EXPECT_EQ(panel->geometry().bottom(), view.height() - 23) << "22 above the bottom";
            EXPECT_EQ(panel->width(), view.width() - 88);
            if (corner)
                EXPECT_EQ(view.hud()->geometry().right(), view.width() - 31) << "30 from the right";
            expectNothingOverlaps(view, QStringLiteral("%1 wide").arg(size.width()));
        }
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// The window is narrow before the screen opens and is widened while it stays open. The first half
// therefore checks a screen built compact, the second that the hidden parts come back without
// reopening it.
TEST_F(ReactiveHostViewTest, compactLayoutBelow900Pixels)
{
    storeSettings(TrainingHudLayout::bottom);
    resizeTo(QSize(800, 600));
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostView &view = screen->view();
    ASSERT_TRUE(view.compact());
    EXPECT_FALSE(view.header()->breadcrumb()->isVisible());
    EXPECT_FALSE(view.header()->category()->isVisible());
    EXPECT_TRUE(view.header()->laserIconButton()->isVisible());
    EXPECT_FALSE(view.header()->laserTextButton()->isVisible());
    EXPECT_FALSE(view.statusPanel()->isVisible());
    EXPECT_FALSE(view.dashboard()->splitTile()->isVisible());
    EXPECT_FALSE(view.dashboard()->historyButton()->isVisible());
    // In the compact dashboard, START must lie further down than the time tile, which shows that
    // the two are not in one row.
    EXPECT_GT(view.dashboard()->startButton()->y(), view.dashboard()->timeTile()->y())
        << "pause and START take their own row";
    screenshot(view, QStringLiteral("reactive_host_800_dashboard_awaiting"));

    resizeTo(QSize(1280, 720));
    EXPECT_FALSE(view.compact());
    EXPECT_TRUE(view.header()->breadcrumb()->isVisible());
    EXPECT_EQ(view.header()->category()->text(), QStringLiteral("STEEL"));
    EXPECT_TRUE(view.statusPanel()->isVisible());
    EXPECT_TRUE(view.dashboard()->splitTile()->isVisible());
    EXPECT_TRUE(view.dashboard()->historyButton()->isVisible());
}

TEST_F(ReactiveHostViewTest, compactControlsCarryTheStartStatusAndTheMessageLineTheFailure)
{
    storeSettings(TrainingHudLayout::overlay);
    resizeTo(QSize(800, 600));
    // The beep is set to fail before the screen opens. Nothing is wrong until the start sequence
    // plays it, which is why the ready text comes first and the failure only after the timers have
    // advanced.
    player.answer(QStringLiteral("beep"), ChannelReply::error(QStringLiteral("gone")));
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostView &view = screen->view();
    // The compact layout hides the status panel, so the start status is read from the controls bar
    // instead. The message line stays hidden until there is a failure to tell.
    EXPECT_EQ(view.controlsBar()->startStatus()->text(), localizedLiteral(QStringLiteral("GOTOWY DO STARTU")));
    EXPECT_FALSE(view.messageLine()->isVisible());

    QTest::mouseClick(view.startButton(), Qt::LeftButton);
    settle();
    timers->advance(std::chrono::seconds(30));
    settle();
    ASSERT_EQ(screen->state().startController().phase(), TimerStartPhase::error);
    EXPECT_TRUE(view.messageLine()->isVisible());
    EXPECT_EQ(view.messageLine()->text(), TimerStartController::failureText()) << "shown as written";
    // After a failed start the button offers the start again, in the same words as before the
    // first attempt.
    EXPECT_EQ(view.startButton()->text(), localizedLiteral(QStringLiteral("START SERII")));
    screenshot(view, QStringLiteral("reactive_host_800_failed_start"));
}

// One screen is taken through a failed start, the demonstration, a live series and its completion.
// Each stage begins in the state that the previous one left, so the steps cannot be reordered.
TEST_F(ReactiveHostViewTest, wideStatusPanelFollowsTheRun)
{
    storeSettings(TrainingHudLayout::overlay);
    resizeTo(QSize(1920, 1080));
    player.answer(QStringLiteral("beep"), ChannelReply::error(QStringLiteral("gone")));
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostView &view = screen->view();
    EXPECT_EQ(view.statusFirstLine()->text(), localizedLiteral(QStringLiteral("GOTOWY DO STARTU")));
    EXPECT_TRUE(view.briefing()->isVisible());
    screenshot(view, QStringLiteral("reactive_host_1920_overlay_awaiting"));

    QTest::mouseClick(view.startButton(), Qt::LeftButton);
    settle();
    timers->advance(std::chrono::seconds(30));
    settle();
    EXPECT_EQ(view.statusFirstLine()->text(), localizedLiteral(QStringLiteral("SPRAWDŹ DŹWIĘK")));
    EXPECT_EQ(view.statusSecondLine()->text(), localizedLiteral(TimerStartController::failureText()));
    EXPECT_EQ(view.startButton()->text(), localizedLiteral(QStringLiteral("START SERII")));
    screenshot(view, QStringLiteral("reactive_host_1920_failed_start"));

    // Into the demonstration, then a live series to its end.
    QTest::mouseClick(view.controlsBar()->demonstrationButton(), Qt::LeftButton);
    // Two seconds of frames bring the scene into the demonstration before the texts are read.
    frame(*screen, 2.0);
    EXPECT_EQ(view.controlsBar()->demonstrationButton()->text(), localizedLiteral(QStringLiteral("Przejdź do treningu")));
    EXPECT_EQ(view.statusFirstLine()->text(), localizedLiteral(QStringLiteral("POKAZ AUTOMATYCZNY")));
    EXPECT_EQ(view.hud()->modeText(), localizedLiteral(QStringLiteral("DEMO")));
    screenshot(view, QStringLiteral("reactive_host_1920_demonstration"));

    // The beep must succeed again before the series is started, or this start would end in the
    // same error as the first.
    player.answer(QStringLiteral("beep"), ChannelReply::success(true));
    startSeries(*screen);
    frame(*screen, 0.5);
    EXPECT_EQ(view.hud()->modeText(), localizedLiteral(QStringLiteral("TRENING")));
    EXPECT_EQ(view.statusFirstLine()->text(), localizedLiteral(QStringLiteral("TRAF WSZYSTKIE CELE")));
    screenshot(view, QStringLiteral("reactive_host_1920_live"));
    // The frames between the taps keep the hits 0.25 s apart. The sixth plate ends the series,
    // which the completion text below confirms.
    for (int plate = 0; plate < 6; ++plate) {
        tap(*screen, plateCentre(*screen, plate));
        frame(*screen, 0.25);
    }
    settle();
    shell.overlays().closeAll(); // the statistics that open on completion
    settle();
    EXPECT_EQ(view.statusFirstLine()->text(), localizedLiteral(QStringLiteral("SERIA UKOŃCZONA")));
    // The time depends on the frames before it, so only the separator and the accuracy are
    // compared: six taps with six hits make 100%. The word after the percentage depends on the
    // language and is left open.
    EXPECT_TRUE(view.statusSecondLine()->text().contains(QStringLiteral(" s  •  100% ")));
    EXPECT_EQ(view.statusFirstLine()->property("complete"), QVariant(true)) << "large and teal";
    screenshot(view, QStringLiteral("reactive_host_1920_complete"));
}

// At the narrowest wide window the Polish controls wrap into a second row, up to where the status lines stand 118
// above the bottom: the lines then stand above the controls, before and during a run. With one row of controls
// they keep their place.
TEST_F(ReactiveHostViewTest, theStatusLinesStandAboveControlsThatWrap)
{
    // The language is fixed because the width of the button labels decides whether the controls
    // wrap. The guard puts the former language back even when an assertion leaves the test early.
    storeSettings(TrainingHudLayout::overlay);
    LanguageNotifier &language = AppLanguage::selected();
    const QLocale before = language.value();
    language.setValue(QLocale(QLocale::Polish));
    const auto restore = qScopeGuard([&] { language.setValue(before); });
    resizeTo(QSize(1920, 1080));
    SteelArenaScreen *screen = open(steelArenaDefinition());
    ReactiveHostView &view = screen->view();
    frame(*screen, 0.1);
    // The height of the bar in a window 1920 wide serves as the measure of one row. A bar that is
    // taller than this in a narrower window has wrapped.
    const int oneRow = view.controlsBar()->height();

    // The status panel has two possible places. Above wrapped controls it leaves a gap of 8, and
    // otherwise it ends 118 above the bottom, which is at 602 in a view 720 high. A failed
    // assertion in here leaves only this function, so the test carries on with the next picture.
    const auto expectApart = [&](const QString &shot, bool wraps) {
        SCOPED_TRACE(shot.toStdString());
        ASSERT_TRUE(view.statusPanel()->isVisible());
        const QRect status = view.statusPanel()->geometry();
        const QRect controls = view.controlsBar()->geometry();
        EXPECT_EQ(controls.height() > oneRow, wraps);
        EXPECT_FALSE(status.intersects(controls));
        if (wraps)
            EXPECT_EQ(status.bottom() + 1, controls.top() - 8);
        else
            EXPECT_EQ(status.bottom() + 1, view.height() - 118);
        screenshot(view, shot);
    };
    for (const auto &[window, wraps] : {std::pair{QSize(1000, 720), true}, std::pair{QSize(1280, 720), false}}) {
        const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
        // At the second window size the series of the first is still live. A reset without arming
        // brings the scene back to waiting for START, so both passes begin alike.
        HostResetRequest awaiting;
        awaiting.arm = false;
        screen->state().reset(awaiting);
        resizeTo(window);
        frame(*screen, 0.1);
        ASSERT_FALSE(view.compact());
        expectApart(QStringLiteral("reactive_host_%1_pl_awaiting").arg(size), wraps);
        startSeries(*screen);
        frame(*screen, 0.5);
        expectApart(QStringLiteral("reactive_host_%1_pl_live").arg(size), wraps);
    }
}

// A scene's overlay that takes clicks only inside `box`, as the scenes' control panels do.
class ControlBoxOverlay : public QWidget {
public:
    explicit ControlBoxOverlay(QRect box) : m_box(box) {}

protected:
    // A widget gets no mouse events outside its mask, so the host can tell the clickable part from
    // the rest of the overlay. The mask is set on resizing, when the host gives the overlay its
    // place. An empty box sets no mask and leaves the whole overlay open.
    void resizeEvent(QResizeEvent *) override
    {
        if (!m_box.isEmpty())
            setMask(QRegion(m_box));
    }

private:
    QRect m_box;
};

// The briefing waits with the scene for START, while the scene's own controls are set: where it would cover the
// part of the overlay that takes clicks it stands beside it, as wide as before unless the window's right margin
// needs it narrower, and where no width of 240 is left there it keeps its own place.
TEST_F(ReactiveHostViewTest, theBriefingStandsBesideTheScenesControls)
{
    storeSettings(TrainingHudLayout::overlay);
    // The expected places follow from the box. In the first row it ends at 18 + 180 = 198 and the
    // briefing begins 16 further on, at 214. In the second it would begin at 434, and with 24 kept
    // free on the right only 1000 - 434 - 24 = 542 of its 610 remain. In the last row 1280 - 1134
    // - 24 leaves 122, less than 240, so it stays at 24 and overlaps the box.
    const struct Row {
        const char *name;
        QSize window;
        QRect box;
        int left;
        int width;
        bool clear; // of the box
    } rows[] = {
        {"beside the box", {1280, 720}, {18, 230, 180, 300}, 214, 610, true},
        {"narrowed by the margin", {1000, 720}, {18, 230, 400, 300}, 434, 542, true},
        {"clear of the box", {1920, 1080}, {44, 270, 250, 300}, 24, 610, true},
        {"an overlay without a box", {1280, 720}, {}, 24, 610, true},
        {"no room beside it", {1280, 720}, {18, 230, 1100, 300}, 24, 610, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        resizeTo(row.window);
        // Each row needs its own definition, because the box is built into the overlay. The
        // builder keeps a copy of the box, so it does not depend on the row when the host calls
        // it.
        ReactiveSceneDefinition definition = hostTestDefinition();
        definition.createScene = reactiveSceneFactory<SteelArenaModel>({
            .createModel = [] { return std::make_unique<SteelArenaModel>(); },
            .targetsPainter = [](SteelArenaModel &model) { return std::make_shared<test::PlateDiscs>(model); },
            .overlayBuilder = [box = row.box](SteelArenaModel &, std::function<void()>) -> QWidget * {
                return new ControlBoxOverlay(box);
            },
        });
        SteelArenaScreen *screen = open(definition);
        ReactiveHostView &view = screen->view();
        frame(*screen, 0.1);
        settle();
        ASSERT_TRUE(view.briefing()->isVisible());
        const QRect briefing = view.briefing()->geometry();
        EXPECT_EQ(briefing.left(), row.left);
        EXPECT_EQ(briefing.width(), row.width);
        // A null rectangle intersects nothing, so the row without a box counts as clear with no
        // special case.
        EXPECT_EQ(!briefing.intersects(row.box), row.clear);
        // Moving aside for the scene's controls must not push the briefing onto another part of
        // the view, so it is compared with everything else on show.
        for (QWidget *part : shownParts(view))
            if (part != view.briefing())
                EXPECT_FALSE(briefing.intersects(part->geometry())) << part->objectName().toStdString();
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

TEST_F(ReactiveHostViewTest, screenshotsOfEveryResultsPlacement)
{
    // Two sizes and three layouts give six pictures, and each of them also passes through the
    // overlap check in screenshot.
    for (const QSize size : {QSize(1920, 1080), QSize(800, 600)}) {
        for (const TrainingHudLayout hud : {TrainingHudLayout::overlay, TrainingHudLayout::bottom,
                                            TrainingHudLayout::hidden}) {
            resizeTo(size);
            SteelArenaScreen *screen = openWithShots(hud);
            screenshot(screen->view(), QStringLiteral("reactive_host_%1_%2_running")
                                           .arg(size.width())
                                           .arg(trainingHudLayoutName(hud)));
            shell.navigator().popToHome();
            closeRemovedPages();
        }
    }
}

// The guide is opened and closed through its buttons, and both the widget and the state are
// checked at the end, so that neither can be left open on its own.
TEST_F(ReactiveHostViewTest, theGuideCoversTheSceneUntilItsButtonCloses)
{
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostView &view = screen->view();
    QToolButton *help = view.header()->helpButton();
    EXPECT_EQ(help->toolTip(), localizedLiteral(QStringLiteral("Jak korzystać")));
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_TRUE(view.guide()->isVisible());
    EXPECT_EQ(view.guide()->geometry(), view.rect());
    const QString run = screen->state().model().id();
    // The press goes to the guide at the place where START lies beneath it. In Qt a mouse press
    // that a widget leaves unaccepted goes on to its parent, so the unchanged run shows that
    // nothing below acted on it.
    QTest::mouseClick(view.guide(), Qt::LeftButton, Qt::NoModifier, view.startButton()->mapTo(&view, QPoint(5, 5)));
    EXPECT_EQ(screen->state().model().id(), run) << "the veil takes the press";
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("reactive_host_guide"));
    QTest::mouseClick(view.guide()->backButton(), Qt::LeftButton);
    EXPECT_FALSE(view.guide()->isVisible());
    EXPECT_FALSE(screen->state().guideOpen());
}

TEST_F(ReactiveHostViewTest, eachPainterLayerRepaintsInsideItsOwnPalette)
{
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostView &view = screen->view();
    // Each layer sits inside a palette view of its own, and both palette views fill the host. A
    // change in the targets therefore need not involve the filter around the background.
    EXPECT_EQ(view.environmentPalette()->child(), view.environmentLayer());
    EXPECT_EQ(view.targetsPalette()->child(), view.targetsLayer());
    EXPECT_EQ(view.environmentPalette()->geometry(), view.rect());
    EXPECT_EQ(view.targetsPalette()->geometry(), view.rect());
}

TEST_F(ReactiveHostViewTest, runningFramesMakeNoWidgets)
{
    for (const TrainingHudLayout hud : {TrainingHudLayout::overlay, TrainingHudLayout::bottom}) {
        SCOPED_TRACE(trainingHudLayoutName(hud).toStdString());
        SteelArenaScreen *screen = openWithShots(hud);
        // One more frame is run before counting, so that objects made once after the shots are not
        // taken for objects made by each frame.
        frame(*screen, 0.02);
        const qsizetype before = shell.findChildren<QObject *>().size();
        // The 300 frames of 16 ms cover 4.8 s. Taps fall on frames 0, 40 and so on up to 280,
        // which is eight, and with the two shots already fired the model holds ten. The number of
        // objects must not grow with the frames or with the new shots.
        for (int i = 0; i < 300; ++i) {
            if (i % 40 == 0)
                tap(*screen, QPointF(5 + i, 300));
            frame(*screen, 0.016);
        }
        EXPECT_EQ(screen->state().model().shots().size(), 2u + 8u);
        EXPECT_EQ(shell.findChildren<QObject *>().size(), before);
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// Counts the tool tip changes told to the widgets it watches.
class ToolTipChanges : public QObject {
public:
    // Only widgets that exist inside the panel at this moment are watched. The panel itself and
    // widgets made later are not counted, so the watcher must be created once the panel is
    // complete.
    explicit ToolTipChanges(QWidget *panel)
    {
        for (QWidget *widget : panel->findChildren<QWidget *>())
            widget->installEventFilter(this);
    }
    int count = 0;

protected:
    // Returning false lets the event go on to the widget and its other filters, so counting does
    // not change how the buttons behave.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange)
            ++count;
        return false;
    }
};

// Each frame refreshes the bottom panel; its buttons' tool tips are told only when they change, since every watcher
// of a button (its kept look among them) hears each one.
TEST_F(ReactiveHostViewTest, framesTellTheBottomPanelsToolTipsOnlyWhenTheyChange)
{
    for (const TrainingHudLayout hud : {TrainingHudLayout::overlay, TrainingHudLayout::bottom}) {
        SCOPED_TRACE(trainingHudLayoutName(hud).toStdString());
        SteelArenaScreen *screen = openWithShots(hud);
        ReactiveHostView &view = screen->view();
        QWidget *panel = hud == TrainingHudLayout::bottom ? static_cast<QWidget *>(view.dashboard())
                                                          : view.controlsBar();
        QToolButton *pause = hud == TrainingHudLayout::bottom ? view.dashboard()->pauseButton()
                                                              : view.controlsBar()->pauseButton();
        frame(*screen, 0.02);
        // The shots' save turns the dashboard's save status; counted from when it is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->state().history().saving(); }));
        // Counting begins only after the save has finished, since the change of its status could
        // itself alter a tool tip and spoil the zero expected below.
        ToolTipChanges changes(panel);
        for (int i = 0; i < 30; ++i)
            frame(*screen, 0.016);
        EXPECT_EQ(changes.count, 0);
        EXPECT_EQ(pause->toolTip(), localizedLiteral(QStringLiteral("Pauza")));

        // The pause has to reach the button with the next frame. The count must be exactly one:
        // the pause button's own tool tip changes, and no other widget in the panel may be told
        // again.
        screen->state().togglePause();
        frame(*screen, 0.016);
        EXPECT_EQ(pause->toolTip(), localizedLiteral(QStringLiteral("Wznów")));
        EXPECT_EQ(changes.count, 1);
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The language is switched while the screen is open, and the texts are read straight afterwards
// without settling, so the change must reach the widgets at once. An equal number of widgets
// before and after shows that they were given new texts and not added to.
TEST_F(ReactiveHostViewTest, aNewLanguageIsShownWithoutNewWidgets)
{
    storeSettings(TrainingHudLayout::bottom);
    LanguageNotifier &language = AppLanguage::selected();
    const QLocale before = language.value();
    language.setValue(QLocale(QLocale::Polish));
    const auto restore = qScopeGuard([&] { language.setValue(before); });
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostView &view = screen->view();
    EXPECT_EQ(view.startButton()->text(), QStringLiteral("START SERII"));
    EXPECT_EQ(view.dashboard()->timeTile()->labelText(), QStringLiteral("CZAS SERII"));
    const qsizetype widgets = view.findChildren<QWidget *>().size();

    language.setValue(QLocale(QLocale::English));
    EXPECT_EQ(view.startButton()->text(), localizedLiteral(QStringLiteral("START SERII")));
    // The equality above would also hold if the translation were missing, because the literal
    // might then come back in Polish on both sides. This check makes sure that the text really
    // changed.
    EXPECT_NE(view.startButton()->text(), QStringLiteral("START SERII"));
    EXPECT_EQ(view.dashboard()->timeTile()->labelText(), localizedLiteral(QStringLiteral("CZAS SERII")));
    EXPECT_NE(view.dashboard()->timeTile()->labelText(), QStringLiteral("CZAS SERII"));
    EXPECT_EQ(view.header()->helpButton()->toolTip(), localizedLiteral(QStringLiteral("Jak korzystać")));
    EXPECT_EQ(view.findChildren<QWidget *>().size(), widgets);
}

// The header's breadcrumb and the laser panel's scene line are the scene's literals: they read in the language chosen,
// also when it changes while the scene is open.
TEST_F(ReactiveHostViewTest, theBreadcrumbAndTheLaserPanelsSceneFollowTheLanguage)
{
    LanguageNotifier &language = AppLanguage::selected();
    const QLocale before = language.value();
    const auto restore = qScopeGuard([&] { language.setValue(before); });
    // The table serves both loops, so every opening language meets every shown language: four
    // combinations. This covers texts set when the screen is built as well as texts changed later.
    const struct {
        const char *name;
        QLocale locale;
        const char *breadcrumb;
        const char *sceneLine;
    } languages[] = {
        {"Polish", QLocale(QLocale::Polish), "LAS / SYTUACYJNE", "SCENA: LEŚNY PATROL"},
        {"English", QLocale(QLocale::English), "FOREST / SITUATIONAL", "SCENE: FOREST PATROL"},
    };
    ReactiveSceneDefinition definition = hostTestDefinition();
    definition.title = QStringLiteral("LEŚNY PATROL");
    definition.breadcrumb = QStringLiteral("LAS / SYTUACYJNE");
    for (const auto &opened : languages) {
        SCOPED_TRACE(opened.name);
        language.setValue(opened.locale);
        SteelArenaScreen *screen = open(definition);
        ReactiveHostView &view = screen->view();
        QTest::mouseClick(view.header()->laserTextButton(), Qt::LeftButton);
        settle();
        ASSERT_NE(screen->state().laserTuningPanel(), nullptr);
        // The pictures are stored in the order of the inner loop, so index 0 is Polish and index 1
        // English whichever language the screen was opened in.
        std::vector<QImage> headers;
        // Opened in one language, then switched to each in turn.
        for (const auto &shown : languages) {
            SCOPED_TRACE(shown.name);
            language.setValue(shown.locale);
            settle();
            // The expected texts are plain character arrays, so both sides are compared as UTF-8
            // strings by content.
            EXPECT_EQ(view.header()->breadcrumb()->text().toStdString(), shown.breadcrumb);
            EXPECT_EQ(screen->state().laserTuningPanel()->sceneLine()->text().toStdString(), shown.sceneLine);
            headers.push_back(test::renderWidget(*view.header()));
            test::saveScreenshot(test::renderWidget(shell), QStringLiteral("reactive_host_breadcrumb_")
                                                                + QString::fromUtf8(shown.name).toLower());
        }
        // The text of the label may be right while the pixels still come from a look kept in the
        // other language. Comparing the rendered headers covers that case, which the checks on
        // text() cannot.
        EXPECT_TRUE(headers[0] != headers[1]) << "the rendered header keeps the breadcrumb of the other language";
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// Both layouts go through the same failure but offer the retry in different widgets: the controls
// bar has a button that shows the error, while the dashboard's save icon carries it in its tool
// tip.
TEST_F(ReactiveHostViewTest, aFailedSaveOffersItsRetryInEitherBottomPanel)
{
    for (const TrainingHudLayout hud : {TrainingHudLayout::overlay, TrainingHudLayout::bottom}) {
        SCOPED_TRACE(trainingHudLayoutName(hud).toStdString());
        storeSettings(hud);
        SteelArenaScreen *screen = open(hostTestDefinition());
        ReactiveHostView &view = screen->view();
        ArenaHistory &history = screen->state().history();
        frame(*screen, 0.1);
        startSeries(*screen);
        frame(*screen, 0.5);
        {
            // The fault makes the renaming step of the atomic write fail while this object lives.
            // The wait for the error stands inside the same block because the save finishes later;
            // the block must then end before the retry, or that would fail as well.
            const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
            tap(*screen, plateCentre(*screen, 0)); // the run is stored after each shot
            ASSERT_TRUE(test::waitFor([&history] { return history.error().has_value(); }, 20000));
        }
        // The text is copied out because the history drops its error once the retry succeeds.
        const QString error = *history.error();
        if (hud == TrainingHudLayout::overlay) {
            QPushButton *retry = view.controlsBar()->historyRetryButton();
            ASSERT_TRUE(retry->isVisible());
            EXPECT_EQ(retry->text(), error);
            QTest::mouseClick(retry, Qt::LeftButton);
        } else {
            QToolButton *status = view.dashboard()->saveStatus();
            EXPECT_EQ(status->toolTip(), error) << "as the history wrote it";
            // The same icon has two uses: with an error it saves again, so the click must not open
            // the statistics here.
            QTest::mouseClick(status, Qt::LeftButton);
            EXPECT_FALSE(screen->state().statisticsOpen()) << "with an error the icon retries";
        }
        // Both conditions are needed: the absence of an error alone could also be seen while the
        // new save is still on its way.
        ASSERT_TRUE(test::waitFor([&history] { return !history.error() && !history.saving(); }, 20000));
        settle();
        // The retry button and the save icon exist in both layouts, so both are checked in each
        // pass, including the one in the panel that is not shown.
        EXPECT_FALSE(view.controlsBar()->historyRetryButton()->isVisible());
        EXPECT_EQ(view.dashboard()->saveStatus()->toolTip(),
                  localizedLiteral(QStringLiteral("Automatyczny zapis treningów")));
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

TEST_F(ReactiveHostViewTest, throughThePaletteTheTargetsStillMoveOverTheKeptBackground)
{
    SteelArenaScreen *screen = open(hostTestDefinition());
    CameraCalibration::instance().visuals().setPaletteEnabled(true);
    settle();
    ReactiveHostView &view = screen->view();
    // Without this assertion the test could pass with the palette idle and would say nothing about
    // filtering.
    ASSERT_TRUE(view.targetsPalette()->recolouring());
    frame(*screen, 0.1);
    startSeries(*screen);
    frame(*screen, 0.5);
    // One pixel at the centre of plate 3 is read before and after the hit. It changes only if the
    // repainted targets have come through the filter to the screen.
    const QPoint plate = plateCentre(*screen, 3).toPoint();
    const QColor standing = test::pixelAt(test::renderWidget(view), plate);
    tap(*screen, plateCentre(*screen, 3));
    frame(*screen, 0.1);
    settle();
    const QColor fallen = test::pixelAt(test::renderWidget(view), plate);
    EXPECT_NE(standing, fallen) << "a repaint of the targets is filtered again, not taken from the last frame";
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The test arena's plates and backdrop, drawing nothing of the clock but the run time, each counting its paints.
// Plates given a `still` flag say so only while it is set, as plates moving on their own until they stand.
class RunTimePlates : public test::PlateDiscs {
public:
    // The counter and the flag are shared with the test, because the painter is created inside the
    // scene's factory and the test never holds it. Reading and writing through the shared pointers
    // works while the scene uses the painter.
    RunTimePlates(const SteelArenaModel &model, std::shared_ptr<int> paints, std::shared_ptr<bool> still = nullptr)
        : PlateDiscs(model), m_paints(std::move(paints)), m_still(std::move(still))
    {
    }
    void paint(QPainter &painter, QSizeF size) override
    {
        ++*m_paints;
        PlateDiscs::paint(painter, size);
    }
    // Without a flag the answer is always true. With one it is the flag's present value, so a test
    // can turn plates that move on the clock into standing ones between two frames.
    bool followsRunTimeOnly() const override { return !m_still || *m_still; }

private:
    std::shared_ptr<int> m_paints;
    std::shared_ptr<bool> m_still;
};

// Differs from its base only in this answer: it tells the host that nothing but the run time
// changes its picture, so frames in which the run time stands still need not paint it.
class RunTimeBackdrop : public test::CountingBackdrop {
public:
    RunTimeBackdrop() : CountingBackdrop(true) {}
    bool followsRunTimeOnly() const override { return true; }
};

// The bars' buttons and the host's texts are copied from looks kept once a look showed twice: the frame drawn from
// the copies is the frame the widgets paint themselves, at rest, with the pointer over a button and pressing it.
TEST_F(ReactiveHostViewTest, keptLooksOfTheBarsPaintTheFrameTheWidgetsPaint)
{
    SteelArenaScreen *screen = open(steelArenaDefinition());
    ReactiveHostView &view = screen->view();
    settle();
    // The image is filled with black first, so that translucent parts blend over the same ground
    // in every picture that is compared.
    const auto frameOf = [&] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        view.render(&image);
        return image;
    };
    // The frame with every widget painting itself: the keepers stop watching for it.
    const auto ownFrame = [&] {
        // A keeper works as an event filter on its widget and on the widget's parent. With both
        // filters removed the widgets paint themselves. They are installed again before returning,
        // because the next state needs its copies. The cast relies on each keeper being a child of
        // the widget it keeps.
        const QList<KeptWidgetLook *> keepers = view.findChildren<KeptWidgetLook *>();
        for (KeptWidgetLook *keeper : keepers) {
            auto *widget = static_cast<QWidget *>(keeper->parent());
            widget->removeEventFilter(keeper);
            widget->parentWidget()->removeEventFilter(keeper);
        }
        const QImage own = frameOf();
        for (KeptWidgetLook *keeper : keepers) {
            auto *widget = static_cast<QWidget *>(keeper->parent());
            widget->installEventFilter(keeper);
            widget->parentWidget()->installEventFilter(keeper);
        }
        return own;
    };
    QPushButton *times = view.controlsBar()->timesButton();
    ASSERT_NE(KeptWidgetLook::of(times), nullptr);
    ASSERT_NE(KeptWidgetLook::of(view.header()->findChild<QToolButton *>()), nullptr);
    const QPoint inside = times->rect().center();
    // The states build on one another: the pointer is still over the button when it is pressed,
    // and the press is held until the end of the test.
    const std::pair<const char *, std::function<void()>> states[] = {
        {"at rest", [] {}},
        {"pointer over the timer button", [&] { QTest::mouseMove(times, inside); }},
        {"timer button pressed", [&] { QTest::mousePress(times, Qt::LeftButton, Qt::NoModifier, inside); }},
    };
    for (const auto &[state, reach] : states) {
        reach();
        settle();
        // A look is copied only after it has shown twice, so three paints leave room for at least
        // one copy. The count must have grown before the pictures are compared, or the comparison
        // could be between two frames that the widgets painted themselves.
        const int copied = KeptWidgetLook::of(times)->copiedPaints();
        for (int paint = 0; paint < 3; ++paint)
            frameOf();
        EXPECT_GT(KeptWidgetLook::of(times)->copiedPaints(), copied) << state;
        EXPECT_EQ(frameOf(), ownFrame()) << state;
    }
    EXPECT_TRUE(times->underMouse());
    EXPECT_TRUE(times->isDown());
    QTest::mouseRelease(times, Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40)); // let go outside: no click
}

// Puts counting painters into both layers of the test arena. Frames can then be judged by whether
// the counters moved, with no look at pixels.
class RestingSceneTest : public ReactiveHostViewTest {
protected:
    SteelArenaScreen *openCounting(std::shared_ptr<test::CountingBackdrop> backdrop)
    {
        // The pointers to the counter and the flag are copied into the factory here, so a test
        // that uses platesStill must create it before calling this. Setting the pointer later
        // would not reach the painter, though changing the value behind it does.
        ReactiveSceneDefinition definition = hostTestDefinition(backdrop);
        definition.createScene = reactiveSceneFactory<SteelArenaModel>({
            .createModel = [] { return std::make_unique<SteelArenaModel>(); },
            .targetsPainter = [paints = targetPaints, still = platesStill](SteelArenaModel &model) {
                return std::make_shared<RunTimePlates>(model, paints, still);
            },
        });
        return open(std::move(definition));
    }

    // Frames of the scene as it stands; true when a layer was painted on any of them.
    bool framesPaintALayer(SteelArenaScreen &screen, const test::CountingBackdrop &backdrop, int frames = 3)
    {
        // The counts are compared with their values on entry, so earlier paints do not matter.
        // Each frame moves the clock by 0.1 s and settles, because a requested paint happens only
        // when events are handled.
        const int environment = backdrop.paints;
        const int targets = *targetPaints;
        for (int i = 0; i < frames; ++i) {
            frame(screen, 0.1);
            settle();
        }
        return backdrop.paints != environment || *targetPaints != targets;
    }

    std::shared_ptr<int> targetPaints = std::make_shared<int>(0);
    std::shared_ptr<bool> platesStill; // null: the plates always say they follow the run time only
};

// Runs once without and once through the palette, since the filter around a layer must neither
// cause paints at rest nor hold back those that are due. Every quiet stage is followed by a moving
// one, so a layer that had stopped painting altogether would fail as well.
TEST_F(RestingSceneTest, aSceneAtRestPaintsNoLayerAndARunOrAShotPaintsAgain)
{
    for (const bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "through the palette" : "without the palette");
        auto backdrop = std::make_shared<RunTimeBackdrop>();
        SteelArenaScreen *screen = openCounting(backdrop);
        ReactiveHostView &view = screen->view();
        CameraCalibration::instance().visuals().setPaletteEnabled(palette);
        settle();
        frame(*screen, 0.1);
        settle();
        // Both layers must have been painted at least once before their silence can mean that they
        // are at rest.
        ASSERT_GT(backdrop->paints, 0);
        ASSERT_GT(*targetPaints, 0);
        ASSERT_EQ(view.targetsPalette()->recolouring(), palette);

        EXPECT_FALSE(framesPaintALayer(*screen, *backdrop)) << "ready: only the clock moves";

        startSeries(*screen);
        settle();
        // The run time has to be moving before paints are expected, so this frame carries the
        // series past its lead-in.
        frame(*screen, 2.0); // past the lead-in
        settle();
        EXPECT_TRUE(framesPaintALayer(*screen, *backdrop)) << "a live run moves";

        const QPoint plate = plateCentre(*screen, 2).toPoint();
        const QColor standing = test::pixelAt(test::renderWidget(view), plate);
        // The shot is followed by one short frame, after which the picture must already show it.
        tap(*screen, plateCentre(*screen, 2));
        frame(*screen, 0.02);
        settle();
        EXPECT_NE(test::pixelAt(test::renderWidget(view), plate), standing) << "the hit plate is shown fallen";

        QTest::keyClick(&view, Qt::Key_Space);
        settle();
        EXPECT_FALSE(framesPaintALayer(*screen, *backdrop)) << "paused";
        QTest::keyClick(&view, Qt::Key_Space);
        settle();
        EXPECT_TRUE(framesPaintALayer(*screen, *backdrop)) << "resumed";

        shell.navigator().popToHome();
        closeRemovedPages();
    }
    // The palette switch belongs to an instance shared beyond this screen, so it is turned off
    // again for the tests that follow.
    CameraCalibration::instance().visuals().setPaletteEnabled(false);
}

// Plates that move on the clock until they stand (a rise, a fall) were last painted still moving on the frame on
// which they come to rest: that frame paints them once more, and only then do the frames leave them alone.
TEST_F(RestingSceneTest, aLayerThatComesToRestIsPaintedOnceMoreAsItStands)
{
    // The flag is created before the scene opens, as the painter takes its own hold on it then.
    // False means that the plates say they move on the clock.
    platesStill = std::make_shared<bool>(false);
    auto backdrop = std::make_shared<RunTimeBackdrop>();
    SteelArenaScreen *screen = openCounting(backdrop);
    frame(*screen, 0.1);
    settle();
    EXPECT_TRUE(framesPaintALayer(*screen, *backdrop)) << "moving plates are painted at rest too";

    *platesStill = true;
    // The host last painted these plates while they were still moving, so that picture may be one
    // step behind. The count must rise by exactly one: no paint would leave the old step on
    // screen, and more would be wasted work.
    const int paints = *targetPaints;
    frame(*screen, 0.1);
    settle();
    EXPECT_EQ(*targetPaints, paints + 1) << "painted once as they stand";
    EXPECT_FALSE(framesPaintALayer(*screen, *backdrop)) << "and left alone after";

    *platesStill = false;
    EXPECT_TRUE(framesPaintALayer(*screen, *backdrop)) << "moving again";
}

// The steel arena's own plates rise when the scene opens, stand while it waits for its start, and the last of them
// falls after the hit that ends the run: the layer is painted while they move and left alone while they stand,
// and what it shows at rest is the plates as they stand now.
TEST_F(RestingSceneTest, theSteelArenaPaintsItsPlatesOnlyWhileTheyMove)
{
    for (const bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "through the palette" : "without the palette");
        SteelArenaScreen *screen = open(steelArenaDefinition());
        ReactiveHostView &view = screen->view();
        CameraCalibration::instance().visuals().setPaletteEnabled(palette);
        settle();
        // The real painter has no counter that the test could share, so the layer's own number of
        // paints is used here.
        const auto framesPaintThePlates = [&](int frames) {
            const int paints = view.targetsLayer()->paints();
            for (int i = 0; i < frames; ++i) {
                frame(*screen, 0.1);
                settle();
            }
            return view.targetsLayer()->paints() != paints;
        };
        EXPECT_TRUE(framesPaintThePlates(3)) << "the plates rise";
        // Ten more frames give the plates another second to finish rising. The result is ignored
        // because the movement may end at any of these frames.
        framesPaintThePlates(10);
        EXPECT_FALSE(framesPaintThePlates(3)) << "risen, waiting for the start";

        startSeries(*screen);
        settle();
        // Twenty frames of 0.1 s cover two seconds, enough to take the run past its lead-in before
        // the plates are hit.
        EXPECT_TRUE(framesPaintThePlates(20)) << "the run's lead-in";
        // All plates are hit with no frame in between, so none of their falls has advanced when
        // the run completes. That leaves movement to be seen after the end.
        for (int plate = 0; plate < SteelArenaModel::plateCount; ++plate)
            tap(*screen, plateCentre(*screen, plate));
        settle();
        ASSERT_TRUE(screen->state().model().completedAt().has_value()) << "six hits end the run";
        shell.overlays().closeAll(); // the run's statistics, over the scene
        settle();
        EXPECT_TRUE(framesPaintThePlates(3)) << "the last plates fall";
        framesPaintThePlates(12); // landed, the markers gone
        EXPECT_FALSE(framesPaintThePlates(3)) << "every plate down";

        // The picture on screen is compared with one forced to be painted afresh. If the layer had
        // been left alone one frame too early, the two would differ.
        const QImage shown = test::renderWidget(view);
        view.targetsLayer()->refresh();
        settle();
        EXPECT_EQ(test::renderWidget(view), shown) << "the plates are shown as they lie";

        shell.navigator().popToHome();
        closeRemovedPages();
    }
    CameraCalibration::instance().visuals().setPaletteEnabled(false);
}

TEST_F(RestingSceneTest, aLayerThatDrawsTheClockStillMovesAtRest)
{
    // This backdrop does not say that it follows the run time only. It is the counterpart to the
    // resting scenes: leaving layers alone must not freeze one that draws the clock.
    auto backdrop = std::make_shared<test::CountingBackdrop>(true); // follows the model, clock and all
    SteelArenaScreen *screen = openCounting(backdrop);
    frame(*screen, 0.1);
    settle();
    const int paints = backdrop->paints;
    frame(*screen, 0.1);
    settle();
    EXPECT_GT(backdrop->paints, paints);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The test arena's plates under a veil that darkens with the run time, laid either by the layer itself over the
// whole scene or, as a layer that names its figures' area, given to the host.
class VeiledPlates : public test::PlateDiscs {
public:
    // One flag chooses between the two ways, and the three overrides read it so that the veil is
    // laid exactly once: either paint fills it in, or veil hands the colour out.
    VeiledPlates(const SteelArenaModel &model, bool hostLays) : PlateDiscs(model), m_model(model), m_hostLays(hostLays)
    {
    }
    void paint(QPainter &painter, QSizeF size) override
    {
        PlateDiscs::paint(painter, size);
        if (!m_hostLays)
            painter.fillRect(QRectF(QPointF(0, 0), size), colour());
    }
    std::optional<QRegion> paintedArea(QSizeF size) const override
    {
        // No value means that the layer names no area and counts as painted everywhere, which fits
        // a veil over the whole scene.
        if (!m_hostLays)
            return std::nullopt;
        QRegion area;
        // Two pixels are added around each plate so that its smoothed edge stays inside: a radius
        // of 20 gives a square of 44. Rounding outwards to whole pixels keeps parts of pixels in
        // the area as well.
        const double r = m_model.radius(size) + 2;
        for (int i = 0; i < SteelArenaModel::plateCount; ++i)
            area |= QRectF(m_model.center(i, size) - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect();
        return area;
    }
    std::optional<QColor> veil() const override
    {
        return m_hostLays ? std::optional<QColor>(colour()) : std::nullopt;
    }

private:
    QColor colour() const
    {
        QColor veil(17, 34, 67);
        // The opacity grows with the run time from 0.05 to 0.08 and stays there: at 1.5 s it is
        // 0.065, and from 3 s on it no longer changes.
        veil.setAlphaF(float(0.05 + 0.03 * std::min(1.0, m_model.elapsed() / 3)));
        return veil;
    }

    const SteelArenaModel &m_model;
    bool m_hostLays;
};

// A veil the host lays over the recoloured figures in its recoloured colour gives the frames a layer gives that
// paints the veil itself and is recoloured whole: the same pixels without the palette, and through it to the
// rounding of blending after the recolour rather than before, two levels at most. A plate that falls under the veil shows, and the veil
// that darkens is laid anew everywhere.
TEST_F(ReactiveHostViewTest, aVeilTheHostLaysGivesTheFramesOfAVeilPaintedInTheLayer)
{
    // Plays the same script for either way of laying the veil and returns one picture for each
    // step. Times and taps must be the same in every call, since the pictures are later compared
    // one by one.
    const auto frames = [&](bool hostLays, bool palette) {
        ReactiveSceneDefinition definition = hostTestDefinition();
        definition.createScene = reactiveSceneFactory<SteelArenaModel>({
            .createModel = [] { return std::make_unique<SteelArenaModel>(); },
            .targetsPainter = [hostLays](SteelArenaModel &model) {
                return std::make_shared<VeiledPlates>(model, hostLays);
            },
        });
        SteelArenaScreen *screen = open(std::move(definition));
        CameraCalibration::instance().visuals().setPaletteEnabled(palette);
        settle();
        EXPECT_EQ(screen->view().targetsPalette()->recolouring(), palette);
        // The host's veil widget may be visible only when the host lays the veil, otherwise the
        // scene would be darkened twice.
        EXPECT_EQ(screen->view().targetsVeil()->isVisible(), hostLays);
        std::vector<QImage> shown;
        frame(*screen, 0.1);
        settle();
        startSeries(*screen);
        for (int step = 0; step < 6; ++step) {
            // The hit comes before the fourth picture, so the first three show the plate standing
            // and the rest show it falling or down.
            if (step == 3)
                tap(*screen, plateCentre(*screen, 2));
            frame(*screen, 0.7);
            settle();
            // The conversion drops the alpha channel, so that only the visible colours are
            // compared.
            shown.push_back(test::renderWidget(screen->view()).convertToFormat(QImage::Format_RGB32));
        }
        shell.navigator().popToHome();
        closeRemovedPages();
        return shown;
    };
    for (const bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "through the palette" : "without the palette");
        const std::vector<QImage> painted = frames(false, palette);
        const std::vector<QImage> laid = frames(true, palette);
        ASSERT_EQ(painted.size(), laid.size());
        int largest = 0;
        qint64 differing = 0;
        for (std::size_t i = 0; i < painted.size(); ++i) {
            ASSERT_EQ(painted[i].size(), laid[i].size());
            for (int y = 0; y < painted[i].height(); ++y)
                for (int x = 0; x < painted[i].width(); ++x) {
                    const QRgb a = painted[i].pixel(x, y), b = laid[i].pixel(x, y);
                    // The largest difference in any one channel counts: (10, 20, 30) against (11,
                    // 20, 28) gives 2, which is still allowed through the palette but not without
                    // it.
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    largest = std::max(largest, d);
                    differing += d != 0;
                }
        }
        EXPECT_LE(largest, palette ? 2 : 0) << differing << " pixels differ";
        // Two still scenes would match without testing anything, so the first and last pictures
        // must differ.
        EXPECT_NE(painted.front(), painted.back()) << "the veil darkens and a plate falls";
        if (palette)
            test::saveScreenshot(laid.back(), QStringLiteral("host_veil_through_palette"));
    }
    CameraCalibration::instance().visuals().setPaletteEnabled(false);
}

} // namespace
} // namespace velkor
