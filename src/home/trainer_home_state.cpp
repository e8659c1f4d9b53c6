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

HomeServices HomeServices::program()
{
    HomeServices services;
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
    : QObject(parent), m_shared{std::move(services)}, m_library(HomeLibrary::builtIn()),
      m_runTimers(m_shared.services.timers)
{
    Q_ASSERT(m_shared.services.calibration && m_shared.services.hardware && m_shared.services.laser);
    m_builder.stageTargets = {defaultPlacedTarget()};
    m_run.sessionId =
        formatIsoLocal(m_shared.services.wallClock ? m_shared.services.wallClock() : currentMicrosecondsSinceEpoch());
    m_view.stageKey = newViewKey("stage");
    m_view.controlAreaKey = newViewKey("controlArea");
    m_equipment = std::make_unique<HomeEquipment>(
        *this, m_shared, [this](const ChannelValue &argument) { takeLaserHit(argument); },
        [this] { return zoomSceneKey(); });
    connect(m_equipment.get(), &HomeConcern::changed, this, &TrainerHomeState::changed);
}

TrainerHomeState::~TrainerHomeState()
{
    if (m_shared.mounted)
        dispose();
}

void TrainerHomeState::update()
{
    if (m_shared.mounted)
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
        m_trainingAudio.emplace(m_shared.services.timerAudio ? *m_shared.services.timerAudio : NativeTimerAudio());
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


} // namespace velkor
