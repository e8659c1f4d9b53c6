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
    : QObject(parent), m_shared{std::move(services)}
{
    Q_ASSERT(m_shared.services.calibration && m_shared.services.hardware && m_shared.services.laser);
    m_view.stageKey = newViewKey("stage");
    m_view.controlAreaKey = newViewKey("controlArea");
    m_equipment = std::make_unique<HomeEquipment>(
        *this, m_shared, [this](const ChannelValue &argument) { takeLaserHit(argument); });
    connect(m_equipment.get(), &HomeConcern::changed, this, &TrainerHomeState::changed);
    m_stages = std::make_unique<HomeStages>(
        *this, m_shared,
        HomeStages::Links{
            .showPanelSection = [this](PanelSectionId section) { m_view.panelSection = section; },
        });
    connect(m_stages.get(), &HomeConcern::changed, this, &TrainerHomeState::changed);
    // The run's changes, every tick among them, reach only the views that show the run: no relay to changed().
    m_runControl = std::make_unique<HomeRunControl>(
        *this, m_shared,
        HomeRunControl::Links{
            .saveSession = [this](double totalTime, bool active) { saveFinishedSession(totalTime, active); },
            .showSession = [this](const SessionRecord &record) { showSceneSession(record); },
            .closePanel =
                [this] {
                    m_view.panelOpen = false;
                    m_view.panelSection.reset();
                },
        });
    m_recordKeeper = std::make_unique<HomeRecordKeeper>(*this, m_shared);
    connect(m_recordKeeper.get(), &HomeConcern::changed, this, &TrainerHomeState::changed);
    m_sceneTransfer = std::make_unique<HomeSceneTransfer>(*this, m_shared);
    connect(m_sceneTransfer.get(), &HomeConcern::changed, this, &TrainerHomeState::changed);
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

QCoro::Task<> TrainerHomeState::loadSceneReviewMarks()
{
    return m_stages->loadSceneReviewMarks();
}

QCoro::Task<> TrainerHomeState::loadSavedStageConfigurations()
{
    return m_stages->loadSavedStageConfigurations();
}

void TrainerHomeState::onTrainingStartChanged()
{
    m_runControl->onTrainingStartChanged();
}

void TrainerHomeState::cancelRunTimers()
{
    m_runControl->cancelRunTimers();
}

QCoro::Task<> TrainerHomeState::loadSessionHistory()
{
    return m_recordKeeper->loadSessionHistory();
}

void TrainerHomeState::saveFinishedSession(double totalTime, bool active)
{
    m_recordKeeper->saveFinishedSession(totalTime, active);
}

QCoro::Task<> TrainerHomeState::loadShooterProfiles()
{
    return m_recordKeeper->loadShooterProfiles();
}

void TrainerHomeState::showSceneSession(const SessionRecord &record)
{
    m_recordKeeper->showSceneSession(record);
}

} // namespace velkor
