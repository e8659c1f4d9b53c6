/*
 * Drives the camera controls handler through its two method calls, getControls and setControl,
 * against a camera kept in memory, and compares whole replies. A request passes from the fixture
 * into the handler, which opens a session on the fake backend, reads the properties, may set one,
 * and answers with a map. The fake records opened keys, attempted sets and open sessions, so the
 * tests see what reached the camera as well as what was answered. Handler and fixture share one
 * backend, so a test may alter the camera just before a call.
 */
#include "runner/camera_controls_handler.h"

#include "runner/camera_controls_fake_backend.h"

#include <gtest/gtest.h>

#include <limits>

namespace velkor {
namespace {

using test::FakeCamera;
using test::FakePropertyBackend;
using test::FakeSet;
using test::controlOf;
using test::webcam;
using enum CameraControlInterface;
namespace flag = cameraPropertyFlag;
namespace text = cameraControlsText;

// A camera in automatic exposure and white balance, with manual brightness on a step of 2 and a zoom.
FakeCamera typicalCamera()
{
    // Each property is a range followed by its current state. Brightness shows which number is
    // which: minimum 0, maximum 10, step 2, then 4, while the reply must report 6, the current
    // value.
    FakeCamera camera;
    camera.property(cameraControl, cameraProperty::exposure) = {{-13, -1, 1, -6, flag::automatic | flag::manual},
                                                                {-6, flag::automatic}};
    // The step of 2 matters to the refusal cases: 4 and 8 can be set, 3 lies between two steps.
    camera.property(videoProcAmp, cameraProperty::brightness) = {{0, 10, 2, 4, flag::manual}, {6, flag::manual}};
    camera.property(videoProcAmp, cameraProperty::whiteBalance) = {
        {2800, 6500, 10, 4600, flag::automatic | flag::manual}, {4600, flag::automatic}};
    // Zoom shares its group with exposure, yet is expected at the end of the list, so the order of
    // the reply cannot be that of the groups.
    camera.property(cameraControl, cameraProperty::zoom) = {{100, 400, 1, 100, flag::manual}, {100, flag::manual}};
    return camera;
}

// Builds one expected entry. An entry carries all eleven keys even where they mean little, so a
// control without a unit or options is compared with an empty text and an empty list.
ChannelMap control(const char *id, const char *label, const char *kind, int value, int min, int max, int step,
                   bool writable, const char *unit = "", bool geometry = false, ChannelList options = {})
{
    return ChannelMap{{"geometry", geometry}, {"id", id},     {"kind", kind},   {"label", label},
                      {"max", max},           {"min", min},   {"options", options}, {"step", step},
                      {"unit", unit},         {"value", value}, {"writable", writable}};
}

// The two values are the bounds of the exposureMode entry, 1 to 2.
ChannelList exposureOptions()
{
    return {ChannelMap{{"label", "Ręczna"}, {"value", 1}}, ChannelMap{{"label", "Automatyczna"}, {"value", 2}}};
}

ChannelMap error(const QString &status)
{
    // A refusal holds these two keys alone. Comparing with the whole map also fails a reply that
    // adds a device or a list of controls.
    return ChannelMap{{"ok", false}, {"status", status}};
}

QStringList controlIds(const ChannelValue &reply)
{
    QStringList ids;
    // An entry whose id is no string still adds an empty one, so it shows up in the comparison
    // instead of vanishing.
    for (const ChannelValue &entry : reply[u"controls"].toList())
        ids << entry[u"id"].toString().value_or(QString());
    return ids;
}

// GoogleTest builds a new fixture for each test, so changes to the camera or the recorded calls
// never carry over to the next one.
class CameraControlsCall : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so the backend already exists here although it
    // is declared further down.
    CameraControlsCall() { backend->cameras[webcam] = typicalCamera(); }

    ChannelReply call(const char *method, ChannelValue arguments) const
    {
        return handler.handle(MethodCall(QString::fromLatin1(method), std::move(arguments)));
    }
    // Takes the value without looking at the kind of reply, so tests that care whether the call
    // succeeded use call() instead.
    ChannelValue get() const { return call("getControls", ChannelMap{{"deviceId", webcam}}).value(); }
    ChannelValue set(const char *id, ChannelValue value) const
    {
        return call("setControl", ChannelMap{{"deviceId", webcam}, {"controlId", id}, {"value", value}}).value();
    }

    // Must stay above the handler: members are initialised in the order of declaration, and the
    // handler is built from this pointer.
    std::shared_ptr<FakePropertyBackend> backend = std::make_shared<FakePropertyBackend>();
    CameraControlsHandler handler{backend};
};

// One property with both modes yields two entries, first its mode and then its value. While the
// mode is automatic the value entry is not writable: exposure -6 and white balance 4600 are shown
// but locked. Exposure gives its mode as a choice of 1 or 2, white balance as a toggle of 0 or 1.
TEST_F(CameraControlsCall, listsTheCamerasControlsInTableOrderWithTheirModes)
{
    const ChannelReply reply = call("getControls", ChannelMap{{"deviceId", webcam}});
    ASSERT_TRUE(reply.isSuccess());
    const ChannelValue expected = ChannelMap{
        {"controls",
         ChannelList{control("exposureMode", "Ekspozycja", "choice", 2, 1, 2, 1, true, "", false, exposureOptions()),
                     control("exposure", "Czas ekspozycji", "range", -6, -13, -1, 1, false, "exposureLog2"),
                     control("brightness", "Jasność kamery", "range", 6, 0, 10, 2, true),
                     control("whiteBalanceAuto", "Automatyczny balans bieli", "toggle", 1, 0, 1, 1, true),
                     control("whiteBalance", "Balans bieli", "range", 4600, 2800, 6500, 10, false, "K"),
                     control("zoom", "Zbliżenie", "range", 100, 100, 400, 1, true, "", true)}},
        {"deviceId", webcam},
        {"ok", true},
        {"status", ""}};
    EXPECT_EQ(reply.value(), expected);
    // The fake counts a session up when it is built and down when it is destroyed, so zero means
    // the handler let go of it before answering.
    EXPECT_EQ(backend->openSessions, 0);
}

TEST_F(CameraControlsCall, repliesListTheirKeysInAscendingOrder)
{
    const ChannelValue reply = get();
    EXPECT_EQ(reply.toMap().keys(), QStringList({"controls", "deviceId", "ok", "status"}));
    const ChannelValue &mode = controlOf(reply, "exposureMode");
    EXPECT_EQ(mode.toMap().keys(), QStringList({"geometry", "id", "kind", "label", "max", "min", "options", "step",
                                                "unit", "value", "writable"}));
    EXPECT_EQ(mode[u"options"].toList().at(0).toMap().keys(), QStringList({"label", "value"}));
    // Exposure is automatic here, and 5 lies above its maximum of -1, so this reply has the short
    // form of a refusal.
    EXPECT_EQ(set("exposure", 5).toMap().keys(), QStringList({"ok", "status"}));
}

// Every refusal is a successful reply carrying "ok" false and its text; nothing stays open afterwards.
TEST_F(CameraControlsCall, refusalsAnswerTheirStatusText)
{
    // 2147483647 + 4 = 2147483651. The cast comes first so that the sum is made in 64 bits and
    // does not overflow.
    const qint64 beyond32Bits = qint64(std::numeric_limits<std::int32_t>::max()) + 4;
    struct Case {
        const char *name;
        const char *method;
        ChannelValue arguments;
        QString status;
    };
    // Most setControl cases are wrong in one respect only, so that a single check must catch them.
    // Exposure -5 lies within -13 to -1 and fails for the automatic mode alone; brightness 12 and
    // -2 are on the step of 2 and fail for the range; 3 is in range and fails for the step. The
    // real 4.0 and the text "4" would be good values as integers. Mode value 0 is refused although
    // the white balance switch accepts 0, because the choice starts at 1.
    const Case cases[] = {
        {"arguments not a map", "getControls", ChannelList{webcam}, text::chooseCamera},
        {"no arguments", "setControl", ChannelValue(), text::chooseCamera},
        {"no device", "getControls", ChannelMap{}, text::cannotRead},
        {"device not a string", "getControls", ChannelMap{{"deviceId", 7}}, text::cannotRead},
        {"unknown device", "getControls", ChannelMap{{"deviceId", "USB Camera (/dev/video1)"}}, text::cannotRead},
        {"unknown device on set", "setControl", ChannelMap{{"deviceId", "x"}, {"controlId", "gain"}, {"value", 1}},
         text::cannotRead},
        {"no value", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "brightness"}}, text::invalidValue},
        {"bool value", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "brightness"}, {"value", true}},
         text::invalidValue},
        {"real value", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "brightness"}, {"value", 4.0}},
         text::invalidValue},
        {"text value", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "brightness"}, {"value", "4"}},
         text::invalidValue},
        {"unknown control", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "hue"}, {"value", 4}},
         text::unavailable},
        {"control id not a string", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", 3}, {"value", 4}},
         text::unavailable},
        {"control the camera lacks", "setControl",
         ChannelMap{{"deviceId", webcam}, {"controlId", "gain"}, {"value", 4}}, text::unavailable},
        {"range in automatic mode", "setControl",
         ChannelMap{{"deviceId", webcam}, {"controlId", "exposure"}, {"value", -5}}, text::unavailable},
        {"off the step", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "brightness"}, {"value", 3}},
         text::unavailable},
        {"above the range", "setControl",
         ChannelMap{{"deviceId", webcam}, {"controlId", "brightness"}, {"value", 12}}, text::unavailable},
        {"64-bit value beyond 32 bits", "setControl",
         ChannelMap{{"deviceId", webcam}, {"controlId", "zoom"}, {"value", beyond32Bits}}, text::unavailable},
        {"negative below the range", "setControl",
         ChannelMap{{"deviceId", webcam}, {"controlId", "brightness"}, {"value", -2}}, text::unavailable},
        {"mode value 3", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "exposureMode"}, {"value", 3}},
         text::unavailable},
        {"mode value 0", "setControl", ChannelMap{{"deviceId", webcam}, {"controlId", "exposureMode"}, {"value", 0}},
         text::unavailable},
        {"switch value 2", "setControl",
         ChannelMap{{"deviceId", webcam}, {"controlId", "whiteBalanceAuto"}, {"value", 2}}, text::unavailable},
    };
    // The cases share one backend, which works because none of them changes the camera.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelReply reply = call(c.method, c.arguments);
        ASSERT_TRUE(reply.isSuccess());
        EXPECT_EQ(reply.value(), ChannelValue(error(c.status)));
        EXPECT_EQ(backend->openSessions, 0);
    }
    // The fake notes a set before deciding whether to accept it, so an empty list proves that the
    // handler itself turned these requests down.
    EXPECT_TRUE(backend->sets.isEmpty()) << "no refused request reaches the camera";
}

TEST_F(CameraControlsCall, otherMethodsAreNotImplemented)
{
    // The arguments are good, so only the lower-case c can make the difference: method names are
    // matched by case.
    EXPECT_TRUE(call("getcontrols", ChannelMap{{"deviceId", webcam}}).isNotImplemented());
    EXPECT_TRUE(call("listCameras", ChannelValue()).isNotImplemented());
    EXPECT_TRUE(backend->opened.isEmpty());
}

TEST_F(CameraControlsCall, emptyDeviceKeyIsRefusedBeforeAnyCameraIsOpened)
{
    EXPECT_EQ(call("getControls", ChannelMap{{"deviceId", ""}}).value(), ChannelValue(error(text::cannotRead)));
    // The fake notes a key before looking it up, so even a failed opening would leave an entry
    // here.
    EXPECT_TRUE(backend->opened.isEmpty());
}

// A mode change is sent as a set of the same property, with its current value and the new mode's
// flag. The steps build on each other: -9 is accepted only because the mode became manual first,
// and the return to automatic carries -9, not the initial -6, so the value is read from the camera
// anew.
TEST_F(CameraControlsCall, switchingExposureToManualKeepsTheValueAndFreesTheExposureTime)
{
    const ChannelValue reply = set("exposureMode", 1);
    // Stops the test here if nothing was set, since the next line reads the first element.
    ASSERT_EQ(backend->sets.size(), 1);
    EXPECT_EQ(backend->sets[0], (FakeSet{cameraControl, cameraProperty::exposure, -6, flag::manual}));
    EXPECT_EQ(controlOf(reply, "exposureMode")[u"value"], ChannelValue(1));
    EXPECT_EQ(controlOf(reply, "exposure")[u"writable"], ChannelValue(true));

    const ChannelValue changed = set("exposure", -9);
    EXPECT_EQ(backend->sets.last(), (FakeSet{cameraControl, cameraProperty::exposure, -9, flag::manual}));
    EXPECT_EQ(controlOf(changed, "exposure")[u"value"], ChannelValue(-9));

    set("exposureMode", 2);
    EXPECT_EQ(backend->sets.last(), (FakeSet{cameraControl, cameraProperty::exposure, -9, flag::automatic}));
}

TEST_F(CameraControlsCall, rangeValueOnTheStepIsSetAndTheWholeListIsReadAgain)
{
    const ChannelValue reply = set("brightness", 4);
    EXPECT_EQ(backend->sets, QList<FakeSet>({{videoProcAmp, cameraProperty::brightness, 4, flag::manual}}));
    // A successful set answers with the full list, as getControls does, because one change can
    // alter other entries, such as whether a value is writable.
    EXPECT_EQ(controlIds(reply),
              QStringList({"exposureMode", "exposure", "brightness", "whiteBalanceAuto", "whiteBalance", "zoom"}));
    EXPECT_EQ(controlOf(reply, "brightness")[u"value"], ChannelValue(4));
    EXPECT_EQ(reply[u"ok"], ChannelValue(true));
    EXPECT_EQ(reply[u"deviceId"], ChannelValue(webcam));
}

TEST_F(CameraControlsCall, negativeValuesCompareWithTheirSign)
{
    // The lowest allowed value and the one just below it are tried. Taken as unsigned, -64 would
    // be 4294967232 and fall above the maximum of 64; the step of 1 keeps the step check out of
    // it.
    backend->cameras[webcam].property(videoProcAmp, cameraProperty::brightness) = {{-64, 64, 1, 0, flag::manual},
                                                                                   {0, flag::manual}};
    EXPECT_EQ(controlOf(set("brightness", -64), "brightness")[u"value"], ChannelValue(-64));
    EXPECT_EQ(set("brightness", -65), ChannelValue(error(text::unavailable)));
}

TEST_F(CameraControlsCall, switchSetsItsPropertysMode)
{
    // Zero on the switch stands for manual, whereas the exposure choice uses 1 for it. The value
    // 4600 is sent along unchanged.
    const ChannelValue reply = set("whiteBalanceAuto", 0);
    EXPECT_EQ(backend->sets, QList<FakeSet>({{videoProcAmp, cameraProperty::whiteBalance, 4600, flag::manual}}));
    EXPECT_EQ(controlOf(reply, "whiteBalanceAuto")[u"value"], ChannelValue(0));
    EXPECT_EQ(controlOf(reply, "whiteBalance")[u"writable"], ChannelValue(true));
}

TEST_F(CameraControlsCall, cameraThatRefusesTheChange)
{
    // The value 8 passes the handler's own checks, so the refusal comes from the camera and has
    // its own text, distinct from that of an unavailable control.
    backend->cameras[webcam].property(videoProcAmp, cameraProperty::brightness).refusesChanges = true;
    EXPECT_EQ(set("brightness", 8), ChannelValue(error(text::refused)));
    EXPECT_EQ(backend->openSessions, 0);
}

TEST_F(CameraControlsCall, inconsistentPropertiesAreLeftOut)
{
    // Each property breaks one rule: gain has equal bounds, contrast a step of 0, gamma a value of
    // 11 above its maximum of 10, saturation a value of -1 below its minimum of 0. Sharpness has
    // sound numbers but cannot be read.
    FakeCamera &camera = backend->cameras[webcam];
    camera.property(videoProcAmp, cameraProperty::gain) = {{5, 5, 1, 5, flag::manual}, {5, flag::manual}};
    camera.property(videoProcAmp, cameraProperty::contrast) = {{0, 10, 0, 5, flag::manual}, {5, flag::manual}};
    camera.property(videoProcAmp, cameraProperty::gamma) = {{0, 10, 1, 5, flag::manual}, {11, flag::manual}};
    camera.property(videoProcAmp, cameraProperty::saturation) = {{0, 10, 1, 5, flag::manual}, {-1, flag::manual}};
    camera.property(videoProcAmp, cameraProperty::sharpness) = {{0, 10, 1, 5, flag::manual}, {5, flag::manual}};
    // Has to follow the assignment above, which replaces the whole property and makes it readable
    // again.
    camera.property(videoProcAmp, cameraProperty::sharpness).readable = false;
    // Focus without an automatic mode: no switch, but the focus itself is listed.
    camera.property(cameraControl, cameraProperty::focus) = {{0, 250, 5, 0, flag::manual}, {20, flag::manual}};
    EXPECT_EQ(controlIds(get()), QStringList({"exposureMode", "exposure", "brightness", "whiteBalanceAuto",
                                              "whiteBalance", "focus", "zoom"}));
    // What is left out of the list cannot be set either, even with the value the camera already
    // holds.
    EXPECT_EQ(set("gain", 5), ChannelValue(error(text::unavailable)));
    EXPECT_EQ(set("focusAuto", 1), ChannelValue(error(text::unavailable)));
}

TEST_F(CameraControlsCall, cameraWithOnlyVideoProcessingListsThoseRowsOnly)
{
    // The exposure and zoom properties stay in the fake, which would still answer for them, so
    // they drop out only because the handler asks whether the group exists.
    backend->cameras[webcam].cameraControl = false;
    EXPECT_EQ(controlIds(get()), QStringList({"brightness", "whiteBalanceAuto", "whiteBalance"}));
    EXPECT_EQ(set("zoom", 200), ChannelValue(error(text::unavailable)));
}

TEST_F(CameraControlsCall, cameraWithoutUsableControlsSaysSo)
{
    // Both groups exist but hold no properties. That is no refusal: "ok" stays true and the empty
    // list comes with a status text.
    backend->cameras[webcam] = FakeCamera();
    EXPECT_EQ(get(), ChannelValue(ChannelMap{{"controls", ChannelList{}}, {"deviceId", webcam}, {"ok", true},
                                             {"status", text::noControls}}));
}

TEST_F(CameraControlsCall, backendDecidesTheExposureUnit)
{
    // Set after the handler was built, so the unit has to be asked for when the reply is made. The
    // mode entry belongs to the same property but keeps its empty unit, as the fake replaces only
    // that of the row "exposure".
    backend->exposureUnit = "exposure100us";
    EXPECT_EQ(controlOf(get(), "exposure")[u"unit"], ChannelValue("exposure100us"));
    EXPECT_EQ(controlOf(get(), "exposureMode")[u"unit"], ChannelValue(""));
}

} // namespace
} // namespace velkor
