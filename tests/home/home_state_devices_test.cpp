// The home state's cameras, displays and detector configuration, against the camera service on a synthetic camera
// and against a scripted camera facade for the replies a real service rarely gives.

#include "calibration/camera_service.h"
#include "calibration/platform_camera_channel.h"
#include "home/home_equipment.h"
#include "home_state_support.h"
#include "support/synthetic_camera_capture.h"
#include "support/wait_limits.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::cameraDevice;
using test::cameraFormat;
using test::cameraListing;
using test::HomeServices;
using test::ScriptedCameraPort;
using test::SyntheticCameraCapture;

// Runs a TrainerHomeState through camera and display listings, detector configuration and camera
// events, and reads the outcome from its equipment, the hardware controller, the laser and the
// calibration. The first test uses a CameraService over synthetic capture, where changed camera
// names show in the next listing; later tests that build a state use a ScriptedCameraPort, which
// answers, fails or holds a request by method name and records its arguments. initState() sends
// the start requests, so replies meant for them are scripted before it. Requests finish
// asynchronously and need settle(), await() or waitFor() before their expectations, whereas events
// passed to send() are checked at once.
QStringList cameraIds(const TrainerHomeState &state)
{
    QStringList ids;
    for (const CameraDeviceInfo &camera : state.equipment().devices().cameras)
        ids.append(camera.id);
    return ids;
}

const CameraDeviceInfo &chosenCamera(const TrainerHomeState &state)
{
    return state.equipment().devices().cameras.at(state.equipment().devices().cameraIndex);
}

// ---- against the camera service ---------------------------------------------------------------------------------

TEST(HomeStateCameras, listingKeepsTheChosenCameraByIdAndClampsWhenItIsGone)
{
    // The reference is taken before the pointer moves into the service. Moving a unique_ptr leaves
    // the object where it is, so the test can go on changing the camera names through it for as
    // long as the service lives.
    auto capture = std::make_unique<SyntheticCameraCapture>();
    SyntheticCameraCapture &synthetic = *capture;
    synthetic.cameraNames = {QStringLiteral("A"), QStringLiteral("B")};
    CameraService service(std::move(capture));
    PlatformCameraChannel channel(service);
    HomeServices services(HomeCameraPort::of(channel));
    TrainerHomeState state(services.services());
    state.initState();
    // The steps build on camera A being chosen, so the start has to be over first. Only then does
    // the list B, A tell a choice kept by id (index 1) from one kept by position (index 0).
    ASSERT_TRUE(test::waitFor([&] { return services.hardware.connectedDevice() == QStringLiteral("A"); }));

    struct Step {
        QStringList cameras;
        int index;
        QString chosen;
    };
    // Each step starts from the choice the step before it left. A sits at index 2 when it
    // disappears, so the two entries E and F clamp the index to 1 and F becomes the chosen camera.
    // F is missing from the last list in turn, and 1 clamps to 0, which is G. Falling back to the
    // first camera instead would pick E in the third step.
    const Step steps[] = {
        {{"B", "A"}, 1, "A"},      // moved down the list: still chosen
        {{"C", "D", "A"}, 2, "A"}, // still there
        {{"E", "F"}, 1, "F"},      // gone: the index is clamped to the shorter list
        {{"G"}, 0, "G"},           // and again, down to the only camera
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.cameras.join(u',').toStdString());
        synthetic.cameraNames = step.cameras;
        // Awaiting the refresh is enough for the list, the index and the permission. The
        // connection is polled for with waitFor below, since it may follow later.
        test::await(state.equipment().refreshCameraDevices());
        EXPECT_EQ(cameraIds(state), step.cameras);
        EXPECT_EQ(state.equipment().devices().cameraIndex, step.index);
        EXPECT_EQ(state.equipment().devices().cameraPermission, "authorized");
        // The detector opens the chosen camera, and the hardware controller follows it.
        EXPECT_TRUE(test::waitFor([&] { return services.hardware.connectedDevice() == step.chosen; }));
        EXPECT_EQ(service.deviceId(), step.chosen);
        // Only the first 19 characters are compared, exactly the length of the expected prefix, so
        // whatever format the capture reports after the colon does not matter here.
        EXPECT_EQ(state.equipment().devices().cameraStatus.left(19), "Kamera uruchomiona:");
    }
    // Settling after dispose() gives pending work its turn while the channel and the service still
    // exist; at the end of the scope they are destroyed in reverse order of declaration, after the
    // state.
    state.dispose();
    test::settle();
}

// ---- against a scripted camera facade -------------------------------------------------------------------------------

TEST(HomeStateCameras, authorizedWithoutCamerasDisconnectsTheHardwareWithoutConfiguringTheDetector)
{
    ScriptedCameraPort camera;
    camera.answer("listDevices", cameraListing("authorized", {}));
    HomeServices services(camera.port());
    // The controller is handed an old camera before the start, so that the missing deviceId()
    // expected below shows the empty listing clearing it.
    services.hardware.preparingCamera(QStringLiteral("old"), QStringLiteral("Kamera old"));
    TrainerHomeState state(services.services());
    state.initState();
    test::settle();

    EXPECT_EQ(camera.count("listDevices"), 1);
    EXPECT_EQ(state.equipment().devices().cameraStatus, "brak wykrytej kamery");
    // With no camera there is no deviceId to send, so the detector request must be left out
    // altogether rather than sent with an empty id.
    EXPECT_EQ(camera.count("configureLaserDetector"), 0);
    EXPECT_FALSE(services.hardware.deviceId());
    EXPECT_EQ(services.hardware.status(), "Wybierz działającą kamerę.");
    EXPECT_FALSE(state.showAutoCalibrationPrompt());
}

TEST(HomeStateCameras, statusLabelNamesThePermission)
{
    // The count enters the label only when access is authorized: 2 gives the number found and 0
    // its own text, while "restricted" with 3 cameras and "notDetermined" with 1 ignore it. A
    // permission without a text of its own, such as "unknown", is appended as it stands, so a new
    // value from the platform still shows up in the status line.
    const struct {
        const char *permission;
        qsizetype count;
        const char *label;
    } rows[] = {
        {"authorized", 2, "2 kamera/y wykryte"},
        {"authorized", 0, "brak wykrytej kamery"},
        {"notDetermined", 1, "wymagana zgoda macOS"},
        {"denied", 0, "odmowa dostępu w macOS"},
        {"restricted", 3, "kamera ograniczona przez system"},
        {"unavailable", 0, "most kamery niedostępny"},
        {"unknown", 1, "status kamery: unknown"},
        {"", 0, "status kamery: "},
    };
    for (const auto &row : rows)
        EXPECT_EQ(HomeEquipment::cameraStatusLabel(QString::fromUtf8(row.permission), row.count),
                  QString::fromUtf8(row.label))
            << row.permission << " " << row.count;
}

TEST(HomeStateCameras, detectorConfigurationCarriesTheFormatOnlyWhenTheCameraHasOneAndRoundsTheProfile)
{
    // The order matters as much as the names: the expected keys are compared as a QStringList,
    // which is equal only when the sequence is equal too. Adding or moving an argument in the
    // detector request therefore means changing this list.
    const QStringList thresholds{"redThreshold", "sensitivity", "brightRiseMinimum", "brightChromaRiseMinimum",
                                 "minArea",      "maxArea",     "debounceMs"};
    // The rows differ only in the formats the camera lists. Without any, width, height and fps
    // must be absent from the request, not present as zeros, which the key comparison below would
    // catch.
    const struct {
        const char *name;
        ChannelList formats;
        QStringList formatKeys;
    } rows[] = {
        {"two formats, the first chosen", {cameraFormat(1280, 720, 30), cameraFormat(640, 480, 60)},
         {"width", "height", "fps"}},
        {"no format", {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedCameraPort camera;
        camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1", row.formats)}));
        camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
        HomeServices services(camera.port());
        // Only the fields set here replace those of the indoor profile; the rest come through
        // copyWith() unchanged, which is where the expected 8, 4 and 4200 for
        // brightChromaRiseMinimum, minArea and maxArea come from.
        LaserDetectionSettings::Changes halves;
        // 72.5 and 14.5 are chosen because rounding halves to the even neighbour would give 72 and
        // 14, while rounding them away from zero gives 73 and 15. 57.4 and 160.49 lie below the
        // half and go down to 57 and 160.
        halves.redThreshold = 72.5;
        halves.sensitivity = 57.4;
        halves.brightRiseMinimum = 14.5;
        halves.debounceMs = 160.49;
        // The profile is set before the state exists, so the start's configuration already carries
        // it. Setting it after the start would send a second request and break the count of one
        // below.
        services.laser.setSettings(LaserDetectionSettings::indoor()->copyWith(halves));
        TrainerHomeState state(services.services());
        state.initState();
        test::settle();

        const std::vector<ChannelValue> sent = camera.argumentsOf("configureLaserDetector");
        // A fatal check, because sent[0] is read next and would be out of range on an empty
        // vector.
        ASSERT_EQ(sent.size(), 1u);
        const ChannelMap &arguments = sent[0].toMap();
        EXPECT_EQ(arguments.keys(), QStringList({"deviceId", "deviceName", "restart"}) + row.formatKeys + thresholds
                                        + QStringList{"filterStrength"});
        EXPECT_EQ(arguments[u"deviceId"], ChannelValue("cam-1"));
        EXPECT_EQ(arguments[u"deviceName"], ChannelValue("Kamera cam-1"));
        EXPECT_EQ(arguments[u"restart"], ChannelValue(true)); // a listing restarts the capture
        if (!row.formatKeys.isEmpty()) {
            EXPECT_EQ(arguments[u"width"], ChannelValue(1280));
            EXPECT_EQ(arguments[u"height"], ChannelValue(720));
            EXPECT_EQ(arguments[u"fps"], ChannelValue(30));
        }
        // Whole numbers, halves away from zero.
        EXPECT_EQ(arguments[u"redThreshold"], ChannelValue(73));
        EXPECT_EQ(arguments[u"sensitivity"], ChannelValue(57));
        EXPECT_EQ(arguments[u"brightRiseMinimum"], ChannelValue(15));
        EXPECT_EQ(arguments[u"brightChromaRiseMinimum"], ChannelValue(8));
        EXPECT_EQ(arguments[u"minArea"], ChannelValue(4));
        EXPECT_EQ(arguments[u"maxArea"], ChannelValue(4200));
        EXPECT_EQ(arguments[u"debounceMs"], ChannelValue(160));
        // Unlike the thresholds, the filter strength comes from the calibration's visuals rather
        // than the laser profile, and it is sent unrounded: the check that follows requires a
        // double even if the value happens to be whole.
        EXPECT_EQ(arguments[u"filterStrength"], ChannelValue(services.calibration.visuals().filterStrength()));
        EXPECT_TRUE(arguments[u"filterStrength"].isDouble());
        // The calibration heard of the camera before the detector did.
        EXPECT_EQ(services.calibration.run().selectedDeviceId(), QStringLiteral("cam-1"));
    }
}

TEST(HomeStateCameras, aProfileChangeReconfiguresWithoutRestartUntilDisposed)
{
    ScriptedCameraPort camera;
    camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1")}));
    // A reply of "not running" is enough here, as the test looks only at the requests sent, not at
    // what the state makes of the answer.
    camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
    HomeServices services(camera.port());
    TrainerHomeState state(services.services());
    state.initState();
    test::settle();

    LaserDetectionSettings::Changes redder;
    redder.redThreshold = 90;
    // Copying the current settings changes one threshold and leaves the others, so the second
    // request can be told from the first by redThreshold alone.
    services.laser.setSettings(services.laser.settings()->copyWith(redder));
    test::settle();

    std::vector<ChannelValue> sent = camera.argumentsOf("configureLaserDetector");
    ASSERT_EQ(sent.size(), 2u);
    // The first request came from the listing and restarts the capture; this one comes from the
    // profile change and must not, so that adjusting a threshold leaves the running capture alone.
    EXPECT_EQ(sent[1][u"restart"], ChannelValue(false));
    EXPECT_EQ(sent[1][u"redThreshold"], ChannelValue(90));

    // After dispose() the state must no longer react to the laser settings. The outdoor profile
    // set next would otherwise send a third request, and the count would be 3 instead of 2.
    state.dispose();
    services.laser.setSettings(LaserDetectionSettings::outdoor());
    test::settle();
    EXPECT_EQ(camera.count("configureLaserDetector"), 2);
}

TEST(HomeStateCameras, detectorReplyDecidesTheStatusAndTheHardwareController)
{
    // The first row's lambda captures this string by reference and also expects it as the status,
    // so it has to be declared before the table and outlive it.
    const QString running = QStringLiteral("Kamera uruchomiona: 1280×720 @ 30 fps");
    // A status in the reply is shown word for word, whether the detector runs or not, and a reply
    // without "running" counts as not running. A missing implementation differs from an error: the
    // label of the listing, "1 kamera/y wykryte", stays, and the hardware asks for a working
    // camera, whereas an error puts its own text in the status and the hardware reports the chosen
    // camera as not running.
    const struct {
        const char *name;
        std::function<void(ScriptedCameraPort &)> answer;
        QString cameraStatus;
        std::optional<QString> connected;
        QString hardwareStatus; // checked when no camera is connected
    } rows[] = {
        {"running",
         [&](ScriptedCameraPort &camera) {
             camera.answer("configureLaserDetector", ChannelMap{{"running", true}, {"status", running}});
         },
         running, QStringLiteral("cam-1"), {}},
        {"not running",
         [](ScriptedCameraPort &camera) {
             camera.answer("configureLaserDetector",
                           ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
         },
         "Kamera nieuruchomiona", std::nullopt, "Wybrana kamera nie jest uruchomiona."},
        {"no status",
         [](ScriptedCameraPort &camera) { camera.answer("configureLaserDetector", ChannelMap{}); },
         "Brak statusu kamery", std::nullopt, "Wybrana kamera nie jest uruchomiona."},
        {"not implemented",
         [](ScriptedCameraPort &camera) { camera.leaveUnimplemented("configureLaserDetector"); },
         "1 kamera/y wykryte", std::nullopt, "Wybierz działającą kamerę."},
        {"error",
         [](ScriptedCameraPort &camera) { camera.fail("configureLaserDetector", "brak sterownika"); },
         "detektor nieaktywny: brak sterownika", std::nullopt, "Wybrana kamera nie jest uruchomiona."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedCameraPort camera;
        camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1")}));
        // The reply has to be in place before initState(), because the listing made there leads
        // straight to the detector request.
        row.answer(camera);
        HomeServices services(camera.port());
        TrainerHomeState state(services.services());
        state.initState();
        test::settle();

        EXPECT_EQ(state.equipment().devices().cameraStatus, row.cameraStatus);
        // Comparing optionals covers both outcomes in one line: the id when the detector runs, and
        // no value when it does not.
        EXPECT_EQ(services.hardware.connectedDevice(), row.connected);
        if (!row.connected) {
            EXPECT_FALSE(services.hardware.deviceId());
            EXPECT_EQ(services.hardware.status(), row.hardwareStatus);
        }
    }
}

TEST(HomeStateCameras, failedCameraListingsEmptyTheList)
{
    // The permission tells the failures apart. A missing service sets it to "unavailable", while
    // an error or a reply of the wrong kind leaves the "authorized" of the earlier listing and
    // reports itself in the status only.
    const struct {
        const char *name;
        std::function<void(ScriptedCameraPort &)> answer;
        QString permission;
        QString status;
    } rows[] = {
        {"no camera service", [](ScriptedCameraPort &camera) { camera.leaveUnimplemented("listDevices"); },
         "unavailable", "most kamery niedostępny"},
        {"error", [](ScriptedCameraPort &camera) { camera.fail("listDevices", "USB odłączone"); }, "authorized",
         "błąd kamery: USB odłączone"},
        {"not a map", [](ScriptedCameraPort &camera) { camera.answer("listDevices", ChannelValue(7)); },
         "authorized", "błąd kamery: listDevices did not answer a map"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedCameraPort camera;
        camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1")}));
        HomeServices services(camera.port());
        TrainerHomeState state(services.services());
        state.initState();
        test::settle();
        // A camera must be listed before the failure, or the empty list expected afterwards would
        // prove nothing.
        ASSERT_EQ(cameraIds(state), QStringList{"cam-1"});

        // This replaces the good answer scripted above for the same method, so the next refresh
        // meets the failure.
        row.answer(camera);
        test::await(state.equipment().refreshCameraDevices());
        EXPECT_TRUE(state.equipment().devices().cameras.isEmpty());
        EXPECT_EQ(state.equipment().devices().cameraPermission, row.permission);
        EXPECT_EQ(state.equipment().devices().cameraStatus, row.status);
    }
}

TEST(HomeStateCameras, displayListingAndItsFailures)
{
    // Three entries make two displays: the string in the middle is skipped without spoiling the
    // listing. The first map leaves out "scale" and the second leaves out "primary", so neither
    // key is required.
    const ChannelMap twoDisplays{
        {"displays", ChannelList{ChannelMap{{"index", 0}, {"width", 1920}, {"height", 1080}, {"primary", true}},
                                 "not a display",
                                 ChannelMap{{"index", 1}, {"width", 1280}, {"height", 1024}, {"scale", 1.25}}}}};
    // Only an error keeps the two displays already known. A reply without a list and a missing
    // service both empty it, though with different status texts. Camera listings behave
    // differently, since there an error empties the list as well.
    const struct {
        const char *name;
        std::function<void(ScriptedCameraPort &)> answer;
        qsizetype displays;
        QString status;
    } rows[] = {
        {"listed", [&](ScriptedCameraPort &camera) { camera.answer("listDisplays", twoDisplays); }, 2,
         "Wykryte ekrany: 2"},
        {"no list", [](ScriptedCameraPort &camera) { camera.answer("listDisplays", ChannelMap{}); }, 0,
         "Wykryte ekrany: 0"},
        {"no display service", [](ScriptedCameraPort &camera) { camera.leaveUnimplemented("listDisplays"); }, 0,
         "wykrywanie ekranów niedostępne"},
        {"error, the list stays", [](ScriptedCameraPort &camera) { camera.fail("listDisplays", "brak ekranu"); }, 2,
         "błąd ekranów: brak ekranu"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedCameraPort camera;
        camera.answer("listDisplays", twoDisplays);
        HomeServices services(camera.port());
        TrainerHomeState state(services.services());
        state.initState();
        test::settle();
        ASSERT_EQ(state.equipment().devices().displays.size(), 2);
        // Position 1 holds the map that followed the skipped string, so no gap or placeholder is
        // left where the bad entry was.
        EXPECT_EQ(state.equipment().devices().displays[1].scale, 1.25);
        EXPECT_TRUE(state.equipment().devices().displays[0].primary);

        row.answer(camera);
        test::await(state.equipment().refreshDisplayDevices());
        EXPECT_EQ(state.equipment().devices().displays.size(), row.displays);
        EXPECT_EQ(state.equipment().devices().displayStatus, row.status);
    }
}

// ---- overlapping requests -------------------------------------------------------------------------------------------

TEST(HomeStateCameras, aStaleListingArrivingLastChangesNothing)
{
    ScriptedCameraPort camera;
    // Held requests wait until release() names one by its position: 0 is the listing sent by the
    // start and 1 the refresh begun below. This lets the test answer them in the reverse order.
    camera.hold("listDevices");
    camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
    HomeServices services(camera.port());
    TrainerHomeState state(services.services());
    state.initState();
    test::settle();
    // start() launches the refresh without waiting for it, as await() could not return while the
    // reply is held. The flag it returns is read once the reply has been released.
    const auto newer = test::start(state.equipment().refreshCameraDevices());
    ASSERT_EQ(camera.heldCount(), 2u);

    camera.release(1, cameraListing("authorized", {cameraDevice("new")}));
    test::settle();
    ASSERT_TRUE(*newer);
    ASSERT_EQ(cameraIds(state), QStringList{"new"});
    // The status is remembered after the newer listing has also had its detector reply, so the
    // comparison at the end covers the text from both.
    const QString status = state.equipment().devices().cameraStatus;

    // The late reply differs in permission, ids and number of cameras, so taking over any one of
    // these would fail an expectation below.
    camera.release(0, cameraListing("denied", {cameraDevice("old-1"), cameraDevice("old-2")}));
    test::settle();
    EXPECT_EQ(cameraIds(state), QStringList{"new"});
    EXPECT_EQ(state.equipment().devices().cameraPermission, "authorized");
    EXPECT_EQ(state.equipment().devices().cameraStatus, status);
    const std::vector<ChannelValue> configured = camera.argumentsOf("configureLaserDetector");
    // One request in total, for the newer camera: the stale listing must not configure the
    // detector either, as that could move the capture to a camera no longer chosen.
    ASSERT_EQ(configured.size(), 1u);
    EXPECT_EQ(configured[0][u"deviceId"], ChannelValue("new"));
}

TEST(HomeStateCameras, aStaleDetectorReplyArrivingLastChangesNothing)
{
    ScriptedCameraPort camera;
    camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1")}));
    // Only the detector request is held; the listing is answered normally, so both held entries
    // are configurations, first the start's and then the one for the outdoor profile.
    camera.hold("configureLaserDetector");
    HomeServices services(camera.port());
    TrainerHomeState state(services.services());
    state.initState();
    test::settle();
    services.laser.setSettings(LaserDetectionSettings::outdoor()); // a second configuration
    test::settle();
    ASSERT_EQ(camera.heldCount(), 2u);

    camera.release(1, ChannelMap{{"running", true}, {"status", "nowa konfiguracja"}});
    test::settle();
    // The connection has to exist before the stale reply arrives, otherwise its survival at the
    // end would show nothing.
    ASSERT_EQ(services.hardware.connectedDevice(), QStringLiteral("cam-1"));

    // Taken at face value, "running" false would disconnect the hardware and replace the status,
    // as it does for a current reply. Being older than the request already answered, it must do
    // neither.
    camera.release(0, ChannelMap{{"running", false}, {"status", "stara konfiguracja"}});
    test::settle();
    EXPECT_EQ(state.equipment().devices().cameraStatus, "nowa konfiguracja");
    EXPECT_EQ(services.hardware.connectedDevice(), QStringLiteral("cam-1"));
}

// ---- camera events --------------------------------------------------------------------------------------------------

TEST(HomeStateCameraEvents, frameRateReachesTheRuntimeAndTheCameraStatus)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    TrainerHomeState state(services.services());
    state.initState();
    test::settle();
    // The counters are attached after the start has settled, so the signals of the start itself
    // are not counted.
    int updates = 0;
    int statusUpdates = 0;
    QObject::connect(&state, &TrainerHomeState::changed, [&] { ++updates; });
    QObject::connect(&state.equipment(), &HomeEquipment::cameraStatusChanged, [&] { ++statusUpdates; });

    ASSERT_TRUE(camera.send("cameraFrameRate",
                            ChannelMap{{"fps", 29.96}, {"width", 1280}, {"height", 720}, {"analysisDropped", 3}}));
    // The rate is shown with one decimal, so 29.96 rounds up to 30.0. The same text goes to the
    // laser runtime and to the camera status.
    const QString text = QStringLiteral("Odebrane 30.0 kl./s · 1280×720");
    EXPECT_EQ(services.laser.cameraFrameRate(), text);
    EXPECT_EQ(state.equipment().devices().cameraStatus, text);
    EXPECT_EQ(statusUpdates, 1);
    EXPECT_EQ(updates, 0) << "the status line alone changed: only what shows it follows";
    EXPECT_EQ(services.calibration.diagnostics().captureHealth(), "Pominięte klatki analizy: 3 (ostatnia sekunda)");

    // Without the size, only the capture health is taken.
    camera.send("cameraFrameRate", ChannelMap{{"fps", 15}, {"width", 640}, {"analysisDropped", 1}});
    // The event had a width but no height, so its 15 fps must not replace the text, although its
    // dropped count of 1 is taken.
    EXPECT_EQ(services.laser.cameraFrameRate(), text);
    EXPECT_EQ(state.equipment().devices().cameraStatus, text);
    EXPECT_EQ(services.calibration.diagnostics().captureHealth(), "Pominięte klatki analizy: 1 (ostatnia sekunda)");

    // An argument of the wrong kind is ignored.
    camera.send("cameraFrameRate", "30 fps");
    EXPECT_EQ(services.laser.cameraFrameRate(), text);
    // Still 1 after three events: neither the one without a height nor the plain string announced
    // a status change.
    EXPECT_EQ(statusUpdates, 1);
}

TEST(HomeStateCameraEvents, calibrationEventsReachTheCalibration)
{
    ScriptedCameraPort camera;
    // The log is shared with the services, and the state is built on tracedServices(), so calls it
    // makes through them are recorded. It is cleared after the start, which leaves only calls
    // caused by the events sent below.
    auto log = test::newCallLog();
    HomeServices services(camera.port(), log);
    TrainerHomeState state(services.tracedServices());
    state.initState();
    test::settle();
    const CalibrationRun &run = services.calibration.run();

    // Laser hits reach the window's laser road from the camera service, never the home's event receiver; other
    // events go nowhere.
    log->clear();
    camera.send("laserHit", ChannelMap{{"x", 0.5}, {"y", 0.5}, {"r", 250}});
    camera.send("somethingElse", ChannelMap{});
    EXPECT_TRUE(log->isEmpty());
    EXPECT_TRUE(services.laser.lastSample().isEmpty());

    // Without an argument the status falls back to a fixed request to calibrate again; a string
    // argument takes its place.
    camera.send("calibrationInvalidated");
    EXPECT_EQ(run.status(), "Powtórz kalibrację.");
    EXPECT_TRUE(run.invalidated());
    camera.send("calibrationInvalidated", "Kamera została zmieniona.");
    EXPECT_EQ(run.status(), "Kamera została zmieniona.");
    camera.send("calibrationInvalidated", 5);
    // A number is not accepted as a reason, and it does not bring back the fixed text either: the
    // last valid reason stays.
    EXPECT_EQ(run.status(), "Kamera została zmieniona.");
}

TEST(HomeStateCameras, calibrationReminderStaysOffUntilSwitchedOn)
{
    ScriptedCameraPort camera;
    camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1")}));
    HomeServices services(camera.port());
    TrainerHomeState state(services.services());
    state.initState();
    test::settle();

    ASSERT_EQ(state.equipment().devices().cameras.size(), 1);
    // A camera is present and not calibrated, which is when a reminder would be due. The prompt
    // still stays hidden, so it depends on its own switch as well.
    EXPECT_FALSE(state.equipment().cameraCalibrationReady());
    EXPECT_FALSE(state.showAutoCalibrationPrompt());
}

} // namespace
} // namespace velkor
