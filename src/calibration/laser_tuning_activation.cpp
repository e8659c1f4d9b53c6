#include "calibration/laser_tuning_activation.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_tuning_store.h"
#include "platform/async_flow.h"

#include <exception>

namespace velkor {

namespace {

struct ActivationState {
    std::optional<QString> activeSceneKey;
    Generation generation;
};

ActivationState &activationState()
{
    // Deliberately leaked, like the other process-wide services: activations may still be pending at exit.
    static auto *instance = new ActivationState;
    return *instance;
}

LaserDetectionRuntime &liveRuntime()
{
    LaserDetectionRuntime *runtime = LaserTuningActivation::runtime();
    return runtime ? *runtime : LaserDetectionRuntime::instance();
}

QCoro::Task<> noActivation(std::optional<QString>)
{
    co_return;
}

QCoro::Task<> programVisualActivation(std::optional<QString> sceneKey)
{
    co_await CameraCalibration::instance().visuals().activateSceneVisual(std::move(sceneKey));
}

QCoro::Task<> programHardwareActivation(std::optional<QString> sceneKey)
{
    // Also without a scene: the camera then goes back to its baseline and no later change is kept for the scene
    // that was active before.
    co_await CameraHardwareController::instance().activateScene(std::move(sceneKey));
}

// Awaits `task`, keeping its failure for later instead of throwing it now.
QCoro::Task<> awaitKeepingFailure(QCoro::Task<> &task, std::exception_ptr &failure)
{
    try {
        co_await task;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
}

} // namespace

const std::optional<QString> &LaserTuningActivation::activeSceneKey()
{
    return activationState().activeSceneKey;
}

quint64 LaserTuningActivation::generation()
{
    return activationState().generation.current();
}

LaserTuningActivation::SceneActivation &LaserTuningActivation::visualActivation()
{
    static SceneActivation activation = programVisualActivation;
    return activation;
}

LaserTuningActivation::SceneActivation &LaserTuningActivation::hardwareActivation()
{
    static SceneActivation activation = programHardwareActivation;
    return activation;
}

LaserDetectionRuntime *&LaserTuningActivation::runtime()
{
    static LaserDetectionRuntime *runtime = nullptr;
    return runtime;
}

QCoro::Task<> LaserTuningActivation::activate(std::optional<QString> sceneKey)
{
    // Both happen before the caller goes on, so several calls in one step leave the last one current.
    const FlowTicket activation = activationState().generation.start();
    activationState().activeSceneKey = sceneKey;

    co_await nextTurn();
    if (!activation.isCurrent())
        co_return;

    QCoro::Task<> visual = visualActivation() ? visualActivation()(sceneKey) : noActivation(sceneKey);
    QCoro::Task<> hardware = hardwareActivation() ? hardwareActivation()(sceneKey) : noActivation(sceneKey);

    LaserDetectionRuntime &runtime = liveRuntime();
    runtime.setSettings(LaserDetectionRuntime::defaultsForScene(sceneKey.value_or(QString())));
    if (sceneKey) {
        LaserDetectionSettingsPtr stored = co_await LaserTuningStore(*sceneKey).load();
        if (activation.isCurrent() && stored)
            liveRuntime().setSettings(std::move(stored));
    }

    std::exception_ptr failure;
    co_await awaitKeepingFailure(visual, failure);
    co_await awaitKeepingFailure(hardware, failure);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace velkor
