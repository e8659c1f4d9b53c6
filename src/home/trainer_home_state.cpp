/*
 * Creates the parts that make up the home screen's state and connects them. They work on shared
 * services, notices, view data and run data owned here, and later parts hold references to earlier
 * ones, so the order of construction matters. Changes of most parts are passed on as changed(),
 * while the run control is left out because it changes with every tick. Notices and stage edits
 * reach the run through signals, so the builder needs no reference to the run control.
 */
#include "home/trainer_home_state.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_tuning_activation.h"
#include "home/built_in_catalogues.h"
#include "home/home_equipment.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_run_records.h"
#include "home/home_scene_transfer.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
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
    // Counts across all states and names, so the first state gets "home.stage.1" and
    // "home.controlArea.2". Being atomic, it gives no number twice even across threads.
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
        return LaserTuningActivation::activate(std::move(sceneKey));
    };
    return services;
}

TrainerHomeState::TrainerHomeState(Services services, QObject *parent)
    : QObject(parent), m_shared{std::move(services), {}, false}
{
    // Callers must supply all three: the assertion is compiled out of builds without debug checks.
    Q_ASSERT(m_shared.services.calibration && m_shared.services.hardware && m_shared.services.laser);
    m_view.stageKey = newViewKey("stage");
    m_view.controlAreaKey = newViewKey("controlArea");
    m_equipment = std::make_unique<HomeEquipment>(m_shared);
    relayChanges(*m_equipment);
    m_stageLibrary = std::make_unique<HomeStageLibrary>(m_shared, m_notices);
    relayChanges(*m_stageLibrary);
    m_targetZoom = std::make_unique<HomeTargetZoom>(m_shared, m_notices);
    relayChanges(*m_targetZoom);
    m_stageBuilder = std::make_unique<HomeStageBuilder>(
        m_shared, m_notices, *m_stageLibrary, *m_targetZoom, m_equipment->devices(), m_view, m_run,
        HomeStageBuilder::Links{
            .showPanelSection = [this](PanelSectionId section) { m_view.panelSection = section; },
        });
    relayChanges(*m_stageBuilder);
    m_recordKeeper = std::make_unique<HomeRecordKeeper>(m_shared, m_notices, *m_stageBuilder, m_run);
    relayChanges(*m_recordKeeper);
    // The run's changes, every tick among them, reach only the views that show the run: no relay to changed().
    m_runControl = std::make_unique<HomeRunControl>(m_shared, *m_stageBuilder, *m_stageLibrary, *m_targetZoom,
                                                    m_equipment->devices(), runRecords(), m_view, m_run,
                                                    HomeRunControl::Links{
                                                        .closePanel =
                                                            [this] {
                                                                // Clears the section along with the flag, so that a
                                                                // panel opened later does not start in the old
                                                                // section.
                                                                m_view.panelOpen = false;
                                                                m_view.panelSection.reset();
                                                            },
                                                    });
    m_sceneTransfer = std::make_unique<HomeSceneTransfer>(m_shared, m_notices, *m_stageLibrary, *m_stageBuilder);
    relayChanges(*m_sceneTransfer);

    // What the notices and the builder's changes mean for the run and the laser tuning panel.
    HomeRunControl *run = m_runControl.get();
    connect(&m_notices, &HomeNotices::statusWritten, run, &HomeRunControl::setStatus);
    // A running session is stopped first and then cleared, so nothing from the old stage carries
    // over into the one being applied.
    connect(m_stageBuilder.get(), &HomeStageBuilder::stageApplying, run, [run] {
        run->stopTraining();
        run->resetTraining();
    });
    // A replaced stage refreshes the run's targets, whereas an edit within the scene restarts
    // them.
    connect(m_stageBuilder.get(), &HomeStageBuilder::stageReplaced, run, &HomeRunControl::refreshTargets);
    connect(m_stageBuilder.get(), &HomeStageBuilder::sceneEdited, run, &HomeRunControl::restartTargets);
    connect(m_stageBuilder.get(), &HomeStageBuilder::homeSceneChanging, this, &TrainerHomeState::closeLaserTuning);
}

TrainerHomeState::~TrainerHomeState()
{
    if (m_shared.mounted)
        dispose();
}

void TrainerHomeState::update()
{
    // While unmounted neither signal is sent, so listeners hear nothing from this call.
    if (!m_shared.mounted)
        return;
    emit viewChanged();
    emit changed();
}

HomeRunRecords &TrainerHomeState::runRecords()
{
    // The supplied records take precedence over the own keeper. The constructor calls this while
    // building the run control, so the keeper must already exist by then.
    return m_shared.services.runRecords ? *m_shared.services.runRecords : *m_recordKeeper;
}

void TrainerHomeState::traceStep(const QString &step) const
{
    if (m_shared.services.stepTrace)
        m_shared.services.stepTrace(step);
}

void TrainerHomeState::relayChanges(HomeConcern &concern)
{
    connect(&concern, &HomeConcern::changed, this, &TrainerHomeState::changed);
}

} // namespace velkor
