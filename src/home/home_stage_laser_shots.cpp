/*
 * Turns a laser hit in camera scene coordinates into a press of the start/stop control or a shot
 * on the stage. The home state is reached only through two sets of callbacks, one asking and one
 * acting, while the view supplies geometry through showIn. Each hit then passes a chain of checks
 * in takeLaserShot, and the first that fails drops it.
 */
#include "home/home_stage_laser_shots.h"

#include "calibration/camera_calibration.h"
#include "home/home_equipment.h"
#include "home/home_run_control.h"
#include "home/trainer_home_state.h"
#include "training/timer_start_controller.h"

#include <QPointer>

namespace velkor {

HomeStageLaserShots::Actions HomeStageLaserShots::actionsOf(TrainerHomeState &home)
{
    // Guarded, so a press or shot arriving after the home state is gone does nothing.
    QPointer<TrainerHomeState> self(&home);
    return Actions{
        [self] {
            if (self)
                self->runControl().toggleTraining();
        },
        [self](QPointF point, QSizeF size, std::chrono::milliseconds sinceArrival) {
            if (self)
                self->runControl().shootStageAt(point, size, sinceArrival);
        },
    };
}

HomeStageLaserShots::Queries HomeStageLaserShots::queriesOf(const TrainerHomeState &home)
{
    // A plain pointer, unlike in actionsOf: the home state must outlive these queries.
    const TrainerHomeState *state = &home;
    return Queries{
        [state] { return state->view().stageKey; },
        [state] {
            const HomeView &view = state->view();
            return !view.showTrainingCenter && !state->showAutoCalibrationPrompt() && !view.panelOpen
                   && state->equipment().cameraCalibrationReady();
        },
        [state]() -> const TimerStartController * { return state->runControl().trainingStart(); },
    };
}

HomeStageLaserShots::HomeStageLaserShots(Queries queries, const CameraCalibration &calibration, Actions actions)
    : m_queries(std::move(queries))
    , m_calibration(calibration)
    , m_actions(std::move(actions))
{
}

void HomeStageLaserShots::showIn(HomeLaserViews views, LaserShotReceivers &receivers)
{
    m_views = std::move(views);
    // A repeated call replaces the views but leaves the registration alone.
    if (!m_registration.isRegistered())
        m_registration = receivers.add(*this);
}

void HomeStageLaserShots::takeLaserShot(const LaserShot &shot)
{
    const std::optional<QPointF> stagePoint = m_calibration.run().scenePoint(shot.scenePoint, m_queries.stageKey());
    if (!stagePoint || !m_queries.stageInSight())
        return;
    if (!m_views.pageOnTop || !m_views.pageOnTop())
        return;

    const TimerStartController *start = m_queries.trainingStart();
    // Without a start sequence the phase counts as idle, which leaves the control enabled.
    const TimerStartPhase phase = start ? start->phase() : TimerStartPhase::idle;
    const bool controlEnabled = phase != TimerStartPhase::voice && phase != TimerStartPhase::waiting
                                && phase != TimerStartPhase::signaling;
    // Tried before the control bar check, which would otherwise drop a press landing in that band.
    if (m_views.pressControl
        && m_views.pressControl(m_controlGate, m_actions.toggleTraining, controlEnabled, *stagePoint))
        return;

    const std::optional<QSizeF> size = m_views.stageSize ? m_views.stageSize() : std::nullopt;
    if (!size)
        return;
    // The point is normalised, so it is scaled first: on a stage 1080 high the limit is 970, so y
    // 0.90 (972) is dropped and 0.89 (961.2) counts.
    if (stagePoint->y() * size->height() > size->height() - controlBarHeight)
        return;
    m_actions.shoot(*stagePoint, *size, shot.sinceArrival);
}

} // namespace velkor
