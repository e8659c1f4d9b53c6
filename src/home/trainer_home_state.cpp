#include "home/trainer_home_state.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_tuning_store.h"
#include "home/built_in_catalogues.h"
#include "platform/storage_paths.h"
#include "platform/time_format.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace velkor {

namespace {

// The view keys of one state: unique, so that two home states never find each other's views.
QString newViewKey(const char *name)
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("home.%1.%2").arg(QLatin1String(name)).arg(++counter);
}

} // namespace

TrainerHomeState::Services TrainerHomeState::Services::program()
{
    Services services;
    services.camera = HomeCameraPort::program();
    services.calibration = &CameraCalibration::instance();
    services.hardware = &CameraHardwareController::instance();
    services.laser = &LaserDetectionRuntime::instance();
    services.activateLaserTuning = [](std::optional<QString> sceneKey) {
        return LaserTuningStore::activate(std::move(sceneKey));
    };
    return services;
}

TrainerHomeState::TrainerHomeState(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_library(HomeLibrary::builtIn()),
      m_runTimers(m_services.timers)
{
    Q_ASSERT(m_services.calibration && m_services.hardware && m_services.laser);
    m_builder.stageTargets = {defaultPlacedTarget()};
    m_run.sessionId =
        formatIsoLocal(m_services.wallClock ? m_services.wallClock() : currentMicrosecondsSinceEpoch());
    m_view.stageKey = newViewKey("stage");
    m_view.controlAreaKey = newViewKey("controlArea");
}

TrainerHomeState::~TrainerHomeState()
{
    if (m_mounted)
        dispose();
    // The camera service outlives every screen: an event must not find a handler of a state that is gone.
    if (m_handlerInstalled && m_services.camera.installHandler)
        m_services.camera.installHandler({});
}

void TrainerHomeState::update()
{
    if (m_mounted)
        emit changed();
}

QString TrainerHomeState::zoomSceneKey() const
{
    const QList<StageConfiguration> &stages = m_library.stageConfigurations;
    if (stages.isEmpty())
        return QStringLiteral("legacy:");
    const qsizetype index = std::clamp<qsizetype>(m_builder.selectedStageIndex, 0, stages.size() - 1);
    return QStringLiteral("legacy:") + stages[index].name;
}

NativeTimerAudio &TrainerHomeState::trainingAudio()
{
    if (!m_trainingAudio)
        m_trainingAudio.emplace(m_services.timerAudio ? *m_services.timerAudio : NativeTimerAudio());
    return *m_trainingAudio;
}

TimerSettingsStore &TrainerHomeState::timerStore()
{
    if (!m_timerStore)
        m_timerStore.emplace(TimerSettingsStore::local());
    return *m_timerStore;
}

TargetZoomStore &TrainerHomeState::zoomStore() const
{
    if (!m_zoomStore)
        m_zoomStore = std::make_shared<TargetZoomStore>(StoragePaths::join(
            StoragePaths::homeDocumentsFolder(), QString::fromLatin1(TargetZoomStore::fileName)));
    return *m_zoomStore;
}

ProjectionGeometryStore TrainerHomeState::projectionGeometryStore()
{
    return ProjectionGeometryStore::local();
}

} // namespace velkor
