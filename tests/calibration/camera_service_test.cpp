/*
 * Drives CameraService through its method calls over a synthetic capture, so no real camera is
 * needed. The fixture lets a test set the camera names, displays and clock, sends calls by name,
 * and collects channel events and laser hits in one ordered list. Frames given to the synthetic
 * camera are analysed on the delivering thread, and what the service posts runs when the test
 * sends the posted events. Tests of overlapping calls make the capture defer its opening, closing
 * or listing, so that a second call or the service's destruction falls in the middle of the first.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <QTest>
#include <QThread>

#include <thread>

#include "calibration/camera_service.h"
#include "calibration/platform_camera_channel.h"
#include "platform/shot_arrival.h"
#include "support/synthetic_camera_capture.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

namespace velkor {
namespace {

using test::SyntheticCameraCapture;
using test::SyntheticFrame;

// Holds one service over a synthetic capture with two cameras. The service owns the capture, so
// `camera` is valid just as long as `service` is. The service is declared last and so destroyed
// first, while the lists that its handlers append to still exist.
class CameraServiceTest : public ::testing::Test {
protected:
    CameraServiceTest()
    {
        auto capture = std::make_unique<SyntheticCameraCapture>();
        // The plain pointer has to be taken before the capture moves into the service.
        camera = capture.get();
        camera->cameraNames = {QStringLiteral("Front (usb-1)"), QStringLiteral("Side (usb-2)")};
        // Displays and time are read through `this` on each call, so a test changes what the
        // service sees by setting the members.
        service = std::make_unique<CameraService>(
            std::move(capture), [this] { return displays; }, [this] { return now; });
        service->setSystemTexts(CameraSystemTexts::windows()); // the Linux texts have a test of their own
        service->setHandler([this](const MethodCall &call) { events.append(call); });
        service->setLaserHitReceiver([this](const LaserHitSpots &hit) { recordHit(hit); });
    }

    // A laser hit as the window's road takes it, noted among the events in the order it came.
    void recordHit(const LaserHitSpots &hit)
    {
        hits.push_back(hit);
        // The entry has no arguments and just marks the hit's place among the channel events, so
        // eventNames() can show that a report went out before a hit. The details are in `hits`.
        events.append(MethodCall{QStringLiteral("laserHit"), ChannelValue()});
    }

    ChannelValue call(const QString &method, ChannelMap arguments = {})
    {
        // Runs the task to its end. A failure inside it comes out here as an exception, which the
        // tests of refused calls rely on.
        return test::await(service->handle(method, ChannelValue(std::move(arguments))));
    }

    ChannelMap configure(ChannelMap arguments = {})
    {
        return call(QStringLiteral("configureLaserDetector"), std::move(arguments)).toMap();
    }

    // Delivers a frame as the camera would (the analysis runs on the calling thread here) and lets the
    // events it posted to the service run.
    bool deliver(const CameraFrame &frame)
    {
        const bool streaming = camera->deliver(frame);
        QCoreApplication::sendPostedEvents();
        return streaming;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const MethodCall &event : events)
            names.append(event.method);
        return names;
    }

    SyntheticCameraCapture *camera = nullptr;
    QList<DisplayInfo> displays;
    // Wall time in milliseconds, standing still until a test moves it. Hits report seconds, so
    // this start reads 1'700'000'000.0 there.
    qint64 now = 1'700'000'000'000;
    QList<MethodCall> events;
    std::vector<LaserHitSpots> hits;
    std::unique_ptr<CameraService> service;
};

TEST_F(CameraServiceTest, startsWithTheDetectorDefaults)
{
    const LaserSpotSettings &s = service->detectorSettings();
    EXPECT_EQ(s.redThreshold, 184);
    // The value before any configuration is 76, while a configuration that names no sensitivity
    // gives 75, as the next test shows.
    EXPECT_EQ(s.sensitivity, 76);
    EXPECT_EQ(s.brightRiseMinimum, 14);
    EXPECT_EQ(s.brightChromaRiseMinimum, 8);
    EXPECT_EQ(s.minArea, 4);
    EXPECT_EQ(s.maxArea, 4200);
    EXPECT_EQ(service->cameraController(), nullptr);
}

TEST_F(CameraServiceTest, configurationConvertsTheThresholds)
{
    struct Case {
        ChannelMap arguments;
        LaserSpotSettings expected;
    };
    // Thresholds are scaled and rounded: 95 × 2.55 = 242.25 gives 242. The sensitivity rows fit a
    // factor of 1.3: 10 gives 13, and 58 gives 75.4 and so 75. The other numbers lose their
    // fraction toward zero, 20.9 to 20 and -3.7 to -3, and 1e12 is held at INT_MAX instead of
    // overflowing.
    const Case cases[] = {
        {{}, {184, 75, 14, 8, 4, 4200}},
        {{{"redThreshold", 50}}, {127, 75, 14, 8, 4, 4200}}, // 50 x 2.55 is just below 127.5 in doubles
        {{{"redThreshold", 90}}, {229, 75, 14, 8, 4, 4200}},
        {{{"redThreshold", 95}}, {242, 75, 14, 8, 4, 4200}},
        {{{"redThreshold", 40.0}}, {102, 75, 14, 8, 4, 4200}},
        {{{"sensitivity", 10}}, {184, 13, 14, 8, 4, 4200}},
        {{{"sensitivity", 100}}, {184, 130, 14, 8, 4, 4200}},
        {{{"sensitivity", 58.0}}, {184, 75, 14, 8, 4, 4200}},
        {{{"brightRiseMinimum", 20.9}, {"brightChromaRiseMinimum", -3.7}, {"minArea", 9}, {"maxArea", 1e12}},
         {184, 75, 20, -3, 9, INT_MAX}},
        // Keys the service does not read change nothing.
        {{{"deviceName", "x"}, {"debounceMs", 120}, {"filterStrength", 0.5}}, {184, 75, 14, 8, 4, 4200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(ChannelValue(c.arguments).debugText().toStdString());
        // The rows share one service, and a call does not build on the one before: after the row
        // with redThreshold 40, the row naming just the sensitivity expects 184 again.
        configure(c.arguments);
        const LaserSpotSettings &s = service->detectorSettings();
        EXPECT_EQ(s.redThreshold, c.expected.redThreshold);
        EXPECT_EQ(s.sensitivity, c.expected.sensitivity);
        EXPECT_EQ(s.brightRiseMinimum, c.expected.brightRiseMinimum);
        EXPECT_EQ(s.brightChromaRiseMinimum, c.expected.brightChromaRiseMinimum);
        EXPECT_EQ(s.minArea, c.expected.minArea);
        EXPECT_EQ(s.maxArea, c.expected.maxArea);
    }
}

TEST_F(CameraServiceTest, argumentOfTheWrongKindFailsTheCallAndChangesNothing)
{
    // Gives the settings values of their own, 229 and 75, so a later change would show.
    configure({{"redThreshold", 90}});
    // Every row pairs a valid sensitivity of 10 with one argument that must be refused. Settings
    // applied before the whole call was checked would show as 13 instead of 75.
    const ChannelMap bad[] = {
        {{"redThreshold", "high"}, {"sensitivity", 10}},
        {{"sensitivity", 10}, {"width", true}},
        {{"sensitivity", 10}, {"deviceId", 3}},
        {{"sensitivity", 10}, {"fps", std::numeric_limits<double>::quiet_NaN()}},
    };
    for (const ChannelMap &arguments : bad) {
        SCOPED_TRACE(ChannelValue(arguments).debugText().toStdString());
        EXPECT_THROW(configure(arguments), MethodCallError);
        EXPECT_EQ(service->detectorSettings().redThreshold, 229);
        EXPECT_EQ(service->detectorSettings().sensitivity, 75);
    }
    // The one opening is that of the first, valid call; the refused ones did not touch the camera.
    EXPECT_EQ(camera->opened.size(), 1u);
}

TEST_F(CameraServiceTest, restartRules)
{
    ChannelMap reply = configure({{"deviceId", "Side (usb-2)"}});
    // Without a size or a rate the service takes 640×480 at 30 fps, opened with the Medium preset.
    EXPECT_EQ(reply, (ChannelMap{{"running", true}, {"status", "Kamera uruchomiona: 640×480 @ 30 fps"}}));
    ASSERT_EQ(camera->opened.size(), 1u);
    EXPECT_EQ(camera->opened[0].name, "Side (usb-2)");
    EXPECT_EQ(camera->opened[0].preset, CameraResolutionPreset::Medium);
    EXPECT_EQ(camera->opened[0].fps, 30);
    EXPECT_FALSE(camera->opened[0].enableAudio);
    EXPECT_EQ(service->deviceId(), "Side (usb-2)");

    // Same device, size and rate: only the settings change.
    reply = configure({{"deviceId", "Side (usb-2)"}, {"redThreshold", 90}, {"restart", false}});
    EXPECT_EQ(camera->opened.size(), 1u);
    EXPECT_EQ(reply[u"status"], ChannelValue("Kamera uruchomiona: 640×480 @ 30 fps"));
    EXPECT_EQ(service->detectorSettings().redThreshold, 229);

    struct Step {
        const char *name;
        ChannelMap arguments;
        bool reopens;
    };
    // The steps build on each other, so their order matters: each is compared with the camera the
    // one before left open. A width of 1280.9 counts as 1280 and is no change, and `restart` as
    // the number 1 is not true and forces nothing.
    const Step steps[] = {
        {"restartAsked", {{"deviceId", "Side (usb-2)"}, {"restart", true}}, true},
        {"otherDevice", {{"deviceId", "Front (usb-1)"}}, true},
        {"otherWidth", {{"deviceId", "Front (usb-1)"}, {"width", 1280}, {"height", 720}}, true},
        {"sameAgain", {{"deviceId", "Front (usb-1)"}, {"width", 1280.9}, {"height", 720}}, false},
        {"otherRate", {{"deviceId", "Front (usb-1)"}, {"width", 1280}, {"height", 720}, {"fps", 15}}, true},
        {"restartNotTrue", {{"deviceId", "Front (usb-1)"}, {"width", 1280}, {"height", 720}, {"fps", 15}, {"restart", 1}}, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = camera->opened.size();
        configure(step.arguments);
        EXPECT_EQ(camera->opened.size(), before + (step.reopens ? 1 : 0));
        // Every reopening closes the camera before it, so the closed ones stay exactly one behind
        // the opened ones.
        EXPECT_EQ(camera->disposed, static_cast<int>(camera->opened.size()) - 1);
    }
    // 1280×720 is asked of the camera as the High preset.
    EXPECT_EQ(camera->opened.back().preset, CameraResolutionPreset::High);
    EXPECT_EQ(configure({{"deviceId", "Front (usb-1)"}, {"width", 1280}, {"height", 720}, {"fps", 15}})[u"status"],
              ChannelValue("Kamera uruchomiona: 1280×720 @ 15 fps"));
}

TEST_F(CameraServiceTest, missingDeviceOpensTheFirstCameraOnce)
{
    ChannelMap reply = configure({{"deviceId", "Gone (usb-9)"}});
    // The call succeeds with another camera instead of failing, so the name has to be read from
    // deviceId().
    EXPECT_TRUE(reply[u"status"].toString()->startsWith("Kamera uruchomiona: "));
    EXPECT_EQ(camera->opened.back().name, "Front (usb-1)");
    // The camera actually opened names the snapshots and the calibration.
    EXPECT_EQ(service->deviceId(), "Front (usb-1)");
    // Asking for the same missing device again must not reopen the camera every time.
    configure({{"deviceId", "Gone (usb-9)"}});
    configure({{"deviceId", "Gone (usb-9)"}});
    EXPECT_EQ(camera->opened.size(), 1u);
    // Neither does naming the camera that is open, nor naming none after none.
    configure({{"deviceId", "Front (usb-1)"}});
    EXPECT_EQ(camera->opened.size(), 1u);
    // After the stop, the first call that names no device opens a camera and the second finds it
    // open: one opening before the stop and one after it make 2.
    call("stopLaserDetector");
    configure();
    configure();
    EXPECT_EQ(camera->opened.size(), 2u);
}

TEST_F(CameraServiceTest, withoutCamerasTheServiceSaysSo)
{
    camera->cameraNames.clear();
    // With the Windows texts, a listing that finds no camera reads as a refused permission. The
    // Linux texts in the next test answer "authorized" to the same empty list.
    EXPECT_EQ(call("listDevices"), ChannelValue(ChannelMap{{"permission", "denied"}, {"devices", ChannelList{}}}));
    EXPECT_EQ(call("requestPermission"), ChannelValue(ChannelMap{{"permission", "denied"}, {"devices", ChannelList{}}}));
    // A start without cameras does not throw. It answers running false, with the cause behind the
    // prefix of the system texts.
    EXPECT_EQ(configure(), (ChannelMap{{"running", false}, {"status", "Błąd kamery Windows: Brak kamery"}}));
    EXPECT_EQ(service->cameraController(), nullptr);
    EXPECT_TRUE(camera->opened.empty());
}

// Linux asks no consent for a camera: a listing without cameras has found none, and nothing names another system.
TEST_F(CameraServiceTest, onLinuxNoCameraIsNoCameraFoundAndNoTextNamesAnotherSystem)
{
    // Replaces the Windows texts that the fixture had set.
    service->setSystemTexts(CameraSystemTexts::forLinux());
    camera->cameraNames.clear();
    const ChannelValue none = ChannelMap{{"permission", "authorized"}, {"devices", ChannelList{}}};
    EXPECT_EQ(call("listDevices"), none);
    EXPECT_EQ(call("requestPermission"), none);
    EXPECT_EQ(configure(), (ChannelMap{{"running", false}, {"status", "błąd kamery: Brak kamery"}}));

    camera->listingFailure = "brak sterownika";
    // The failure itself goes into `error`, while the permission stays as it was.
    EXPECT_EQ(call("listDevices"), ChannelValue(ChannelMap{{"permission", "authorized"},
                                                            {"devices", ChannelList{}},
                                                            {"error", "brak sterownika"}}));
    camera->listingFailure.clear();

    camera->cameraNames = {QStringLiteral("Front (usb-1)")};
    const ChannelMap listed = call("listDevices").toMap();
    EXPECT_EQ(listed[u"permission"], ChannelValue("authorized"));
    EXPECT_EQ(listed[u"devices"].toList()[0].toMap()[u"deviceType"], ChannelValue("Kamera USB"));
    displays = {DisplayInfo{7, QSizeF(1920, 1080), 1.0}};
    // The number in the name is the display's place in the list plus one, not its id 7.
    EXPECT_EQ(call("listDisplays").toMap()[u"displays"].toList()[0].toMap()[u"name"], ChannelValue("Ekran 1"));
    EXPECT_EQ(call("recordCameraDiagnostics"),
              ChannelValue(ChannelMap{{"ok", false}, {"error", "Zapis diagnostyczny kamery jest jeszcze niedostępny."}}));
    EXPECT_EQ(call("detectCalibrationBoard").toMap()[u"status"],
              ChannelValue("Użyj RĘCZNE WSKAZANIE PUNKTÓW na obrazie z kamery."));
    // EXPECT_THROW would check just the type. Catching the failure lets the test read its message,
    // and ADD_FAILURE covers the case where nothing is thrown.
    try {
        call("setLaserFilterStrength");
        ADD_FAILURE() << "no failure";
    } catch (const MethodNotImplemented &failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Nieznana funkcja kamery: setLaserFilterStrength"));
    }
}

TEST_F(CameraServiceTest, failedListingKeepsTheEarlierCameras)
{
    // Fills the kept list with both cameras. The failure set next stays in force, so a start that
    // listed again would answer running false.
    call("listDevices");
    camera->listingFailure = "urządzenie zajęte";
    EXPECT_EQ(call("listDevices"),
              ChannelValue(ChannelMap{{"permission", "denied"}, {"devices", ChannelList{}}, {"error", "urządzenie zajęte"}}));
    EXPECT_EQ(service->cameras().size(), 2);
    // The start uses the kept list and does not list again.
    EXPECT_EQ(configure()[u"running"], ChannelValue(true));
}

TEST_F(CameraServiceTest, failuresOfTheStartAreReportedAsStatus)
{
    camera->listingFailure = "brak sterownika";
    // Nothing was listed before, so the start has to list by itself and turns the failure into its
    // status.
    EXPECT_EQ(configure(), (ChannelMap{{"running", false}, {"status", "Błąd kamery Windows: brak sterownika"}}));
    camera->listingFailure.clear();

    configure();
    ASSERT_NE(service->cameraController(), nullptr);
    // Hits the next opening and is used up by it: the last call of this test opens a camera
    // without the field being cleared.
    camera->initializeFailure = "kamera odłączona";
    EXPECT_EQ(configure({{"restart", true}}),
              (ChannelMap{{"running", false}, {"status", "Błąd kamery Windows: kamera odłączona"}}));
    // The camera open before was closed by the start and nothing new was published.
    EXPECT_EQ(service->cameraController(), nullptr);
    EXPECT_EQ(camera->disposed, 1);
    EXPECT_EQ(configure(), (ChannelMap{{"running", true}, {"status", "Kamera uruchomiona: 640×480 @ 30 fps"}}));
}

TEST_F(CameraServiceTest, startOvertakenWhileOpeningClosesWhatItOpened)
{
    // Makes the opening pause, so the call below comes back unfinished and the stop can get in
    // between.
    camera->deferInitialize = true;
    QCoro::Task<ChannelValue> pending = service->handle("configureLaserDetector", ChannelMap{});
    // The stop comes while the camera is still opening.
    EXPECT_EQ(test::await(service->handle("stopLaserDetector", {})), ChannelValue(true));
    // The overtaken start ends normally and says that no camera runs, since its result no longer
    // counts.
    EXPECT_EQ(test::await(std::move(pending)),
              ChannelValue(ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}}));
    EXPECT_EQ(service->cameraController(), nullptr);
    EXPECT_EQ(camera->opened.size(), 1u);
    // The camera had been opened when the stop came, so the overtaken start has to close it itself
    // or the device would stay taken.
    EXPECT_EQ(camera->disposed, 1);

    // Of two overlapping starts only the later one stays open.
    QCoro::Task<ChannelValue> first = service->handle("configureLaserDetector", ChannelMap{{"deviceId", "Front (usb-1)"}});
    const ChannelValue second = test::await(service->handle("configureLaserDetector", ChannelMap{{"deviceId", "Side (usb-2)"}}));
    test::await(std::move(first));
    EXPECT_EQ(second[u"running"], ChannelValue(true));
    ASSERT_NE(service->cameraController(), nullptr);
    EXPECT_EQ(service->deviceId(), "Side (usb-2)");
    // One closing from the stop above and one from the first of these two starts.
    EXPECT_EQ(camera->disposed, 2);
    EXPECT_EQ(camera->active(), service->cameraController());
}

// A real camera refuses a second open while the first is under way; starts take turns, so the newest
// request ends up running however the requests overlap.
TEST_F(CameraServiceTest, overlappingStartsOfOneCameraLeaveTheNewestRunning)
{
    camera->deferInitialize = true;
    const ChannelMap front{{"deviceId", "Front (usb-1)"}};
    // `restart` forces a new opening even though the device, size and rate are the same.
    const ChannelMap frontAgain{{"deviceId", "Front (usb-1)"}, {"restart", true}};
    QCoro::Task<ChannelValue> first = service->handle("configureLaserDetector", front);
    // Awaiting the later call gives the earlier one its turns as well, so both are done soon
    // after.
    const ChannelValue second = test::await(service->handle("configureLaserDetector", frontAgain));
    EXPECT_EQ(test::await(std::move(first)),
              ChannelValue(ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}}));
    EXPECT_EQ(second, ChannelValue(ChannelMap{{"running", true}, {"status", "Kamera uruchomiona: 640×480 @ 30 fps"}}));
    ASSERT_NE(service->cameraController(), nullptr);
    EXPECT_EQ(camera->active(), service->cameraController());
    EXPECT_EQ(camera->opened.size(), 2u);
    // The first camera was opened and closed again before the second opening of the same device,
    // which leaves one open.
    EXPECT_EQ(camera->disposed, 1);
    EXPECT_EQ(camera->openDevices(), QSet<QString>{"Front (usb-1)"});

    // Three at once: the middle one is overtaken before its turn and never opens anything.
    const ChannelMap side{{"deviceId", "Side (usb-2)"}};
    QCoro::Task<ChannelValue> a = service->handle("configureLaserDetector", frontAgain);
    QCoro::Task<ChannelValue> b = service->handle("configureLaserDetector", frontAgain);
    const ChannelValue c = test::await(service->handle("configureLaserDetector", side));
    test::await(std::move(a));
    test::await(std::move(b));
    EXPECT_EQ(c[u"running"], ChannelValue(true));
    EXPECT_EQ(service->deviceId(), "Side (usb-2)");
    // Two openings from above, then Front for `a` and Side for `c`. An opening by `b` would make
    // it five.
    ASSERT_EQ(camera->opened.size(), 4u);
    EXPECT_EQ(camera->opened[2].name, "Front (usb-1)");
    EXPECT_EQ(camera->opened[3].name, "Side (usb-2)");
    EXPECT_EQ(camera->openDevices(), QSet<QString>{"Side (usb-2)"});

    // A stop whose camera is still closing: the next start waits for the device to be free.
    camera->deferDispose = true;
    // The stop has begun and its closing is held back, so the start on the next line meets a
    // device that is still taken.
    QCoro::Task<ChannelValue> stopping = service->handle("stopLaserDetector", {});
    // Names the camera that was open, without `restart`. Since the stop is already under way, the
    // service has to open it anew rather than count it as running.
    EXPECT_EQ(test::await(service->handle("configureLaserDetector", side))[u"running"], ChannelValue(true));
    EXPECT_EQ(test::await(std::move(stopping)), ChannelValue(true));
    EXPECT_EQ(camera->openDevices(), QSet<QString>{"Side (usb-2)"});
    EXPECT_EQ(camera->active(), service->cameraController());
}

TEST_F(CameraServiceTest, cameraPluggedInAfterItWasAskedForOpensOnTheNextRequest)
{
    const ChannelMap gone{{"deviceId", "Gone (usb-9)"}};
    configure(gone);
    ASSERT_EQ(camera->opened.size(), 1u);
    EXPECT_EQ(service->deviceId(), "Front (usb-1)");

    // Still missing: the first camera stays open, and a failed look for it changes nothing either.
    configure(gone);
    camera->listingFailure = "urządzenie zajęte";
    // The look for the missing camera fails here, and the call still reports the first camera as
    // running.
    EXPECT_EQ(configure(gone)[u"running"], ChannelValue(true));
    camera->listingFailure.clear();
    EXPECT_EQ(camera->opened.size(), 1u);

    camera->cameraNames.append("Gone (usb-9)");
    // The wanted camera is now in the listing. The same request that changed nothing before
    // switches over to it.
    EXPECT_EQ(configure(gone)[u"running"], ChannelValue(true));
    ASSERT_EQ(camera->opened.size(), 2u);
    EXPECT_EQ(camera->opened.back().name, "Gone (usb-9)");
    EXPECT_EQ(service->deviceId(), "Gone (usb-9)");
    // Noted here so the next request can be shown to list nothing.
    const int listings = camera->listings;
    configure(gone);
    EXPECT_EQ(camera->opened.size(), 2u);
    EXPECT_EQ(camera->listings, listings); // the open camera is the one named: nothing to look for
}

// Every wait of the service, with the service destroyed while it waits: the call still completes and
// touches nothing of the service (the sanitizer build catches any access).
TEST(CameraServiceLifetime, destroyedWhileWaiting)
{
    // One wait of the service: `before` sets up the state, then `method` with `arguments` is the
    // call left waiting, and `reply` is what it must still answer once the service is gone.
    struct Case {
        const char *name;
        std::function<void(SyntheticCameraCapture &camera, CameraService &service)> before;
        const char *method;
        ChannelMap arguments;
        ChannelValue reply;
    };
    const ChannelValue notRunning = ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}};
    const auto openNow = [](SyntheticCameraCapture &, CameraService &service) {
        test::await(service.handle("configureLaserDetector", ChannelMap{}));
    };
    // Each row stops the call at another wait. A start answers that no camera runs, a stop still
    // answers true, and a listing answers with an error instead of cameras.
    const Case cases[] = {
        {"camera opening", [](SyntheticCameraCapture &camera, CameraService &) { camera.deferInitialize = true; },
         "configureLaserDetector", {}, notRunning},
        {"waiting for another camera to open",
         [](SyntheticCameraCapture &camera, CameraService &service) {
             camera.deferInitialize = true;
             // Starts an opening without waiting for its end, so the call under test has to queue
             // behind it.
             test::start(service.handle("configureLaserDetector", ChannelMap{}));
         },
         "configureLaserDetector", {{"restart", true}}, notRunning},
        {"camera closing",
         [openNow](SyntheticCameraCapture &camera, CameraService &service) {
             openNow(camera, service);
             camera.deferDispose = true;
         },
         "stopLaserDetector", {}, true},
        {"closing before a restart",
         [openNow](SyntheticCameraCapture &camera, CameraService &service) {
             openNow(camera, service);
             camera.deferDispose = true;
         },
         "configureLaserDetector", {{"restart", true}}, notRunning},
        {"listing", [](SyntheticCameraCapture &camera, CameraService &) { camera.deferListing = true; },
         "listDevices", {},
         ChannelMap{{"permission", "denied"}, {"devices", ChannelList{}}, {"error", "Kamery niedostępne"}}},
        {"looking for a missing camera",
         [](SyntheticCameraCapture &camera, CameraService &service) {
             // The first camera must already be open in place of the missing one, so that the
             // second request waits in the listing that looks for it.
             test::await(service.handle("configureLaserDetector", ChannelMap{{"deviceId", "Gone (usb-9)"}}));
             camera.deferListing = true;
         },
         "configureLaserDetector", {{"deviceId", "Gone (usb-9)"}}, notRunning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto capture = std::make_unique<SyntheticCameraCapture>();
        SyntheticCameraCapture &camera = *capture;
        camera.cameraNames = {QStringLiteral("Front (usb-1)")};
        auto service = std::make_unique<CameraService>(std::move(capture));
        service->setSystemTexts(CameraSystemTexts::windows());
        c.before(camera, *service);
        QCoro::Task<ChannelValue> pending = service->handle(c.method, c.arguments);
        // Destroys the service and the capture it owns while the call is waiting. `camera` refers
        // to a dead object from here on.
        service.reset();
        EXPECT_EQ(test::await(std::move(pending)), c.reply);
        test::settle(); // whatever else waited ends too
    }
}

TEST_F(CameraServiceTest, deviceListReply)
{
    camera->cameraNames = {QStringLiteral("Front (usb-1)")};
    // The same two sizes that the tests open with the Medium and High presets; the label repeats
    // the numbers in the form of the start's status.
    const ChannelMap format640{{"width", 640}, {"height", 480}, {"maxFps", 30}, {"label", "640×480 @ 30 fps"}};
    const ChannelMap format1280{{"width", 1280}, {"height", 720}, {"maxFps", 30}, {"label", "1280×720 @ 30 fps"}};
    const ChannelMap device{{"id", "Front (usb-1)"},    {"name", "Front (usb-1)"},  {"index", 0},
                            {"deviceType", "kamera Windows"}, {"position", "external"}, {"modelId", "Front (usb-1)"},
                            {"connected", true},         {"suspended", false},
                            {"formats", ChannelList{format640, format1280}}};
    const ChannelMap reply = call("listDevices").toMap();
    // keys() gives an ordered list, so this checks the order of the reply's fields besides their
    // values.
    EXPECT_EQ(reply.keys(), (QStringList{"permission", "devices"}));
    EXPECT_EQ(reply[u"permission"], ChannelValue("authorized"));
    ASSERT_EQ(reply[u"devices"].toList().size(), 1);
    const ChannelMap listed = reply[u"devices"].toList()[0].toMap();
    EXPECT_EQ(listed, device);
    EXPECT_EQ(listed.keys(), device.keys());
}

TEST_F(CameraServiceTest, displayListReply)
{
    // Sizes are rounded to the nearest whole number: 1920.4 gives 1920 and 1080.6 gives 1081. The
    // first display in the list counts as the primary one, whatever its id.
    displays = {DisplayInfo{7, QSizeF(1920.4, 1080.6), 1.25}, DisplayInfo{3, QSizeF(1280, 1024), 1.0}};
    const ChannelValue expected = ChannelMap{
        {"displays", ChannelList{ChannelMap{{"id", "7"}, {"name", "Ekran Windows 1"}, {"index", 0}, {"width", 1920},
                                            {"height", 1081}, {"scale", 1.25}, {"primary", true}},
                                 ChannelMap{{"id", "3"}, {"name", "Ekran Windows 2"}, {"index", 1}, {"width", 1280},
                                            {"height", 1024}, {"scale", 1.0}, {"primary", false}}}}};
    EXPECT_EQ(call("listDisplays"), expected);
}

TEST_F(CameraServiceTest, fixedRepliesAndRefusals)
{
    struct Case {
        const char *method;
        ChannelValue reply;
    };
    // No camera is open here. These methods answer the same fixed value regardless, a stop with
    // nothing to stop succeeds, and a snapshot without a frame is null.
    const Case cases[] = {
        {"setScreenMapping", true},
        {"cancelCalibration", true},
        {"recordDetectionDecision", true},
        {"detectCalibrationBoard",
         ChannelMap{{"ok", false}, {"status", "W Windows użyj RĘCZNE WSKAZANIE PUNKTÓW na obrazie z kamery."}}},
        {"prepareLaserExposure", ChannelMap{{"ok", true}, {"status", "Ekspozycja automatyczna"}}},
        {"recordCameraDiagnostics",
         ChannelMap{{"ok", false}, {"error", "Zapis diagnostyczny Windows jest jeszcze niedostępny."}}},
        {"stopLaserDetector", true},
        {"cameraSnapshot", ChannelValue()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        // All methods get the same arguments, which none of these replies depends on.
        EXPECT_EQ(call(c.method, {{"includeFrames", true}, {"mapping", ChannelList{1, 2}}}), c.reply);
    }

    struct Refusal {
        const char *method;
        const char *message;
    };
    // The first two are refused with an empty message, while an unknown name comes back inside a
    // text, even when it is empty.
    const Refusal refusals[] = {
        {"speakCommand", ""},
        {"playTrainingSound", ""},
        {"setLaserFilterStrength", "Nieznana funkcja kamery Windows: setLaserFilterStrength"},
        {"", "Nieznana funkcja kamery Windows: "},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.method);
        try {
            call(r.method, {{"strength", 0.4}});
            ADD_FAILURE() << "no failure";
        } catch (const MethodNotImplemented &failure) {
            EXPECT_EQ(failure.message(), QString::fromUtf8(r.message));
        }
    }
}

// Frames through the synthetic camera reach the detector and come back as laser hits and events.
TEST_F(CameraServiceTest, framesBecomeLaserHitsForTheReceiver)
{
    configure({{"width", 1280}, {"height", 720}});
    SyntheticFrame background(1280, 720, QColor(30, 30, 30), 64);
    SyntheticFrame flash = background;
    // The dot covers x 638 to 642 and y 358 to 362, so its centre pixel (640, 360) lies at exactly
    // (0.5, 0.5) of the picture.
    flash.fill(QRect(638, 358, 5, 5), QColor(250, 20, 20));

    ASSERT_TRUE(deliver(flash.frame())); // first frame after the start: no hit
    EXPECT_TRUE(events.isEmpty());
    // The dot has to be gone for one frame, so that it shows as a rise in the next.
    deliver(background.frame());
    // The two readings bracket the analysis. A frame without an arrival is stamped inside it, so
    // its time can be checked as a range.
    const qint64 beforeAnalysis = monotonicNowMs();
    deliver(flash.frame());
    const qint64 afterAnalysis = monotonicNowMs();
    ASSERT_EQ(eventNames(), QStringList{"laserHit"});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].hasWinner);
    ASSERT_EQ(hits[0].spots.size(), 1u) << "no alternatives";
    const LaserHitSpot &spot = hits[0].spots[0];
    EXPECT_EQ(spot.camera, QPointF(0.5, 0.5));
    EXPECT_EQ(spot.area, 25);
    EXPECT_EQ(spot.r, 250);
    EXPECT_EQ(spot.g, 20);
    EXPECT_EQ(spot.b, 20);
    // The box is given in fractions of the picture, with the pixel edges divided by 1280 and 720.
    EXPECT_EQ(spot.box, QRectF(638.0 / 1280, 358.0 / 720, 5.0 / 1280, 5.0 / 720));
    EXPECT_EQ(hits[0].timestamp, 1'700'000'000.0);
    // A frame that brings no monotonic arrival arrived, as far as its shot goes, when it was analysed.
    ASSERT_TRUE(hits[0].arrivalMonotonicMs);
    EXPECT_GE(*hits[0].arrivalMonotonicMs, beforeAnalysis);
    EXPECT_LE(*hits[0].arrivalMonotonicMs, afterAnalysis);
    EXPECT_FALSE(hits[0].automaticModel);
    EXPECT_FALSE(hits[0].sceneTimestamp);

    // A second after the service began, the diagnostics of four analysed frames go out before the hit.
    events.clear();
    // One millisecond short of a second, so the frame analysed at this time sends no report; the
    // next millisecond completes the second.
    now += 999;
    deliver(background.frame());
    EXPECT_TRUE(events.isEmpty());
    now += 1;
    deliver(flash.frame());
    ASSERT_EQ(eventNames(), (QStringList{"laserDiagnostics", "cameraFrameRate", "laserHit"}));
    // The lighting of the four frames' sampled grid (45 x 160 pixels each): the dot lies between its columns.
    const ChannelMap lighting{{"samples", 4 * 45 * 160}, {"red95", 30}, {"clippedFraction", 0.0}, {"shiftMax", 0.0}};
    // Five frames were delivered, but the first just filled the detector's planes, so four in one
    // second give 4.0. `samples` is 4 × 7200 = 28 800, and red95 is the 30 of the background
    // because the grid misses the dot.
    EXPECT_EQ(events[0].arguments, ChannelValue(ChannelMap{{"fps", 4.0},
                                                           {"exposure", "auto"},
                                                           {"brightPixels", 25},
                                                           {"redPixels", 25},
                                                           {"relativePixels", 25},
                                                           {"area", 0},
                                                           {"minArea", 4},
                                                           {"candidates", 1},
                                                           {"lighting", lighting}}));
    EXPECT_EQ(events[1].arguments,
              ChannelValue(ChannelMap{{"fps", 4.0}, {"width", 1280}, {"height", 720}, {"analysisDropped", 0}}));
    EXPECT_EQ(hits.back().timestamp, 1'700'000'001.0);

    // A frame that carries its arrival keeps that time however late it is analysed, on both clocks.
    events.clear();
    deliver(background.frame());
    CameraFrame stamped = flash.frame();
    // The clock stands at 1'700'000'001'000, so the frame arrived at 1'700'000'000'750. The hit
    // must report that moment in seconds, 1'700'000'000.75, and not the time of the analysis.
    stamped.arrivalMs = now - 250;
    stamped.arrivalMonotonicMs = 123'456;
    deliver(stamped);
    ASSERT_EQ(eventNames(), QStringList{"laserHit"});
    EXPECT_EQ(hits.back().timestamp, 1'700'000'000.75);
    EXPECT_EQ(hits.back().arrivalMonotonicMs, 123'456);
}

// With each diagnostics report the frame rate goes out with the frame size and the frames the stream dropped since the
// report before; once the reports stop for three seconds the service says the rate fell to 0, once.
TEST_F(CameraServiceTest, frameRateReportsCountDroppedFramesAndSayWhenFramesStop)
{
    configure(); // 640 x 480
    const SyntheticFrame picture(640, 480, QColor(60, 60, 60));
    // Picks the frame rate reports out of the mixed events, so hits and diagnostics do not disturb
    // the comparison.
    const auto frameRates = [this] {
        QList<ChannelValue> reports;
        for (const MethodCall &event : std::as_const(events))
            if (event.method == u"cameraFrameRate")
                reports.append(event.arguments);
        return reports;
    };
    const auto rate = [](double fps, int dropped) {
        return ChannelValue(ChannelMap{{"fps", fps}, {"width", 640}, {"height", 480}, {"analysisDropped", dropped}});
    };
    // A second of frames 100 ms apart, the first only filling the planes.
    const auto streamASecond = [&] {
        // Ten steps of 100 ms make exactly the second after which a report is due, with ten
        // analysed frames: 10.0 fps.
        for (int frame = 0; frame < 10; ++frame) {
            now += 100;
            deliver(picture.frame());
        }
    };
    deliver(picture.frame());
    // Counts as five frames lost by the stream; the next report has to carry the number.
    camera->active()->dropFrames(5);
    streamASecond();
    ASSERT_EQ(frameRates(), QList<ChannelValue>{rate(10.0, 5)});
    camera->active()->dropFrames(2);
    streamASecond();
    // The second report says 2 and not 7: the count starts again after each report.
    EXPECT_EQ(frameRates(), (QList<ChannelValue>{rate(10.0, 5), rate(10.0, 2)}));

    events.clear();
    // One millisecond before the limit the pause does not count as a stop yet.
    now += CameraService::frameStallMs - 1;
    service->checkFrameFlow();
    EXPECT_TRUE(events.isEmpty());
    now += 1;
    service->checkFrameFlow();
    // Asked a second time during the same pause, the service must not repeat the report.
    service->checkFrameFlow();
    EXPECT_EQ(frameRates(), QList<ChannelValue>{rate(0.0, 0)});

    // Frames again, then the watch finds them stopped on its own while the camera is open.
    events.clear();
    // Running frames have to clear the stop that was already reported, or the next one would go
    // unsaid.
    streamASecond();
    ASSERT_EQ(frameRates().size(), 1);
    EXPECT_GT(frameRates().front()[u"fps"].toNumber().value_or(0), 0);
    now += CameraService::frameStallMs;
    // The test's clock has jumped, but the service's own watch runs in real time, so the test
    // waits up to two of its intervals.
    EXPECT_TRUE(test::waitFor([&] { return frameRates().size() == 2; }, 2 * CameraService::frameWatchIntervalMs));
    EXPECT_EQ(frameRates().back(), rate(0.0, 0));

    // A camera closed says nothing more: whoever closed it tells what comes next.
    events.clear();
    streamASecond();
    call(QStringLiteral("stopLaserDetector"));
    // Removes the reports of the second just streamed, so whatever is found below came after the
    // stop.
    events.clear();
    now += CameraService::frameStallMs;
    service->checkFrameFlow();
    EXPECT_TRUE(events.isEmpty());
}

// The capture calls back on a thread of its own; the receiver still runs on the service's thread, once the
// window thread gets its turn.
TEST_F(CameraServiceTest, framesFromACaptureThreadReachTheReceiverOnTheServiceThread)
{
    // Notes the thread of each call; just one entry is expected, that of the test.
    QList<QThread *> handlerThreads;
    service->setLaserHitReceiver([&](const LaserHitSpots &hit) {
        recordHit(hit);
        handlerThreads.append(QThread::currentThread());
    });
    configure();
    SyntheticFrame background(320, 240, Qt::black);
    SyntheticFrame flash = background;
    flash.fill(QRect(100, 100, 4, 4), Qt::red);
    // Calls the synthetic camera directly. The fixture's deliver would send the posted events from
    // the capture thread as well.
    std::thread capture([&] {
        camera->deliver(background.frame());
        camera->deliver(flash.frame());
    });
    capture.join();
    // The analysis is over once the thread has joined, but its hit is still posted to the service
    // and reaches the receiver when the events are sent.
    EXPECT_TRUE(events.isEmpty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(eventNames(), QStringList{"laserHit"});
    EXPECT_EQ(handlerThreads, QList<QThread *>{QThread::currentThread()});
}

TEST_F(CameraServiceTest, aReceiverThrowingAnythingLosesOnlyItsOwnHit)
{
    int calls = 0;
    service->setLaserHitReceiver([&](const LaserHitSpots &hit) {
        // A handler that caught just std::exception would let this one through and end the event's
        // delivery.
        if (++calls == 1)
            throw 42; // not a std::exception
        if (calls == 2)
            throw std::runtime_error("receiver broke");
        recordHit(hit);
    });
    configure();
    SyntheticFrame background(320, 240, Qt::black);
    SyntheticFrame flash = background;
    flash.fill(QRect(100, 100, 4, 4), Qt::red);
    deliver(background.frame());
    for (int round = 0; round < 3; ++round) {
        deliver(flash.frame());
        // Brings the background back, so each of the three flashes is a new rise and gives a hit
        // of its own.
        deliver(background.frame());
    }
    // The receiver was called for each hit, although the first two calls threw; just the third got
    // as far as recording.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(eventNames(), QStringList{"laserHit"});
}

TEST_F(CameraServiceTest, eventsWithoutAHandlerAreDroppedAndAReplacedHandlerGetsNothing)
{
    QList<MethodCall> first;
    std::vector<LaserHitSpots> firstHits;
    // The channel hands its handler to the same service, so this replaces the handler that the
    // fixture had set.
    PlatformCameraChannel channel(*service);
    channel.setMethodCallHandler([&](const MethodCall &call) { first.append(call); });
    channel.setMethodCallHandler([this](const MethodCall &call) { events.append(call); });
    service->setLaserHitReceiver([&](const LaserHitSpots &hit) { firstHits.push_back(hit); });
    service->setLaserHitReceiver([this](const LaserHitSpots &hit) { recordHit(hit); });
    configure();
    SyntheticFrame background(640, 480, Qt::black);
    SyntheticFrame flash = background;
    flash.fill(QRect(10, 10, 3, 3), Qt::red);
    // A hit, then a second later the diagnostics report.
    const auto hitThenReport = [&] {
        // The first background fills the planes, the flash gives the hit, and the frame a second
        // later completes the reporting period. That gives the order expected below.
        deliver(background.frame());
        deliver(flash.frame());
        now += 1000;
        deliver(background.frame());
    };
    hitThenReport();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_TRUE(firstHits.empty());
    EXPECT_EQ(eventNames(), (QStringList{"laserHit", "laserDiagnostics", "cameraFrameRate"}));

    service->setHandler({});
    service->setLaserHitReceiver({});
    hitThenReport();
    // Still the three events of the first run; the second run had nobody to tell and must not
    // fail.
    EXPECT_EQ(events.size(), 3);
}

TEST_F(CameraServiceTest, snapshotIsTheLastFrame)
{
    EXPECT_TRUE(call("cameraSnapshot").isNull());
    configure({{"deviceId", "Side (usb-2)"}});
    // The camera is open but has not delivered a frame yet, so there is no picture to give.
    EXPECT_TRUE(call("cameraSnapshot").isNull());
    SyntheticFrame picture(64, 48, QColor(10, 200, 30), 36);
    picture.fill(QRect(5, 6, 7, 8), QColor(240, 50, 60));
    // Delivered without sending posted events: the snapshot reads the kept frame and needs none of
    // them. The white frame must be replaced by the picture after it.
    camera->deliver(SyntheticFrame(64, 48, Qt::white).frame());
    camera->deliver(picture.frame());

    const ChannelMap snapshot = call("cameraSnapshot").toMap();
    EXPECT_EQ(snapshot.keys(), (QStringList{"image", "meta"}));
    EXPECT_EQ(snapshot[u"meta"], ChannelValue(ChannelMap{{"deviceId", "Side (usb-2)"}, {"width", 64}, {"height", 48}}));
    QImage image;
    ASSERT_TRUE(image.loadFromData(*snapshot[u"image"].toBytes(), "PNG"));
    ASSERT_EQ(image.size(), QSize(64, 48));
    // PNG loses nothing, so the colours can be compared exactly.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(5, 6), QColor(240, 50, 60));
    // The rectangle starts at (5, 6) and is 7 wide and 8 high, so (11, 13) is its last pixel and x
    // 12 is already background.
    EXPECT_EQ(image.pixelColor(11, 13), QColor(240, 50, 60));
    EXPECT_EQ(image.pixelColor(12, 13), QColor(10, 200, 30));

    // A frame without a plane is kept but gives no picture; a frame too short for its rows neither.
    CameraFrame noPlane{64, 48, {}};
    camera->deliver(noPlane);
    EXPECT_TRUE(call("cameraSnapshot").isNull());
    CameraFrame shortFrame = picture.frame();
    // One byte less leaves the last row incomplete, and reading it in full would run past the end.
    shortFrame.planes[0].bytes.chop(1);
    camera->deliver(shortFrame);
    EXPECT_TRUE(call("cameraSnapshot").isNull());
    CameraFrame narrowStride = picture.frame();
    // 252 bytes for a row of 64 pixels, which needs 256. There are bytes enough, but the rows
    // would overlap.
    narrowStride.planes[0].bytesPerRow = 4 * 64 - 4;
    camera->deliver(narrowStride);
    EXPECT_TRUE(call("cameraSnapshot").isNull());

    // A good frame after the bad ones gives a picture again, so they left nothing behind.
    camera->deliver(picture.frame());
    EXPECT_FALSE(call("cameraSnapshot").isNull());
    call("stopLaserDetector");
    EXPECT_TRUE(call("cameraSnapshot").isNull());
    EXPECT_EQ(service->cameraController(), nullptr);
    // The stop also lets the detector's planes go, so the next start compares nothing with old
    // frames.
    EXPECT_FALSE(service->hasDetectorPlanes());
    // The device, size and settings outlive the stop.
    EXPECT_EQ(service->deviceId(), "Side (usb-2)");
    EXPECT_EQ(service->width(), 640);
}

TEST_F(CameraServiceTest, cameraControllerChangesAreAnnounced)
{
    int changes = 0;
    QObject::connect(service.get(), &CameraService::cameraControllerChanged, [&] { ++changes; });
    configure();
    EXPECT_EQ(changes, 1);
    configure({{"restart", true}});
    EXPECT_EQ(changes, 3); // closed, then the new one
    call("stopLaserDetector");
    // The second stop finds nothing open and must stay silent: three changes so far and one for
    // the first stop make 4.
    call("stopLaserDetector");
    EXPECT_EQ(changes, 4);
}

TEST_F(CameraServiceTest, previewFramesAreAnnouncedThrottledAndNeverQueued)
{
    int announced = 0;
    QObject::connect(service.get(), &CameraService::previewFrameReady, [&] { ++announced; });
    configure();
    // Sets the arrival by hand, as the spacing of the announcements is measured on the frames' own
    // times.
    const auto frameAt = [](qint64 arrivalMs, QColor colour) {
        CameraFrame frame = SyntheticFrame(32, 24, colour).frame();
        frame.arrivalMs = arrivalMs;
        return frame;
    };

    // Frames pile up while the window thread is busy: one announcement waits, the others are not queued.
    camera->deliver(frameAt(1000, Qt::red));
    // The announcement for the frame at 1000 is still waiting here, so this frame and the next
    // just replace the kept one.
    camera->deliver(frameAt(1100, Qt::green));
    camera->deliver(frameAt(1200, Qt::blue));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(announced, 1);
    // The preview reads the newest kept frame, not the announced one.
    ASSERT_TRUE(service->lastFrame());
    // Compared with the blue frame, the last of the three, although the announcement was made for
    // the red one.
    EXPECT_EQ(service->lastFrame()->planes.front().bytes, SyntheticFrame(32, 24, Qt::blue).bytes());

    struct Step {
        qint64 arrivalMs;
        int announcedAfter;
    };
    // The steps build on each other. The last announcement was at 1000, so one millisecond before
    // the interval ends nothing comes, and at its end the second does. 900 lies before that and is
    // announced at once; 910 is measured from 900 and comes too soon.
    const Step steps[] = {
        {1000 + CameraService::previewFrameIntervalMs - 1, 1}, // too soon after the last announcement
        {1000 + CameraService::previewFrameIntervalMs, 2},
        {900, 3}, // a clock that went back does not hold the next frame
        {910, 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.arrivalMs);
        deliver(frameAt(step.arrivalMs, Qt::white));
        EXPECT_EQ(announced, step.announcedAfter);
    }
}

TEST_F(CameraServiceTest, aPreviewAnnouncementWaitingWhenTheServiceGoesIsDropped)
{
    configure();
    CameraFrame frame = SyntheticFrame(16, 16, Qt::white).frame();
    frame.arrivalMs = 5000;
    int announced = 0;
    QObject::connect(service.get(), &CameraService::previewFrameReady, [&] { ++announced; });
    // Skips the fixture's deliver, so the announcement is still waiting when the service is
    // destroyed.
    ASSERT_TRUE(camera->deliver(frame));
    service.reset();
    // Qt drops the events posted to an object when it is destroyed, so there must be nothing left
    // to run.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(announced, 0);
}

QImage decodePng(const ChannelValue &value)
{
    QImage image;
    // A value without bytes becomes an empty array and then a null image, which the caller's size
    // check reports. The common format lets images be compared pixel by pixel.
    image.loadFromData(value.toBytes().value_or(QByteArray()), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

// Bounding box of the dark pixels inside the marker's frame.
QRect darkBox(const QImage &image)
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. Without dark
    // pixels it stays null, which the caller tests for.
    QRect box;
    for (int y = 12; y < 84; ++y)
        for (int x = 12; x < 84; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(CameraServiceTest, calibrationMarkersAreFramedCentredNumbers)
{
    // The count loses its fraction, so 9.7 gives nine markers. The tag is not a key that changes
    // anything here.
    const ChannelList markers = call("calibrationMarkers", {{"count", 9.7}, {"tag", "board"}}).toList();
    ASSERT_EQ(markers.size(), 9);
    QList<QImage> images;
    for (const ChannelValue &marker : markers) {
        const QImage image = decodePng(marker);
        ASSERT_EQ(image.size(), QSize(96, 96));
        // The 9-pixel frame covers 0.5..9.5 from each edge; inside it the marker is white.
        for (int d : {1, 5, 8}) {
            // The depths 1, 5 and 8 lie wholly inside the frame, clear of its half-covered edge
            // pixels, and 95 - d is the mirrored place on the other side.
            EXPECT_EQ(image.pixelColor(d, 48), QColor(Qt::black));
            EXPECT_EQ(image.pixelColor(95 - d, 48), QColor(Qt::black));
            EXPECT_EQ(image.pixelColor(48, d), QColor(Qt::black));
            EXPECT_EQ(image.pixelColor(48, 95 - d), QColor(Qt::black));
        }
        EXPECT_EQ(image.pixelColor(13, 13), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(82, 82), QColor(Qt::white));
        const QRect digits = darkBox(image);
        ASSERT_FALSE(digits.isEmpty());
        // 47.5 is the middle of the pixels 0 to 95. The margins allow for the shapes of the digits
        // and the font's own spacing, more of it in height.
        EXPECT_NEAR(digits.center().x(), 47.5, 4.0);
        EXPECT_NEAR(digits.center().y(), 47.5, 8.0);
        EXPECT_GT(digits.height(), 25);
        images.append(image);
    }
    for (int i = 1; i < images.size(); ++i)
        EXPECT_NE(images[i], images[i - 1]);
    test::saveScreenshot(images.front(), QStringLiteral("calibration_marker_1"));
    test::saveScreenshot(images.back(), QStringLiteral("calibration_marker_9"));

    // A missing or negative count gives an empty list, not a failure.
    EXPECT_EQ(call("calibrationMarkers"), ChannelValue(ChannelList{}));
    EXPECT_EQ(call("calibrationMarkers", {{"count", -3}}), ChannelValue(ChannelList{}));
    // The number of markers is held at 64, so a huge count cannot make the call paint without end.
    EXPECT_EQ(call("calibrationMarkers", {{"count", 100000}}).toList().size(), 64);
    // A number sent as text is refused like the other arguments of the wrong kind.
    EXPECT_THROW(call("calibrationMarkers", {{"count", "9"}}), MethodCallError);
}

TEST_F(CameraServiceTest, facadeForwardsAndChecksResultKinds)
{
    PlatformCameraChannel channel(*service);
    // A null reply is no map but no failure either; it comes back as an empty optional.
    EXPECT_EQ(test::await(channel.invokeMapMethod("cameraSnapshot")), std::nullopt);
    const auto markers = test::await(channel.invokeListMethod("calibrationMarkers", ChannelMap{{"count", 2}}));
    ASSERT_TRUE(markers);
    EXPECT_EQ(markers->size(), 2);
    const auto reply = test::await(channel.invokeMapMethod("prepareLaserExposure"));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[u"ok"], ChannelValue(true));
    EXPECT_EQ(test::await(channel.invokeMethod("setScreenMapping", ChannelMap{{"mapping", ChannelMap{}}})), ChannelValue(true));
    // This method answers with a list, so asking for a map must fail rather than give an empty
    // one.
    EXPECT_THROW(test::await(channel.invokeMapMethod("calibrationMarkers")), MethodCallError);
    // The service's own refusal comes through the channel unchanged, ahead of the check of the
    // result's kind.
    EXPECT_THROW(test::await(channel.invokeListMethod("unknownThing")), MethodNotImplemented);
    // Arguments that are not a map read as no arguments.
    EXPECT_EQ(test::await(channel.invokeMethod("calibrationMarkers", ChannelList{1, 2})), ChannelValue(ChannelList{}));
}

} // namespace
} // namespace velkor
