// Frames, mouse shots and laser shots of the reactive host.

#include "scene_framework/reactive_host_state.h"

#include "calibration/camera_calibration.h"
#include "platform/app_shell.h"
#include "scene_framework/arena_model.h"
#include "training/timer_start_controller.h"

#include <QWidget>

namespace velkor {

void ReactiveHostState::onFrame(double dt)
{
    // Before the first layout there is no scene to move in; that time is dropped, not handed on later.
    if (m_sceneSize.isEmpty())
        return;
    // Also while paused: the model itself ignores the time then.
    model().advance(m_sceneSize, dt);
}

void ReactiveHostState::mouseShot(QPointF point)
{
    // An open tuning panel leaves the rest of the scene usable, so it does not stop taps.
    if (m_guideOpen || m_statisticsOpen || m_dialogOpen)
        return;
    model().shoot(point, m_sceneSize);
}

void ReactiveHostState::takeLaserShot(const LaserShot &shot)
{
    const CameraCalibration &calibration = m_seams.calibration ? *m_seams.calibration : CameraCalibration::instance();
    const std::optional<QPointF> point = calibration.run().scenePoint(shot.scenePoint, m_sceneKey);
    if (!point)
        return; // outside the host's view
    if (!m_laserReady && !calibration.run().mapping())
        return;
    if (m_guideOpen || m_statisticsOpen || m_dialogOpen || laserTuningOpen())
        return;
    if (!isTopPage())
        return;

    const ViewKeyRegistry *keys = viewKeysOf(m_screen);
    const QWidget *stage = keys ? keys->view(m_sceneKey) : nullptr;
    const QWidget *start = keys ? keys->view(m_startKey) : nullptr;
    const bool consumed = m_controlGate.handle(
        [self = QPointer<ReactiveHostState>(this)] {
            if (self) {
                HostResetRequest request;
                request.demonstration = false;
                self->reset(request);
            }
        },
        start, startEnabled(), *point, stage);
    // A flash on START never counts as a scene shot, also while START is disabled.
    if (consumed)
        return;

    std::optional<double> latency;
    if (shot.detectedAt)
        latency = wallSeconds() - *shot.detectedAt;
    const QPointF inView(point->x() * m_sceneSize.width(), point->y() * m_sceneSize.height());
    model().shootObserved(inView, m_sceneSize, latency);
}

} // namespace velkor
