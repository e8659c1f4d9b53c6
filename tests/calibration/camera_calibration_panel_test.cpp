/*
 * Checks the camera calibration panel as a user works with it: clicks and typing drive a run, and
 * the tests read back its buttons, status line and error line. A click on the panel starts the
 * run, the run opens a points dialog on the overlay host, and the helpers click the markers there
 * and confirm, once for the fit grid and once for the check grid. A run goes on across event
 * processing, so the tests wait for a state before they read it. The last test takes the same path
 * through the program's main window and its shared calibration, with a rig that feeds synthetic
 * camera frames.
 */
#include "calibration/camera_calibration_panel.h"

#include "calibration/calibration_board.h"
#include "calibration/camera_service.h"
#include "calibration/manual_points_dialog.h"
#include "calibration/platform_camera_channel.h"
#include "calibration_view_support.h"
#include "platform/app_palette.h"
#include "platform/number_format.h"
#include "platform/overlay_host.h"
#include "runner/main_window.h"
#include "support/synthetic_camera_capture.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

// Waits for a points dialog other than `previous` and returns it. A guarded pointer, since the next dialog may be
// built where the deleted one stood.
ManualPointsDialog *awaitDialog(OverlayHost &overlays, QPointer<ManualPointsDialog> previous = {})
{
    ManualPointsDialog *dialog = nullptr;
    test::waitFor(
        [&] {
            // The cast gives null for an empty overlay stack or for other content, so the wait
            // goes on until a points dialog is on top.
            dialog = qobject_cast<ManualPointsDialog *>(overlays.topContent());
            // Once the previous dialog is deleted its guarded pointer reads null, and the next
            // dialog counts as new even at the same address. While it still exists, it must not be
            // taken for the next one.
            return dialog && dialog != previous.data();
        },
        5000);
    // After a timeout the variable holds whatever was on top last, which may be the previous
    // dialog, so it is checked again. Callers get null and have to assert on it before they use
    // the result.
    if (!dialog || dialog == previous.data())
        return nullptr;
    processPending();
    return dialog;
}

// Clicks, like the user, the centre of each marker of `scenePoints` where the camera sees it, then confirms.
void clickCentresAndConfirm(ManualPointsDialog &dialog, const std::vector<QPointF> &scenePoints)
{
    for (const QPointF &scene : scenePoints) {
        // The scene point is first turned into a fraction of the camera picture and then into a
        // position in the snapshot widget. Rounding that position to whole pixels moves a pick by
        // up to half a pixel on each axis, so a run driven by clicks has a small measured error.
        const QPointF at = dialog.snapshot()->widgetPointOf(cameraPointOf(scene));
        clickThroughWindow(*dialog.snapshot(), at.toPoint());
    }
    // The button is expected to be enabled once every marker has its click. A failed ASSERT leaves
    // only this helper: the calling test goes on and fails at its next wait.
    ASSERT_TRUE(dialog.confirmButton()->isEnabled());
    clickThroughWindow(*dialog.confirmButton(), dialog.confirmButton()->rect().center());
}

// Puts a calibration panel on the shell's home page before each test. The shell and the controller
// come from the base fixture.
class CalibrationPanelTest : public CalibrationViewTest {
protected:
    void SetUp() override
    {
        // Has to come first: the panel below is built on the shell and the controller that the
        // base class sets up.
        CalibrationViewTest::SetUp();
        auto *home = new QWidget;
        auto *layout = new QVBoxLayout(home);
        // The side margins take 24 + 24 = 48 pixels from the page; the width test at the end of
        // this fixture's tests counts on that sum.
        layout->setContentsMargins(24, 24, 24, 24);
        panel = new CameraCalibrationPanel(shell->overlays(), *controller);
        // The alignment keeps the layout from stretching the panel over the whole cell, and the
        // stretch after it takes up the height left below.
        layout->addWidget(panel, 0, Qt::AlignHCenter | Qt::AlignTop);
        layout->addStretch();
        shell->navigator().setHomePage(home);
        processPending();
    }

    void click(QPushButton *button) { clickThroughWindow(*button, button->rect().center()); }

    // Owned by the home page, which becomes its parent when the layout takes it. A test that
    // deletes the panel sets this back to null.
    CameraCalibrationPanel *panel = nullptr;
};

} // namespace

TEST(CameraCalibrationPanelWidth, widthTextReadsACommaAsADecimalPointAndKeepsOnlyPositiveFiniteNumbers)
{
    struct Case {
        const char *text;
        std::optional<double> width;
    };
    // With its commas read as points, "1,2,3" is still no number. "inf" and "nan" are spellings
    // that number parsers accept, and 1e400 is past the largest double (about 1.8e308), so these
    // rows ask for a check of the result and not just for a successful parse.
    for (const Case &c : {Case{"120,5", 120.5}, Case{"120.5", 120.5}, Case{"210", 210.0}, Case{" 75 ", 75.0},
                          Case{"0", std::nullopt}, Case{"-3", std::nullopt}, Case{"abc", std::nullopt},
                          Case{"", std::nullopt}, Case{"1,2,3", std::nullopt}, Case{"inf", std::nullopt},
                          Case{"nan", std::nullopt}, Case{"1e400", std::nullopt}})
        EXPECT_EQ(CameraCalibrationPanel::widthFromText(QString::fromUtf8(c.text)), c.width) << c.text;
}

TEST_F(CalibrationPanelTest, buttonsFollowTheCalibrationAndOnlyAbortWorksDuringARun)
{
    saveScreenshot(picture(), QStringLiteral("calibration_panel_idle"));
    EXPECT_EQ(panel->status()->objectName(), QStringLiteral("calibration-status"));
    EXPECT_EQ(panel->status()->text().toStdString(), "Ustaw kamerę tak, aby widziała cały obraz aplikacji.");
    EXPECT_FALSE(panel->errorLine()->isVisible());
    EXPECT_TRUE(panel->calibrateButton()->isEnabled());
    EXPECT_FALSE(panel->profileButton()->isEnabled()); // no stored profile
    EXPECT_FALSE(panel->testButton()->isEnabled());    // no mapping
    EXPECT_TRUE(panel->manualButton()->isEnabled());
    EXPECT_FALSE(panel->abortButton()->isVisible());
    EXPECT_TRUE(panel->lens());

    // A manual run is used here because it leads to a dialog that stays open until it is answered,
    // which holds the run in progress while the buttons are checked.
    click(panel->manualButton());
    ManualPointsDialog *dialog = awaitDialog(shell->overlays());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(controller->run().calibrating());
    // The board has gone by now: the layer shows nothing over the dialog.
    EXPECT_FALSE(layer->showsCalibrationScreen());
    // The element type is spelled out because the list mixes buttons, a line edit and a check box,
    // from which no common pointer type would be deduced.
    for (QWidget *control : std::initializer_list<QWidget *>{panel->calibrateButton(), panel->profileButton(),
                                                              panel->testButton(), panel->manualButton(),
                                                              panel->widthField(), panel->lensCheckBox()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(panel->abortButton()->isVisible());
    EXPECT_EQ(panel->abortButton()->text().toStdString(), "Przerwij");

    // Cancelling the dialog ends the run with the pick's failure.
    click(dialog->cancelButton());
    // The click only answers the dialog; the run that awaits the answer ends later in the event
    // loop, so the state is polled and not read at once.
    ASSERT_TRUE(test::waitFor([this] { return !controller->run().calibrating(); }, 5000));
    processPending();
    EXPECT_EQ(panel->status()->text().toStdString(), "Przerwano ręczne wskazywanie");
    EXPECT_TRUE(panel->calibrateButton()->isEnabled());
    EXPECT_FALSE(panel->abortButton()->isVisible());
}

// Without a camera a run ends at once with its reason in the status line; a panel in a scroll area that the user
// scrolled down to KALIBRUJ brings that line back into view.
TEST_F(CalibrationPanelTest, aRunThatEndsShowsItsReasonInTheStatusLineBroughtIntoView)
{
    // This test builds a panel of its own inside a scroll area and makes that the home page. From
    // here on it uses panelInScroll and not the fixture's panel.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    auto *panelInScroll = new CameraCalibrationPanel(shell->overlays(), *controller);
    layout->addWidget(panelInScroll);
    scroll->setWidget(column);
    // Low enough that the calibrate button and the status line don't fit together; the two
    // assertions below hold the test to that.
    scroll->setFixedHeight(220);
    shell->navigator().setHomePage(scroll);
    processPending();
    scroll->ensureWidgetVisible(panelInScroll->calibrateButton());
    processPending();
    // True only when the whole widget lies in the visible part. Its rectangle is mapped to
    // viewport coordinates, so the current scroll position is already counted in.
    const auto inView = [scroll](const QWidget *widget) {
        const QRect shown(widget->mapTo(scroll->viewport(), QPoint()), widget->size());
        return scroll->viewport()->rect().contains(shown);
    };
    // These two are the starting point of the test: if the status line were in view before the
    // run, finding it there afterwards would prove nothing about scrolling.
    ASSERT_TRUE(inView(panelInScroll->calibrateButton()));
    ASSERT_FALSE(inView(panelInScroll->status())) << "the panel is taller than the area shows";

    // Set before the click, because the run asks for the snapshot on its own once it has started.
    camera.answer("cameraSnapshot", [](const ChannelValue &) { return ChannelValue(); }); // no picture
    click(panelInScroll->calibrateButton());
    ASSERT_TRUE(test::waitFor([this] { return !controller->run().calibrating(); }, 5000));
    processPending();
    EXPECT_EQ(panelInScroll->status()->text().toStdString(), "Brak obrazu kamery");
    EXPECT_TRUE(inView(panelInScroll->status()));
    saveScreenshot(picture(), QStringLiteral("calibration_panel_failed_run_in_view"));
}

// The panel's outlined and text buttons are the plain widgets' light gold, not the light red of an error text;
// the outlined ones are edged with the controls' outline, the text ones have no edge.
TEST_F(CalibrationPanelTest, theOutlinedAndTextButtonsAreGoldNotErrorRed)
{
    struct Case {
        const char *name;
        QPushButton *button;
        bool outlined;
    };
    for (const Case &c : {Case{"profile", panel->profileButton(), true}, Case{"test", panel->testButton(), true},
                          Case{"manual", panel->manualButton(), false}}) {
        SCOPED_TRACE(c.name);
        c.button->setEnabled(true); // the look of an enabled button, whatever the calibration allows now
        const QImage image = renderWidget(*c.button);
        // Cuts 3 pixels off each side so that the outline is not part of the sample and the colour
        // found inside is that of the text.
        const QRect inside = image.rect().adjusted(3, 3, -3, -3);
        EXPECT_TRUE(colorNear(inkColour(image, inside), AppPalette::accentLight, 6))
            << inkColour(image, inside).name().toStdString();
        // Samples 8 pixels of the top row around the middle, away from the corners. For a button
        // 200 pixels wide that is x from 96 to 103.
        const QColor edge = inkColour(image, QRect(image.width() / 2 - 4, 0, 8, 1));
        // A text button has to leave that strip fully transparent, so alpha is checked there
        // instead of a colour.
        if (c.outlined)
            EXPECT_TRUE(colorNear(edge, AppPalette::controlLine, 6)) << edge.name().toStdString();
        else
            EXPECT_EQ(edge.alpha(), 0);
    }
    saveScreenshot(renderWidget(*panel), QStringLiteral("calibration_panel_buttons"));
}

// The lens correction box is the plain check box: checked, its square is filled with the text buttons' light gold,
// not the red of an error; unchecked, its inside is empty.
TEST_F(CalibrationPanelTest, theLensCheckBoxIsFilledGoldWhenChecked)
{
    QCheckBox &box = *panel->lensCheckBox();
    box.setEnabled(true);
    QStyleOptionButton option;
    // Copies the box's present size and state into the option, so that the style computes the
    // indicator square for this very widget and the sampled pixel is the square's centre.
    option.initFrom(&box);
    const QPoint middle = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box).center();
    box.setChecked(true);
    QColor inside = pixelAt(renderWidget(box), middle);
    EXPECT_TRUE(colorNear(inside, AppPalette::accentLight, 6)) << inside.name().toStdString();
    box.setChecked(false);
    inside = pixelAt(renderWidget(box), middle);
    // The tolerance is 40 here against 6 above: a negative check needs a wide margin, or a
    // slightly different gold would pass for an empty box.
    EXPECT_FALSE(colorNear(inside, AppPalette::accentLight, 40)) << inside.name().toStdString();
    box.setChecked(true);
    saveScreenshot(renderWidget(*panel), QStringLiteral("calibration_panel_lens_checked"));
}

TEST_F(CalibrationPanelTest, abortStopsTheRunWhileTheDialogIsOpenAndItsLaterAnswerIsIgnored)
{
    // The run stops at the first dialog, the one for the fit grid, with its answer still
    // outstanding.
    click(panel->calibrateButton());
    ManualPointsDialog *dialog = awaitDialog(shell->overlays());
    ASSERT_NE(dialog, nullptr);
    // The dialog covers the panel; the abort button is reached as the overlay leaves it, by a direct click.
    QTest::mouseClick(panel->abortButton(), Qt::LeftButton);
    processPending();
    EXPECT_FALSE(controller->run().calibrating());
    EXPECT_EQ(panel->status()->text().toStdString(), "Kalibracja przerwana. Poprzedni profil pozostał na dysku.");

    // Aborting does not close the dialog, so the user can still complete it. The clicks below give
    // the aborted run a full and exact answer, which must neither produce a mapping nor replace
    // the abort text, though the dialog itself does close.
    clickCentresAndConfirm(*dialog, CalibrationBoard::fitGrid());
    processPending();
    EXPECT_EQ(shell->overlays().count(), 0);
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_EQ(controller->run().status().toStdString(), "Kalibracja przerwana. Poprzedni profil pozostał na dysku.");
}

TEST_F(CalibrationPanelTest, aRunFromThePanelShowsTheMeasuredErrorInCentimetresAndUnlocksTheTestAndTheProfileCheck)
{
    // Typed with a comma, which the panel reads as a decimal point: "210,5" becomes 210.5, the
    // value that must also reach the stored profile.
    QTest::keyClicks(panel->widthField(), QStringLiteral("210,5"));
    EXPECT_EQ(panel->widthCm(), 210.5);
    click(panel->calibrateButton());
    // A guarded pointer, because the run goes on to the next dialog after this one is confirmed,
    // and awaitDialog has to tell the two apart even if this one has been deleted by then.
    QPointer<ManualPointsDialog> fit = awaitDialog(shell->overlays());
    ASSERT_NE(fit, nullptr);
    clickCentresAndConfirm(*fit, CalibrationBoard::fitGrid());
    ManualPointsDialog *check = awaitDialog(shell->overlays(), fit);
    ASSERT_NE(check, nullptr) << controller->run().status().toStdString() << " / overlays " << shell->overlays().count()
                              << " / calibrating " << controller->run().calibrating();
    clickCentresAndConfirm(*check, CalibrationBoard::checkGrid());
    ASSERT_TRUE(test::waitFor([this] { return !controller->run().calibrating(); }, 5000));
    processPending();

    ASSERT_TRUE(controller->run().mapping().has_value()) << controller->run().status().toStdString();
    // The first * reads the optional profile. That is allowed only because the assertion above has
    // shown that the run ended with a mapping.
    EXPECT_EQ((*controller->run().profile())["widthCm"], 210.5);
    EXPECT_EQ(panel->status()->text().toStdString(),
              "Położenie ekranu sprawdzone. Filtr czerwonego impulsu jest aktywny.");
    ASSERT_TRUE(panel->errorLine()->isVisible());
    const CalibrationError &error = *controller->run().lastError();
    // The expected text is built from the error the run measured, since the exact figures depend
    // on how the clicks were rounded to pixels. The centimetre part exists because a width was
    // typed.
    EXPECT_EQ(panel->errorLine()->text(), QStringLiteral("Błąd średni: %1 px • maksymalny: %2 px • średnio %3 cm")
                                              .arg(formatFixed(error.meanPixels, 1), formatFixed(error.maxPixels, 1),
                                                   formatFixed(*error.meanCm, 2)));
    EXPECT_TRUE(panel->testButton()->isEnabled());
    EXPECT_TRUE(panel->profileButton()->isEnabled());
    saveScreenshot(picture(), QStringLiteral("calibration_panel_calibrated"));

    // Switching the language must retranslate the labels of the panel that is already on show,
    // including the error line with its numbers.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // Only the shape is matched: one decimal for pixels, two for centimetres, and a decimal point
    // in English.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Average error: \\d+\\.\\d px • maximum: \\d+\\.\\d px • average "
                                                  "\\d+\\.\\d\\d cm$"))
                    .match(panel->errorLine()->text())
                    .hasMatch())
        << panel->errorLine()->text().toStdString();
    EXPECT_EQ(panel->calibrateButton()->text().toStdString(), "CALIBRATE");
    EXPECT_EQ(panel->profileButton()->text().toStdString(), "CHECK SAVED PROFILE");
    EXPECT_EQ(panel->testButton()->text().toStdString(), "ON-SCREEN HIT TEST");

    // The hit test button starts the test, and the layer shows its screen.
    click(panel->testButton());
    EXPECT_TRUE(controller->hitTest().testMode());
    processPending();
    EXPECT_TRUE(layer->showsCalibrationScreen());
}

TEST_F(CalibrationPanelTest, profileCheckSkipsTheFitGridAndGoesStraightToTheCheckGrid)
{
    // Gives the controller a profile and a mapping without using the panel; the profile button
    // becomes enabled as a result.
    calibrateExactly(*controller);
    processPending();
    ASSERT_TRUE(panel->profileButton()->isEnabled());
    click(panel->profileButton());
    ManualPointsDialog *dialog = awaitDialog(shell->overlays());
    ASSERT_NE(dialog, nullptr);
    // The status text already names the independent check at the first dialog, so no fit grid came
    // before it.
    EXPECT_EQ(panel->status()->text().toStdString(), "Niezależna kontrola: nowe pozycje znaczników…");
    clickCentresAndConfirm(*dialog, CalibrationBoard::checkGrid());
    ASSERT_TRUE(test::waitFor([this] { return !controller->run().calibrating(); }, 5000));
    EXPECT_TRUE(controller->run().mapping().has_value()) << controller->run().status().toStdString();
    EXPECT_EQ(camera.count("calibrationMarkers"), 2 + 1); // two for the first run, one for the check
}

TEST_F(CalibrationPanelTest, lensChoiceStartsOnAndFollowsTheCheckBox)
{
    EXPECT_TRUE(panel->lensCheckBox()->isChecked());
    EXPECT_EQ(panel->lensCheckBox()->text().toStdString(), "Korekcja obiektywu szerokokątnego");
    // Clicked directly and not through the window, as only the link between the box and lens()
    // matters here. Two clicks return it to its starting state.
    panel->lensCheckBox()->click();
    EXPECT_FALSE(panel->lens());
    panel->lensCheckBox()->click();
    EXPECT_TRUE(panel->lens());
}

TEST_F(CalibrationPanelTest, boxIsAsWideAsTheWindowLess48UpTo1060)
{
    EXPECT_EQ(panel->width(), 1060);
    shell->resize(900, 720);
    processPending();
    // 900 - 48 = 852, which is below the cap. A window 1280 wide would leave 1232, and the cap
    // brings that down to 1060.
    EXPECT_EQ(panel->width(), 852);
}

TEST_F(CalibrationPanelTest, aPanelRemovedBeforeThePickAnswersNothingAtOnce)
{
    // The callback is taken while the panel lives and called after it is gone, as happens when a
    // page is closed during a run.
    const CameraCalibration::PickCallback pick = panel->pickCallback();
    delete panel;
    panel = nullptr;
    // The callback must notice that its panel is gone and complete with no points. The empty image
    // is no obstacle, since no dialog gets as far as showing it.
    const auto picked = await(pick(QByteArray(), CalibrationBoard::fitGrid(), QSizeF(1280, 720)));
    EXPECT_FALSE(picked.has_value());
    EXPECT_EQ(shell->overlays().count(), 0);
}

// ---- the whole calibration in the program window -----------------------------------------------------------------

namespace {

// The program's camera facade over a synthetic camera that "sees" the markers the window shows: whenever a board
// goes on show, the next frame holds a white square where the test camera geometry puts each marker.
class SyntheticCameraRig {
public:
    SyntheticCameraRig()
    {
        auto capture = std::make_unique<SyntheticCameraCapture>();
        capture->cameraNames = {"Kamera testowa"};
        // The service takes ownership of the capture in the next line; this plain pointer is kept
        // so that frames can still be delivered to it.
        m_capture = capture.get();
        m_service = std::make_unique<CameraService>(std::move(capture));
        m_channel = std::make_unique<PlatformCameraChannel>(*m_service);
        // The channel is one setting for the whole program, so the earlier one is kept and put
        // back by the destructor.
        m_previous = CameraCalibration::platformChannel();
        PlatformCameraChannel *channel = m_channel.get();
        CameraCalibration::platformChannel() = [channel](QString method, ChannelValue arguments) {
            return channel->invokeMethod(method, arguments);
        };
    }
    // Runs before the members are destroyed, so the program's channel stops pointing at m_channel
    // while that object still exists.
    ~SyntheticCameraRig() { CameraCalibration::platformChannel() = m_previous; }

    bool open()
    {
        ChannelValue configuration = ChannelMap{{"deviceId", "Kamera testowa"}, {"width", 1280}, {"height", 720}};
        const ChannelValue reply = await(m_channel->invokeMethod("configureLaserDetector", configuration));
        // Succeeds only if the detector reports that it is running and a first frame, without
        // markers, has been accepted.
        return reply[u"running"] == ChannelValue(true) && showMarkers({});
    }

    bool showMarkers(const std::vector<QPointF> &points)
    {
        SyntheticFrame frame(1280, 720, QColor(40, 44, 52));
        for (const QPointF &point : points) {
            const QPointF camera = cameraPointOf(point);
            // A square of 48 pixels centred on the marker: a camera x of 0.5 gives 640, so the
            // square starts at 616.
            frame.fill(QRect(int(camera.x() * 1280) - 24, int(camera.y() * 720) - 24, 48, 48), Qt::white);
        }
        return m_capture->deliver(frame.frame());
    }

private:
    // Points into the capture owned by m_service and is valid only as long as that is. The members
    // go in reverse order, so the channel is destroyed before the service it refers to.
    SyntheticCameraCapture *m_capture = nullptr;
    std::unique_ptr<CameraService> m_service;
    std::unique_ptr<PlatformCameraChannel> m_channel;
    CameraCalibration::CameraMethod m_previous;
};

} // namespace

TEST(CalibrationInProgramWindow, pressCalibrateClickNineCentresTwiceAndTheScreenIsVerified)
{
    applyAppTheme(*qApp);
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    // Set up ahead of the calibration and the window, so that their camera calls go to the
    // synthetic camera, and destroyed after the window.
    SyntheticCameraRig rig;
    ASSERT_TRUE(rig.open());
    CameraCalibration &calibration = CameraCalibration::instance();
    // Removes the wait between showing a board and taking its picture. The calibration is shared
    // by the whole program, so the normal time is set again at the end.
    calibration.setBoardSettleTime(std::chrono::milliseconds(0));
    QImage boardPicture;

    MainWindow window({});
    auto *home = new QWidget;
    auto *layout = new QVBoxLayout(home);
    // No controller is passed: the panel then works on the program's shared calibration, the one
    // this test reads through instance().
    auto *panel = new CameraCalibrationPanel(window.shell().overlays());
    layout->addWidget(panel, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch();
    window.shell().navigator().setHomePage(home);
    // The camera sees whatever board the window shows; the first one is kept for a look.
    QObject::connect(&calibration.run(), &CalibrationRun::changed, &window, [&] {
        // The connection has the window as its context and ends with it. The window is declared
        // after the rig and the picture, so it goes first and this code never runs on destroyed
        // locals.
        if (const auto &board = calibration.run().board()) {
            rig.showMarkers(board->points);
            if (boardPicture.isNull())
                boardPicture = renderWidget(window);
        }
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    processPending();
    EXPECT_EQ(calibration.run().viewport(), QSizeF(1280, 720));

    clickThroughWindow(*panel->calibrateButton(), panel->calibrateButton()->rect().center());
    QPointer<ManualPointsDialog> fit = awaitDialog(window.shell().overlays());
    ASSERT_NE(fit, nullptr) << calibration.run().status().toStdString();
    saveScreenshot(renderWidget(window), QStringLiteral("calibration_window_fit_dialog"));
    clickCentresAndConfirm(*fit, CalibrationBoard::fitGrid());
    ManualPointsDialog *check = awaitDialog(window.shell().overlays(), fit);
    ASSERT_NE(check, nullptr) << calibration.run().status().toStdString();
    clickCentresAndConfirm(*check, CalibrationBoard::checkGrid());
    ASSERT_TRUE(test::waitFor([&] { return !calibration.run().calibrating(); }, 5000));
    processPending();

    EXPECT_EQ(panel->status()->text().toStdString(),
              "Położenie ekranu sprawdzone. Filtr czerwonego impulsu jest aktywny.");
    ASSERT_TRUE(calibration.run().mapping().has_value());
    ASSERT_FALSE(boardPicture.isNull());
    saveScreenshot(boardPicture, QStringLiteral("calibration_window_board"));
    const QImage after = renderWidget(window);
    saveScreenshot(after, QStringLiteral("calibration_window_verified"));
    // The window is dimmed by the scene brightness now: the home page's dark background, darker still.
    const QColor page = pixelAt(renderWidget(*home), QPoint(5, 700));
    const QColor dimmed = pixelAt(after, QPoint(5, 700));
    // The page rendered alone gives the undimmed colour and the window gives the dimmed one. At a
    // brightness of 0.65, a red of 20 would become 13; the tolerance of 2 takes up rounding.
    EXPECT_NEAR(dimmed.red(), page.red() * calibration.visuals().sceneBrightness(), 2);

    // A hit where the camera sees scene point (0.3, 0.6) maps back onto it.
    const auto mapped = calibration.run().map(cameraPointOf(QPointF(0.3, 0.6)));
    ASSERT_TRUE(mapped.has_value());
    // 0.003 of the scene is 3.84 pixels across 1280 and 2.16 down 720, which leaves room for
    // clicks rounded to whole pixels.
    EXPECT_NEAR(mapped->x(), 0.3, 0.003);
    EXPECT_NEAR(mapped->y(), 0.6, 0.003);

    // The window registered the hit test's button for the program's calibration: a laser hit on it ends the test.
    auto *layer = qobject_cast<CalibrationAppLayer *>(window.shell().topLayer());
    ASSERT_NE(layer, nullptr);
    calibration.hitTest().toggleTest();
    processPending();
    const QRect button(layer->mainButton()->mapTo(&window, QPoint(0, 0)), layer->mainButton()->size());
    // Turns the button's centre from window pixels into the 0 to 1 scene coordinates that
    // cameraPointOf expects.
    const QPointF onButton(double(button.center().x()) / window.width(), double(button.center().y()) / window.height());
    // A hit away from the button is accepted too, but leaves the test running; only the hit on the
    // button ends it.
    EXPECT_TRUE(calibration.hitTest().acceptTestHit(cameraPointOf(QPointF(0.5, 0.1))));
    EXPECT_TRUE(calibration.hitTest().testMode());
    EXPECT_TRUE(calibration.hitTest().acceptTestHit(cameraPointOf(onButton)));
    EXPECT_FALSE(calibration.hitTest().testMode());

    // The shared calibration outlives this test, so its mapping is dropped here and does not reach
    // a later test in the same process.
    calibration.run().invalidate(QStringLiteral("Test zakończony."));
    calibration.setBoardSettleTime(CameraCalibration::boardSettleTime);
}
