#include "calibration/laser_tuning_store.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "platform/async_flow.h"
#include "platform/json_io.h"
#include "platform/keyed_json_file.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"

#include <exception>

namespace velkor {

namespace {

// The scenes' file as this store writes it. Rewritten whole on every update, two-space indented.
KeyedJsonFile scenesFile()
{
    return KeyedJsonFile(LaserTuningStore::file(), KeyedJsonFile::Layout::indented);
}

struct ActivationState {
    std::optional<QString> activeSceneKey;
    Generation generation;
    WriteChain *writes = nullptr;
};

ActivationState &state()
{
    // Deliberately leaked, like the other process-wide services: activations may still be pending at exit.
    static auto *instance = new ActivationState;
    return *instance;
}

LaserDetectionRuntime &liveRuntime()
{
    LaserDetectionRuntime *runtime = LaserTuningStore::runtime();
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
    // The camera's properties are kept per scene; without a scene there is nothing to restore.
    if (sceneKey)
        co_await CameraHardwareController::instance().activateScene(*sceneKey);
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

QString LaserTuningStore::savedProfileName()
{
    return QStringLiteral("Moje strojenie");
}

QString LaserTuningStore::file()
{
    return StoragePaths::join(StoragePaths::laserTuningFolder(), QString::fromLatin1(fileName));
}

WriteChain &LaserTuningStore::writes()
{
    ActivationState &shared = state();
    if (!shared.writes)
        shared.writes = new WriteChain; // leaked with the state: queued writes must outlive every caller
    return *shared.writes;
}

const std::optional<QString> &LaserTuningStore::activeSceneKey()
{
    return state().activeSceneKey;
}

quint64 LaserTuningStore::generation()
{
    return state().generation.current();
}

LaserTuningStore::SceneActivation &LaserTuningStore::visualActivation()
{
    static SceneActivation activation = programVisualActivation;
    return activation;
}

LaserTuningStore::SceneActivation &LaserTuningStore::hardwareActivation()
{
    static SceneActivation activation = programHardwareActivation;
    return activation;
}

LaserDetectionRuntime *&LaserTuningStore::runtime()
{
    static LaserDetectionRuntime *runtime = nullptr;
    return runtime;
}

QCoro::Task<LaserDetectionSettingsPtr> LaserTuningStore::load(QString sceneKey)
{
    QCoro::Task<KeyedJsonFile::Content> reading = scenesFile().read(writes());
    const KeyedJsonFile::Content scenes = co_await reading;
    const Json *member = scenes.member(sceneKey);
    if (!member || !member->is_object())
        co_return LaserDetectionSettingsPtr();
    co_return LaserDetectionSettings::fromJson(*member);
}

QCoro::Task<WriteResult> LaserTuningStore::update(QString sceneKey, LaserDetectionSettingsPtr settings)
{
    // A scene already stored keeps its place. Writing only this scene over a file that could not be read would
    // lose every other scene's tuning in it: such a file is moved aside first.
    Json profile = settings ? settings->toJson() : LaserDetectionSettings().toJson();
    return scenesFile().set(writes(), std::move(sceneKey), std::move(profile));
}

QCoro::Task<> LaserTuningStore::activate(std::optional<QString> sceneKey)
{
    // Both happen before the caller goes on, so several calls in one step leave the last one current.
    const FlowTicket activation = state().generation.start();
    state().activeSceneKey = sceneKey;

    co_await nextTurn();
    if (!activation.isCurrent())
        co_return;

    QCoro::Task<> visual = visualActivation() ? visualActivation()(sceneKey) : noActivation(sceneKey);
    QCoro::Task<> hardware = hardwareActivation() ? hardwareActivation()(sceneKey) : noActivation(sceneKey);

    LaserDetectionRuntime &runtime = liveRuntime();
    runtime.setSettings(LaserDetectionRuntime::defaultsForScene(sceneKey.value_or(QString())));
    if (sceneKey) {
        LaserDetectionSettingsPtr stored = co_await load(*sceneKey);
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
