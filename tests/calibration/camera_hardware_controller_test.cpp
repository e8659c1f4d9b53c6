/*
 * Drives the hardware controller against a simulated camera behind a fake channel and checks what
 * it sends, shows and saves. Connecting reads the controls and then restores the values stored for
 * the active scene, or the camera's baseline, writing only what differs and can be written. Values
 * the user sets go to the camera first, and the list it answers becomes the new state. Tests that
 * need stored values put them in the settings file before connecting, and those that need a call
 * in progress hold its reply and release it by hand.
 */
#include "calibration/camera_hardware_controller.h"

#include "calibration_flow_support.h"
#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "support/fake_channel.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;
using test::settle;
using test::webcam;

// The simulated camera sends this text when it is asked for another device, and the failure cases
// expect it back unchanged as the controller's status.
const QString cannotRead = QStringLiteral("Nie można odczytać ustawień wybranej kamery.");

ChannelMap control(const char *id, qint64 value, qint64 min, qint64 max, qint64 step = 1, bool writable = true)
{
    return ChannelMap{{"id", id},   {"label", id}, {"kind", "range"},      {"value", value},
                      {"min", min}, {"max", max},  {"step", step},         {"writable", writable},
                      {"geometry", false}, {"unit", ""}, {"options", ChannelList{}}};
}

// A switch is an integer control limited to 0 and 1, so it is stored and restored like the other
// values.
ChannelMap toggle(const char *id, qint64 value)
{
    ChannelMap map = control(id, value, 0, 1);
    map.insert("kind", "toggle");
    return map;
}

// Mode 1 is manual and 2 automatic; the controller lets the exposure time be written only in mode
// 1.
ChannelMap exposureMode(qint64 value)
{
    ChannelMap map = control("exposureMode", value, 1, 2);
    map.insert("kind", "choice");
    map.insert("options", ChannelList{ChannelMap{{"value", 1}, {"label", "Ręczna"}},
                                      ChannelMap{{"value", 2}, {"label", "Automatyczna"}}});
    return map;
}

// The geometry flag sets this control apart: its value is not saved or restored, and a real change
// of it calls the geometry callback.
ChannelMap zoom(qint64 value)
{
    ChannelMap map = control("zoom", value, 100, 400);
    map.insert("geometry", true);
    return map;
}

// The program's side of the channel for one camera: reads answer its control maps, writes change a value and
// answer the whole list again.
struct SimulatedCamera {
    // Requests must name this device, otherwise read refuses them.
    QString key = webcam;
    QList<ChannelMap> controls;
    QStringList ignoredWrites; // ids whose writes the camera accepts without moving

    // A refusal is a successful channel reply with ok set to false, which is a different path in
    // the controller from an error of the channel itself.
    ChannelReply read(const ChannelValue &arguments) const
    {
        if (arguments[u"deviceId"] != ChannelValue(key))
            return ChannelReply::success(ChannelMap{{"ok", false}, {"status", cannotRead}});
        ChannelList list;
        for (const ChannelMap &map : controls)
            list.append(map);
        return ChannelReply::success(ChannelMap{{"controls", list}, {"deviceId", key}, {"ok", true}, {"status", ""}});
    }

    // Answers with the full list as it stands after the write, so the controller learns what the
    // camera really holds. An id in ignoredWrites still gets ok, but with the old value. The value
    // is stored without a check of limits or step, so those checks have to come from the
    // controller.
    ChannelReply write(const ChannelValue &arguments)
    {
        const QString id = arguments[u"controlId"].toString().value_or(QString());
        for (ChannelMap &map : controls) {
            if (map.value(u"id") == ChannelValue(id) && !ignoredWrites.contains(id))
                map.insert("value", arguments[u"value"]);
        }
        return read(arguments);
    }
};

// The fixture gives the controller no path of its own, so the tests and the controller meet at the
// store's default file.
QString settingsFile()
{
    return CameraHardwareSettingsStore::defaultFile();
}

// When no bytes can be read the text null is parsed instead, and text that does not parse gives a
// default Json, so a missing file shows up as a failed comparison in the test and not as an error
// here.
Json settingsJson()
{
    return parseJson(readFileBytes(settingsFile()).value_or("null")).value.value_or(Json());
}

// Call this before the connect that should restore from it. The file is closed when the function
// returns, so its bytes are written by then. A failed ASSERT leaves only this helper, and the test
// goes on.
void writeSettings(const Json &json)
{
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(toCompactJsonBytes(json));
}

// Gives a test one camera with seven controls, a channel that answers from it and a controller
// that has not been connected yet. A test may change the camera, replace a reply or hold it before
// it connects.
class HardwareController : public ::testing::Test {
protected:
    HardwareController()
    {
        // The order of this list matters: the saved values and the restoring writes are expected
        // in it. The exposure time and the white balance start under their automatic modes, so
        // neither can be written until its mode is changed.
        camera->controls = {exposureMode(2), control("exposure", 156, 3, 2047), control("gain", 40, 0, 100),
                            control("brightness", 6, 0, 10, 2), toggle("whiteBalanceAuto", 1),
                            control("whiteBalance", 4600, 2800, 6500, 10), zoom(100)};
        answerFromCamera();
        controller.setOnGeometryChanged([this] { ++geometryChanges; });
    }

    // Also called in the middle of a test, to put the simulated camera back after a fixed reply
    // has replaced it.
    void answerFromCamera()
    {
        // The handler holds its own shared pointer, so the camera lives as long as the handler
        // does, and later changes to its controls show up in the next answer.
        channel.answer("getControls", [camera = camera](const ChannelValue &arguments) {
            return camera->read(arguments);
        });
        channel.answer("setControl", [camera = camera](const ChannelValue &arguments) {
            return camera->write(arguments);
        });
    }

    // Writes the controller sent, as "id=value".
    QStringList writes() const
    {
        // Calls are listed in the order sent, including those whose reply is still held or was a
        // refusal, so comparing the list checks the order of writes as well as their values.
        QStringList sent;
        for (const MethodCall &call : channel.calls()) {
            if (call.method == u"setControl") {
                sent << *call.arguments[u"controlId"].toString() + "="
                            + QString::number(*call.arguments[u"value"].toInt());
            }
        }
        return sent;
    }

    // The last argument is the restart flag: with false, connecting the camera that is already
    // connected reads nothing.
    void connectCamera() { await(controller.connect(webcam, QStringLiteral("USB Camera"), false)); }
    // setValue gives nothing to await, so the tests poll. An accepted value makes the controller
    // busy before setValue returns, so this cannot pass before the write has begun. An ignored
    // value does not, which is why those tests use settle instead.
    void waitIdle() { ASSERT_TRUE(test::waitFor([this] { return !controller.busy(); }, 10000)); }

    std::optional<qint64> valueOf(const char *id) const
    {
        const auto found = controller.byId(QString::fromLatin1(id));
        return found ? std::optional(found->value) : std::nullopt;
    }

    // Members are built in this order and destroyed in reverse: the channel needs the registry,
    // and the controller needs the channel, so the controller must stay last of the three.
    ChannelRegistry registry;
    test::FakeChannel channel{registry, CameraHardwareController::channelName};
    std::shared_ptr<SimulatedCamera> camera = std::make_shared<SimulatedCamera>();
    CameraHardwareController controller{CameraHardwareController::channelInvoke(channel.channel())};
    int geometryChanges = 0;
};

TEST_F(HardwareController, startsWithoutACameraAndAsksForOne)
{
    EXPECT_EQ(controller.status(), "Wybierz kamerę.");
    EXPECT_FALSE(controller.busy());
    // With no camera connected, switching the scene still has to finish, or this await would not
    // return.
    await(controller.activateScene(QStringLiteral("arena")));
    controller.refresh();
    controller.setValue(QStringLiteral("gain"), 50);
    settle();
    EXPECT_TRUE(channel.calls().isEmpty()) << "nothing is asked without a camera";
}

TEST_F(HardwareController, firstRestoreOnACameraRecordsItsBaselineAndSetsNothing)
{
    await(controller.activateScene(QStringLiteral("arena")));
    // Announcing a camera sets the busy state and its text before anything is asked; the connect
    // that follows makes the only read.
    controller.preparingCamera(webcam, QStringLiteral("USB Camera"));
    EXPECT_TRUE(controller.busy());
    EXPECT_EQ(controller.status(), "Odczyt ustawień kamery…");

    connectCamera();
    EXPECT_EQ(channel.methods(), QStringList({"getControls"}));
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(controller.status(), "");
    EXPECT_EQ(controller.deviceName(), "USB Camera");
    EXPECT_EQ(controller.controls().size(), 7);
    // Exposure time (automatic mode), white balance (automatic) and zoom (geometry) are not remembered.
    EXPECT_EQ(toCompactJson(settingsJson()),
              R"j({"USB Camera (/dev/video0)":{"baseline":{"exposureMode":2,"gain":40,"brightness":6,)j"
              R"j("whiteBalanceAuto":1}}})j");

    // Connecting the same camera again reads nothing, a restart reads again.
    connectCamera();
    EXPECT_EQ(channel.methods().size(), 1);
    // The restart flag forces a second read although the device is the same.
    await(controller.connect(webcam, QStringLiteral("USB Camera"), true));
    EXPECT_EQ(channel.methods(), QStringList({"getControls", "getControls"}));
}

TEST_F(HardwareController, userValuesAreKeptPerSceneAndOtherScenesGetTheBaseline)
{
    await(controller.activateScene(QStringLiteral("arena")));
    connectCamera();
    controller.setValue(QStringLiteral("gain"), 80);
    EXPECT_TRUE(controller.busy());
    waitIdle();
    EXPECT_EQ(writes(), QStringList({"gain=80"}));
    // One changed control saves the whole set for the scene, and the values that were not touched
    // are stored with it. The exposure time, the white balance and the zoom are left out, as in
    // the baseline.
    EXPECT_EQ(toCompactJson(settingsJson()["USB Camera (/dev/video0)"]["scenes"]),
              R"j({"arena":{"exposureMode":2,"gain":80,"brightness":6,"whiteBalanceAuto":1}})j");

    // This scene has nothing stored, so the baseline applies. Of its four values only the gain
    // differs from the camera, 80 against 40, so one write is enough.
    await(controller.activateScene(QStringLiteral("range")));
    EXPECT_EQ(writes(), QStringList({"gain=80", "gain=40"}));
    await(controller.activateScene(QStringLiteral("arena")));
    EXPECT_EQ(writes(), QStringList({"gain=80", "gain=40", "gain=80"}));
    EXPECT_EQ(valueOf("gain"), 80);
    EXPECT_FALSE(settingsJson()["USB Camera (/dev/video0)"]["scenes"].contains("range")) << "restoring saves nothing";
}

// Leaving a scene for none (a page without a tuning scene) restores the camera's baseline, and a change made then
// is kept for no scene: the scene left behind keeps its own values.
TEST_F(HardwareController, noSceneGetsTheBaselineAndKeepsNoChangeForTheSceneBefore)
{
    await(controller.activateScene(QStringLiteral("arena")));
    connectCamera();
    controller.setValue(QStringLiteral("gain"), 80);
    waitIdle();
    await(controller.activateScene(std::nullopt));
    EXPECT_EQ(controller.sceneKey(), std::nullopt);
    EXPECT_EQ(writes(), QStringList({"gain=80", "gain=40"}));
    // This change reaches the camera but has no scene to belong to, so the stored gain of "arena"
    // must stay 80 and not become 60.
    controller.setValue(QStringLiteral("gain"), 60);
    waitIdle();
    EXPECT_EQ(valueOf("gain"), 60);
    EXPECT_EQ(toCompactJson(settingsJson()["USB Camera (/dev/video0)"]["scenes"]),
              R"j({"arena":{"exposureMode":2,"gain":80,"brightness":6,"whiteBalanceAuto":1}})j");
}

TEST_F(HardwareController, exposureModeIsRestoredBeforeTheExposureTime)
{
    // The stored order puts the exposure time first, yet the camera is in automatic mode and would
    // not take it. The mode has to be written first, and the reply to that write is what makes the
    // exposure time writable.
    writeSettings(Json::parse(R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":40},)j"
                              R"j("scenes":{"arena":{"exposure":300,"gain":55,"exposureMode":1,"zoom":300}}}})j"));
    await(controller.activateScene(QStringLiteral("arena")));
    connectCamera();
    EXPECT_EQ(writes(), QStringList({"exposureMode=1", "exposure=300", "gain=55"}));
    EXPECT_EQ(valueOf("exposure"), 300);
    EXPECT_EQ(valueOf("zoom"), 100) << "a stored zoom is never written back";
}

TEST_F(HardwareController, storedValuesTheCameraCannotTakeAreSkipped)
{
    // Each value is skipped for its own reason: brightness 5 is off the step of 2, gain 101 is
    // above 100, white balance and exposure are under their automatic modes, "unknown" has no
    // control, and the exposure mode already is 2.
    writeSettings(Json::parse(R"j({"USB Camera (/dev/video0)":{"baseline":{},"scenes":{"arena":)j"
                              R"j({"brightness":5,"gain":101,"whiteBalance":5000,"unknown":3,"exposure":200,)j"
                              R"j("exposureMode":2}}}})j"));
    await(controller.activateScene(QStringLiteral("arena")));
    connectCamera();
    EXPECT_TRUE(writes().isEmpty()) << writes().join(",").toStdString();
}

TEST_F(HardwareController, whiteBalanceIsWrittenOnlyAfterItsAutomaticModeIsOff)
{
    // 5000 is within the limits and on the step, (5000 - 2800) / 10 = 220, so only the automatic
    // mode stands in its way. Written in the stored order it would be skipped.
    writeSettings(Json::parse(R"j({"USB Camera (/dev/video0)":{"baseline":{},"scenes":{"arena":)j"
                              R"j({"whiteBalance":5000,"whiteBalanceAuto":0}}}})j"));
    await(controller.activateScene(QStringLiteral("arena")));
    connectCamera();
    EXPECT_EQ(writes(), QStringList({"whiteBalanceAuto=0", "whiteBalance=5000"}));
}

TEST_F(HardwareController, canWriteFollowsTheAutomaticModes)
{
    struct Case {
        const char *name;
        QList<ChannelMap> controls;
        const char *id;
        bool expected;
    };
    // A control is held back only by a switch that exists and is on: without whiteBalanceAuto or
    // exposureMode in the list, the dependent control can be written. The control's own writable
    // flag still applies.
    const Case cases[] = {
        {"white balance while automatic", {toggle("whiteBalanceAuto", 1), control("whiteBalance", 4600, 2800, 6500)},
         "whiteBalance", false},
        {"white balance while manual", {toggle("whiteBalanceAuto", 0), control("whiteBalance", 4600, 2800, 6500)},
         "whiteBalance", true},
        {"white balance without a switch", {control("whiteBalance", 4600, 2800, 6500)}, "whiteBalance", true},
        {"focus while automatic", {toggle("focusAuto", 1), control("focus", 20, 0, 250)}, "focus", false},
        {"focus while manual", {toggle("focusAuto", 0), control("focus", 20, 0, 250)}, "focus", true},
        {"exposure in automatic mode", {exposureMode(2), control("exposure", 156, 3, 2047)}, "exposure", false},
        {"exposure in manual mode", {exposureMode(1), control("exposure", 156, 3, 2047)}, "exposure", true},
        {"exposure without a mode", {control("exposure", 156, 3, 2047)}, "exposure", true},
        {"not writable", {control("gain", 1, 0, 9, 1, false)}, "gain", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        camera->controls = c.controls;
        QFile::remove(settingsFile()); // no baseline of an earlier case to restore
        // The device is the same in each case, so without the restart flag the controller would
        // keep the controls of the first case.
        await(controller.connect(webcam, QStringLiteral("USB Camera"), true));
        EXPECT_EQ(controller.canWrite(*controller.byId(QString::fromLatin1(c.id))), c.expected);
    }
}

TEST_F(HardwareController, setValueIgnoresWhatTheControlCannotTake)
{
    connectCamera();
    controller.setValue(QStringLiteral("brightness"), 3);     // off the step
    controller.setValue(QStringLiteral("gain"), 101);         // beyond the range
    controller.setValue(QStringLiteral("exposure"), 300);     // automatic exposure
    controller.setValue(QStringLiteral("whiteBalance"), 5000); // automatic white balance
    controller.setValue(QStringLiteral("hue"), 1);            // no such control
    controller.setValue(QStringLiteral("exposureMode"), 3);   // not an option
    settle();
    EXPECT_TRUE(writes().isEmpty());

    // The reply is kept back so that the second setValue meets a write still in progress. It is
    // dropped, not queued: after the first one finishes, no gain=70 follows.
    channel.hold("setControl");
    controller.setValue(QStringLiteral("gain"), 60);
    controller.setValue(QStringLiteral("gain"), 70); // busy with the first
    settle();
    // A held call has to be answered by the test, so it makes the same write on the simulated
    // camera and passes on the reply, which lists the gain as 60.
    const ChannelMap first{{"deviceId", webcam}, {"controlId", "gain"}, {"value", 60}};
    ASSERT_TRUE(channel.answerHeld(camera->write(first)));
    waitIdle();
    EXPECT_EQ(writes(), QStringList({"gain=60"}));
    EXPECT_EQ(valueOf("gain"), 60);
}

TEST_F(HardwareController, sceneSwitchStopsTheRunningRestoreAfterItsCurrentCall)
{
    // Both scenes store a gain, but only "arena" stores a brightness, so a write of brightness=4
    // would show that the old restore went on.
    writeSettings(Json::parse(R"j({"USB Camera (/dev/video0)":{"baseline":{},"scenes":{)j"
                              R"j("arena":{"gain":10,"brightness":4},"range":{"gain":20}}}})j"));
    await(controller.activateScene(QStringLiteral("arena")));
    channel.hold("setControl");
    // Started without waiting, because the connect cannot finish while its first write is held;
    // the result points to a flag that turns true at the end.
    const auto connected = test::start(controller.connect(webcam, QStringLiteral("USB Camera"), false));
    ASSERT_TRUE(test::waitFor([this] { return channel.heldCount() == 1; }, 10000));
    EXPECT_EQ(writes(), QStringList({"gain=10"}));

    // The switch comes while gain=10 is on its way. That call cannot be taken back, so the new
    // restore waits for its reply before it sends anything.
    const auto switched = test::start(controller.activateScene(QStringLiteral("range")));
    settle();
    const ChannelMap first{{"deviceId", webcam}, {"controlId", "gain"}, {"value", 10}};
    ASSERT_TRUE(channel.answerHeld(camera->write(first)));
    // Two things must be true at once: the interrupted connect has finished, and the restore for
    // the new scene has reached its own first write.
    ASSERT_TRUE(test::waitFor([&] { return *connected && channel.heldCount() == 1; }, 10000));
    EXPECT_EQ(writes(), QStringList({"gain=10", "gain=20"})) << "brightness of the old scene is not written";
    // The new scene starts with a fresh read, so it compares its values with what the camera holds
    // after the interrupted restore.
    EXPECT_EQ(channel.methods(), QStringList({"getControls", "setControl", "getControls", "setControl"}));
    EXPECT_TRUE(controller.busy());

    const ChannelMap second{{"deviceId", webcam}, {"controlId", "gain"}, {"value", 20}};
    ASSERT_TRUE(channel.answerHeld(camera->write(second)));
    ASSERT_TRUE(test::waitFor([&] { return *switched; }, 10000));
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(valueOf("gain"), 20);
    // "range" stores no brightness and the baseline is empty, so the camera keeps the 6 it started
    // with.
    EXPECT_EQ(valueOf("brightness"), 6);
}

TEST_F(HardwareController, zoomInvalidatesTheCalibrationOnlyWhenItMovesAndIsNeverSaved)
{
    await(controller.activateScene(QStringLiteral("arena")));
    connectCamera();
    controller.setValue(QStringLiteral("zoom"), 250);
    waitIdle();
    EXPECT_EQ(writes(), QStringList({"zoom=250"}));
    EXPECT_EQ(geometryChanges, 1);
    EXPECT_EQ(valueOf("zoom"), 250);
    // Setting the zoom creates no scene entry at all, although a scene is active.
    EXPECT_FALSE(settingsJson()["USB Camera (/dev/video0)"].contains("scenes"));

    // The next write is answered with ok but still lists 250, and the callback must follow the
    // value in the reply, not the 300 that was asked for.
    camera->ignoredWrites << "zoom";
    controller.setValue(QStringLiteral("zoom"), 300);
    waitIdle();
    EXPECT_EQ(geometryChanges, 1) << "the camera kept its zoom";
}

TEST_F(HardwareController, failedRequestsSetTheirStatus)
{
    struct Case {
        const char *name;
        bool write;
        std::optional<ChannelReply> reply; // none: no native side at all
        QString status;
        bool controlsKept;
    };
    // A failed read empties the list, because its values can no longer be shown as current. A
    // failed write keeps the seven controls, except when the channel has no implementation, since
    // then nothing can be controlled. A refusal without a text falls back to a general one, and a
    // reply naming another device is refused even when ok is true.
    const Case cases[] = {
        {"read for another camera", false,
         ChannelReply::success(ChannelMap{{"ok", true}, {"deviceId", "Other (/dev/video4)"}}),
         "Zmieniła się wybrana kamera.", false},
        {"read refused with a text", false, ChannelReply::success(ChannelMap{{"ok", false}, {"status", cannotRead}}),
         cannotRead, false},
        {"read refused without a text", false, ChannelReply::success(ChannelMap{{"ok", false}}),
         "Kamera odrzuciła ustawienie.", false},
        {"read without a map", false, ChannelReply::success("ok"), "Brak odpowiedzi kamery.", false},
        {"read failing in the channel", false, ChannelReply::error("io"),
         "Nie udało się odczytać lub zapisać ustawień kamery.", false},
        {"read without a native side", false, std::nullopt, "Sterowanie ustawieniami tej kamery jest niedostępne.",
         false},
        {"write refused", true,
         ChannelReply::success(ChannelMap{{"ok", false}, {"status", "Kamera odrzuciła zmianę ustawienia."}}),
         "Kamera odrzuciła zmianę ustawienia.", true},
        {"write for another camera", true,
         ChannelReply::success(ChannelMap{{"ok", true}, {"deviceId", "x"}, {"controls", ChannelList{}}}),
         "Zmieniła się wybrana kamera.", true},
        {"write failing in the channel", true, ChannelReply::error("io"),
         "Nie udało się odczytać lub zapisać ustawień kamery.", true},
        {"write without a native side", true, ChannelReply::notImplemented(),
         "Sterowanie ustawieniami tej kamery jest niedostępne.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerFromCamera();
        // Each case starts from a good connection with a full list, so that neither the status nor
        // the emptied controls of the case before can make it pass.
        await(controller.connect(webcam, QStringLiteral("USB Camera"), true));
        ASSERT_EQ(controller.controls().size(), 7);
        const QString method = c.write ? QStringLiteral("setControl") : QStringLiteral("getControls");
        if (c.reply)
            channel.answer(method, *c.reply);
        else
            channel.answer(method, ChannelReply::notImplemented());
        // 41 differs from the camera's 40 and fits the range, so the request is really sent and
        // meets the prepared reply.
        if (c.write)
            controller.setValue(QStringLiteral("gain"), 41);
        else
            controller.refresh();
        waitIdle();
        EXPECT_EQ(controller.status(), c.status);
        EXPECT_EQ(controller.controls().size(), c.controlsKept ? 7 : 0);
    }
}

TEST_F(HardwareController, noNativeSideAtAll)
{
    // Nothing is registered to answer this channel, unlike in the cases above, where a handler
    // replies that the method is not implemented. Both must end in the same status.
    ChannelRegistry empty;
    const MethodChannel unanswered = empty.channel(CameraHardwareController::channelName);
    CameraHardwareController alone(CameraHardwareController::channelInvoke(unanswered));
    await(alone.connect(webcam, QStringLiteral("USB Camera"), false));
    EXPECT_EQ(alone.status(), "Sterowanie ustawieniami tej kamery jest niedostępne.");
    EXPECT_FALSE(alone.busy());
}

TEST_F(HardwareController, cameraWithoutControlsShowsTheRunnersText)
{
    // An empty list with ok set is not a failure: the text that came with it is shown as it is,
    // and with nothing to remember no baseline is written.
    const ChannelMap empty{{"controls", ChannelList{}}, {"deviceId", webcam}, {"ok", true},
                           {"status", "Kamera nie udostępnia regulacji obrazu."}};
    channel.answer("getControls", ChannelReply::success(empty));
    connectCamera();
    EXPECT_EQ(controller.status(), "Kamera nie udostępnia regulacji obrazu.");
    EXPECT_TRUE(controller.controls().isEmpty());
    EXPECT_FALSE(QFile::exists(settingsFile())) << "no restore without controls";
}

TEST_F(HardwareController, unreadableSettingsFileIsKeptAsideAndTheRestoreGoesOn)
{
    // One damaged file must not block every camera operation until someone deletes it.
    writeSettings(Json::array());
    await(controller.activateScene(QStringLiteral("arena")));
    connectCamera();
    EXPECT_EQ(controller.status(), "");
    EXPECT_EQ(controller.controls().size(), 7);
    EXPECT_EQ(toCompactJson(settingsJson()),
              R"j({"USB Camera (/dev/video0)":{"baseline":{"exposureMode":2,"gain":40,"brightness":6,)j"
              R"j("whiteBalanceAuto":1}}})j");
    // "[]" is valid JSON but not the expected object, so it counts as damaged too. The old bytes
    // move to a .bad- file beside the new one, and the restore records a new baseline as if no
    // file had existed.
    const QFileInfo file(settingsFile());
    const QStringList kept = QDir(file.path()).entryList({file.fileName() + ".bad-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFileBytes(file.path() + "/" + kept.first()), QByteArray("[]"));
}

TEST_F(HardwareController, settingsFileThatCannotBeWrittenFailsTheRestore)
{
    await(controller.activateScene(QStringLiteral("arena")));
    {
        // The fault is active only inside this block and fails the rename, the step that would put
        // the new file in place. The camera was read without trouble, but its baseline could not
        // be saved, so the connect fails and the controls are dropped.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        connectCamera();
    }
    EXPECT_EQ(controller.status(), "Nie udało się odczytać lub zapisać ustawień kamery.");
    EXPECT_TRUE(controller.controls().isEmpty());
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(HardwareController, disconnectForgetsTheCameraItNames)
{
    connectCamera();
    const QString notRunning = QStringLiteral("Wybrana kamera nie jest uruchomiona.");
    // The id guards against a late notice about another camera: it does not match the connected
    // one, so nothing changes.
    controller.disconnect(QStringLiteral("Other (/dev/video4)"), notRunning);
    EXPECT_EQ(controller.deviceId(), webcam);
    EXPECT_EQ(controller.controls().size(), 7);

    controller.disconnect(webcam, notRunning);
    EXPECT_FALSE(controller.deviceId());
    EXPECT_TRUE(controller.controls().isEmpty());
    EXPECT_EQ(controller.status(), "Wybrana kamera nie jest uruchomiona.");
    EXPECT_EQ(controller.deviceName(), "");

    connectCamera();
    // Without arguments the call applies to whichever camera is connected and sets its own default
    // text.
    controller.disconnect();
    EXPECT_EQ(controller.status(), "Wybierz działającą kamerę.");
    EXPECT_FALSE(controller.busy());
}

TEST_F(HardwareController, disconnectDuringAReadLeavesTheAnswerUnused)
{
    channel.hold("getControls");
    const auto connected = test::start(controller.connect(webcam, QStringLiteral("USB Camera"), false));
    ASSERT_TRUE(test::waitFor([this] { return channel.heldCount() == 1; }, 10000));
    controller.disconnect();
    // The reply is well formed and names the right device, so the disconnect is the only reason
    // not to use it. The waiting connect must still finish, without showing controls, changing the
    // status or recording a baseline.
    ASSERT_TRUE(channel.answerHeld(camera->read(ChannelMap{{"deviceId", webcam}})));
    ASSERT_TRUE(test::waitFor([&] { return *connected; }, 10000));
    EXPECT_TRUE(controller.controls().isEmpty());
    EXPECT_EQ(controller.status(), "Wybierz działającą kamerę.");
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

} // namespace
} // namespace velkor
