// Each waiting operation of the calibration controller, with the controller destroyed while it waits: the wait
// ends later and must find nothing of the controller to touch. A fault shows here as a use after free under the
// sanitizers (scripts/sanitize) and as a crash or a corrupted heap elsewhere.

#include "calibration/camera_calibration.h"

#include "calibration_flow_support.h"
#include "platform/atomic_file.h"
#include "support/wait_limits.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velkor;
using namespace velkor::test;

namespace {

struct WaitCase {
    const char *name;
    // Scripts the camera (what it holds back, what it answers) and leaves files in place.
    std::function<void(ScriptedCamera &)> prepare;
    // Starts the operation; it must be waiting by the time the camera holds a call.
    std::function<QCoro::Task<>(CameraCalibration &)> begin;
};

void failWhenAnswered(ScriptedCamera &camera, const QString &method)
{
    camera.hold(method);
    camera.answer(method, [](const ChannelValue &) -> ChannelValue {
        throw MethodCallError(ChannelError("error", "kamera odłączona"));
    });
}

// A profile on disk, as a calibration leaves it.
void storeProfile()
{
    ScriptedCamera other;
    calibrateExactly(*makeController(other));
    settle();
}

class DestroyedWhileWaiting : public ::testing::TestWithParam<WaitCase> {};

TEST_P(DestroyedWhileWaiting, theLateAnswerTouchesNothing)
{
    const WaitCase &row = GetParam();
    ScriptedCamera camera;
    row.prepare(camera);
    auto controller = makeController(camera);
    const auto done = start(row.begin(*controller));
    ASSERT_TRUE(test::waitFor([&] { return camera.heldCount() > 0; }, 5000));

    controller.reset();
    camera.release(camera.heldCount());
    EXPECT_TRUE(test::waitFor([&] { return *done; }, 5000));
    settle();
}

INSTANTIATE_TEST_SUITE_P(Operations, DestroyedWhileWaiting, ::testing::Values(
        WaitCase{"runWaitingForTheSnapshot", [](ScriptedCamera &camera) { camera.hold("cameraSnapshot"); },
                 [](CameraCalibration &controller) {
                     return controller.run().calibrate(pickLike({}), std::nullopt);
                 }},
        WaitCase{"runFailingWhileTheMappingIsCleared",
                 [](ScriptedCamera &camera) {
                     camera.answer("calibrationMarkers", [](const ChannelValue &) { return ChannelValue(); });
                     // The clearing at the start goes through; the one after the failure is held.
                     camera.hold("setScreenMapping");
                     camera.release();
                 },
                 [](CameraCalibration &controller) {
                     return controller.run().calibrate(pickLike({}), std::nullopt);
                 }},
        WaitCase{"profileLoadSettingTheFilter",
                 [](ScriptedCamera &camera) {
                     storeProfile();
                     failWhenAnswered(camera, "setLaserFilterStrength");
                 },
                 [](CameraCalibration &controller) { return controller.run().load(); }},
        WaitCase{"secondCallerWaitingForTheLoad",
                 [](ScriptedCamera &camera) {
                     storeProfile();
                     camera.hold("setLaserFilterStrength");
                 },
                 [](CameraCalibration &controller) {
                     runDetached(controller.run().load());
                     return controller.run().load();
                 }},
        WaitCase{"sceneActivationSettingTheFilter",
                 [](ScriptedCamera &camera) { failWhenAnswered(camera, "setLaserFilterStrength"); },
                 [](CameraCalibration &controller) {
                     return controller.visuals().activateSceneVisual(QStringLiteral("legacy:Stal"));
                 }},
        WaitCase{"diagnosticRecording",
                 [](ScriptedCamera &camera) {
                     camera.hold("recordCameraDiagnostics");
                     camera.answer("recordCameraDiagnostics", [](const ChannelValue &) {
                         return ChannelValue(ChannelMap{{"ok", true}, {"received", 3}});
                     });
                 },
                 [](CameraCalibration &controller) { return controller.diagnostics().recordCameraDiagnostics(); }}),
    [](const ::testing::TestParamInfo<WaitCase> &info) { return std::string(info.param.name); });

// The brightness save waits for the scene store's write, which fails here. The store goes with the controller;
// whether its write still answers then is the store's business, but if it does, the failure text has nowhere to go.
TEST(DestroyedWhileSaving, aFailedSceneWriteFindsNoControllerToReport)
{
    ScriptedCamera camera;
    auto controller = makeController(camera);
    await(controller->visuals().activateSceneVisual(QStringLiteral("legacy:Stal")));
    ScopedAtomicWriteFault fault(AtomicWriteStep::write);
    const auto done = start(controller->saveSceneBrightness());
    controller.reset();
    settle();
    SUCCEED() << (*done ? "the save answered after the controller was gone" : "the save was dropped with the store");
}

} // namespace
