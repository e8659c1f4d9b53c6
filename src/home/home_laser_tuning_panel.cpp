// The laser tuning panel over the home screen: opened for the active scene, closed again by the same action, and
// closed whenever the home state leaves or the stage changes.

#include "home/trainer_home_state.h"

#include "calibration/laser_tuning_panel.h"
#include "home/home_stage_builder.h"
#include "platform/overlay_host.h"

#include <QPointer>

namespace velkor {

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
    const HomeServices &services = m_shared.services;
    const LaserTuningPanel::Sources sources{services.calibration, services.laser, services.hardware};
    QPointer<LaserTuningPanel> panel = LaserTuningPanel::showIn(
        *host, m_stageBuilder->zoomSceneKey(), m_stageBuilder->activeScenario().name, LaserTuningPanel::defaultWidth,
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

void TrainerHomeState::closeLaserTuning()
{
    const std::function<void()> close = std::exchange(m_laserTuningEntry, {});
    if (close)
        close();
}

} // namespace velkor
