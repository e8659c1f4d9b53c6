// The home screen's camera and format choices, the camera access request, the calibration reminder and the
// projection geometry steps, against a scripted camera facade and the geometry file of the test's home folder.

#include "calibration/calibration_runtime.h"
#include "calibration/camera_calibration_panel.h"
#include "calibration/camera_system_texts.h"
#include "home/home_equipment.h"
#include "home/home_run_control.h"
#include "home_run_fixture.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/overlay_host.h"
#include "support/widget_probe.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::cameraDevice;
using test::cameraFormat;
using test::cameraListing;
using test::HomeServices;
using test::ScriptedCameraPort;

// A home state started on three cameras: "a" with three formats, "b" with one, "c" with none.
class HomeCameraActions : public ::testing::Test {
protected:
    // The answers are scripted before initState(), because starting the home state already asks
    // for the cameras and configures the detector. The state is created here rather than in the
    // initializer list so that its message callback can be replaced first.
    HomeCameraActions() : services(camera.port())
    {
        camera.answer("listDevices", listing());
        // This status later replaces the one set by a camera listing, which is how a test can tell
        // that the detector has answered.
        camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
        TrainerHomeState::Services seams = services.services();
        // Keeps each message with its duration in one string, so a test can compare both at once
        // or check that none was shown.
        seams.showMessage = [this](const QString &text, int durationMs) {
            messages.append(QStringLiteral("%1 (%2 ms)").arg(text).arg(durationMs));
        };
        state = std::make_unique<TrainerHomeState>(std::move(seams));
        state->initState();
        test::settle();
    }
    // The state goes first and the queued work is then run out while the camera, the services and
    // the message list still exist.
    ~HomeCameraActions() override
    {
        state.reset();
        test::settle();
    }

    static ChannelMap listing()
    {
        // The order gives the camera indexes used in the tests: "a" is 0, "b" is 1 and "c" is 2.
        return cameraListing("authorized", {cameraDevice("a", {cameraFormat(1920, 1080, 30), cameraFormat(1280, 720, 60),
                                                               cameraFormat(640, 480, 90)}),
                                            cameraDevice("b", {cameraFormat(1280, 720, 30)}), cameraDevice("c")});
    }
    // The restart flags of the detector configurations sent since `from`.
    QList<bool> restartsSince(std::size_t from) const
    {
        QList<bool> restarts;
        const std::vector<ChannelValue> sent = camera.argumentsOf("configureLaserDetector");
        // The scripted camera keeps the arguments of earlier calls as well, so a test notes their
        // number before acting and passes it as `from`. A configuration that carries no restart
        // flag counts as a restart.
        for (std::size_t i = from; i < sent.size(); ++i)
            restarts.append(sent[i][u"restart"].toBool().value_or(true));
        return restarts;
    }

    ScriptedCameraPort camera;
    HomeServices services;
    QStringList messages;
    std::unique_ptr<TrainerHomeState> state;
};

TEST_F(HomeCameraActions, cameraAndFormatChoicesAreClampedAndReconfigureWithoutRestart)
{
    ASSERT_EQ(state->equipment().devices().cameras.size(), 3);
    // The steps build on one another: a format choice applies to the camera the step before left
    // selected, so moving a row changes what the next ones should expect. Camera 9 ends at 2, the
    // last one, and camera -4 at 0. Format 5 ends at 2 on "a" but at 0 on "b", which has a single
    // format, and a camera without formats stays at 0.
    const struct {
        const char *action;
        int camera; // -1: a format choice
        int format;
        int cameraIndex;
        int formatIndex;
    } steps[] = {
        {"camera 0", 0, 0, 0, 0},
        {"format 5 of three", -1, 5, 0, 2},
        {"format -2", -1, -2, 0, 0},
        {"format 1", -1, 1, 0, 1},
        {"the same camera again starts at its first format", 0, 0, 0, 0},
        {"format 2, then camera 9", -1, 2, 0, 2},
        {"camera 9", 9, 0, 2, 0},
        {"format 3 on a camera with none", -1, 3, 2, 0},
        {"camera -4", -4, 0, 0, 0},
        {"camera 1", 1, 0, 1, 0},
        {"format 5 on a camera with one", -1, 5, 1, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.action);
        // A measured rate is put in before each step, so that the waiting text found afterwards
        // must come from the choice and not from the start.
        services.laser.setCameraFrameRate(QStringLiteral("Odebrane 30.0 kl./s · 1920×1080"));
        const std::size_t before = camera.argumentsOf("configureLaserDetector").size();
        // Only -1 marks a format choice. Other negative numbers go to selectCamera(), since camera
        // -4 is there to test the lower limit.
        if (step.camera >= 0 || step.camera < -1)
            state->equipment().selectCamera(step.camera);
        else
            state->equipment().selectCameraFormat(step.format);
        test::settle();
        EXPECT_EQ(state->equipment().devices().cameraIndex, step.cameraIndex);
        EXPECT_EQ(state->equipment().devices().cameraFormatIndex, step.formatIndex);
        EXPECT_EQ(services.laser.cameraFrameRate(), LaserDetectionRuntime::waitingForFramesText());
        // Exactly one configuration is sent for each choice, without a restart, even when the same
        // camera is chosen again.
        EXPECT_EQ(restartsSince(before), QList<bool>{false});
    }
    // The loop compares the text with the function's own result; this pins the wording itself.
    EXPECT_EQ(LaserDetectionRuntime::waitingForFramesText(), "Czekam na klatki kamery");
}

TEST_F(HomeCameraActions, cameraAccessAppliesTheReplyOrShowsTheFailureKeepingTheList)
{
    // A failed request puts the system's message into the status, after a fixed beginning, and
    // leaves the camera list alone.
    camera.fail("requestPermission", QStringLiteral("Użytkownik odmówił"));
    test::await(state->equipment().requestCameraPermission());
    EXPECT_EQ(state->equipment().devices().cameraStatus, "brak dostępu do kamery: Użytkownik odmówił");
    EXPECT_EQ(state->equipment().devices().cameras.size(), 3) << "the list stays as it was";

    // Holding the reply keeps the request open, so the status shown while the user is being asked
    // can be read before the reply replaces it.
    camera.hold("requestPermission");
    auto done = test::start(state->equipment().requestCameraPermission());
    test::settle();
    EXPECT_EQ(state->equipment().devices().cameraStatus, CameraSystemTexts::thisSystem().accessRequestStatus);
    // Counted while the reply is still held, so that only configurations caused by the reply are
    // looked at.
    const std::size_t before = camera.argumentsOf("configureLaserDetector").size();
    camera.release(0, cameraListing("authorized", {cameraDevice("z", {cameraFormat(640, 480, 30)})}));
    test::settle();
    ASSERT_TRUE(*done);
    ASSERT_EQ(state->equipment().devices().cameras.size(), 1);
    EXPECT_EQ(state->equipment().devices().cameras[0].id, "z");
    EXPECT_EQ(restartsSince(before), QList<bool>{true}) << "applied as a listing: the capture restarts";
    EXPECT_EQ(state->equipment().devices().cameraStatus, "Kamera nieuruchomiona") << "then the detector's own status";
}

TEST_F(HomeCameraActions, reminderDismissalLastsUntilTheModeIsSwitchedAgain)
{
    // Anything other than the default state will do here: the test needs leftovers of a
    // calibration, to see them cleared when the reminder is dismissed. They are put in again
    // before the mode is switched off, which must clear them too.
    CalibrationRuntime::projection().setValue({.overlayVisible = true, .markerIndex = 3, .markerFound = true});
    EXPECT_FALSE(state->showAutoCalibrationPrompt()) << "off when the home screen starts";

    state->setAutoCalibrationEnabled(true);
    EXPECT_TRUE(state->showAutoCalibrationPrompt());

    // A status other than the expected one, so that "gotowy" below has to come from the dismissal.
    TrainerHomeStateProbe::run(*state).status = QStringLiteral("stop");
    state->dismissAutoCalibrationPrompt();
    EXPECT_FALSE(state->showAutoCalibrationPrompt());
    EXPECT_EQ(state->runControl().run().status, "gotowy");
    EXPECT_EQ(CalibrationRuntime::projection().value(), CalibrationProjectionState{});

    CalibrationRuntime::projection().setValue({.overlayVisible = true, .markerIndex = 1});
    state->setAutoCalibrationEnabled(false);
    EXPECT_FALSE(state->showAutoCalibrationPrompt());
    EXPECT_EQ(state->runControl().run().status, "manualna kalibracja");
    EXPECT_EQ(CalibrationRuntime::projection().value(), CalibrationProjectionState{});

    // Dismissed while the mode is off and then switched on: had the dismissal outlived the switch,
    // the reminder would stay hidden.
    state->dismissAutoCalibrationPrompt();
    state->setAutoCalibrationEnabled(true);
    EXPECT_TRUE(state->showAutoCalibrationPrompt()) << "switching forgets the earlier dismissal";
    EXPECT_EQ(state->runControl().run().status, "gotowy") << "switching on leaves the status";
}

// ---- projection geometry ------------------------------------------------------------------------------------------

ProjectionGeometrySettings fileGeometry()
{
    // Reads the stored settings back, so that the checks compare what was written and not what the
    // home state holds in memory.
    return ProjectionGeometryStore::local().loadNow();
}

TEST_F(HomeCameraActions, geometryStepsAreClampedAndEachIsWrittenAtOnce)
{
    // Each row begins by saving its own starting values, so the rows do not depend on their order.
    // A diagonal step is 5 inches: one step from 100 gives 105 and three down give 85. The
    // diagonal stays within 40 to 200 inches and the distance within 1 to 25 m, so 1.2 m less 0.5
    // gives 1 and not 0.7.
    const struct {
        const char *name;
        double diagonal;
        double distance;
        int diagonalSteps;    // 0: a distance step
        double distanceDelta; //
        double wantDiagonal;
        double wantDistance;
    } steps[] = {
        {"200 up stays 200", 200, 5, 1, 0, 200, 5},
        {"40 down stays 40", 40, 5, -1, 0, 40, 5},
        {"100 and one step", 100, 5, 1, 0, 105, 5},
        {"100 and three steps down", 100, 5, -3, 0, 85, 5},
        {"25 m up stays 25", 100, 25, 0, 0.5, 100, 25},
        {"1.2 m less 0.5 stops at 1", 100, 1.2, 0, -0.5, 100, 1},
        {"5 m and 0.5", 120, 5, 0, 0.5, 120, 5.5},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        state->equipment().saveProjectionGeometry(step.diagonal, step.distance);
        // One value is checked in the state and the other in the file, so a row goes on only when
        // its start has reached both.
        ASSERT_DOUBLE_EQ(state->equipment().devices().screenDiagonalInches, step.diagonal);
        ASSERT_DOUBLE_EQ(fileGeometry().shooterDistanceMeters, step.distance);
        // No row steps both values; zero diagonal steps means that the row is about the distance.
        if (step.diagonalSteps != 0)
            state->equipment().changeScreenDiagonal(step.diagonalSteps);
        else
            state->equipment().changeShooterDistance(step.distanceDelta);
        EXPECT_DOUBLE_EQ(state->equipment().devices().screenDiagonalInches, step.wantDiagonal);
        EXPECT_DOUBLE_EQ(state->equipment().devices().shooterDistanceMeters, step.wantDistance);
        // Written before the step returns, with no wait for any write chain.
        const ProjectionGeometrySettings written = fileGeometry();
        EXPECT_DOUBLE_EQ(written.screenDiagonalInches, step.wantDiagonal);
        EXPECT_DOUBLE_EQ(written.shooterDistanceMeters, step.wantDistance);
    }
    // A message belongs to a failed write. Steps stopped by a limit are saved like the others and
    // report nothing.
    EXPECT_TRUE(messages.isEmpty());
}

// Stands outside the fixture because the function that saves the geometry has to be replaced
// before the state is created. It writes to the real store until `failing` is set, so the file
// already holds known values when the failures begin.
TEST(HomeGeometryActions, aFailedWriteKeepsTheShownValuesAndSaysSo)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    TrainerHomeState::Services seams = services.services();
    QStringList messages;
    // The save function reads this flag by reference at each call, so it can be turned on while
    // the state is alive.
    bool failing = false;
    seams.showMessage = [&](const QString &text, int durationMs) {
        messages.append(QStringLiteral("%1 (%2 ms)").arg(text).arg(durationMs));
    };
    seams.saveProjectionGeometry = [&](const ProjectionGeometrySettings &settings) {
        return failing ? WriteResult::failure(QStringLiteral("Brak miejsca na dysku"))
                       : ProjectionGeometryStore::local().saveSync(settings);
    };
    // The messages are compared with their Polish wording, so the language is set for the test and
    // put back at the end.
    const QLocale before = AppLanguage::selected().value();
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    {
        // The inner block ends the state's life before the language is restored, and before the
        // objects its callbacks refer to are gone.
        TrainerHomeState state(std::move(seams));
        state.initState();
        test::settle();
        state.equipment().saveProjectionGeometry(120.0, 6.0);
        failing = true;
        // Without the failure these two steps would give 130 inches and 5.5 m. The values shown
        // must not run ahead of the file, so both keep 120 and 6.0.
        state.equipment().changeScreenDiagonal(2);
        state.equipment().changeShooterDistance(-0.5);

        EXPECT_DOUBLE_EQ(state.equipment().devices().screenDiagonalInches, 120.0);
        EXPECT_DOUBLE_EQ(state.equipment().devices().shooterDistanceMeters, 6.0);
        EXPECT_EQ(fileGeometry(), (ProjectionGeometrySettings{120.0, 6.0}));
        // One message for each failed step; two equal ones in a row are not merged.
        EXPECT_EQ(messages, (QStringList{"Nie udało się zapisać projekcji i skali. (4000 ms)",
                                         "Nie udało się zapisać projekcji i skali. (4000 ms)"}));
    }
    AppLanguage::selected().setValue(before);
    test::settle();
}

// ---- a calibration started from the reminder ------------------------------------------------------------------------

class HomeCalibrationStart : public test::HomeRunFixture {};

TEST_F(HomeCalibrationStart, duringALiveRunStoresTheRunStopsTheClockAndOpensThePanel)
{
    // The program's look, put back afterwards, so that the picture shows the panel as the user sees it.
    struct ThemeScope {
        // The members below are initialized before this body runs, although they are written after
        // it, so they hold the look from before the theme. Assigning them in the body after
        // applyAppTheme() would save the theme instead.
        ThemeScope() { applyAppTheme(*qApp); }
        ~ThemeScope()
        {
            qApp->setStyleSheet(styleSheet);
            // The factory returns null for a style name it does not know, and the current style
            // then stays. The palette is set after the style because changing the application's
            // style can replace the palette.
            if (QStyle *made = QStyleFactory::create(style))
                QApplication::setStyle(made);
            QApplication::setPalette(palette);
            QApplication::setFont(font);
        }
        QPalette palette = QApplication::palette();
        QFont font = QApplication::font();
        QString styleSheet = qApp->styleSheet();
        QString style = QApplication::style()->name();
    } theme;
    AppShell shell;
    shell.resize(1280, 800);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    // The state opens its dialogs in the overlay layer of this shell, so the host has to be in
    // place before the calibration is started.
    state->setDialogHost([&shell]() -> OverlayHost * { return &shell.overlays(); });
    camera.answer("listDevices", cameraListing("authorized", {cameraDevice("a")}));
    // The new answer reaches the state's list of cameras only through this refresh.
    test::await(state->equipment().refreshCameraDevices());
    state->setAutoCalibrationEnabled(true);
    ASSERT_TRUE(state->showAutoCalibrationPrompt());

    // The clock is moved by hand: 700 ms to the shot and 300 ms after it make the 1.0 s expected
    // in the stored run.
    startLive();
    advance(std::chrono::milliseconds(700));
    shoot(0);
    advance(std::chrono::milliseconds(300));
    // Kept from before the calibration starts, to show that stopping the run does not clear its
    // score.
    const int score = run().score;
    state->startAutoCalibration();

    // Starting the calibration does not drop the live run: its last record is saved as interrupted
    // with its full time, while the clock on the screen goes back to 0.
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "interrupted"}));
    EXPECT_DOUBLE_EQ(runRecords->saved.back().totalTime, 1.0);
    EXPECT_FALSE(run().running);
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 0.0);
    advance(std::chrono::seconds(2));
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 0.0) << "the clock stays stopped";
    EXPECT_EQ(run().shotRows.size(), 1) << "the run's shots stay on the stage";
    EXPECT_EQ(run().score, score);
    EXPECT_FALSE(state->showAutoCalibrationPrompt());
    // Nothing scheduled for the run may be left, or it would fire while the calibration panel is
    // open.
    EXPECT_EQ(timers->pendingCount(), 0);

    // Checked for null before use, since the dialog is there only if the state has opened it in
    // the shell given above.
    QWidget *dialog = shell.overlays().topContent();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), "homeCalibrationDialog");
    auto *panel = dialog->findChild<CameraCalibrationPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->calibrateButton()->isVisible());
    // Several rounds, because handling one event can post others, such as the layout and paint
    // requests of a panel just opened; the picture is taken after them.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("home_calibration_panel"));
    // The dialog is closed and the work this queues is run while the shell that holds it still
    // exists.
    shell.overlays().closeAll();
    test::settle();
}

} // namespace
} // namespace velkor
