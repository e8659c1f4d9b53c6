/*
 * Drives the laser tuning panel as a user would, with clicks on section headers and buttons and
 * key presses on sliders, then compares its texts, the runtime's live profile and the stored
 * profile with what is expected. The fixture supplies a scripted camera, a calibration built on
 * it, a detection runtime and a hardware controller; the panel gets pointers to these, so it has
 * to be destroyed before them. Slider edits reach the runtime at once, while a save finishes later
 * through the store's write chain, which tests must wait for. The last tests put the panel into an
 * overlay host and check its place and its opacity.
 */
#include "calibration/laser_tuning_panel.h"

#include "calibration/camera_hardware_controller.h"
#include "calibration/camera_hardware_panel.h"
#include "calibration/camera_lighting_indicator.h"
#include "calibration/camera_system_texts.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_preset_name_dialog.h"
#include "calibration/laser_preset_picker.h"
#include "calibration/laser_tuning_activation.h"
#include "calibration/laser_tuning_diagnostic_panel.h"
#include "calibration/laser_tuning_sample_view.h"
#include "calibration/laser_tuning_section_view.h"
#include "calibration/laser_tuning_slider.h"
#include "calibration/laser_tuning_store.h"
#include "calibration_flow_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/atomic_file.h"
#include "platform/overlay_host.h"
#include "platform/write_chain.h"
#include "support/differing_pixels.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"
#include "training/scoped_app_theme.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace velkor;
using namespace velkor::test;

namespace {

// ---- the colour readout --------------------------------------------------------------------------------------------

TEST(LaserSampleReadout, labelsOfSamples)
{
    // The two labels are checked from one sample because they share the rule for a missing
    // measurement: both turn to dashes together.
    struct Case {
        LaserColorSample sample;
        const char *rgb;
        const char *hsv;
    };
    // A comparison with NaN is false, so a plain "less than or equal to zero" check would let such
    // a sample through as measured; its row guards that case.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fourth number decides whether a sample counts: 0, NaN and -1 give dashes, while black
    // with 1 gives real zeros. Hue example for 255/0/128: (0 - 128) / 255 * 60 is about -30, plus
    // 360 gives 330. Grey 128 has no dominant channel, so hue and saturation are 0 and its value
    // is 128 / 255, or 50 percent. For 511 the RGB label prints the raw number, but HSV works with
    // 511 mod 256 = 255.
    const Case cases[] = {
        {{255, 0, 0, 3.2}, "RGB 255/0/0", "HSV 0/100/100"},
        {{0, 0, 0, 0}, "RGB -/-/-", "HSV -/-/-"},
        {{200, 10, 10, nan}, "RGB -/-/-", "HSV -/-/-"},
        {{200, 10, 10, -1}, "RGB -/-/-", "HSV -/-/-"},
        {{128, 128, 128, 1}, "RGB 128/128/128", "HSV 0/0/50"},
        {{0, 0, 255, 1}, "RGB 0/0/255", "HSV 240/100/100"},
        {{0, 0, 0, 1}, "RGB 0/0/0", "HSV 0/0/0"},
        {{0, 255, 0, 1}, "RGB 0/255/0", "HSV 120/100/100"},
        {{255, 0, 128, 1}, "RGB 255/0/128", "HSV 330/100/100"}, // red hue below 0 wraps to 0..360
        {{255, 255, 0, 1}, "RGB 255/255/0", "HSV 60/100/100"},  // red and green equal: red decides
        {{256 + 255, 0, 0, 1}, "RGB 511/0/0", "HSV 0/100/100"}, // levels wrap modulo 256
    };
    // The trace names a failing row by its RGB text; several rows share the dashes, so the sample
    // itself has to tell those apart.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(laserSampleRgbLabel(c.sample), c.rgb);
        EXPECT_EQ(laserSampleHsvLabel(c.sample), c.hsv);
    }
}

// Stands in for the platform side of the camera controls: whatever method the hardware controller
// calls, the reply is "not implemented", so tests set the controller's state through its own
// methods.
QCoro::Task<ChannelReply> noCameraControls(QString, ChannelValue)
{
    // The co_return also makes this function a coroutine, which the Task return type requires.
    co_return ChannelReply::notImplemented();
}

// ---- the panel -----------------------------------------------------------------------------------------------------

class LaserTuningPanelTest : public ::testing::Test {
protected:
    // Language and activation runtime are process-wide, so they are set before each test. Polish
    // comes first because most expected texts are Polish; the runtime is registered so that
    // activating or saving a scene can reach this fixture's profile.
    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        LaserTuningActivation::runtime() = &runtime;
        calibration = makeController(camera);
    }
    // The order matters. The panel goes first because it points at the other members, then saves
    // still queued are allowed to finish while the runtime is registered, and only then is the
    // global pointer cleared, before the runtime it refers to is destroyed. The language is put
    // back for tests outside this fixture.
    void TearDown() override
    {
        panel.reset();
        await(LaserTuningStore::writes().untilIdle());
        settle();
        LaserTuningActivation::runtime() = nullptr;
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    // Opens the panel as a window of its own, without an overlay host. A second call replaces the
    // former panel, but the new one is constructed before the old one is destroyed. A failed
    // ASSERT in this helper, as in the other void helpers, leaves the helper and not the calling
    // test.
    void open(const QString &sceneKey = QStringLiteral("legacy:Stage A"),
              const LaserSceneLabel &label = QStringLiteral("Stage A"))
    {
        // The close callback merely counts. It leaves the panel alive, so a test can go on reading
        // it after pressing the close button.
        panel = std::make_unique<LaserTuningPanel>([this] { ++closeCalls; }, sceneKey, label,
                                                   LaserTuningSources{calibration.get(), &runtime, &hardware});
        panel->resize(LaserTuningPanel::defaultWidth, 900);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // The header toggles the section, so this may be called only while the manual section is
    // closed; on an open one the click would close it and the check below would fail.
    void openManual()
    {
        QTest::mouseClick(panel->manualSection()->header(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(panel->isManualOpen());
    }
    // Returns once the save has ended, whether it succeeded or not;
    // failedSaveKeepsTheEditsLiveAndTheStoredProfileUnchanged relies on that. Callers therefore
    // check the message or the store for the outcome.
    void pressSave()
    {
        // The wait counts signals that arrive while it runs, so this depends on the save finishing
        // from the event loop and not within the click itself.
        QSignalSpy done(panel.get(), &LaserTuningPanel::saveFinished);
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(done.wait(test::waitLimit(5000)));
    }
    // Makes a scene the active one and waits for it. Whether this key equals the panel's own key
    // decides if a save also touches the live profile.
    static void activateScene(const QString &key)
    {
        await(LaserTuningActivation::activate(key));
    }

    // Members are destroyed in reverse order, so the declarations run from what is used to what
    // uses it: the camera outlives the calibration made from it, and the panel, declared after its
    // sources, goes before them.
    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> calibration;
    LaserDetectionRuntime runtime;
    CameraHardwareController hardware{noCameraControls};
    std::unique_ptr<LaserTuningPanel> panel;
    // A count and not a flag, so that a callback run twice for one click would show.
    int closeCalls = 0;
};

// Covers the panel as it first appears: station lines present, manual controls absent, and no
// calibration made.
TEST_F(LaserTuningPanelTest, opensWithTheStationLinesAndWithoutManualControls)
{
    // Set before opening, so the panel has to pick up a text the runtime already holds and not
    // just later changes. The rate is shown with one decimal: 29.97 becomes 30.0.
    runtime.setCameraFrameRate(LaserDetectionRuntime::frameRateText(29.97, 1280, 720));
    open();
    EXPECT_EQ(panel->sceneLine()->text(), "SCENA: Stage A");
    EXPECT_EQ(panel->brightnessLabel()->text(), "Jasność: 65%");
    EXPECT_EQ(panel->frameRateLabel()->text(), "Odebrane 30.0 kl./s · 1280×720");
    EXPECT_EQ(panel->closeButton()->toolTip(), "Zamknij strojenie");
    EXPECT_FALSE(panel->isManualOpen());
    EXPECT_FALSE(panel->saveButton()->isVisible());
    EXPECT_FALSE(panel->messageLabel()->isVisible());
    // The sliders exist only while the manual section is open; before that the lookup gives null
    // and not a hidden slider.
    EXPECT_EQ(panel->slider(1), nullptr);
    // The profile live at opening is remembered, since undo goes back to it until a save replaces
    // it.
    EXPECT_EQ(panel->openingSettings(), runtime.settings());
    ASSERT_NE(panel->lightingIndicator(), nullptr);
    EXPECT_TRUE(panel->lightingIndicator()->isVisible());
    ASSERT_NE(panel->hardwarePanel(), nullptr);
    EXPECT_FALSE(panel->hardwarePanel()->isExpanded());

    // Without a mapping: no brightness, the calibration hint, and the diagnostics warning.
    EXPECT_FALSE(panel->brightnessSlider()->isEnabled());
    EXPECT_EQ(panel->mappingHint()->text(), "Najpierw skalibruj położenie ekranu za pomocą QR.");
    QTest::mouseClick(panel->diagnosticsSection()->header(), Qt::LeftButton);
    settle();
    // The section's content is created on expanding, so it has to be fetched after the click and
    // not before.
    auto *diagnostics = qobject_cast<CameraDiagnosticControls *>(panel->diagnosticsSection()->content());
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_TRUE(diagnostics->warning()->isVisible());
    EXPECT_TRUE(diagnostics->warning()->text().startsWith("Brak ważnej kalibracji: "));
    EXPECT_TRUE(diagnostics->warning()->text().endsWith(
        " Zapis diagnostyczny nadal jest dostępny, ale nie ocenia trafień."));
    // Recording stays possible without a calibration, which is what the end of the warning
    // promises.
    EXPECT_EQ(diagnostics->recordButton()->text(), "ZAPISZ 8 S OBRAZU");
    EXPECT_TRUE(diagnostics->recordButton()->isEnabled());

    // Collapsing the diagnostics discards them.
    QPointer<QWidget> gone(diagnostics);
    QTest::mouseClick(panel->diagnosticsSection()->header(), Qt::LeftButton);
    // Polled because the destruction may happen in a later turn of the event loop.
    EXPECT_TRUE(test::waitFor([&] { return gone.isNull(); }));

    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closeCalls, 1);
}

// The station's texts as a Linux build shows them: the diagnostics shortcut names the Super key, the camera settings
// say plainly that no camera was found, and the camera's refusal to record reads in English too.
TEST_F(LaserTuningPanelTest, linuxTextsNameNoOtherSystemInEitherLanguage)
{
    // The scripted refusal carries the Linux text explicitly, so this part of the result does not
    // depend on the system the test runs on.
    camera.answer("recordCameraDiagnostics", [](const ChannelValue &) {
        return ChannelValue(
            ChannelMap{{"ok", false}, {"error", CameraSystemTexts::forLinux().diagnosticsUnavailable}});
    });
    hardware.disconnect(); // the home screen found no camera to offer
    open();
    QTest::mouseClick(panel->diagnosticsSection()->header(), Qt::LeftButton);
    settle();
    auto *diagnostics = qobject_cast<CameraDiagnosticControls *>(panel->diagnosticsSection()->content());
    ASSERT_NE(diagnostics, nullptr);
    QTest::mouseClick(diagnostics->recordButton(), Qt::LeftButton);
    // Waits for both conditions: a status may already be shown while the recording is still under
    // way, and the rows below compare the final one.
    ASSERT_TRUE(test::waitFor([&] { return !calibration->diagnostics().recordingStatus().isEmpty()
                                             && !calibration->diagnostics().recordingDiagnostics(); }));

    // One row holds what the same open widgets must show after switching to its language.
    struct Shown {
        QLocale::Language language;
        const char *shortcut;
        const char *recording;
        const char *noCamera;
    };
    // The refusal is embedded in a longer line. The English one continues in lower case after the
    // colon, while the Polish one keeps its capital letter.
    const Shown rows[] = {
        {QLocale::Polish,
         "Skrót: Super + Shift + D. Zapis działa także bez kalibracji; nie zastępuje jej przed treningiem.",
         "Zapis nie powiódł się: Zapis diagnostyczny kamery jest jeszcze niedostępny.", "Brak wykrytej kamery"},
        {QLocale::English,
         "Shortcut: Super + Shift + D. Recording also works without calibration; it does not replace calibration "
         "before training.",
         "Recording failed: camera diagnostic recording is not available yet.", "No camera detected"},
    };
    // The panel is not reopened between rows, so widgets already on screen have to change their
    // texts themselves, including the status of a recording that ended under the other language.
    for (const Shown &row : rows) {
        SCOPED_TRACE(QLocale::languageToString(row.language).toStdString());
        AppLanguage::selected().setValue(QLocale(row.language));
        settle();
        EXPECT_EQ(diagnostics->shortcutHint()->text().toStdString(), row.shortcut);
        EXPECT_EQ(diagnostics->recordingStatus()->text().toStdString(), row.recording);
        EXPECT_EQ(panel->hardwarePanel()->subtitle()->text().toStdString(), row.noCamera);
        EXPECT_FALSE(panel->hardwarePanel()->refreshButton()->isEnabled());
    }
}

// What each language shows in the panel. The station lines and the diagnostics read whole in English; the first
// message, the indoor preset's name, the message after loading a preset and the detector's own status are shown as
// they are in both languages.
TEST_F(LaserTuningPanelTest, textsShownInEachLanguage)
{
    hardware.disconnect(); // the home screen found no camera to offer
    open();
    // The manual section has to be opened first, because the preset section and its picker live
    // inside it.
    openManual();
    QTest::mouseClick(panel->presetSection()->header(), Qt::LeftButton);
    LaserPresetPicker *picker = panel->presetPicker();
    ASSERT_NE(picker, nullptr);
    // Index 1 is the outdoor preset. Choosing it also produces the "Wczytano" message that the
    // rows compare.
    picker->choose(1);
    QTest::mouseClick(panel->diagnosticsSection()->header(), Qt::LeftButton);
    settle();
    auto *diagnostics = qobject_cast<CameraDiagnosticControls *>(panel->diagnosticsSection()->content());
    ASSERT_NE(diagnostics, nullptr);

    // Functions and not stored strings, so that each row reads its widget after the language has
    // been switched. A row naming a part missing from this map makes at() throw, which fails the
    // test and does not skip the row.
    const std::map<std::string, std::function<QString()>> shown{
        {"frame rate line", [&] { return panel->frameRateLabel()->text(); }},
        {"panel message", [&] { return panel->messageLabel()->text(); }},
        {"first preset", [&] { return picker->presetBox()->itemText(0); }},
        {"second preset", [&] { return picker->presetBox()->itemText(1); }},
        {"preset message", [&] { return picker->messageLabel()->text(); }},
        {"detector status", [&] { return diagnostics->detectorStatus()->text(); }},
        {"calibration warning", [&] { return diagnostics->warning()->text(); }},
    };
    struct Row {
        QLocale::Language language;
        const char *part;
        const char *text;
    };
    // Polish and English alternate, so every row comes after a real change of language. A text
    // that stays the same in both rows has therefore been through a switch and was not simply left
    // unread.
    const Row rows[] = {
        {QLocale::Polish, "frame rate line", "Brak wykrytej kamery"},
        {QLocale::English, "frame rate line", "No camera detected"},
        {QLocale::Polish, "panel message",
         "Zmiany działają od razu. Zapisz dla sceny, aby zachować je po jej ponownym otwarciu."},
        {QLocale::English, "panel message",
         "Zmiany działają od razu. Zapisz dla sceny, aby zachować je po jej ponownym otwarciu."},
        {QLocale::Polish, "first preset", "Czerwony laser / indoor"},
        {QLocale::English, "first preset", "Czerwony laser / indoor"},
        {QLocale::Polish, "second preset", "Czerwony laser / outdoor"},
        {QLocale::English, "second preset", "Red laser / outdoor"},
        {QLocale::Polish, "preset message",
         "Wczytano: Czerwony laser / outdoor. Zapisz dla sceny, jeśli chcesz zachować zmianę."},
        {QLocale::English, "preset message",
         "Wczytano: Czerwony laser / outdoor. Zapisz dla sceny, jeśli chcesz zachować zmianę."},
        {QLocale::Polish, "detector status", "Oczekiwanie na analizę obrazu…"},
        {QLocale::English, "detector status", "Oczekiwanie na analizę obrazu…"},
        {QLocale::Polish, "calibration warning",
         "Brak ważnej kalibracji: Ustaw kamerę tak, aby widziała cały obraz aplikacji. Zapis diagnostyczny nadal "
         "jest dostępny, ale nie ocenia trafień."},
        {QLocale::English, "calibration warning",
         "No valid calibration: Set up the camera so that it sees the whole application picture. Diagnostic "
         "recording is still available, but it does not score hits."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QLocale::languageToString(row.language).toStdString() + ", " + row.part);
        AppLanguage::selected().setValue(QLocale(row.language));
        settle();
        EXPECT_EQ(shown.at(row.part)().toStdString(), row.text);
    }
    // Taken after the loop, whose last row is English, hence the language in the file name.
    saveScreenshot(renderWidget(*panel), "laser_tuning_panel_english_no_camera");
}

// The frame-rate line waits for frames only while a camera is in use or being looked for.
TEST_F(LaserTuningPanelTest, frameRateLineSaysSoWhenThereIsNoCamera)
{
    open();
    EXPECT_EQ(panel->frameRateLabel()->text(), "Czekam na klatki kamery"); // the cameras are still being listed
    // Without arguments this means that no camera was found. Further down the same method gets a
    // camera's id and a reason, which means that a camera is offered but not working, and the line
    // behaves differently.
    hardware.disconnect();
    EXPECT_EQ(panel->frameRateLabel()->text(), "Brak wykrytej kamery");
    runtime.setCameraFrameRate(LaserDetectionRuntime::frameRateText(0, 1280, 720)); // the last word of a camera gone
    EXPECT_EQ(panel->frameRateLabel()->text(), "Brak wykrytej kamery");

    // The runtime kept the 0.0 text set while the line said that no camera was found; it shows as
    // soon as a camera is being prepared, before the first new rate arrives.
    hardware.preparingCamera(QStringLiteral("cam-1"), QStringLiteral("USB Camera"));
    EXPECT_EQ(panel->frameRateLabel()->text(), "Odebrane 0.0 kl./s · 1280×720");
    runtime.setCameraFrameRate(LaserDetectionRuntime::frameRateText(30, 1280, 720));
    EXPECT_EQ(panel->frameRateLabel()->text(), "Odebrane 30.0 kl./s · 1280×720");

    // A camera that is offered but did not start is not a missing camera.
    hardware.disconnect(QStringLiteral("cam-1"), QStringLiteral("Kamera nie działa."));
    EXPECT_EQ(panel->frameRateLabel()->text(), "Odebrane 30.0 kl./s · 1280×720");
}

// The calibration's status stands inside the diagnostics warning; in English the whole line reads in English in each
// state the user meets without a valid calibration.
TEST_F(LaserTuningPanelTest, calibrationWarningReadsWholeInEnglishInEachUncalibratedState)
{
    // The language is chosen before opening, so this test covers texts composed in English from
    // the start, with statuses that change later.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    open();
    QTest::mouseClick(panel->diagnosticsSection()->header(), Qt::LeftButton);
    settle();
    auto *diagnostics = qobject_cast<CameraDiagnosticControls *>(panel->diagnosticsSection()->content());
    ASSERT_NE(diagnostics, nullptr);

    // A state, the action that leads to it, and the calibration's status expected in the middle of
    // the warning line.
    struct Step {
        const char *state;
        std::function<void()> reach;
        const char *status;
    };
    // The steps share one calibration and run in this order. The last three calibrate anew first,
    // because the state they test is a finished calibration that has just been lost.
    const Step steps[] = {
        {"before any calibration", [] {}, "Set up the camera so that it sees the whole application picture."},
        {"cancelled", [&] { calibration->run().cancel(); },
         "Calibration cancelled. The previous profile remains on disk."},
        {"another camera",
         [&] {
             calibrateExactly(*calibration);
             calibration->run().selectDevice(QStringLiteral("Kamera 2"));
         },
         "The camera was changed. Calibrate again."},
        {"window resized",
         [&] {
             calibrateExactly(*calibration);
             // A viewport size that differs from the calibrated one is enough to end the
             // calibration; no real window is resized.
             calibration->run().setViewport(QSizeF(1024, 768), 1.0);
             settle();
         },
         "The window size changed. Calibrate again."},
        {"camera zoomed",
         [&] {
             calibrateExactly(*calibration);
             // Uses the controller's own reason text, so a change of its wording that has no
             // English counterpart would fail here.
             calibration->run().invalidate(CameraHardwareController::geometryReason);
         },
         "The camera zoom was changed. Repeat the QR calibration."},
    };
    // The diagnostics stay open throughout, so one and the same warning label has to follow each
    // change of state.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.state);
        step.reach();
        settle();
        EXPECT_TRUE(diagnostics->warning()->isVisible());
        EXPECT_EQ(diagnostics->warning()->text().toStdString(),
                  std::string("No valid calibration: ") + step.status
                      + " Diagnostic recording is still available, but it does not score hits.");
    }
}

// Without a calibration the brightness slider cannot be moved, and it must not look as if it could: its filled
// groove takes the outline's tone instead of the accent.
TEST_F(LaserTuningPanelTest, theDisabledBrightnessSliderLooksOtherThanAnActiveOne)
{
    // Held for the whole test so that both renderings use the app's theme; the colours compared
    // below come from it.
    const test::ScopedAppTheme theme;
    open();
    QSlider *slider = panel->brightnessSlider();
    ASSERT_FALSE(slider->isEnabled());
    // With the value at the minimum no groove would be filled, and the comparison would miss the
    // part it is about.
    ASSERT_GT(slider->value(), slider->minimum()) << "a part of the groove is filled";
    const QImage disabled = test::renderWidget(*slider);
    test::saveScreenshot(test::renderWidget(*panel), QStringLiteral("laser_tuning_panel_uncalibrated"));

    // Enabled directly and not through a calibration, so that value and size stay equal and the
    // two images differ by the enabled state alone.
    slider->setEnabled(true); // as a calibration would
    const QImage active = test::renderWidget(*slider);
    // Twice the height, to hold the disabled slider above the active one in a single screenshot.
    QImage both(active.width(), active.height() * 2, QImage::Format_ARGB32);
    QPainter painter(&both);
    painter.drawImage(0, 0, disabled);
    painter.drawImage(0, active.height(), active);
    // Painting has to end before the image is saved, since the painter is still bound to it.
    painter.end();
    test::saveScreenshot(both, QStringLiteral("laser_tuning_brightness_disabled_then_active"));
    // The threshold grows with the slider: one 400 pixels wide must differ in more than 100
    // pixels, so a few changed edge pixels do not pass.
    EXPECT_GT(test::differingPixels(disabled, active), slider->width() / 4)
        << "the filled groove shows whether the slider can be moved";
}

TEST_F(LaserTuningPanelTest, brightnessLineFollowsTheLanguageAndTheCalibration)
{
    // The second argument selects English. The fraction is shown as a whole percentage, 0.65 as
    // 65%.
    EXPECT_EQ(LaserTuningPanel::brightnessText(0.65, false), "Jasność: 65%");
    EXPECT_EQ(LaserTuningPanel::brightnessText(0.65, true), "Brightness: 65%");

    // Both steps come before opening: the calibration enables the slider, and activating the
    // scene's visuals sets the key under which a new brightness is kept.
    calibrateExactly(*calibration);
    await(calibration->visuals().activateSceneVisual(QStringLiteral("legacy:Stage A")));
    open();
    EXPECT_TRUE(panel->brightnessSlider()->isEnabled());
    EXPECT_EQ(panel->mappingHint()->text(), "Kamera analizuje czerwony impuls tylko w obrysie ekranu.");

    // One step of the slider is 0.05 of brightness, applied to the calibration at once.
    panel->brightnessSlider()->setFocus();
    // From the initial 0.65 one step of 0.05 gives 0.7, which the label shows as 70%.
    QTest::keyClick(panel->brightnessSlider(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(calibration->visuals().sceneBrightness(), 0.7);
    EXPECT_EQ(panel->brightnessLabel()->text(), "Jasność: 70%");
    // A key press is a whole change: it is kept for the scene at once.
    const auto kept = await(calibration->visuals().visualSettingsStore(QStringLiteral("legacy:Stage A")).load());
    ASSERT_TRUE(kept.has_value());
    EXPECT_DOUBLE_EQ(kept->brightness, 0.7);

    // No settle() follows, so the three lines have to change within the setValue call.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(panel->brightnessLabel()->text(), "Brightness: 70%");
    EXPECT_EQ(panel->sceneLine()->text(), "SCENE: Stage A");
    EXPECT_EQ(panel->mappingHint()->text(), "The camera analyzes red flashes only within the screen outline.");
}

// A scene's title is a literal of the program and reads in the language chosen; a name the user wrote stays as
// written even where it matches a literal.
TEST_F(LaserTuningPanelTest, theSceneLineTranslatesAScenesTitleButNotAWrittenName)
{
    // Both cases use the same scene key, so the kind of label alone decides about translation:
    // literal() marks a text of the program, while a plain string converts to a name as written.
    const struct {
        const char *name;
        LaserSceneLabel label;
        const char *polish;
        const char *english;
    } cases[] = {
        {"a scene's title", LaserSceneLabel::literal(QStringLiteral("LEŚNY PATROL")), "SCENA: LEŚNY PATROL",
         "SCENE: FOREST PATROL"},
        {"a stage named by the user", QStringLiteral("PAUZA"), "SCENA: PAUZA", "SCENE: PAUZA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the previous one ended in English.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        open(QStringLiteral("training:forest_patrol_sessions"), c.label);
        EXPECT_EQ(panel->sceneLine()->text().toStdString(), c.polish);
        AppLanguage::selected().setValue(QLocale(QLocale::English));
        EXPECT_EQ(panel->sceneLine()->text().toStdString(), c.english);
    }
}

// An edit by slider must change its own field and nothing else, and must reach the detector as a
// single change.
TEST_F(LaserTuningPanelTest, aSliderMoveChangesOneSettingOfTheLiveProfileWithOneReconfiguration)
{
    open();
    openManual();
    EXPECT_TRUE(panel->saveButton()->isVisible());
    EXPECT_EQ(panel->messageLabel()->text(),
              "Zmiany działają od razu. Zapisz dla sceny, aby zachować je po jej ponownym otwarciu.");
    ASSERT_NE(panel->slider(1), nullptr);
    // Sliders are looked up by number: 1 edits minArea and 8 edits maxArea, as the checks on the
    // runtime's profile below show.
    EXPECT_EQ(panel->slider(1)->valueText(), "4");
    EXPECT_EQ(panel->slider(8)->valueText(), "4200");
    EXPECT_EQ(panel->slider(8)->track()->minimum(), 600);
    EXPECT_EQ(panel->slider(8)->track()->maximum(), 9000);

    const LaserDetectionSettingsPtr before = runtime.settings();
    // Created before the key press, so the counts cover both the slider's change and the later one
    // from outside.
    QSignalSpy reconfigurations(&runtime, &LaserDetectionRuntime::settingsChanged);
    panel->slider(1)->track()->setFocus();
    QTest::keyClick(panel->slider(1)->track(), Qt::Key_Right);

    EXPECT_EQ(reconfigurations.count(), 1);
    EXPECT_EQ(runtime.settings()->minArea, 5);
    // A live edit keeps the name of the profile it started from; the name changes to "Moje
    // strojenie" on saving.
    EXPECT_EQ(runtime.settings()->profileName, before->profileName);
    EXPECT_EQ(runtime.settings()->maxArea, before->maxArea);
    EXPECT_EQ(runtime.settings()->debounceMs, before->debounceMs);
    EXPECT_EQ(panel->slider(1)->valueText(), "5");

    // A profile set from elsewhere moves the sliders without feeding back.
    runtime.setSettings(LaserDetectionSettings::outdoor());
    // One change from the key press plus one from setSettings. If the moved sliders wrote their
    // values back, the count would rise above 2.
    EXPECT_EQ(reconfigurations.count(), 2);
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::outdoor());
    EXPECT_EQ(panel->slider(8)->valueText(), QString::number(LaserDetectionSettings::outdoor()->maxArea));
}

// Separates two ways back that are easy to confuse: undo returns to the profile live at opening,
// here outdoor, while defaults depend on the scene key, here the precision lab profile.
TEST_F(LaserTuningPanelTest, undoBringsBackTheOpeningProfileAndDefaultsTheScenesDefault)
{
    // Has to come before open(), which is when the undo target is taken.
    runtime.setSettings(LaserDetectionSettings::outdoor());
    open(QStringLiteral("training:precision_lab_sessions"), QStringLiteral("Precision Lab"));
    openManual();
    panel->slider(2)->track()->setFocus();
    QTest::keyClick(panel->slider(2)->track(), Qt::Key_Right);
    // Makes sure that the key press really left the opening profile; otherwise the undo check
    // would pass without undoing anything.
    ASSERT_NE(runtime.settings(), LaserDetectionSettings::outdoor());

    QTest::mouseClick(panel->undoButton(), Qt::LeftButton);
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::outdoor());
    EXPECT_EQ(panel->messageLabel()->text(), "Przywrócono ostatnio zapisane lub początkowe ustawienia.");

    QTest::mouseClick(panel->defaultsButton(), Qt::LeftButton);
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::precisionLab());
    EXPECT_EQ(runtime.settings()->profileName, "Precision Lab / sprawdzone");
    EXPECT_EQ(panel->messageLabel()->text(), "Domyślne aktywne. Zapisz dla sceny, aby je zachować.");
    EXPECT_EQ(readFileBytes(LaserTuningStore::file()), std::nullopt); // nothing stored

    // This message follows the language while it is on show, unlike the panel's first message in
    // textsShownInEachLanguage.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(panel->messageLabel()->text(), "Defaults active. Save for this scene to keep them.");
    EXPECT_EQ(panel->undoButton()->text(), "UNDO");
}

// With the panel's scene active, a save has two effects: the profile is stored under the scene's
// key, and the live profile takes the saved name.
TEST_F(LaserTuningPanelTest, saveForTheActiveSceneStoresAndMakesTheSavedProfileTheUndoTarget)
{
    // The same key that open() uses by default, which is what makes this the active scene's own
    // panel.
    activateScene(QStringLiteral("legacy:Stage A"));
    open();
    openManual();
    panel->slider(1)->track()->setFocus();
    QTest::keyClick(panel->slider(1)->track(), Qt::Key_Right);
    pressSave();

    EXPECT_EQ(panel->messageLabel()->text(), "Zapisano dla tej sceny.");
    EXPECT_EQ(runtime.settings()->profileName, "Moje strojenie");
    EXPECT_EQ(runtime.settings()->minArea, 5);
    // A new store object for the same key, so the values come from what was saved and not from the
    // panel.
    const LaserDetectionSettingsPtr stored = await(LaserTuningStore("legacy:Stage A").load());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->profileName, "Moje strojenie");
    EXPECT_EQ(stored->minArea, 5);

    // Traces the moved undo target: minArea opened at 4 and was saved at 5; this press makes it 6,
    // and undo returns to 5, not to 4.
    QTest::keyClick(panel->slider(1)->track(), Qt::Key_Right);
    QTest::mouseClick(panel->undoButton(), Qt::LeftButton);
    EXPECT_EQ(runtime.settings()->profileName, "Moje strojenie");
    EXPECT_EQ(runtime.settings()->minArea, 5);
}

// The panel edits Stage A while another scene is active, so saving may write Stage A's profile but
// must not replace or rename the live one.
TEST_F(LaserTuningPanelTest, saveForAnotherSceneLeavesTheLiveProfileAlone)
{
    activateScene(QStringLiteral("legacy:Other"));
    open();
    openManual();
    panel->slider(1)->track()->setFocus();
    QTest::keyClick(panel->slider(1)->track(), Qt::Key_Right);
    // Taken after the key press: the edit itself is live at once whichever scene is active, and
    // only the save has to leave it alone.
    const LaserDetectionSettingsPtr live = runtime.settings();
    // Starts after the edit, so it counts changes caused by the save, of which there must be none.
    QSignalSpy changes(&runtime, &LaserDetectionRuntime::settingsChanged);
    pressSave();

    EXPECT_EQ(runtime.settings(), live);
    EXPECT_EQ(runtime.settings()->profileName, "Czerwony laser / indoor");
    EXPECT_EQ(changes.count(), 0);
    const LaserDetectionSettingsPtr stored = await(LaserTuningStore("legacy:Stage A").load());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->profileName, "Moje strojenie");
    EXPECT_EQ(stored->minArea, 5);
    // Nothing may end up under the active scene's key either.
    EXPECT_FALSE(await(LaserTuningStore("legacy:Other").load()));
}

TEST_F(LaserTuningPanelTest, failedSaveKeepsTheEditsLiveAndTheStoredProfileUnchanged)
{
    activateScene(QStringLiteral("legacy:Stage A"));
    open();
    openManual();
    // A first successful save gives the file known contents, which the failed one must not alter.
    pressSave();
    const QByteArray before = *readFileBytes(LaserTuningStore::file());

    panel->slider(1)->track()->setFocus();
    QTest::keyClick(panel->slider(1)->track(), Qt::Key_Right);
    const LaserDetectionSettingsPtr edited = runtime.settings();
    {
        // The fault covers this block only, so later reads and writes work normally. It hits the
        // rename, the step that puts the new contents in place of the old file.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        pressSave();
    }
    EXPECT_EQ(panel->messageLabel()->text(), "Nie udało się zapisać strojenia.");
    // The edit keeps working after the failure, so the user can try to save again without
    // repeating it.
    EXPECT_EQ(runtime.settings(), edited);
    EXPECT_EQ(readFileBytes(LaserTuningStore::file()), before);
}

TEST_F(LaserTuningPanelTest, aPanelClosedDuringItsSaveStillStores)
{
    activateScene(QStringLiteral("legacy:Stage A"));
    open();
    openManual();
    QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
    // Destroyed right after the click, without waiting for the save. pressSave() cannot be used
    // here because the object that sends saveFinished is gone, so the test waits for the write
    // chain instead.
    panel.reset();
    await(LaserTuningStore::writes().untilIdle());
    // Lets the work that follows the write run, which gives the live profile its saved name even
    // though the panel no longer exists.
    settle();
    EXPECT_TRUE(await(LaserTuningStore("legacy:Stage A").load()));
    EXPECT_EQ(runtime.settings()->profileName, "Moje strojenie");
}

TEST_F(LaserTuningPanelTest, thePresetPickerLivesWithTheManualSection)
{
    open();
    openManual();
    // A guarded pointer, because the test has to tell a collapsed picker from a destroyed one.
    QPointer<LaserPresetPicker> picker = panel->presetPicker();
    ASSERT_FALSE(picker.isNull());
    EXPECT_FALSE(panel->presetSection()->isExpanded());
    EXPECT_FALSE(panel->advancedSection()->isExpanded());

    // Choosing a preset moves the sliders to its values.
    QTest::mouseClick(panel->presetSection()->header(), Qt::LeftButton);
    picker->choose(1);
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::outdoor());
    EXPECT_EQ(panel->slider(8)->valueText(), QString::number(LaserDetectionSettings::outdoor()->maxArea));

    // Collapsing the preset section keeps the picker; closing the manual section discards it.
    QTest::mouseClick(panel->presetSection()->header(), Qt::LeftButton);
    EXPECT_FALSE(picker.isNull());
    QTest::mouseClick(panel->manualSection()->header(), Qt::LeftButton);
    // Closing the outer section destroys its content, possibly in a later turn of the event loop,
    // so this is polled.
    EXPECT_TRUE(test::waitFor([&] { return picker.isNull(); }));
    EXPECT_FALSE(panel->saveButton()->isVisible());
    EXPECT_EQ(panel->slider(1), nullptr);

    openManual();
    EXPECT_NE(panel->presetPicker(), nullptr);
    EXPECT_FALSE(panel->advancedSection()->isExpanded()); // the inner sections start collapsed again
}

// The readout belongs to the part of the panel that is shown without opening the manual section,
// and a new sample reaches it at once.
TEST_F(LaserTuningPanelTest, sampleReadoutFollowsTheLastSample)
{
    open();
    EXPECT_EQ(panel->sampleReadout()->rgbText(), "RGB -/-/-");
    runtime.setLastSample({255, 0, 0, 3.2});
    EXPECT_EQ(panel->sampleReadout()->rgbText(), "RGB 255/0/0");
    EXPECT_EQ(panel->sampleReadout()->hsvText(), "HSV 0/100/100");
}

TEST_F(LaserTuningPanelTest, hostsPlaceThePanelAtTheRightEdgeBelowTheirHeader)
{
    // The results fit the host's width less a margin of 18 on both sides, held between 280 and
    // 440: 1280 reaches the upper limit, 400 gives 400 - 36 = 364, and 200 would give 164 and is
    // raised to 280.
    EXPECT_EQ(LaserTuningPanel::sceneHostWidth(1280), 440);
    EXPECT_EQ(LaserTuningPanel::sceneHostWidth(400), 364);
    EXPECT_EQ(LaserTuningPanel::sceneHostWidth(200), 280);

    QWidget window;
    window.resize(1100, 760);
    // Owned by the window through its parent, so it needs no deletion here; it is sized by hand
    // because no layout does it.
    auto *host = new OverlayHost(&window);
    host->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool closed = false;
    LaserTuningPanel *shown = LaserTuningPanel::showIn(*host, QStringLiteral("legacy:Stage A"), QStringLiteral("Stage A"),
                                                       LaserTuningPanel::defaultWidth, [&closed] { closed = true; },
                                                       LaserTuningSources{calibration.get(), &runtime, &hardware});
    // It fades in, and the fading effect is gone once the panel is fully shown.
    ASSERT_NE(qobject_cast<QGraphicsOpacityEffect *>(shown->graphicsEffect()), nullptr);
    // Read right after showIn, before the event loop can run the fade to its end.
    EXPECT_LT(static_cast<QGraphicsOpacityEffect *>(shown->graphicsEffect())->opacity(), 1.0);
    // The wait ends when the effect has been removed, not merely when the opacity reaches 1,
    // because the effect would otherwise remain in later renderings.
    EXPECT_TRUE(test::waitFor([shown] { return shown->graphicsEffect() == nullptr; }, 5000));
    settle();
    // Gives the readout a measured colour for the screenshot below.
    runtime.setLastSample({230, 40, 35, 2.5});
    QTest::mouseClick(shown->manualSection()->header(), Qt::LeftButton);
    QTest::mouseClick(shown->advancedSection()->header(), Qt::LeftButton);
    settle();

    // Mapped to window coordinates, since the panel's own position is relative to its parent.
    const QRect placed(shown->mapTo(&window, QPoint(0, 0)), shown->size());
    EXPECT_EQ(placed.top(), 82);
    // QRect::right() and bottom() name the last pixel inside, hence the extra 1. With a margin of
    // 18 the right edge is 1081 and the bottom 741; a width of 440 then puts the left edge at 642.
    EXPECT_EQ(placed.right(), 1100 - 18 - 1);
    EXPECT_EQ(placed.bottom(), 760 - 18 - 1);
    EXPECT_EQ(placed.width(), 440);
    saveScreenshot(renderWidget(window), "laser_tuning_panel");

    // Closing has to do both: run the caller's callback and take the panel off the host.
    QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(host->isShowing(shown));
}

// A page full of the texts a scene shows beneath the panel, in one of two colourings: whatever a card lets through
// of it differs between the two.
class BusyPage : public QWidget {
public:
    // Stores the flag without asking for a repaint; the colours change with the next rendering,
    // which pixelsShowingThrough makes right after each call.
    void setInverted(bool inverted) { m_inverted = inverted; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The background flips as well as the texts, so a translucent card is noticed even where
        // no text lies beneath it.
        painter.fillRect(rect(), m_inverted ? QColor(Qt::white) : QColor(Qt::black));
        QFont font = painter.font();
        font.setPixelSize(20);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(m_inverted ? QColor(200, 0, 0) : QColor(Qt::white));
        const QStringList texts{QStringLiteral("5.0 m"),     QStringLiteral("221 x 125 cm"),
                                QStringLiteral("ZOOM TARGETS IN / OUT"), QStringLiteral("SCORE"),
                                QStringLiteral("START RUN"), QStringLiteral("Wykryte ekrany: 1")};
        // Starts at 0 in each paint and runs on across the rows, so both colourings have the same
        // texts in the same places. On a page 1100 wide the first row takes five texts, and the
        // second begins with the sixth.
        int next = 0;
        for (int y = 24; y < height(); y += 28) {
            // Shifts every second row by 60 pixels: y = 24 starts at x = 0, y = 52 at 60, y = 80
            // at 0 again. The texts thus do not line up in columns that a card could happen to
            // miss.
            for (int x = (y / 28) % 2 * 60; x < width(); x += 260)
                painter.drawText(x, y, texts[next++ % texts.size()]);
        }
    }

private:
    bool m_inverted = false;
};

// How many pixels of `surface`, inside its rounded corners, change when the page beneath it changes.
int pixelsShowingThrough(BusyPage &page, QWidget &surface, int cornerRadius, const QString &screenshot)
{
    // Renders the page twice with nothing but its colouring changed. The surface must be still in
    // between: a running fade or a change of its own would be counted as showing through.
    page.setInverted(false);
    const QImage dark = renderWidget(page);
    page.setInverted(true);
    const QImage light = renderWidget(page);
    // Puts the page back to the dark colouring, so a later call starts from the same state.
    page.setInverted(false);
    saveScreenshot(light, screenshot);
    // Both images are in page coordinates, so the surface's rectangle is mapped to them. The
    // radius is cut from all four sides, not just the corners, where the page may rightly be seen:
    // a panel 440 wide with radius 14 is compared over 412 columns.
    const QRect area = QRect(surface.mapTo(&page, QPoint(0, 0)), surface.size())
                           .adjusted(cornerRadius, cornerRadius, -cornerRadius, -cornerRadius);
    int differing = 0;
    // Both loops include their end, because bottom() and right() are the last pixels inside the
    // rectangle.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            differing += dark.pixel(x, y) != light.pixel(x, y) ? 1 : 0;
    }
    return differing;
}

// Opacity is tested in place, over a page full of contrast, because a rendering of the card alone
// would not reveal what it lets through.
TEST_F(LaserTuningPanelTest, nothingBeneathShowsThroughThePanelOrThePresetNameDialog)
{
    BusyPage page;
    page.resize(1100, 860);
    auto *host = new OverlayHost(&page);
    host->resize(page.size());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    LaserTuningPanel *shown = LaserTuningPanel::showIn(*host, QStringLiteral("legacy:Stage A"), QStringLiteral("Stage A"),
                                                       LaserTuningPanel::defaultWidth, {},
                                                       LaserTuningSources{calibration.get(), &runtime, &hardware});
    // While the panel fades in it is translucent by design, so comparing earlier would count the
    // page beneath it.
    ASSERT_TRUE(test::waitFor([shown] { return shown->graphicsEffect() == nullptr; }, 5000));
    // Opening these sections brings more of the panel's surfaces into the comparison, and creates
    // the picker whose save button is pressed below.
    QTest::mouseClick(shown->manualSection()->header(), Qt::LeftButton);
    QTest::mouseClick(shown->presetSection()->header(), Qt::LeftButton);
    settle();
    // Zero is demanded: a single differing pixel inside the margin means that some part of the
    // card is not opaque. The radius is 14 for the panel and 12 for the dialog.
    EXPECT_EQ(pixelsShowingThrough(page, *shown, 14, "laser_tuning_panel_over_scene_texts"), 0);

    // "ZAPISZ WŁASNY ZESTAW" asks for the name in a dialog over the panel and the page.
    ASSERT_NE(shown->presetPicker(), nullptr);
    QTest::mouseClick(shown->presetPicker()->saveButton(), Qt::LeftButton);
    settle();
    // The dialog is found as the host's topmost content; had something else opened, the cast would
    // give null and the next line would stop the test.
    auto *dialog = qobject_cast<LaserPresetNameDialog *>(host->topContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(pixelsShowingThrough(page, *dialog, 12, "laser_preset_name_dialog_over_scene_texts"), 0);
    // Dismisses the dialog without storing a preset, and settle() lets the closing finish while
    // the page and its host still exist.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle();
}

} // namespace
