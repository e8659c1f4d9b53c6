/*
 * Drives the whole qualification screen inside a shown shell with clicks, taps, laser hits,
 * resizes and key presses, and checks the status line, the model's phase, the open dialog and the
 * session files on disk. Settings and zoom have to be stored before open(), because the screen
 * loads them as it opens. Time stands still unless a test moves it: frame() advances the stopwatch
 * and the laser gate together and waits for a tick, while timers->advance() lets the start signal
 * and the beeps through. settle() lets queued work finish before a result is checked.
 */
#include "qualification_screen_fixture.h"

#include "calibration/laser_tuning_panel.h"
#include "l10n/app_language.h"
#include "platform/message_bar.h"
#include "qualification/qit99_geometry.h"
#include "qualification/qualification_history_dialog.h"
#include "qualification/qualification_report_dialog.h"
#include "training/distance_calibration_dialog.h"
#include "training/target_zoom_store.h"
#include "training/timer_settings_dialog.h"
#include "support/widget_probe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>

namespace velkor {
namespace {

using test::settle;

// Adds a helper that plays one complete stage, for the tests that need to get past it.
class QualificationScreen : public test::QualificationScreenFixture {
protected:
    // Runs the current stage to its limit with `hits` shots in the outline.
    void shootStage(FbiQualificationScreen &screen, int hits)
    {
        // A failed ASSERT inside a helper leaves just that helper, so callers check the model's
        // phase again afterwards.
        startStage(screen);
        frame(screen, 0.5);
        for (int shot = 0; shot < hits; ++shot)
            tap(screen, onBoard(screen, boardCentre));
        // Half a second has already passed, so adding the full limit lands beyond it, at 6.5 s for
        // a limit of 6 s, and this frame ends the stage. The taps before it all fall at 0.5 s
        // because the clock doesn't move between them.
        frame(screen, screen.host().model()->stage().limit);
        settle();
    }
};

TEST_F(QualificationScreen, startWithAnUncalibratedDistanceCalibratesFirstThenRunsTheSequenceAndTheClockStartsAtTheBeep)
{
    // Voice is on here so that the question to the shooter becomes part of the sequence.
    TrainingTimerSettings settings = storedSettings(false);
    settings.voice = true;
    storeSettings(settings);
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    EXPECT_EQ(LaserTuningActivation::activeSceneKey(), QualificationRunHost::laserSceneKey);

    // The statuses are collected on each change because some of them, such as the question to the
    // shooter, have already been replaced by the time settle() returns.
    QStringList statuses;
    QObject::connect(&host.startController(), &TimerStartController::changed, &host,
                     [&] { statuses << qualificationStatusLine(host); });

    QTest::mouseClick(screen->view().startButton(), Qt::LeftButton);
    settle();
    auto *calibration = topDialog<DistanceCalibrationDialog>();
    ASSERT_NE(calibration, nullptr) << "an uncalibrated distance is asked for first";
    EXPECT_TRUE(host.busy());
    calibration->distanceField()->setText(QStringLiteral("3"));
    calibration->widthField()->setText(QStringLiteral("3"));
    QTest::mouseClick(calibration->applyButton(), Qt::LeftButton);
    // START is not pressed a second time: applying the calibration saves it and carries on with
    // the start that was waiting for it.
    settle();

    EXPECT_TRUE(test::await(store.load()).distanceCalibrated) << "the calibration is saved";
    EXPECT_FALSE(host.busy());
    EXPECT_EQ(host.model()->phase(), QualificationPhase::briefing);
    EXPECT_TRUE(statuses.contains(QStringLiteral("STRZELEC GOTÓW?")));
    EXPECT_EQ(qualificationStatusLine(host), QStringLiteral("OCZEKIWANIE NA SYGNAŁ")) << "the sequence runs at once";

    // Moved by hand before the signal fires. If the stage clock started with the press, it would
    // read 1.8 s after the next frame and not 0.8 s.
    frameNanos += 1'000'000'000; // the signal's delay passes on the stopwatch too
    timers->advance(std::chrono::seconds(1));
    settle();
    EXPECT_TRUE(statuses.contains(QStringLiteral("START")));
    ASSERT_EQ(host.model()->phase(), QualificationPhase::running);
    frame(*screen, 0.8);
    EXPECT_NEAR(host.model()->clock(), 0.8, 1e-6) << "the stage clock starts at the beep";
    // The line shows the time left: 6 s less 0.8 s is 5.2 s, and one second later 4.2 s.
    EXPECT_EQ(qualificationStatusLine(host), QStringLiteral("STRZELAJ • 5.2 s"));
    frame(*screen, 1.0);
    EXPECT_EQ(qualificationStatusLine(host), QStringLiteral("STRZELAJ • 4.2 s"));
    EXPECT_FALSE(screen->view().stageProgress()->isHidden());
}

// A laser hit on START goes through a gate that swallows further hits on the same button for 800
// ms. The gate's clock moves only in frame(), so the test decides exactly which side of the
// lockout a hit falls on.
TEST_F(QualificationScreen, laserOnStartIsAPressNeverAShotAndPressesOnlyWhenStartCanRun)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    QPushButton *start = screen->view().startButton();

    // Elsewhere in the briefing: refused without a sound.
    laserAt(*screen, onBoard(*screen, boardCentre));
    settle();
    EXPECT_EQ(shotSoundCount(), 0);
    EXPECT_TRUE(host.model()->shots().empty());

    // A screen error: the press lands on the button and does nothing.
    QTest::mouseClick(screen->view().settingsButton(), Qt::LeftButton); // makes nothing worse: closed again below
    settle();
    ASSERT_NE(topDialog<TimerSettingsDialog>(), nullptr);
    laserAt(*screen, onBoard(*screen, boardCentre));
    settle();
    EXPECT_TRUE(host.model()->shots().empty()) << "laser points are ignored under a dialog";
    // The dialog has to be gone and the host no longer busy before START can take the press that
    // follows.
    shell.overlays().closeAll();
    settle();
    ASSERT_FALSE(host.busy());

    laserAt(*screen, start);
    settle();
    EXPECT_EQ(qualificationStatusLine(host), QStringLiteral("OCZEKIWANIE NA SYGNAŁ")) << "the press starts";
    // Back to idle, so that the next hit would start a new sequence if the gate let it through.
    host.cancelSignal();
    settle();
    laserAt(*screen, start); // inside the pressed button within 800 ms: swallowed
    settle();
    EXPECT_EQ(host.startController().phase(), TimerStartPhase::idle);
    EXPECT_TRUE(host.model()->shots().empty());
    // 900 ms on the gate's clock, just past the 800 ms lockout.
    frame(*screen, 0.9);
    laserAt(*screen, start);
    settle();
    EXPECT_EQ(host.startController().phase(), TimerStartPhase::waiting) << "after the lockout START takes a press";
    host.cancelSignal();
    settle();
}

// A disabled START under a laser hit has to swallow it: no sequence begins, and the hit isn't
// passed on as a shot at the board either.
TEST_F(QualificationScreen, laserOnAStartThatCannotRunDoesNothing)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    ASSERT_TRUE(host.fits());

    // While moving: after NASTĘPNA SERIA the board glides for 1.1 s.
    shootStage(*screen, 6);
    ASSERT_EQ(host.model()->phase(), QualificationPhase::review);
    frame(*screen, 0.5); // the end beep's sequence
    // Lets the end beep's sequence run out, so that it is over before NASTĘPNA SERIA is hit.
    timers->advance(std::chrono::seconds(5));
    settle();
    laserAt(*screen, screen->view().nextButton());
    settle();
    ASSERT_EQ(host.model()->phase(), QualificationPhase::briefing) << "a laser press on NASTĘPNA SERIA";
    ASSERT_TRUE(host.moving());
    EXPECT_FALSE(screen->view().startButton()->isEnabled());
    // 0.9 s is chosen to lie between the gate's 0.8 s and the glide's 1.1 s. The lockout is over,
    // so what stops START here is the moving board alone.
    frame(*screen, 0.9); // past the gate's lockout, still moving
    ASSERT_TRUE(host.moving());
    laserAt(*screen, screen->view().startButton());
    settle();
    EXPECT_EQ(host.startController().phase(), TimerStartPhase::idle);
    EXPECT_TRUE(host.model()->shots().empty()) << "the hit on START is no shot";
}

TEST_F(QualificationScreen, aBoardTooLargeForTheSceneRefusesStartAndSaysSo)
{
    // Scale 1.25 at 3 yd on 1280x720.
    storeSettings(storedSettings());
    // The zoom store is derived from the timer store and the qualification's key. It has to be
    // saved before the screen opens, as the host takes its scale from there.
    TargetZoomStore zoom = TargetZoomStore::forTimer(store, QualificationRunHost::storageKey);
    ASSERT_TRUE(test::await(zoom.save(1.25)).ok);
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    ASSERT_EQ(host.targetScale(), 1.25);
    EXPECT_FALSE(host.fits());
    // 3 yd are 2.7432 m, shown with two decimals.
    EXPECT_EQ(screen->view().distanceLabel()->text(), QStringLiteral("3 yd / 2.74 m • trening 125%"));
    EXPECT_FALSE(screen->view().startButton()->isEnabled());
    EXPECT_TRUE(screen->view().hintLabel()->text().startsWith(QStringLiteral("Tarcza w prawidłowej skali")));

    // The hit lands on the disabled button, and the checks below make sure it neither starts a
    // sequence nor counts or sounds as a shot.
    laserAt(*screen, screen->view().startButton());
    settle();
    EXPECT_EQ(host.startController().phase(), TimerStartPhase::idle);
    EXPECT_TRUE(host.model()->shots().empty());
    EXPECT_EQ(shotSoundCount(), 0);
}

// The laser is tried in turn with a receiver that isn't ready, with the tuning panel open and with
// another page on top. The same point of the board is used throughout, so a refusal can't be put
// down to the aim.
TEST_F(QualificationScreen, laserPointsAreIgnoredWhenTheLaserIsNotReadyOrSomethingCoversTheScreen)
{
    storeSettings(storedSettings());
    {
        FbiQualificationScreen *screen = open(false);
        startStage(*screen);
        frame(*screen, 0.2);
        laserAt(*screen, onBoard(*screen, boardCentre));
        settle();
        EXPECT_TRUE(screen->host().model()->shots().empty()) << "laser not ready";
        // A tap on the very spot the laser was refused shows that the stage was running and the
        // point could be hit.
        tap(*screen, onBoard(*screen, boardCentre));
        ASSERT_EQ(screen->host().model()->shots().size(), 1u) << "mouse taps still shoot";
        EXPECT_EQ(screen->host().model()->shots()[0].source, QStringLiteral("mouse"));
        EXPECT_EQ(shotSoundCount(), 1);
        // The first screen is removed and really deleted before a second one opens; the block
        // keeps its pointer from being used after that.
        shell.navigator().popToHome();
        closeRemovedPages();
    }

    FbiQualificationScreen *screen = open(true);
    QualificationRunHost &host = screen->host();
    startStage(*screen);
    // The clock stays at 0.2 s while the panel and the page come and go, so the stage can't run
    // out in between.
    frame(*screen, 0.2);

    host.toggleLaserTuning();
    settle();
    ASSERT_TRUE(host.laserTuningOpen());
    laserAt(*screen, onBoard(*screen, boardCentre));
    EXPECT_TRUE(host.model()->shots().empty()) << "tuning panel open";
    host.toggleLaserTuning();
    settle();

    auto *cover = new QWidget;
    shell.navigator().push(cover);
    settle();
    laserAt(*screen, onBoard(*screen, boardCentre));
    EXPECT_TRUE(host.model()->shots().empty()) << "another page on top";
    shell.navigator().remove(cover);
    settle();

    // With nothing in the way the same hit counts, and it does so without a settle(). Delivery is
    // therefore immediate, and the empty lists above were not just checked too early.
    laserAt(*screen, onBoard(*screen, boardCentre));
    ASSERT_EQ(host.model()->shots().size(), 1u);
    EXPECT_EQ(host.model()->shots()[0].source, QStringLiteral("laser"));
}

TEST_F(QualificationScreen, tenStagesCompleteTheCourseAndTheSummaryBoxRewritesTheStoredOutcome)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    for (int stage = 0; stage < 10; ++stage) {
        // The quota is read before the stage is played, as it differs between stages. Each hit is
        // worth two points, so a full stage ends with twice its rounds in the status line.
        shootStage(*screen, host.model()->stage().rounds);
        if (stage < 9) {
            ASSERT_EQ(host.model()->phase(), QualificationPhase::review) << stage;
            timers->advance(std::chrono::seconds(5)); // the end beep
            settle();
            EXPECT_EQ(qualificationStatusLine(host),
                      QStringLiteral("SERIA ZAKOŃCZONA • ") + QString::number(2 * host.model()->stage().rounds)
                          + QStringLiteral(" pkt"));
            QTest::mouseClick(screen->view().nextButton(), Qt::LeftButton);
            // Longer than the 1.1 s glide, since START stays disabled while the board moves and
            // the next shootStage() needs it.
            frame(*screen, 1.2);
        }
    }
    ASSERT_EQ(host.model()->phase(), QualificationPhase::complete);
    // The report is not opened inside the completing frame itself, so queued work has to run
    // before it is looked for.
    settle();
    auto *report = topDialog<QualificationReport>();
    ASSERT_NE(report, nullptr) << "the summary opens after the completing frame";
    ASSERT_NE(report->confirmBox(), nullptr);
    EXPECT_TRUE(report->confirmBox()->isEnabled()) << "a live confirmation box";

    std::vector<Json> stored = storedSessions();
    ASSERT_EQ(stored.size(), 1u) << "one file for the whole run";
    EXPECT_EQ(stored[0]["status"], "complete");
    const std::string before = stored[0]["course"]["outcome"].get<std::string>();
    // A real click on the box, so the change travels the same way as a user's tick. The file is
    // then read again from disk, which shows that the stored session changed and not just the one
    // in memory.
    report->confirmBox()->click();
    settle();
    stored = storedSessions();
    EXPECT_NE(stored[0]["course"]["outcome"].get<std::string>(), before) << "the tick rewrites the stored outcome";
    EXPECT_TRUE(stored[0]["course"]["proceduresConfirmed"].get<bool>());
}

TEST_F(QualificationScreen, aShotAfterTheLimitEndsTheStageAndIsRefused)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    startStage(*screen);
    // The stopwatch is moved directly and not through frame(), which would wait for a tick and let
    // that tick end the stage. Here the tap is the first to see 7 s against a limit of 6 s, so it
    // has to end the stage itself and then be refused, without a sound.
    frameNanos += 7'000'000'000; // past the 6 s limit, before the frame that would notice
    tap(*screen, onBoard(*screen, boardCentre));
    EXPECT_EQ(host.model()->phase(), QualificationPhase::review);
    EXPECT_TRUE(host.model()->shots().empty());
    EXPECT_EQ(shotSoundCount(), 0);
}

TEST_F(QualificationScreen, aResizeDuringTheCourseInterruptsItButBeforeTheFirstStartOnlyMovesTheBoard)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    const QRectF board = host.board();
    // No stage has been started yet, so the board is laid out anew and the screen stays in the
    // briefing without an error.
    shell.resize(1200, 700);
    settle();
    EXPECT_NE(host.board(), board);
    EXPECT_FALSE(host.error());
    EXPECT_EQ(host.model()->phase(), QualificationPhase::briefing);

    startStage(*screen);
    frame(*screen, 0.5);
    // The size the window opened with, and still an interruption: what counts is that the size
    // changes during the course, not what it becomes.
    shell.resize(1280, 720);
    settle();
    EXPECT_EQ(host.error(), QualificationRunHost::resizedText());
    EXPECT_EQ(host.model()->phase(), QualificationPhase::interrupted);
    auto *report = topDialog<QualificationReport>();
    ASSERT_NE(report, nullptr);
    // Either form will do, no box at all or a hidden one, because an interrupted run has nothing
    // to confirm.
    EXPECT_TRUE(report->confirmBox() == nullptr || report->confirmBox()->isHidden()) << "no live box";
    const std::vector<Json> stored = storedSessions();
    // A single file also shows that the earlier resize, before the start, stored nothing.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["status"], "interrupted");
    EXPECT_TRUE(screen->view().hintLabel()->text().contains(QualificationRunHost::resizedText()));
}

// A message that stays, shown and closed during a stage of the course, lies over the screen, which keeps the whole
// window: the board neither moves nor changes size, so the size watch has nothing to stop; the stage runs on and
// counts its shots, and the message stands above the course's controls.
TEST_F(QualificationScreen, aMessageShownAndClosedDuringTheCourseMovesNoBoardAndStopsNothing)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    startStage(*screen);
    frame(*screen, 0.5);
    // Taken once the stage is running; the later checks compare with this exact rectangle.
    const QRectF board = host.board();
    MessageBar &bar = shell.messages();
    // Run after each step with the number of shots expected by then, so a message that swallowed a
    // tap would show up as well as one that moved the board.
    const auto expectNothingMoved = [&](const char *when, std::size_t shots) {
        SCOPED_TRACE(when);
        EXPECT_EQ(screen->view().geometry(), shell.rect());
        EXPECT_EQ(host.board(), board);
        EXPECT_FALSE(host.error());
        EXPECT_EQ(host.model()->phase(), QualificationPhase::running);
        EXPECT_EQ(host.model()->shots().size(), shots);
    };

    bar.showStickyMessage(QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci."),
                          {QStringLiteral("PONÓW"), [] {}});
    settle();
    frame(*screen, 0.2);
    settle();
    expectNothingMoved("a message that stays shows", 0);
    const QPushButton *stop = screen->view().stopButton();
    ASSERT_TRUE(stop->isVisible());
    // Both heights are compared in the shell's coordinates: the bar's lower edge has to lie above
    // the top of the panel that holds the stop button.
    EXPECT_LT(bar.geometry().bottom(), stop->parentWidget()->mapTo(&shell, QPoint(0, 0)).y())
        << "it stands above the controls";
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("qualification_sticky_message"));
    tap(*screen, onBoard(*screen, boardCentre));
    settle();
    expectNothingMoved("a shot under it", 1);

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    settle();
    // Brings the stage to 0.5 + 0.2 + 0.2 = 0.9 s, far from its limit, so the stage can't have
    // ended by itself before the last tap.
    frame(*screen, 0.2);
    settle();
    ASSERT_FALSE(bar.isShowingMessage());
    tap(*screen, onBoard(*screen, boardCentre));
    settle();
    expectNothingMoved("the message closed", 2);
}

TEST_F(QualificationScreen, closingMidStageStoresTheRunInterruptedAndGivesTheLaserKeyAndHandlerBack)
{
    // Another scene's key is made active first, so that there is something for the screen to give
    // back when it closes.
    LaserTuningActivation::activate(QStringLiteral("legacy:Probe"));
    settle();
    struct LowerReceiver : LaserShotReceiver {
        bool called = false;
        void takeLaserShot(const LaserShot &) override { called = true; }
    } lowerReceiver;
    // Registered before the screen opens, so the screen's own receiver is added on top of it.
    // Declared after the receiver, the registration is also destroyed before it.
    const LaserShotReceivers::Registration lower = shell.laserShots().add(lowerReceiver);
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    startStage(*screen);
    frame(*screen, 2.5);
    QTest::mouseClick(screen->view().backButton(), Qt::LeftButton);
    // Leaving the screen only queues its deletion. It has to be carried out before the file, the
    // key and the receivers are checked.
    closeRemovedPages();

    const std::vector<Json> stored = storedSessions();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["status"], "interrupted");
    // The stage was cut off after 2.5 s, and its record holds the time it really ran, not its
    // limit.
    EXPECT_NEAR(stored[0]["course"]["stages"][0]["duration"].get<double>(), 2.5, 1e-6);
    EXPECT_EQ(LaserTuningActivation::activeSceneKey(), QStringLiteral("legacy:Probe"));
    shell.laserShots().deliver(LaserShot{QPointF(0.5, 0.5), std::nullopt});
    EXPECT_TRUE(lowerReceiver.called) << "only the screen's own entry was removed";
}

// Escape pressed in the window leaves the screen as its back button does, wherever the focus went (a control that
// hid once the stage ran, say): before a run, and mid-stage, which stores the run as interrupted. With a dialog of
// the screen open, Escape closes the dialog alone.
TEST_F(QualificationScreen, escapeLeavesTheScreenAsTheBackButtonDoesAfterClosingAnOpenDialog)
{
    struct Case {
        const char *name;
        bool midStage;
    };
    for (const Case c : {Case{"before a run", false}, Case{"mid-stage", true}}) {
        SCOPED_TRACE(c.name);
        // The fixture empties the history once per test, but this loop counts files for each case
        // separately.
        QDir(ArenaHistory::localFolder(QualificationRunHost::storageKey)).removeRecursively();
        storeSettings(storedSettings());
        FbiQualificationScreen *screen = open();
        if (c.midStage) {
            startStage(*screen);
            frame(*screen, 1.5);
        } else {
            QTest::mouseClick(screen->view().historyButton(), Qt::LeftButton);
            settle();
            ASSERT_NE(topDialog<QualificationHistoryDialog>(), nullptr);
            // Sent to the window and not to a widget, so the key takes the route it would take
            // from the keyboard, whichever control has the focus.
            QTest::keyClick(shell.windowHandle(), Qt::Key_Escape);
            settle();
            EXPECT_EQ(shell.overlays().count(), 0);
            ASSERT_EQ(shell.navigator().currentPage(), screen) << "the dialog went, the screen stays";
        }
        // Shared by both cases: the first has just closed its dialog, the second is 1.5 s into a
        // stage. Depth 0 then means the shell is back at its home page.
        QTest::keyClick(shell.windowHandle(), Qt::Key_Escape);
        closeRemovedPages();
        EXPECT_EQ(shell.navigator().depth(), 0);
        const std::vector<Json> stored = storedSessions();
        // Leaving before a run writes no file at all, whereas a started stage is stored even
        // without a shot.
        ASSERT_EQ(stored.size(), c.midStage ? 1u : 0u);
        if (c.midStage)
            EXPECT_EQ(stored[0]["status"], "interrupted");
    }
}

} // namespace
} // namespace velkor
