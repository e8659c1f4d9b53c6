/*
 * Runs the Media Foundation camera backend against fake devices and checks what a session reads
 * and writes, which device a key opens, and whether references, shutdowns and COM initialisation
 * balance afterwards. TwoCameras wires fake controls into sources, sources into devices and
 * devices into the fake Media Foundation that the backend is given. A test opens a session by a
 * key such as "Cam (link-a)" and lets it go out of scope before calling expectAllReleased, since a
 * live session still holds references. The last test builds a backend without passing a fake.
 */
#include "runner/camera_controls_media_foundation_win.h"

#include "media_foundation_fakes_win.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::FakeCameraControl;
using test::FakeDevice;
using test::FakeDirectShowSet;
using test::FakeMediaFoundation;
using test::FakeMediaSource;
using test::FakeVideoProcAmp;
using enum CameraControlInterface;
namespace propertyFlag = cameraPropertyFlag;

// Automatic is 1 and manual is 2, so a control offering both reports caps of 3, the number the
// range test expects.
constexpr LONG autoAndManual = propertyFlag::automatic | propertyFlag::manual;

// Two cameras of one model, told apart by their links; the second one's source has only video processing.
struct TwoCameras {
    TwoCameras()
    {
        first.friendlyName = L"Cam";
        first.symbolicLink = L"link-a";
        first.source = &firstSource;
        firstSource.cameraControl = &cameraControlFake;
        firstSource.videoProcAmp = &videoProcAmpFake;
        // The order is minimum, maximum, step, default and supported modes, then the current value
        // and its current mode. Exposure therefore runs from -13 to -1 and stands at -6 in
        // automatic.
        cameraControlFake.properties[cameraProperty::exposure] = {-13, -1, 1, -6, autoAndManual,
                                                                  -6, propertyFlag::automatic};
        videoProcAmpFake.properties[cameraProperty::brightness] = {0, 255, 1, 128, propertyFlag::manual,
                                                                   100, propertyFlag::manual};

        second.friendlyName = L"Cam";
        second.symbolicLink = L"link-b";
        second.source = &secondSource;
        secondSource.videoProcAmp = &secondVideoProcAmpFake;
        secondVideoProcAmpFake.properties[cameraProperty::gain] = {0, 100, 1, 0, propertyFlag::manual,
                                                                   40, propertyFlag::manual};

        // The list holds plain pointers into this object, so the fixture must outlive its use. The
        // order counts too: with equal keys the first entry is expected to win.
        mediaFoundation->devices = {&first, &second};
    }

    // Every object the session touched holds only the test's reference again; Media Foundation was stopped
    // as often as it was started.
    void expectAllReleased() const
    {
        // One is the reference the test itself stands for. A higher count means a Release was
        // missed, a lower one that there was a Release too many.
        for (const auto *object : {static_cast<const test::FakeComObject<IMFActivate> *>(&first),
                                   static_cast<const test::FakeComObject<IMFActivate> *>(&second)})
            EXPECT_EQ(object->references, 1);
        for (const FakeMediaSource *source : {&firstSource, &secondSource})
            EXPECT_EQ(source->references, 1);
        EXPECT_EQ(cameraControlFake.references, 1);
        EXPECT_EQ(videoProcAmpFake.references, 1);
        EXPECT_EQ(secondVideoProcAmpFake.references, 1);
        EXPECT_EQ(mediaFoundation->shutdowns, mediaFoundation->startups);
    }

    // Members are destroyed in reverse order, so the backend goes first and the fakes it can reach
    // are still alive then. Keep the backend last and the controls ahead of the sources that point
    // to them.
    FakeCameraControl cameraControlFake;
    FakeVideoProcAmp videoProcAmpFake;
    FakeMediaSource firstSource;
    FakeVideoProcAmp secondVideoProcAmpFake;
    FakeMediaSource secondSource;
    FakeDevice first;
    FakeDevice second;
    std::shared_ptr<FakeMediaFoundation> mediaFoundation = std::make_shared<FakeMediaFoundation>();
    MediaFoundationCameraPropertyBackend backend{mediaFoundation};
};

// TwoCameras stays a separate base so that a test can also build fresh pairs of its own, as the
// failed openings do for each case.
class MediaFoundationCamera : public ::testing::Test, public TwoCameras {};

TEST_F(MediaFoundationCamera, answersTheDirectShowRangeValueAndModeAndSetsWithItsFlags)
{
    {
        // The inner block ends the session before the checks below it, which look at what is left
        // once everything has been given back.
        const auto session = backend.open("Cam (link-a)");
        ASSERT_TRUE(session);
        EXPECT_TRUE(session->hasInterface(cameraControl));
        EXPECT_TRUE(session->hasInterface(videoProcAmp));

        const auto range = session->range(cameraControl, cameraProperty::exposure);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->min, -13);
        EXPECT_EQ(range->max, -1);
        EXPECT_EQ(range->step, 1);
        EXPECT_EQ(range->defaultValue, -6);
        EXPECT_EQ(range->caps, 3);
        const auto value = session->get(cameraControl, cameraProperty::exposure);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->value, -6);
        EXPECT_EQ(value->flags, 1);
        EXPECT_EQ(session->get(videoProcAmp, cameraProperty::brightness)->value, 100);

        EXPECT_TRUE(session->set(cameraControl, cameraProperty::exposure, -6, propertyFlag::manual));
        // The value travels along with the automatic flag: -8 is expected to reach the driver
        // unchanged, with mode 1, rather than being dropped.
        EXPECT_TRUE(session->set(cameraControl, cameraProperty::exposure, -8, propertyFlag::automatic));
        EXPECT_TRUE(session->set(videoProcAmp, cameraProperty::brightness, 90, propertyFlag::manual));
        // Two references: the fixture's own and the one the session took.
        EXPECT_EQ(firstSource.references, 2) << "the session holds the source while it is open";
    }
    EXPECT_EQ(cameraControlFake.sets, (std::vector<FakeDirectShowSet>{{cameraProperty::exposure, -6, 2},
                                                                  {cameraProperty::exposure, -8, 1}}));
    EXPECT_EQ(videoProcAmpFake.sets, (std::vector<FakeDirectShowSet>{{cameraProperty::brightness, 90, 2}}));
    EXPECT_EQ(firstSource.shutdowns, 1);
    EXPECT_EQ(mediaFoundation->startups, 1);
    expectAllReleased();
}

TEST_F(MediaFoundationCamera, failingCallsGiveNothing)
{
    // The property stays listed but its calls fail, which differs from zoom below, a property that
    // was never set up. Both have to come back as an empty result.
    cameraControlFake.properties[cameraProperty::exposure].fails = true;
    {
        const auto session = backend.open("Cam (link-a)");
        ASSERT_TRUE(session);
        EXPECT_FALSE(session->range(cameraControl, cameraProperty::exposure));
        EXPECT_FALSE(session->get(cameraControl, cameraProperty::exposure));
        EXPECT_FALSE(session->set(cameraControl, cameraProperty::exposure, -5, propertyFlag::manual));
        EXPECT_FALSE(session->range(cameraControl, cameraProperty::zoom)) << "a property the camera lacks";
        EXPECT_FALSE(session->range(videoProcAmp, cameraProperty::gain));
    }
    expectAllReleased();
}

TEST_F(MediaFoundationCamera, cameraWithOnlyVideoProcessingLacksTheCameraControlGroup)
{
    {
        const auto session = backend.open("Cam (link-b)");
        ASSERT_TRUE(session);
        // The second source has no camera control pointer, so range and set on that group must
        // fail by themselves even when the caller skips hasInterface.
        EXPECT_FALSE(session->hasInterface(cameraControl));
        EXPECT_TRUE(session->hasInterface(videoProcAmp));
        EXPECT_FALSE(session->range(cameraControl, cameraProperty::exposure));
        EXPECT_FALSE(session->set(cameraControl, cameraProperty::exposure, -5, propertyFlag::manual));
        EXPECT_EQ(session->get(videoProcAmp, cameraProperty::gain)->value, 40);
    }
    // The device that does not match is passed over by its name and link alone; activating it
    // would mean touching a camera nobody asked for.
    EXPECT_EQ(first.activations, 0);
    EXPECT_EQ(second.activations, 1);
    expectAllReleased();
}

// The key is the friendly name and the link, byte for byte; both devices are listed under one name.
TEST_F(MediaFoundationCamera, findsTheDeviceByNameAndLinkTogether)
{
    struct Case {
        const char *key;
        FakeDevice *activated; // null: no camera opens
    };
    const Case cases[] = {
        {"Cam (link-a)", &first},
        {"Cam (link-b)", &second},
        {"Cam (link-c)", nullptr},
        {"Other (link-a)", nullptr},
        {"Cam", nullptr},
        {"cam (link-a)", nullptr},
        {"Cam (link-a) ", nullptr},
        {"Cam  (link-a)", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The counters add up over the life of the fixture, so they start from zero for each key.
        first.activations = second.activations = 0;
        // The returned session is a temporary and ends with this statement. That is why the
        // references can be checked as released a few lines later, even for keys that do open a
        // camera.
        const bool opened = backend.open(c.key) != nullptr;
        EXPECT_EQ(opened, c.activated != nullptr);
        EXPECT_EQ(first.activations, c.activated == &first ? 1 : 0);
        EXPECT_EQ(second.activations, c.activated == &second ? 1 : 0);
        expectAllReleased();
    }
}

TEST_F(MediaFoundationCamera, ofTwoDevicesWithOneKeyTheFirstIsActivated)
{
    // Both devices now answer to "Cam (link-a)". The camera control group shows which one was
    // opened, because only the first device has it.
    second.symbolicLink = L"link-a";
    {
        const auto session = backend.open("Cam (link-a)");
        ASSERT_TRUE(session);
        EXPECT_TRUE(session->hasInterface(cameraControl));
    }
    EXPECT_EQ(first.activations, 1);
    EXPECT_EQ(second.activations, 0);
    expectAllReleased();
}

TEST_F(MediaFoundationCamera, deviceNamesAreReadLenientlyAsUtf8)
{
    first.friendlyName = L"Kamera \u017C\u00F3\u0142ta";
    // A high surrogate with no low one after it has no valid UTF-8 form, so the conversion must
    // replace it instead of failing, or this camera could not be opened.
    second.friendlyName = std::wstring(L"Cam ") + wchar_t(0xD800); // a driver's broken name
    EXPECT_TRUE(backend.open("Kamera \u017C\u00F3\u0142ta (link-a)"));
    EXPECT_TRUE(backend.open("Cam \xEF\xBF\xBD (link-b)")) << "the stray surrogate becomes U+FFFD";
    expectAllReleased();
}

TEST_F(MediaFoundationCamera, failedOpeningsReleaseWhatTheyTook)
{
    struct Case {
        const char *name;
        void (*arrange)(TwoCameras &);
        // How many successful starts the case leads to. A start that failed counts as 0 and must
        // not be paired with a shutdown, which expectAllReleased checks by comparing the two
        // numbers.
        int startups;
    };
    const Case cases[] = {
        {"Media Foundation does not start", [](TwoCameras &t) { t.mediaFoundation->startupFails = true; },
         0},
        {"enumeration fails", [](TwoCameras &t) { t.mediaFoundation->enumerationFails = true; }, 1},
        {"no devices", [](TwoCameras &t) { t.mediaFoundation->devices.clear(); }, 1},
        {"activation fails", [](TwoCameras &t) { t.first.source = nullptr; }, 1},
        {"device without a link", [](TwoCameras &t) { t.first.symbolicLink.reset(); }, 1},
        {"device without a name", [](TwoCameras &t) { t.first.friendlyName.reset(); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case, because arrange breaks the fixture for good and the failures
        // would otherwise pile up.
        TwoCameras fixture;
        c.arrange(fixture);
        EXPECT_FALSE(fixture.backend.open("Cam (link-a)"));
        EXPECT_EQ(fixture.mediaFoundation->startups, c.startups);
        fixture.expectAllReleased();
    }
}

TEST_F(MediaFoundationCamera, emptyKeyStartsNoMediaFoundation)
{
    EXPECT_FALSE(backend.open(""));
    EXPECT_EQ(mediaFoundation->startups, 0);
    EXPECT_EQ(first.activations + second.activations, 0);
}

// Each session brings COM up on its thread and takes it down again; a thread already in the multithreaded
// apartment keeps it.
TEST_F(MediaFoundationCamera, sessionsLeaveTheThreadsComAsTheyFoundIt)
{
    { EXPECT_TRUE(backend.open("Cam (link-a)")); }
    // S_OK means the thread had no COM left. Had the session's apartment-threaded initialisation
    // remained, this call would have returned RPC_E_CHANGED_MODE.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "the apartment-threaded COM was undone";
    { EXPECT_TRUE(backend.open("Cam (link-a)")); }
    // S_FALSE also counts as an initialisation, so together with the S_OK above two CoUninitialize
    // calls are needed to leave the thread as it was.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "still in the multithreaded apartment";
    CoUninitialize();
    CoUninitialize();
    expectAllReleased();
}

TEST(MediaFoundationSystem, realMediaFoundationFindsNoCameraHere)
{
    MediaFoundationCameraPropertyBackend backend;
    // This expects that no camera on the machine running the tests has exactly this name and link.
    EXPECT_FALSE(backend.open("USB Camera (\\\\?\\usb#vid_046d&pid_0825#0)"));
    EXPECT_FALSE(backend.open(""));
}

} // namespace
} // namespace velkor
