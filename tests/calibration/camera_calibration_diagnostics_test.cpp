/*
 * Drives the calibration controller's hit test, laser diagnostics, capture health text and
 * diagnostic recording, and checks their state, signals and exact Polish status texts. Most tests
 * share a fixture that builds the controller over a scripted camera and a table of view
 * rectangles. Hits enter as window positions turned into camera points, and diagnostic events as
 * channel maps handed straight to the controller. Operations that wait on the camera or on a pick
 * are held open, so the state in the middle can be checked before the release. The last test swaps
 * the script for the real camera service.
 */
#include "calibration/camera_calibration.h"

#include "calibration/camera_service.h"
#include "calibration/platform_camera_channel.h"
#include "calibration_flow_support.h"
#include "support/synthetic_camera_capture.h"
#include "support/wait_limits.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

// Where the injected clock begins, in microseconds. Freshness is checked as an offset from this
// value, so the results don't depend on the machine's time.
constexpr std::int64_t startMicros = 1'700'000'000'000'000;

// The controller is built over `camera` and `views`, so it is declared after them: members are
// destroyed in reverse order and the controller goes first.
class HitTest : public ::testing::Test {
protected:
    void SetUp() override { controller = makeController(camera, views.lookup()); }
    // Runs before the fixture's members are destroyed, so work still pending can finish while the
    // camera, the views and the controller exist.
    void TearDown() override { settle(); }

    // Takes a position as fractions of the window and sends the camera point that sees it. The
    // result tells whether the hit test took the hit, not whether it was counted: a hit off the
    // window also gives true.
    bool hitAt(QPointF scene) { return controller->hitTest().acceptTestHit(cameraPointOf(scene)); }

    ScriptedCamera camera;
    ViewRects views;
    std::unique_ptr<CameraCalibration> controller;
};

TEST_F(HitTest, offTakesNoHitAndWithoutAMappingTakesEveryHitUncounted)
{
    EXPECT_FALSE(hitAt({0.5, 0.5}));

    // The spy is created after this toggle, so the single `changed` expected below comes from the
    // hit alone. Without a mapping there is no window position to store, hence no last hit and a
    // count of 0.
    controller->hitTest().toggleTest();
    EXPECT_TRUE(controller->hitTest().testMode());
    QSignalSpy changed(&controller->hitTest(), &CalibrationHitTest::changed);
    EXPECT_TRUE(hitAt({0.5, 0.5}));
    EXPECT_FALSE(controller->hitTest().lastTestHit().has_value());
    EXPECT_EQ(controller->hitTest().testHits(), 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(HitTest, countsMappedHitsAndTheContrastHalves)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    controller->hitTest().toggleContrastTest();
    ASSERT_TRUE(controller->hitTest().testMode());
    ASSERT_TRUE(controller->hitTest().contrastTest());

    // The halves split at x = 0.5: 0.5 and 0.8 go right, 0.2 and 0.49 go left, which gives the 2
    // and 2 below. The pair 0.49 and 0.5 pins the boundary from both sides.
    for (const QPointF &scene : {QPointF(0.5, 0.3), QPointF(0.2, 0.3), QPointF(0.8, 0.6), QPointF(0.49, 0.5)})
        EXPECT_TRUE(hitAt(scene));
    EXPECT_TRUE(hitAt({1.2, 0.5})); // off the window: taken, not counted, and the last hit is cleared
    EXPECT_EQ(controller->hitTest().testHits(), 4);
    EXPECT_EQ(controller->hitTest().testHitsRight(), 2); // x = 0.5 counts on the right
    EXPECT_EQ(controller->hitTest().testHitsLeft(), 2);
    EXPECT_FALSE(controller->hitTest().lastTestHit().has_value());

    // A hit on the window after the one beside it shows that the last hit is filled again. The
    // position has been through the fitted mapping, so it is compared with a tolerance.
    EXPECT_TRUE(hitAt({0.25, 0.75}));
    ASSERT_TRUE(controller->hitTest().lastTestHit().has_value());
    EXPECT_NEAR(controller->hitTest().lastTestHit()->x(), 0.25, 1e-6);

    // Puts a text in place first; otherwise the empty last spot checked after the toggle would
    // prove nothing.
    controller->diagnostics().setLastSpot("Ostatnia plamka: 12 px");
    // Switching the contrast test off resets the counters, the last hit and the last spot, but
    // leaves the hit test itself running.
    controller->hitTest().toggleContrastTest();
    EXPECT_FALSE(controller->hitTest().contrastTest());
    EXPECT_EQ(controller->hitTest().testHits(), 0);
    EXPECT_EQ(controller->hitTest().testHitsLeft(), 0);
    EXPECT_EQ(controller->hitTest().testHitsRight(), 0);
    EXPECT_FALSE(controller->hitTest().lastTestHit().has_value());
    EXPECT_TRUE(controller->diagnostics().lastSpot().isEmpty());
    EXPECT_TRUE(controller->hitTest().testMode());
}

TEST_F(HitTest, aHitOnTheTestButtonEndsTheTestAndStillCounts)
{
    // Covers x from 540 to 740 and y from 460 to 520 in window pixels. The hits below divide by
    // 1280 and 720 to turn such pixels into fractions.
    views.place(controller->hitTest().testMarkerKey(), QRectF(540, 460, 200, 60)); // the button's place

    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    controller->hitTest().setTestMarkerVisible(true);
    EXPECT_TRUE(controller->hitTest().testMarkerVisible());

    EXPECT_TRUE(hitAt({0.5, 0.3})); // beside the button
    EXPECT_TRUE(controller->hitTest().testMode());
    // At x = 741 the hit is one pixel past the right edge, at a height inside the button, so only
    // the horizontal bound keeps the test running.
    EXPECT_TRUE(hitAt({741.0 / 1280.0, 490.0 / 720.0})); // just right of the button
    EXPECT_TRUE(controller->hitTest().testMode());
    EXPECT_TRUE(hitAt({640.0 / 1280.0, 490.0 / 720.0})); // on the button
    EXPECT_FALSE(controller->hitTest().testMode());
    // Two hits beside the button and the one on it: the hit that ends the test is counted before
    // the mode goes off.
    EXPECT_EQ(controller->hitTest().testHits(), 3);

    EXPECT_FALSE(hitAt({0.5, 0.3})); // the test is over
    // Starting again begins a new test: the marker is no longer marked visible and the three
    // earlier hits are gone.
    controller->hitTest().toggleTest();
    EXPECT_FALSE(controller->hitTest().testMarkerVisible());
    EXPECT_EQ(controller->hitTest().testHits(), 0);
}

TEST_F(HitTest, aCalibrationStartEndsTheTest)
{
    controller->hitTest().toggleTest();
    // The held pick keeps the calibration unfinished, so the check below shows that its start, not
    // its end, switches the hit test off. The run is then released and awaited so that it doesn't
    // outlive the test.
    auto held = std::make_shared<HeldPick>();
    auto done = start(controller->run().calibrate(pickHeld(held), std::nullopt));
    EXPECT_FALSE(controller->hitTest().testMode());
    held->released = true;
    ASSERT_TRUE(test::waitFor([&] { return *done; }));
}

// ---- laser diagnostics and capture health ------------------------------------------------------------------------

class Diagnostics : public HitTest {
protected:
    void SetUp() override
    {
        // The base set-up creates the controller, so it has to run before the clock can be
        // replaced.
        HitTest::SetUp();
        controller->setClock([this] { return now; });
    }
    // The clock reads this member at each call, so a test moves time forward by adding to it.
    std::int64_t now = startMicros;
};

// Builds an event with a lighting block. A null `samples` leaves its key out, while the other
// three values are inserted even when null, so a "missing" shift is a null under its key.
ChannelMap lightingEvent(ChannelValue samples, ChannelValue red95, ChannelValue clipped, ChannelValue shift)
{
    ChannelMap lighting;
    if (!samples.isNull())
        lighting.insert("samples", samples);
    lighting.insert("red95", red95);
    lighting.insert("clippedFraction", clipped);
    lighting.insert("shiftMax", shift);
    return ChannelMap{{"lighting", lighting}};
}

TEST_F(Diagnostics, lightingNeedsOneHundredSamplesAndValuesInRange)
{
    QSignalSpy spy(&controller->diagnostics(), &CalibrationDiagnostics::lightingChanged);
    // Every value sits on its limit: 100 samples are just enough, 255 and 1 are the highest
    // accepted, and a shift of 0 is the lowest.
    controller->diagnostics().updateLaserDiagnostics(lightingEvent(100, 255, 1, 0));
    ASSERT_TRUE(controller->diagnostics().lighting().has_value());
    EXPECT_EQ(controller->diagnostics().lighting()->red95, 255);
    EXPECT_EQ(controller->diagnostics().lighting()->clippedFraction, 1);
    EXPECT_EQ(controller->diagnostics().lighting()->timeMicroseconds, startMicros);
    // A reading is fresh for less than 3.5 seconds: at 3'499'999 microseconds it still is, at
    // exactly 3'500'000 it no longer is.
    EXPECT_TRUE(controller->diagnostics().lighting()->fresh(startMicros + 3'499'999));
    EXPECT_FALSE(controller->diagnostics().lighting()->fresh(startMicros + 3'500'000));
    EXPECT_EQ(spy.count(), 1);

    struct Row {
        const char *name;
        ChannelMap event;
    };
    const Row rows[] = {
        {"ninetyNineSamples", lightingEvent(99, 120, 0.1, 2)},
        {"noSamples", lightingEvent({}, 120, 0.1, 2)},
        {"red95Above255", lightingEvent(150, 255.5, 0.1, 2)},
        {"clippedAboveOne", lightingEvent(150, 120, 1.01, 2)},
        {"negativeShift", lightingEvent(150, 120, 0.1, -1)},
        {"shiftMissing", lightingEvent(150, 120, 0.1, {})},
        {"redAsText", lightingEvent(150, "120", 0.1, 2)},
        {"noLightingBlock", ChannelMap{{"fps", 30.0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a valid reading, so an empty result shows that the bad event
        // cleared it rather than that nothing had ever been stored.
        controller->diagnostics().updateLaserDiagnostics(lightingEvent(100, 10, 0, 0));
        ASSERT_TRUE(controller->diagnostics().lighting().has_value());
        controller->diagnostics().updateLaserDiagnostics(row.event);
        EXPECT_FALSE(controller->diagnostics().lighting().has_value());
    }
}

TEST_F(Diagnostics, detectorStatusAndLastSpotTexts)
{
    // The rate is rounded to one decimal, so 29.96 reads 30.0. `reasons` names two of the three
    // causes in the text; the absent one, the weak small flash, is shown as 0.
    const ChannelMap full{{"fps", 29.96},      {"exposure", "auto"}, {"brightPixels", 12}, {"redPixels", 5},
                          {"relativePixels", 4}, {"area", 9},        {"minArea", 4},       {"candidates", 2},
                          {"reasons", ChannelMap{{"movingObject", 3}, {"globalChange", 1}}}};
    controller->diagnostics().updateLaserDiagnostics(full);
    EXPECT_EQ(controller->diagnostics().detectorStatus().toStdString(),
              "Analiza: 30.0 kl./s • ekspozycja: auto • nowe jasne punkty: 12 • czerwone: 5 • obszar: 9 px "
              "(minimum 4)\nKlatki odrzucone w ostatniej sekundzie: ruch 3, słaby mały błysk 0, zmiana całego "
              "obrazu 1.");
    EXPECT_EQ(controller->diagnostics().lastSpot().toStdString(),
              "Ostatnia plamka: 9 px • zaakceptowane w tej sekundzie: 2 • słabsze czerwone piksele: 4");

    // The camera service's own event: no fps or exposure, no spot. The last spot stays.
    controller->diagnostics().updateLaserDiagnostics(
        ChannelMap{{"brightPixels", 0}, {"redPixels", 0}, {"area", 0}, {"minArea", 4}});
    // Missing fps and exposure appear as question marks, and without `reasons` the line about
    // rejected frames is left out altogether.
    EXPECT_EQ(controller->diagnostics().detectorStatus().toStdString(),
              "Analiza: ? kl./s • ekspozycja: ? • nowe jasne punkty: 0 • czerwone: 0 • obszar: 0 px (minimum 4)");
    EXPECT_EQ(controller->diagnostics().lastSpot().toStdString(),
              "Ostatnia plamka: 9 px • zaakceptowane w tej sekundzie: 2 • słabsze czerwone piksele: 4");
}

// The updates arrive about once a second: they wake the diagnostics' listeners, never those of the run, the hit
// test or the visual values (the veil, the panels and the palette would repaint every second).
TEST_F(Diagnostics, updatesNotifyOnlyTheDiagnosticsListeners)
{
    // Calibrating before the spies exist keeps the signals of the run and of the new mapping out
    // of the counts.
    calibrateExactly(*controller);
    QSignalSpy run(&controller->run(), &CalibrationRun::changed);
    QSignalSpy hitTest(&controller->hitTest(), &CalibrationHitTest::changed);
    QSignalSpy visuals(&controller->visuals(), &SceneVisualValues::changed);
    QSignalSpy palette(&controller->visuals(), &SceneVisualValues::paletteEnabledChanged);
    QSignalSpy texts(&controller->diagnostics(), &CalibrationDiagnostics::changed);
    QSignalSpy lighting(&controller->diagnostics(), &CalibrationDiagnostics::lightingChanged);
    QSignalSpy health(&controller->diagnostics(), &CalibrationDiagnostics::captureHealthChanged);

    ChannelMap event = lightingEvent(150, 120, 0.1, 2);
    event.insert("fps", 30.0);
    event.insert("area", 9);
    for (const bool testOn : {false, true}) {
        SCOPED_TRACE(testOn ? "hit test on" : "hit test off");
        if (testOn) {
            controller->hitTest().toggleTest();
            // The toggle itself signals `changed`; clearing the spy leaves just what the updates
            // cause.
            hitTest.clear();
        }
        // This spy is emptied in each round and so expects 1 both times, while the health and
        // lighting spies add up over the two rounds.
        texts.clear();
        now += 1'000'000;
        controller->diagnostics().updateLaserDiagnostics(event);
        // The dropped count goes from 2 to 3 so that the health text really differs in the second
        // round. It has a signal of its own, which is why `texts` stays at 1 although two updates
        // are made.
        controller->diagnostics().updateCaptureHealth(ChannelMap{{"analysisDropped", testOn ? 3 : 2}});
        EXPECT_EQ(texts.count(), 1);
        EXPECT_EQ(health.count(), testOn ? 2 : 1);
        EXPECT_EQ(run.count(), 0);
        EXPECT_EQ(hitTest.count(), 0);
        EXPECT_EQ(visuals.count() + palette.count(), 0);
    }
    EXPECT_EQ(lighting.count(), 2); // a new reading each time: its time is part of it
}

TEST_F(Diagnostics, captureHealthTruncatesAndClampsTheDroppedCount)
{
    EXPECT_EQ(controller->diagnostics().captureHealth().toStdString(), "Pominięte klatki analizy: 0 (ostatnia sekunda)");
    struct Row {
        ChannelValue dropped;
        const char *text;
    };
    // The number is cut, not rounded (12.9 gives 12), and kept between 0 and 999999. The row
    // without a count comes after the 7, so its 0 shows that a missing value resets the text
    // instead of keeping the old one.
    for (const Row &row : {Row{-5, "Pominięte klatki analizy: 0 (ostatnia sekunda)"},
                           Row{2'000'000, "Pominięte klatki analizy: 999999 (ostatnia sekunda)"},
                           Row{12.9, "Pominięte klatki analizy: 12 (ostatnia sekunda)"},
                           Row{7, "Pominięte klatki analizy: 7 (ostatnia sekunda)"},
                           Row{{}, "Pominięte klatki analizy: 0 (ostatnia sekunda)"}}) {
        ChannelMap event{{"fps", 30.0}};
        // A null row stands for an event without the key, not for a key holding null.
        if (!row.dropped.isNull())
            event.insert("analysisDropped", row.dropped);
        controller->diagnostics().updateCaptureHealth(event);
        EXPECT_EQ(controller->diagnostics().captureHealth().toStdString(), row.text);
    }
}

// ---- diagnostic recording ----------------------------------------------------------------------------------------

TEST_F(HitTest, recordingDuringACalibrationOnlyAsksToWait)
{
    // The held pick keeps the calibration running while a recording is asked for. The request must
    // end by itself with the waiting text and without a call to the camera, which the count of 0
    // confirms.
    auto held = std::make_shared<HeldPick>();
    auto run = start(controller->run().calibrate(pickHeld(held), std::nullopt));
    await(controller->diagnostics().recordCameraDiagnostics());
    EXPECT_EQ(controller->diagnostics().recordingStatus().toStdString(),
              "Poczekaj na zakończenie lub przerwij kalibrację, aby zapisać obraz kamery.");
    EXPECT_FALSE(controller->diagnostics().recordingDiagnostics());
    EXPECT_EQ(camera.count("recordCameraDiagnostics"), 0);
    held->released = true;
    ASSERT_TRUE(test::waitFor([&] { return *run; }));
}

TEST_F(HitTest, oneRecordingAtATime)
{
    // Holding the call keeps the first recording open until `release()`, so the second request
    // surely falls within it.
    camera.hold("recordCameraDiagnostics");
    camera.answer("recordCameraDiagnostics", [](const ChannelValue &) {
        return ChannelValue(ChannelMap{{"ok", true}, {"saved", 230}, {"received", 240}, {"dropped", 10},
                                       {"path", "/tmp/diag"}});
    });
    auto first = start(controller->diagnostics().recordCameraDiagnostics());
    EXPECT_TRUE(controller->diagnostics().recordingDiagnostics());
    EXPECT_EQ(controller->diagnostics().recordingStatus().toStdString(),
              "Zapis obrazu przez 8 sekund bez ważnej kalibracji — trafienia nie są oceniane.");
    // Awaiting this while the first is still held shows that a second request returns at once
    // instead of queueing. The camera still counts one call.
    await(controller->diagnostics().recordCameraDiagnostics());
    settle();
    EXPECT_EQ(camera.count("recordCameraDiagnostics"), 1);
    camera.release();
    ASSERT_TRUE(test::waitFor([&] { return *first; }));
    EXPECT_FALSE(controller->diagnostics().recordingDiagnostics());
    // The reply has no dropped counts for analysis and camera, so both read "?". The first line is
    // there because this controller was not calibrated.
    EXPECT_EQ(controller->diagnostics().recordingStatus().toStdString(),
              "Zapis bez ważnej kalibracji.\nZapisano obrazy 230 z 240 klatek (pominięte przy zapisie: 10; "
              "analiza: ?; kamera: ?).\n/tmp/diag");
}

// One recording from start to end: `during` is the status right after the start, `after` the
// status once the camera's answer has been handled.
struct RecordingCase {
    const char *name;
    bool calibrated;
    bool includeFrames;
    ScriptedCamera::Answer answer;
    const char *during;
    const char *after;
};

class Recording : public HitTest, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(Recording, statusTexts)
{
    const RecordingCase &row = GetParam();
    if (row.calibrated)
        calibrateExactly(*controller);
    camera.answer("recordCameraDiagnostics", row.answer);
    auto done = start(controller->diagnostics().recordCameraDiagnostics(row.includeFrames));
    // Read before the test waits for anything, so the status must be set as the recording starts
    // and not yet be replaced by the result.
    EXPECT_EQ(controller->diagnostics().recordingStatus().toStdString(), row.during);
    ASSERT_TRUE(test::waitFor([&] { return *done; }));
    EXPECT_EQ(controller->diagnostics().recordingStatus().toStdString(), row.after);
    EXPECT_EQ(camera.lastArguments("recordCameraDiagnostics"),
              ChannelValue(ChannelMap{{"includeFrames", row.includeFrames}}));
    EXPECT_FALSE(controller->diagnostics().recordingDiagnostics());
}

// Makes a script that ignores its arguments and gives the same value at each call; it holds its
// own copy, so the temporary maps in the table may go.
ScriptedCamera::Answer reply(ChannelValue value)
{
    return [value](const ChannelValue &) { return value; };
}

// The starting texts for a calibrated controller; `includeFrames` decides between them.
const char *const withFrames = "Zapis obrazu kamery przez 8 sekund.";
const char *const withoutFrames = "Lekki zapis decyzji i czasów przez 8 sekund — bez plików obrazu.";

// The rows cover both success texts and the ways to fail. The reason is taken from `error` or from
// `errors`, and an empty reply gets a fixed one. A thrown call has its own wording, and there the
// missing calibration shows in the starting text but not in the result.
INSTANTIATE_TEST_SUITE_P(Table, Recording, ::testing::Values(
        RecordingCase{"savedFrames", true, true,
                      reply(ChannelMap{{"ok", true}, {"saved", 238}, {"received", 240}, {"dropped", 2},
                                       {"analysisDropped", 1}, {"cameraDropped", 0}, {"path", "D:/diag/run1"}}),
                      withFrames,
                      "Zapisano obrazy 238 z 240 klatek (pominięte przy zapisie: 2; analiza: 1; kamera: 0).\n"
                      "D:/diag/run1"},
        RecordingCase{"metadataOnly", true, false,
                      reply(ChannelMap{{"ok", true}, {"received", 240}, {"dropped", 0}, {"path", "D:/diag/run2"}}),
                      withoutFrames,
                      "Zapisano metadane 240 klatek bez obrazów (pominięte przy zapisie: 0; analiza: ?; kamera: ?)."
                      "\nD:/diag/run2"},
        RecordingCase{"errorText", true, true, reply(ChannelMap{{"ok", false}, {"error", "dysk pełny"}}), withFrames,
                      "Zapis nie powiódł się: dysk pełny"},
        RecordingCase{"errorsText", true, true, reply(ChannelMap{{"ok", false}, {"errors", "brak miejsca"}}),
                      withFrames, "Zapis nie powiódł się: brak miejsca"},
        RecordingCase{"noReply", true, true, reply(ChannelValue()), withFrames, "Zapis nie powiódł się: brak obrazu"},
        RecordingCase{"callFails", false, true,
                      [](const ChannelValue &) -> ChannelValue {
                          throw MethodCallError(ChannelError("io", "kamera odłączona"));
                      },
                      "Zapis obrazu przez 8 sekund bez ważnej kalibracji — trafienia nie są oceniane.",
                      "Nie udało się zapisać próby: kamera odłączona"}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks the wording across the real channel and service. The refusal shows up with the same
// opening as an `ok: false` reply in the table above, not with that of a thrown call.
TEST(RecordingWithTheCameraService, showsTheServicesRefusal)
{
    auto capture = std::make_unique<SyntheticCameraCapture>();
    CameraService service(std::move(capture));
    service.setSystemTexts(CameraSystemTexts::forLinux());
    PlatformCameraChannel channel(service);
    // The lambda refers to `channel`, which is built over `service`, so the controller is declared
    // last and destroyed first.
    CameraCalibration controller(
        [&channel](QString method, ChannelValue arguments) { return channel.invokeMethod(method, arguments); });
    await(controller.diagnostics().recordCameraDiagnostics());
    EXPECT_EQ(controller.diagnostics().recordingStatus().toStdString(),
              "Zapis nie powiódł się: Zapis diagnostyczny kamery jest jeszcze niedostępny.");
}

} // namespace
