// The home screen's dialogs over the running stage: the shared timer settings, the scene's target zoom and the
// laser tuning panel. The two dialogs stop a run in progress first (which stores it), and what comes back is taken
// in only while the home screen is still shown.

#include "home/trainer_home_state.h"

#include "calibration/laser_tuning_panel.h"
#include "platform/overlay_host.h"
#include "training/target_zoom_dialog.h"
#include "training/timer_settings_dialog.h"

#include <QCoroFuture>
#include <QPointer>

namespace velkor {

QCoro::Task<> TrainerHomeState::openTimerSettings()
{
    stopTraining();
    QPointer<TrainerHomeState> self(this);
    co_await loadTrainingSettings();
    if (!self || !m_shared.mounted)
        co_return;
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return;
    QFuture<std::optional<TrainingTimerSettings>> asking =
        showTimerSettings(*host, m_run.timerSettings, timerStore(), trainingAudio(), m_runTimers.timers());
    const std::optional<TrainingTimerSettings> chosen = co_await asking;
    if (!self || !m_shared.mounted || !chosen)
        co_return;
    m_run.timerSettings = *chosen;
    update();
}

QCoro::Task<> TrainerHomeState::openTargetZoom()
{
    stopTraining();
    QPointer<TrainerHomeState> self(this);
    const QFuture<void> zoomLoaded = m_zoomLoaded;
    co_await zoomLoaded;
    if (!self || !m_shared.mounted)
        co_return;
    const QString sceneKey = zoomSceneKey();
    const double current = zoomStore().value(sceneKey);
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return;
    zoomStore(); // made on first use; the dialog shares it
    QFuture<std::optional<double>> asking = showTargetZoom(*host, sceneKey, m_zoomStore, current);
    const std::optional<double> chosen = co_await asking;
    // The next run draws its targets at the new scale from the start.
    if (self && m_shared.mounted && chosen && *chosen != current)
        resetTraining();
}

void TrainerHomeState::toggleLaserTuning()
{
    if (m_laserTuningEntry) {
        closeLaserTuning();
        return;
    }
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        return;
    QPointer<TrainerHomeState> self(this);
    const LaserTuningPanel::Sources sources{m_shared.services.calibration, m_shared.services.laser, m_shared.services.hardware};
    QPointer<LaserTuningPanel> panel = LaserTuningPanel::showIn(
        *host, zoomSceneKey(), activeScenario().name, LaserTuningPanel::defaultWidth,
        [self] {
            // The panel's own close button has removed it already.
            if (self)
                self->m_laserTuningEntry = {};
        },
        sources);
    QPointer<OverlayHost> owner(host);
    m_laserTuningEntry = [owner, panel] {
        if (owner && panel)
            owner->close(panel);
    };
}

} // namespace velkor
