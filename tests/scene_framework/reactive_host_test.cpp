/*
 * Checks how a scene host reacts when a player, a laser flash, a message or a dialog acts on it:
 * starting, shooting, pausing, resetting, storing runs and repainting. A test opens a screen in
 * the fixture's shell, starts a series, moves the clocks with frame(), and then reads the result
 * from the host's state, its model, its widgets or the stored session file. Model time stands
 * still between frame() calls, so shot times can be compared almost exactly. Results that come
 * through the event loop need a settle() or a waitFor() first; checks without one rely on the
 * change being made before the call returns.
 */
#include "scene_framework/reactive_host_state.h"

#include "calibration/laser_tuning_panel.h"
#include "calibration/laser_tuning_activation.h"
#include "calibration/scene_visual_values.h"
#include "calibration/training_projection_palette_view.h"
#include "l10n/translated_literals.h"
#include "platform/message_bar.h"
#include "scene_framework/arena_statistics_dialog.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/scene_layer_view.h"
#include "steel_arena/steel_arena_definition.h"
#include "support/widget_probe.h"
#include "training/target_zoom_dialog.h"
#include "training/target_zoom_store.h"
#include "training/timer_settings_dialog.h"
#include "training/timer_settings_store.h"

#include "host_test_fixture.h"
#include "host_test_scene.h"
#include "support/wait_limits.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QPromise>
#include <QTemporaryDir>
#include <QLabel>
#include <QToolButton>

#include <functional>

namespace velkor {
namespace {

using test::FakeChannel;
using test::hostTestDefinition;
using test::settle;

// Adds the input shortcuts the tests share. Taps and keys are sent as real widget events, so they
// pass the same guards (loading, an open dialog, pause) that a direct call to the model would
// skip.
class ReactiveHost : public test::ReactiveHostFixture {
protected:
    // A live series under way: START, the signal, a first frame.
    SteelArenaScreen *openRunning(ReactiveSceneDefinition definition = hostTestDefinition())
    {
        // The order matters: open() returns only after the settings are read, and START is
        // disabled until then. The last frame moves the clock 0.5 s past the signal, so that shots
        // do not fall on the instant of the start.
        SteelArenaScreen *screen = open(std::move(definition));
        frame(*screen, 0.1);
        startSeries(*screen);
        frame(*screen, 0.5);
        return screen;
    }

    // The press alone makes the shot, as the tests that send only a press show; the release just
    // leaves the mouse in a clean state. The centre is computed from the model at each call, so a
    // swaying plate is hit where it stands now, rounded to a whole pixel.
    void tapPlate(ReactiveTrainingScreen &screen, int plate)
    {
        QTest::mousePress(screen.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, plateCentre(screen, plate).toPoint());
        QTest::mouseRelease(screen.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, plateCentre(screen, plate).toPoint());
    }

    // Delivers the key straight to the widget before returning, so the widget needs no keyboard
    // focus and callers can check the effect on the next line. No key release follows.
    static void sendKey(QWidget &widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
    }

    // Null when nothing is open or when the top content is of another type, so a caller should
    // assert the pointer before using it.
    template <class Dialog>
    Dialog *topDialog()
    {
        return qobject_cast<Dialog *>(shell.overlays().topContent());
    }
};

// Follows one run from opening to closing: nothing runs before START, each shot stores the run as
// active, and leaving the screen stores it as interrupted.
TEST_F(ReactiveHost, opensAwaitingAManualStartAndClosingStoresTheInterruptedRun)
{
    // Another scene's key is made active first, so that the end of the test can tell a restored
    // key from one that was merely cleared.
    LaserTuningActivation::activate(QStringLiteral("legacy:Probe"));
    settle();
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostState &state = screen->state();
    ArenaModel &model = state.model();

    // The host's key is "training:" followed by the definition's storageKey, here
    // host_test_sessions.
    EXPECT_EQ(LaserTuningActivation::activeSceneKey(), QStringLiteral("training:host_test_sessions"));
    EXPECT_EQ(state.previousLaserSceneKey(), QStringLiteral("legacy:Probe"));
    EXPECT_TRUE(model.awaitSignal());
    EXPECT_FALSE(model.demonstration());
    EXPECT_EQ(state.startController().phase(), TimerStartPhase::idle) << "no sequence runs before START";
    EXPECT_EQ(screen->view().startButton()->text(), localizedLiteral(QStringLiteral("START SERII")));
    EXPECT_EQ(shell.laserShots().newest(), static_cast<LaserShotReceiver *>(&state)) << "the screen takes shots";

    frame(*screen, 0.1);
    startSeries(*screen);
    EXPECT_EQ(screen->view().startButton()->text(), localizedLiteral(QStringLiteral("NOWA SERIA")));
    frame(*screen, 0.5);
    tapPlate(*screen, 0);
    frame(*screen, 0.3);
    tapPlate(*screen, 3);
    ASSERT_EQ(model.shots().size(), 2u);
    const QString runId = model.id();
    ArenaHistory &history = state.history();
    EXPECT_EQ(storedStatus(history, runId), QStringLiteral("active")) << "stored after every shot";

    // The history is the host's own: it outlives the screen long enough to land the last write.
    const QString folder = history.directory();
    sendKey(screen->view(), Qt::Key_Escape); // leaves the screen
    EXPECT_EQ(shell.navigator().currentPage(), shell.navigator().homePage());
    closeRemovedPages();
    // The file is read by its path with the folder and run id copied earlier, because `state` and
    // `model` belong to the screen that has just been deleted.
    const std::optional<Json> stored =
        tryParseJson(test::readBytes(ArenaHistory::sessionFilePath(folder, runId)));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["status"], "interrupted");
    EXPECT_EQ((*stored)["shots"].size(), 2u);
    EXPECT_EQ(LaserTuningActivation::activeSceneKey(), QStringLiteral("legacy:Probe")) << "the previous key is back";
    EXPECT_EQ(shell.laserShots().newest(), nullptr);
}

TEST_F(ReactiveHost, framesBeforeTheFirstLayoutAdvanceNothing)
{
    // Not shown: no layout, no size.
    SteelArenaScreen screen(hostTestDefinition(), true, audio(), std::nullopt, seams());
    // The frame clock moves on by 1.0 s in two steps while the scene has no size. The ticker still
    // gives its frames, but the model must receive none of that time.
    frame(screen, 0.5);
    frame(screen, 0.5);
    EXPECT_EQ(screen.state().model().clock(), 0.0);

    screen.resize(800, 450);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    EXPECT_EQ(screen.state().sceneSize(), QSizeF(800, 450));
    // The frame clock now stands at 1.25 s, and the model must read 0.25. A host that kept its old
    // time base until the layout would hand on the whole 1.25 s as one jump.
    frame(screen, 0.25);
    EXPECT_NEAR(screen.state().model().clock(), 0.25, 1e-9) << "the time before the layout is not handed on";
}

// Plays a whole series by mouse. The sixth hit completes the run, and the statistics open by
// themselves.
TEST_F(ReactiveHost, sixTapsAtThePlatesCompleteTheRunAndOpenItsStatistics)
{
    SteelArenaScreen *screen = openRunning(steelArenaDefinition());
    ArenaModel &model = screen->state().model();
    // Shot sounds go through the shared channel registry, not the fixture's own one that carries
    // the timer player, so this fake has to be registered there.
    FakeChannel shotSounds(ChannelRegistry::shared(), QStringLiteral("velkor/camera"));
    shotSounds.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));

    // A frame follows every tap, the last one included: the host opens the statistics after the
    // frame that completes the run, not inside the tap.
    for (int plate = 0; plate < 6; ++plate) {
        tapPlate(*screen, plate);
        frame(*screen, 0.25);
    }
    ASSERT_EQ(model.shots().size(), 6u);
    ASSERT_TRUE(model.completedAt());
    settle();

    auto *dialog = topDialog<ArenaStatisticsDialog>();
    ASSERT_NE(dialog, nullptr) << "the statistics open after the completing frame";
    EXPECT_TRUE(screen->state().statisticsOpen());
    EXPECT_EQ(storedStatus(screen->state().history(), model.id()), QStringLiteral("complete"));
    EXPECT_EQ(shotSounds.calls().size(), 6) << "one sound per shot; the steel arena plays no impact";

    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("reactive_host_statistics"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->state().statisticsOpen());
    EXPECT_EQ(screen->view().startButton()->text(), localizedLiteral(QStringLiteral("NOWA SERIA")));
}

// Checks which sounds a shot asks for and in what order, then that demonstration shots sound as
// well but leave no stored run.
TEST_F(ReactiveHost, everyShotSoundsAndHitsAddTheImpactTheSceneAsksFor)
{
    FakeChannel sounds(ChannelRegistry::shared(), QStringLiteral("velkor/camera"));
    sounds.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
    SteelArenaScreen *screen = openRunning(); // its definition asks for an impact on hits
    tapPlate(*screen, 1);
    // A point near the corner, away from the plates, makes a miss. The hit before it asks for
    // "shot" and "steelHit" and this miss for "shot" alone, which gives the three names expected
    // below.
    QTest::mousePress(screen->view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    QStringList played;
    for (const MethodCall &call : sounds.calls())
        played << call.arguments[u"sound"].toString().value_or(QString());
    EXPECT_EQ(played, (QStringList{QStringLiteral("shot"), QStringLiteral("steelHit"), QStringLiteral("shot")}));
    EXPECT_EQ(screen->state().model().shots().size(), 2u);

    // Demonstration shots are never stored but sound like any other.
    HostResetRequest demonstration;
    // A demonstration shoots by itself, so it is reset without arming the start signal.
    demonstration.demonstration = true;
    demonstration.arm = false;
    screen->state().reset(demonstration);
    const QString demoRun = screen->state().model().id();
    // Waits for the first demonstration shot without fixing its time: at most 30 frames of 0.25 s,
    // or 7.5 s of model time. If none comes, the check after the loop fails.
    for (int i = 0; i < 30 && screen->state().model().shots().empty(); ++i)
        frame(*screen, 0.25);
    settle();
    EXPECT_FALSE(screen->state().model().shots().empty());
    // The fake still holds the three calls counted above, so only a larger number shows that the
    // demonstration made a sound.
    EXPECT_GT(sounds.calls().size(), 3);
    EXPECT_EQ(storedStatus(screen->state().history(), demoRun), QString());
}

// Draws the real arena in motion, with one fallen plate and one miss, and checks the picture as
// well as the model.
TEST_F(ReactiveHost, runningArenaInThePendulumMode)
{
    SteelArenaScreen *screen = open(steelArenaDefinition());
    frame(*screen, 0.1);
    HostResetRequest pendulum;
    // The motion mode is chosen by a reset before START, since a reset begins a new run. With
    // `arm` off, the run then waits for startSeries() to press the button.
    pendulum.motion = true;
    pendulum.arm = false;
    screen->state().reset(pendulum);
    ASSERT_TRUE(screen->state().model().motion());
    startSeries(*screen);
    frame(*screen, 1.2);
    tapPlate(*screen, 2);
    frame(*screen, 0.2);
    QTest::mousePress(screen->view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 620));
    frame(*screen, 0.15);
    QCoreApplication::processEvents();

    // The painters' own colours, without the projection palette's recolouring (the scene's opening turned it on).
    SceneVisualValues &visuals = CameraCalibration::instance().visuals();
    // The visual values are shared through the calibration instance and outlast this test, so the
    // guard puts the palette switch back even when a check leaves early.
    const bool palette = visuals.paletteEnabled();
    visuals.setPaletteEnabled(false);
    const auto restore = qScopeGuard([&] { visuals.setPaletteEnabled(palette); });
    const QImage image = test::renderWidget(shell);
    test::saveScreenshot(image, QStringLiteral("steel_arena_pendulum"));
    auto &model = dynamic_cast<SteelArenaModel &>(screen->state().model());
    const QSizeF size = screen->state().sceneSize();
    // Standing plates are light steel; the lane of the fallen one is lit teal by its lamp.
    const QColor standing = test::pixelAt(image, model.center(0, size).toPoint());
    EXPECT_GT(standing.lightness(), 90);
    // Plate 0's lane lies at 0.175 of the width, which is 224 pixels in the 1280 pixel window. It
    // was not shot, so it is still standing and must be away from that line.
    EXPECT_NE(model.center(0, size).x(), 0.175 * size.width()) << "the plates sway off their lanes";
    EXPECT_EQ(screen->view().startButton()->text(), localizedLiteral(QStringLiteral("NOWA SERIA")));
}

// A flash carries the wall time at which it was detected, and the host subtracts the delay since
// then from the time of the shot.
TEST_F(ReactiveHost, laserShotsAreBackdatedByTheirDetectionTime)
{
    SteelArenaScreen *screen = openRunning();
    ArenaModel &model = screen->state().model();
    frame(*screen, 1.0);

    // The wall clock moves only with frame(), so the delay is exactly the 0.3 s taken off here.
    // With 1.5 s elapsed, for example, the shot would be stored at 1.2 s.
    laserAt(*screen, plateCentre(*screen, 1), wallSeconds() - 0.3);
    ASSERT_EQ(model.shots().size(), 1u);
    EXPECT_EQ(model.shots()[0].source, QStringLiteral("laser"));
    EXPECT_EQ(model.shots()[0].target, 1);
    // The tolerance cannot be much tighter: near 1.76e9 seconds, neighbouring doubles lie about
    // 2.4e-7 s apart, and the delay is a difference of two such values.
    EXPECT_NEAR(model.shots()[0].time, model.elapsed() - 0.3, 1e-6);

    frame(*screen, 0.5);
    laserAt(*screen, plateCentre(*screen, 2));
    ASSERT_EQ(model.shots().size(), 2u);
    EXPECT_NEAR(model.shots()[1].time, model.elapsed(), 1e-6) << "no detection time: no compensation";
}

// Each case opens something over a running series, then a laser flash lands on a standing plate.
struct LaserDropCase {
    const char *name;
    // Handed to the screen when it is made; false stands for a laser without a calibration.
    bool laserReady;
    std::function<void(AppShell &, SteelArenaScreen &)> setUp;
    // Whether the flash must be counted as a shot.
    bool counts;
};

TEST_F(ReactiveHost, laserShotsAreDroppedWhileSomethingCoversTheScene)
{
    // The first case is the control. It proves that the flash hits a plate when nothing is in the
    // way; without it, a flash that missed its target would let all the other cases pass.
    const std::vector<LaserDropCase> cases = {
        {"nothing over the scene", true, [](AppShell &, SteelArenaScreen &) {}, true},
        {"statistics", true, [](AppShell &, SteelArenaScreen &screen) { screen.state().showStatistics(); },
         false},
        {"timer settings", true, [](AppShell &, SteelArenaScreen &screen) { screen.state().showSettings(); },
         false},
        {"target zoom", true, [](AppShell &, SteelArenaScreen &screen) { screen.state().showTargetScale(); },
         false},
        {"guide", true, [](AppShell &, SteelArenaScreen &screen) { screen.state().openGuide(); }, false},
        {"laser tuning", true, [](AppShell &, SteelArenaScreen &screen) { screen.state().toggleLaserTuning(); },
         false},
        {"another page on top", true,
         [](AppShell &shell, SteelArenaScreen &) { shell.navigator().push(new QWidget); }, false},
        {"a dialog of someone else", true,
         [](AppShell &shell, SteelArenaScreen &) { shell.overlays().showModal(new QLabel("x")); }, false},
        {"no calibration", false, [](AppShell &, SteelArenaScreen &) {}, false},
    };
    // Each case gets its own screen and series, so that neither a shot nor a pause can carry over
    // into the next one.
    for (const LaserDropCase &drop : cases) {
        SCOPED_TRACE(drop.name);
        SteelArenaScreen *screen = open(hostTestDefinition(), drop.laserReady);
        frame(*screen, 0.1);
        startSeries(*screen);
        frame(*screen, 0.5);
        ArenaModel &model = screen->state().model();
        drop.setUp(shell, *screen);
        settle();
        const bool wasPaused = model.paused();
        if (wasPaused) // a dialog pauses the run; the flash must still be refused by the host, not the model
            model.togglePause();
        laserAt(*screen, plateCentre(*screen, 4), wallSeconds());
        EXPECT_EQ(model.shots().size(), drop.counts ? 1u : 0u);
        // Overlays go first, then the page, and then the pending deletion is carried out, so the
        // next case starts with no old screen left to receive flashes.
        shell.overlays().closeAll();
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// A flash on START works like a click while a series awaits its signal. Once the series runs, the
// same flash neither restarts it nor counts as a miss.
TEST_F(ReactiveHost, laserOnStartPressesItOnlyWhileASeriesAwaitsAndIsNeverAShot)
{
    SteelArenaScreen *screen = open(hostTestDefinition());
    frame(*screen, 0.1);
    ReactiveHostState &state = screen->state();
    QPushButton *start = screen->view().startButton();
    // laserAt() takes points in the view's pixels, so the button's centre is mapped from the
    // button to the view.
    const QPointF onStart = start->mapTo(&screen->view(), QPointF(start->rect().center()));

    laserAt(*screen, onStart, wallSeconds());
    EXPECT_NE(state.startController().phase(), TimerStartPhase::idle) << "the flash pressed START";
    settle();
    timers->advance(std::chrono::seconds(30));
    settle();
    ASSERT_EQ(state.startController().phase(), TimerStartPhase::running);
    const QString runId = state.model().id();
    // This frame also moves the control gate's clock on by 1000 ms. The next flash is therefore
    // past the 800 ms in which a repeated flash is swallowed, and the running series itself must
    // be what refuses it.
    frame(*screen, 1.0);

    // The series runs: START is disabled for flashes, and a flash on it is still no scene shot.
    laserAt(*screen, onStart, wallSeconds());
    EXPECT_EQ(state.model().id(), runId);
    EXPECT_TRUE(state.model().shots().empty());
    EXPECT_EQ(state.startController().phase(), TimerStartPhase::running);
}

// One pulse of a laser can be seen more than once, so the host ignores a further flash on a
// control it has just pressed. The gate's clock is moved by hand to stand on either side of the
// 800 ms limit.
TEST_F(ReactiveHost, aSecondFlashOnTheJustPressedStartIsSwallowed)
{
    SteelArenaScreen *screen = open(hostTestDefinition());
    frame(*screen, 0.1);
    ReactiveHostState &state = screen->state();
    QPushButton *start = screen->view().startButton();
    const QPointF onStart = start->mapTo(&screen->view(), QPointF(start->rect().center()));

    laserAt(*screen, onStart, wallSeconds());
    // The controller's run value tells one start sequence from the next, so an unchanged value
    // means that the flash began nothing.
    const quint64 firstRun = state.startController().run();
    gateMillis += 300;
    laserAt(*screen, onStart, wallSeconds());
    EXPECT_EQ(state.startController().run(), firstRun) << "within 800 ms the same flash presses nothing";
    // 300 + 600 ms puts the last flash 900 ms after the first press, beyond the limit, though only
    // 600 ms after the swallowed one.
    gateMillis += 600;
    state.startController().cancel(); // START enabled again
    laserAt(*screen, onStart, wallSeconds());
    EXPECT_NE(state.startController().run(), firstRun);
}

TEST_F(ReactiveHost, startAndResetDoNothingWhileTheSettingsLoad)
{
    // Built directly, because open() would wait until the settings are read. The checks before the
    // push must not run an event turn, or the loading could end in between them.
    auto *screen = new SteelArenaScreen(hostTestDefinition(), true, audio(), std::nullopt, seams());
    ReactiveHostState &state = screen->state();
    ASSERT_TRUE(state.loading()) << "the settings are read off the window thread";
    const QString runId = state.model().id();
    EXPECT_FALSE(screen->view().startButton()->isEnabled());
    sendKey(screen->view(), Qt::Key_R);
    // Unlike the resets in other tests, this one leaves `arm` at its default, and the start
    // controller must still stay idle.
    HostResetRequest start;
    start.demonstration = false;
    state.reset(start);
    EXPECT_EQ(state.model().id(), runId);
    EXPECT_EQ(state.startController().phase(), TimerStartPhase::idle);
    EXPECT_FALSE(state.startEnabled());

    // The navigator owns the screen from here on and deletes it when it is removed.
    shell.navigator().push(screen);
    ASSERT_TRUE(test::waitFor([&state] { return !state.loading(); }, 10000));
    EXPECT_TRUE(screen->view().startButton()->isEnabled());
    sendKey(screen->view(), Qt::Key_R);
    EXPECT_NE(state.model().id(), runId) << "R restarts once the settings are read";
    EXPECT_EQ(state.startController().phase(), TimerStartPhase::idle) << "R does not arm the signal";
}

// Opening a dialog during a series stores the run and pauses it. Closing the dialog resumes the
// run only if the dialog was what paused it.
TEST_F(ReactiveHost, statisticsMidSeriesStoreTheRunAsActiveAndHoldItPaused)
{
    SteelArenaScreen *screen = openRunning();
    ReactiveHostState &state = screen->state();
    tapPlate(*screen, 2);
    frame(*screen, 0.2);

    state.showStatistics();
    settle();
    EXPECT_TRUE(state.model().paused());
    EXPECT_EQ(storedStatus(state.history(), state.model().id()), QStringLiteral("active"));
    // Plate 3 is still standing, so a tap that got through would raise the count to 2.
    tapPlate(*screen, 3);
    EXPECT_EQ(state.model().shots().size(), 1u) << "no mouse shots under a dialog";
    // A reset would start a run with no shots, so a count still at 1 shows that the key was
    // ignored.
    sendKey(screen->view(), Qt::Key_R);
    EXPECT_EQ(state.model().shots().size(), 1u) << "no reset under a dialog";

    shell.overlays().closeAll();
    settle();
    EXPECT_FALSE(state.statisticsOpen());
    EXPECT_FALSE(state.model().paused()) << "the dialog paused it, so its end resumes it";

    // A run the user paused stays paused after a dialog.
    sendKey(screen->view(), Qt::Key_Space);
    ASSERT_TRUE(state.model().paused());
    state.showSettings();
    settle();
    ASSERT_NE(topDialog<TimerSettingsDialog>(), nullptr);
    shell.overlays().closeAll();
    settle();
    EXPECT_FALSE(state.dialogOpen());
    EXPECT_TRUE(state.model().paused());
}

// Applying the size already in use must not cost the player the series, while a different size
// ends it, because its shots were made at other targets.
TEST_F(ReactiveHost, aNewTargetSizeInterruptsTheSeriesAndTheSameSizeChangesNothing)
{
    SteelArenaScreen *screen = openRunning();
    ReactiveHostState &state = screen->state();
    tapPlate(*screen, 0);
    const QString firstRun = state.model().id();

    state.showTargetScale();
    settle();
    auto *zoom = topDialog<TargetZoomDialog>();
    ASSERT_NE(zoom, nullptr);
    QTest::mouseClick(zoom->applyButton(), Qt::LeftButton); // the current size
    settle();
    EXPECT_EQ(state.model().id(), firstRun);
    EXPECT_FALSE(state.model().paused());
    EXPECT_EQ(storedStatus(state.history(), firstRun), QStringLiteral("active"));

    state.showTargetScale();
    settle();
    // The first dialog is closed by now, so its pointer must not be used again; the new one is
    // looked up afresh.
    zoom = topDialog<TargetZoomDialog>();
    ASSERT_NE(zoom, nullptr);
    zoom->setScale(1.3);
    QTest::mouseClick(zoom->applyButton(), Qt::LeftButton);
    // The new size takes effect only some event turns after the click, so the test waits for the
    // model to leave its default of 1.0 before it checks anything else.
    ASSERT_TRUE(test::waitFor([&] { return state.model().targetScale() != 1.0; }, 5000));
    settle();
    EXPECT_NEAR(state.model().targetScale(), 1.3, 1e-9);
    EXPECT_NE(state.model().id(), firstRun);
    EXPECT_TRUE(state.model().awaitSignal()) << "the new series awaits START";
    EXPECT_EQ(state.startController().phase(), TimerStartPhase::idle);
    EXPECT_EQ(storedStatus(state.history(), firstRun), QStringLiteral("interrupted"));
    EXPECT_NEAR(state.zoomStore().value(QStringLiteral("host_test_sessions")), 1.3, 1e-9);
}

// A message that stays, shown and closed during a live series, lies over the scene, which keeps the whole window:
// no plate moves or changes size, the series runs on and counts its shots, and the message stands above the run's
// controls, whose START still works.
TEST_F(ReactiveHost, aMessageShownAndClosedDuringASeriesMovesNoTargetAndStopsNothing)
{
    SteelArenaScreen *screen = openRunning(steelArenaDefinition());
    ReactiveHostState &state = screen->state();
    ArenaModel &model = state.model();
    FakeChannel shotSounds(ChannelRegistry::shared(), QStringLiteral("velkor/camera"));
    shotSounds.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
    const QString run = model.id();
    const QSizeF sceneSize = state.sceneSize();
    ASSERT_EQ(sceneSize, QSizeF(windowSize));
    QList<QPointF> plates;
    // The series runs in the static mode, where plates keep their places, so the centres recorded
    // here can later be compared without a tolerance.
    for (int plate = 0; plate < SteelArenaModel::plateCount; ++plate)
        plates.append(plateCentre(*screen, plate));
    MessageBar &bar = shell.messages();
    // Run after each step; `shots` is the number of shots the run should hold by then. The
    // unchanged run id shows that no step restarted the series behind an otherwise equal state.
    const auto expectNothingMoved = [&](const char *when, std::size_t shots) {
        SCOPED_TRACE(when);
        EXPECT_EQ(screen->view().geometry(), shell.rect());
        EXPECT_EQ(state.sceneSize(), sceneSize);
        for (int plate = 0; plate < SteelArenaModel::plateCount; ++plate)
            EXPECT_EQ(plateCentre(*screen, plate), plates.at(plate)) << plate;
        EXPECT_EQ(model.id(), run);
        EXPECT_FALSE(model.paused());
        EXPECT_FALSE(model.awaitSignal());
        EXPECT_EQ(model.shots().size(), shots);
    };

    bar.showStickyMessage(QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci."),
                          {QStringLiteral("PONÓW"), [] {}});
    settle();
    frame(*screen, 0.25);
    expectNothingMoved("a message that stays shows", 0);
    // START's parent widget is the block of controls, so its top edge is the line the message has
    // to stay above.
    QWidget *controls = screen->view().startButton()->parentWidget();
    ASSERT_TRUE(controls->isVisible());
    EXPECT_LT(bar.geometry().bottom(), controls->mapTo(&shell, QPoint(0, 0)).y()) << "it stands above the controls";
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("reactive_host_sticky_message"));
    tapPlate(*screen, 0);
    frame(*screen, 0.25);
    expectNothingMoved("a plate shot under it", 1);

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    settle();
    frame(*screen, 0.25);
    ASSERT_FALSE(bar.isShowingMessage());
    tapPlate(*screen, 1);
    frame(*screen, 0.25);
    expectNothingMoved("the message closed", 2);
}

// Closing an older screen must not take the laser from the newer one, and closing the last must
// leave no receiver behind.
TEST_F(ReactiveHost, theNewestOpenScreenTakesLaserShotsWhicheverClosesFirst)
{
    SteelArenaScreen *first = openRunning();
    auto *second = new SteelArenaScreen(hostTestDefinition(), true, audio(), std::nullopt, seams());
    shell.navigator().push(second);
    ASSERT_TRUE(test::waitFor([second] { return !second->state().loading(); }, 10000));
    frame(*second, 0.1);
    startSeries(*second);
    frame(*second, 0.5);
    // Adds no time. It waits until the covered first screen has also had a frame at the current
    // clock, so both are up to date when one of them is removed.
    frame(*first, 0.0);

    // The first closes under the second: the second keeps the slot.
    const QPointF plate = plateCentre(*second, 5);
    // Removes a page that is not on top, unlike the pop() further down.
    shell.navigator().remove(first);
    closeRemovedPages();
    laserAt(*second, plate, wallSeconds());
    EXPECT_EQ(second->state().model().shots().size(), 1u);

    shell.navigator().pop();
    closeRemovedPages();
    EXPECT_EQ(shell.laserShots().newest(), nullptr) << "both closed: nobody takes shots";
}

// The background is kept as a picture and painted again only for a new size, so frames do not pay
// for it. A painter that says it follows the model gives up that saving.
TEST_F(ReactiveHost, theBackgroundIsPaintedOncePerSizeUnlessItFollowsTheModel)
{
    // The test keeps its own pointer to the painter, so it can read the count while the host uses
    // it.
    auto still = std::make_shared<test::CountingBackdrop>();
    SteelArenaScreen *screen = openRunning(hostTestDefinition(still));
    QCoreApplication::processEvents();
    ReactiveHostView &view = screen->view();
    // repaint() paints before it returns, whereas an update() would leave the count dependent on
    // later event turns.
    view.repaint();
    const QImage before = view.environmentPicture();
    EXPECT_EQ(still->paints, 1);
    for (int i = 0; i < 5; ++i) {
        frame(*screen, 0.1);
        view.repaint();
    }
    tapPlate(*screen, 0);
    view.repaint();
    EXPECT_EQ(still->paints, 1) << "frames and shots repaint only the targets";

    shell.resize(1000, 600);
    QCoreApplication::processEvents();
    view.repaint();
    EXPECT_EQ(still->paints, 2) << "a new size paints it again";
    shell.resize(windowSize);
    QCoreApplication::processEvents();
    view.repaint();
    EXPECT_EQ(view.environmentPicture(), before) << "the same size gives the same picture";
    shell.navigator().popToHome();
    closeRemovedPages();

    auto moving = std::make_shared<test::CountingBackdrop>(true);
    SteelArenaScreen *follower = openRunning(hostTestDefinition(moving));
    QCoreApplication::processEvents();
    follower->view().repaint();
    // Counted after a first repaint, so the growth below comes from the new frame and not from the
    // opening of the screen.
    const int painted = moving->paints;
    frame(*follower, 0.1);
    follower->view().repaint();
    EXPECT_GT(moving->paints, painted) << "a background that follows the model moves with it";
}

TEST_F(ReactiveHost, unreadableSettingsShowAMessageAndKeepTheDefaults)
{
    // The broken file must be in place before open(), because the screen reads its settings while
    // it opens.
    test::writeBytes(TimerSettingsStore::local().file(), QByteArray("not json"));
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostState &state = screen->state();
    EXPECT_EQ(state.message(), ReactiveHostState::settingsReadFailedText());
    EXPECT_TRUE(state.settings() == TrainingTimerSettings());
    EXPECT_TRUE(screen->view().startButton()->isEnabled());
    EXPECT_EQ(screen->view().controlsBar()->messageText()->text(), ReactiveHostState::settingsReadFailedText());
}

// Space has two meanings: it cancels a start sequence that is still counting down, and otherwise
// pauses or resumes a running series.
TEST_F(ReactiveHost, pauseCancelsAStartSequenceAndOtherwisePausesTheRun)
{
    SteelArenaScreen *screen = open(hostTestDefinition());
    frame(*screen, 0.1);
    ReactiveHostState &state = screen->state();
    // The timers are not advanced after the click, which holds the host in the middle of its start
    // sequence.
    QTest::mouseClick(screen->view().startButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(state.startSequenceActive());
    EXPECT_EQ(screen->view().startButton()->text(), localizedLiteral(QStringLiteral("PONÓW START")));
    sendKey(screen->view(), Qt::Key_Space);
    EXPECT_FALSE(state.startSequenceActive());
    EXPECT_TRUE(state.model().awaitSignal());
    EXPECT_FALSE(state.model().paused()) << "a run awaiting the signal has nothing to pause";

    // The cancelled run is still awaiting its signal, so START can begin the sequence again on the
    // same screen.
    startSeries(*screen);
    sendKey(screen->view(), Qt::Key_Space);
    EXPECT_TRUE(state.model().paused());
    sendKey(screen->view(), Qt::Key_Space);
    EXPECT_FALSE(state.model().paused());

    state.openGuide();
    EXPECT_TRUE(state.model().paused());
    sendKey(screen->view(), Qt::Key_Space);
    EXPECT_TRUE(state.model().paused()) << "Space does nothing under the guide";
    state.closeGuide();
    EXPECT_TRUE(state.model().paused()) << "the guide leaves the run paused";
}

TEST_F(ReactiveHost, theShotSoundSwitchSavesTheSettings)
{
    SteelArenaScreen *screen = open(hostTestDefinition());
    ReactiveHostState &state = screen->state();
    ASSERT_TRUE(state.settings().shotSound);
    test::await(state.toggleShotSound());
    EXPECT_FALSE(state.settings().shotSound);
    // Loaded again through a separate store object, so the value must have reached the file and
    // not just the host's state.
    EXPECT_FALSE(test::await(TimerSettingsStore::local().load()).shotSound);

    // A store whose folder is a file: the save fails and the setting stays.
    const QString blocker = QFileInfo(TimerSettingsStore::local().file()).absolutePath() + QStringLiteral("/blocker");
    // With a plain file where the settings' folder should be, nothing can be written below it.
    // Loading still finishes, so only the save is put to the test.
    test::writeBytes(blocker, QByteArray("x"));
    auto *unsaved = new SteelArenaScreen(hostTestDefinition(), true, audio(),
                                         TimerSettingsStore(blocker + QStringLiteral("/settings.json")), seams());
    shell.navigator().push(unsaved);
    ASSERT_TRUE(test::waitFor([unsaved] { return !unsaved->state().loading(); }, 10000));
    const bool before = unsaved->state().settings().shotSound;
    test::await(unsaved->state().toggleShotSound());
    EXPECT_EQ(unsaved->state().settings().shotSound, before);
    EXPECT_EQ(unsaved->state().message(), ReactiveHostState::shotSoundSaveFailedText());
}

// The tuning panel is no modal dialog: the series runs on and mouse taps count, although laser
// flashes are refused while it is open.
TEST_F(ReactiveHost, laserTuningOpensBesideTheSceneAndMouseTapsStillShoot)
{
    SteelArenaScreen *screen = openRunning();
    ReactiveHostState &state = screen->state();
    state.toggleLaserTuning();
    settle();
    LaserTuningPanel *panel = state.laserTuningPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(shell.overlays().isShowing(panel));
    EXPECT_FALSE(shell.overlays().showsModal());
    EXPECT_EQ(panel->width(), LaserTuningPanel::sceneHostWidth(windowSize.width()));
    tapPlate(*screen, 0);
    EXPECT_EQ(state.model().shots().size(), 1u);

    state.toggleLaserTuning();
    settle();
    EXPECT_FALSE(state.laserTuningOpen());
    EXPECT_EQ(shell.overlays().count(), 0);
}


// A scene with its own settings dialog, answered by the test, and a history the caller keeps.
class SceneSettingsHost : public ReactiveHost {
protected:
    // Uses the host screen itself instead of the arena's screen, because its arguments let the
    // test hand in a history of its own. It returns with a live series, as openRunning() does.
    ReactiveTrainingScreen *openWithSettings()
    {
        ReactiveSceneDefinition definition = hostTestDefinition();
        // Replaces the scene factory of the test definition with one that differs only in having a
        // settings dialog.
        definition.createScene = reactiveSceneFactory<SteelArenaModel>({
            .createModel = [] { return std::make_unique<SteelArenaModel>(); },
            .targetsPainter = [](SteelArenaModel &model) { return std::make_shared<test::PlateDiscs>(model); },
            .openSettings =
                [this](SteelArenaModel &model, QWidget *screen) {
                    EXPECT_NE(screen, nullptr);
                    ++opened;
                    // Each opening gets a fresh promise, since a finished one takes no second
                    // answer. The host waits on its future until reply() or an exception ends it.
                    answer = std::make_shared<QPromise<std::function<void()>>>();
                    answer->start();
                    applyTo = &model;
                    return answer->future();
                },
        });
        ReactiveHostArguments arguments;
        arguments.laserReady = true;
        arguments.history = &history;
        arguments.audio = audio();
        auto *screen = new ReactiveTrainingScreen(std::move(definition), std::move(arguments), seams());
        shell.navigator().push(screen);
        EXPECT_TRUE(test::waitFor([screen] { return !screen->state().loading(); }, 10000));
        frame(*screen, 0.1);
        startSeries(*screen);
        frame(*screen, 0.5);
        return screen;
    }

    // Answers the open dialog: an empty function means it was cancelled, any other is the change
    // for the host to apply. The settle() lets the waiting host go on before the caller checks.
    void reply(std::function<void()> apply)
    {
        answer->addResult(std::move(apply));
        answer->finish();
        settle();
    }

    QTemporaryDir folder;
    // Declared after `folder`, because members are initialised in order and the history needs the
    // folder's path.
    ArenaHistory history{folder.path()};
    int opened = 0;
    std::shared_ptr<QPromise<std::function<void()>>> answer;
    // The model the dialog was opened for; null until the first opening, and valid only while its
    // screen lives.
    SteelArenaModel *applyTo = nullptr;
};

TEST_F(SceneSettingsHost, cancelledSettingsResumeTheSeriesAndAppliedOnesStartAFreshOne)
{
    ReactiveTrainingScreen *screen = openWithSettings();
    ReactiveHostState &state = screen->state();
    tapPlate(*screen, 0);
    const QString firstRun = state.model().id();

    // The returned task is not awaited. The host pauses and marks the dialog open before it first
    // waits, so both can be checked at once.
    state.showSceneSettings();
    EXPECT_TRUE(state.dialogOpen());
    EXPECT_TRUE(state.model().paused());
    state.showSceneSettings(); // a second press while open asks nothing
    EXPECT_EQ(opened, 1);
    reply({}); // cancelled
    EXPECT_FALSE(state.dialogOpen());
    EXPECT_FALSE(state.model().paused());
    EXPECT_EQ(state.model().id(), firstRun);

    state.showSceneSettings();
    // The change runs when the host applies the answer, not here. The first run must end as
    // interrupted and a new one must follow at the scale of 0.7.
    reply([this] { applyTo->changeTargetScale(0.7); });
    EXPECT_FALSE(state.dialogOpen());
    EXPECT_NEAR(state.model().targetScale(), 0.7, 1e-9) << "the scene's settings were applied";
    EXPECT_NE(state.model().id(), firstRun);
    EXPECT_TRUE(state.model().awaitSignal()) << "a live series awaiting START";
    EXPECT_FALSE(state.model().paused());
    EXPECT_EQ(storedStatus(history, firstRun), QStringLiteral("interrupted"))
        << "what the settings change in the model does not store the old series again";

    // The caller's history outlives the screen and still serves it.
    shell.navigator().popToHome();
    closeRemovedPages();
    // The spy is attached after the screen is gone, so a signal it catches can only come from a
    // history that still works.
    QSignalSpy notified(&history, &ArenaHistory::changed);
    history.retry();
    settle();
    EXPECT_GE(notified.count(), 1) << "the host disposes only a history it made itself";
}

TEST_F(SceneSettingsHost, aFailingSettingsDialogClearsItsFlagAndLeavesTheScenePaused)
{
    ReactiveTrainingScreen *screen = openWithSettings();
    ReactiveHostState &state = screen->state();
    // The task is kept so that the exception can be caught from it below; a detached call would
    // leave the test nothing to await.
    QCoro::Task<> showing = state.showSceneSettings();
    ASSERT_TRUE(state.dialogOpen());
    answer->setException(std::make_exception_ptr(std::runtime_error("dialog failed")));
    answer->finish();
    EXPECT_THROW(test::await(std::move(showing)), std::runtime_error) << "the failure is the caller's";
    EXPECT_FALSE(state.dialogOpen());
    EXPECT_TRUE(state.model().paused()) << "the scene stays as the dialog left it";
    // The series was live before the dialog, so only a reset can make the model await the signal
    // again. That shows the cleared flag no longer blocks the key.
    sendKey(screen->view(), Qt::Key_R);
    EXPECT_TRUE(state.model().awaitSignal()) << "and the host takes resets again";
}

} // namespace
} // namespace velkor
