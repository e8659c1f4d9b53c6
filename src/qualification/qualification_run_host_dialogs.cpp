// Shots, the laser handler and the dialogs of the qualification screen. Every dialog sets the busy flag while it is
// open, which keeps shots, laser presses and the other dialogs out.

#include "qualification/qualification_run_host.h"

#include "calibration/camera_calibration.h"
#include "calibration/laser_tuning_panel.h"
#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "qualification/qualification_history_dialog.h"
#include "qualification/qualification_report_dialog.h"
#include "scene_framework/arena_history.h"
#include "training/distance_calibration_dialog.h"
#include "training/target_zoom_dialog.h"
#include "training/target_zoom_store.h"
#include "training/timer_settings_dialog.h"
#include "training/timer_start_controller.h"
#include "training/training_shot_audio.h"

#include <QCoroFuture>
#include <QWidget>

namespace velkor {

// Works on the board of the stage that is current after advance(), since that call may move the
// course on. A point beside the board is still handed to the model, which decides whether it
// counts.
void QualificationRunHost::shoot(QPointF point, const QString &source)
{
    if (m_busy || m_loading || m_sceneSize.isEmpty() || !m_model)
        return;
    // A stage whose time ran out ends before the shot is judged.
    advance();
    const QRectF rect = board();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Fractions of the board, 0 to 1 inside its edges: with left 100 and width 200, a shot at x =
    // 150 becomes 0.25, and one at x = 350 becomes 1.25. The size test above keeps the division
    // from zero.
    const QPointF onBoard((point.x() - rect.left()) / rect.width(), (point.y() - rect.top()) / rect.height());
    if (!m_model->shoot(onBoard, source))
        return;
    // Reached only for a shot the model accepted, so a refused one makes no sound, stores nothing
    // and redraws nothing.
    TrainingShotAudio::play(m_settings);
    save();
    emit changed();
}

// Offers the shot to START, then to the next-series button, and only then to the target, so a
// press on a control is never also judged as a hit.
void QualificationRunHost::takeLaserShot(const LaserShot &shot)
{
    const CameraCalibration &calibration = m_seams.calibration ? *m_seams.calibration : CameraCalibration::instance();
    const std::optional<QPointF> point = calibration.run().scenePoint(shot.scenePoint, m_sceneKey);
    if (!point)
        return;
    if (!m_laserReady || m_busy || m_loading || laserTuningOpen() || !isTopPage())
        return;

    // A missing registry or view leaves a null pointer, which the gate receives as it is.
    const ViewKeyRegistry *keys = viewKeysOf(m_screen);
    const QWidget *stage = keys ? keys->view(m_sceneKey) : nullptr;
    const QWidget *startControl = keys ? keys->view(m_startKey) : nullptr;
    const QWidget *nextControl = keys ? keys->view(m_nextKey) : nullptr;
    // The handlers hold a guarded pointer, so one that runs after the host is gone does nothing.
    QPointer<QualificationRunHost> self(this);
    if (m_controlGate.handle([self] { if (self) self->start(); }, startControl, startEnabled(), *point, stage))
        return;
    if (m_controlGate.handle([self] { if (self) self->next(); }, nextControl, !signalActive(), *point, stage))
        return;
    // Turns the normalised point into scene pixels: (0.5, 0.25) on a 1200 x 800 scene is (600,
    // 200).
    shoot(QPointF(point->x() * m_sceneSize.width(), point->y() * m_sceneSize.height()), QStringLiteral("laser"));
}

QCoro::Task<> QualificationRunHost::calibrate()
{
    OverlayHost *host = overlays();
    if (locked() || m_busy || !host)
        co_return;
    // The page can be closed while a dialog is open. After each wait `self` is tested first,
    // because reading m_closed through a destroyed host would be undefined.
    QPointer<QualificationRunHost> self(this);
    // A start signal still under way would otherwise go on beneath the dialog.
    m_startController->cancel();
    m_busy = true;
    emit changed();
    QCoro::Task<std::optional<TrainingTimerSettings>> dialog = showDistanceCalibration(*host, m_settings);
    const std::optional<TrainingTimerSettings> chosen = co_await dialog;
    if (!self || m_closed)
        co_return;
    if (chosen) {
        // The copy lives in the coroutine's frame, so the write keeps its store even if the host
        // goes away during the wait.
        const TimerSettingsStore store = m_settingsStore;
        bool saved = false;
        // An exception counts as a failed write. Letting it out would skip the lines that clear
        // the busy flag and leave the screen locked.
        try {
            const WriteResult result = co_await store.save(*chosen);
            saved = result.ok;
        } catch (...) {
            saved = false;
        }
        if (!self || m_closed)
            co_return;
        // The new distance takes effect only once it is stored. On failure the old settings and
        // the present run stay, and the error text is shown.
        if (saved) {
            m_settings = *chosen;
            m_error.reset();
            fresh();
        } else {
            m_error = calibrationSaveFailedText();
        }
    }
    m_busy = false;
    emit changed();
}

QCoro::Task<> QualificationRunHost::openSettings()
{
    OverlayHost *host = overlays();
    if (locked() || m_busy || m_loading || !host)
        co_return;
    QPointer<QualificationRunHost> self(this);
    m_startController->cancel();
    m_busy = true;
    emit changed();
    const std::shared_ptr<OneShotTimers> timers = m_seams.timers ? m_seams.timers : OneShotTimers::system();
    QCoro::Task<std::optional<TrainingTimerSettings>> dialog =
        showTimerSettings(*host, m_settings, m_settingsStore, m_audio, timers);
    const std::optional<TrainingTimerSettings> chosen = co_await dialog;
    if (!self || m_closed)
        co_return;
    // Nothing is written here: the dialog was given the store. An empty result leaves the settings
    // and the run as they were.
    if (chosen) {
        m_settings = *chosen;
        m_error.reset();
        fresh();
    }
    m_busy = false;
    emit changed();
}

QCoro::Task<> QualificationRunHost::zoom()
{
    OverlayHost *host = overlays();
    if (locked() || m_busy || m_loading || !host)
        co_return;
    QPointer<QualificationRunHost> self(this);
    m_startController->cancel();
    m_busy = true;
    emit changed();
    QCoro::Task<std::optional<double>> dialog = showTargetZoom(*host, storageKey, m_zoomStore, m_targetScale, true);
    const std::optional<double> scale = co_await dialog;
    if (!self || m_closed)
        co_return;
    // Confirming the scale already in use keeps the present run; only a different one starts
    // afresh.
    if (scale && *scale != m_targetScale) {
        m_targetScale = *scale;
        fresh();
    }
    m_busy = false;
    emit changed();
}

QCoro::Task<> QualificationRunHost::report(ArenaSession session, bool confirm)
{
    OverlayHost *host = overlays();
    if (m_busy || !host)
        co_return;
    QPointer<QualificationRunHost> self(this);
    m_busy = true;
    emit changed();
    std::function<void(bool)> onConfirm;
    // The status is read before the session is moved into the dialog. Without `confirm`, or for a
    // session that is not complete, the dialog receives an empty callback.
    if (confirm && session.status() == QStringLiteral("complete")) {
        onConfirm = [self](bool value) {
            if (!self || !self->m_model)
                return;
            self->m_model->setProceduresConfirmed(value);
            self->save();
        };
    }
    QCoro::Task<> dialog = QualificationReport::open(*host, std::move(session), std::move(onConfirm));
    co_await dialog;
    if (!self || m_closed)
        co_return;
    m_busy = false;
    emit changed();
}

QCoro::Task<> QualificationRunHost::showHistory()
{
    OverlayHost *host = overlays();
    if (m_busy || locked() || signalActive() || !host)
        co_return;
    QPointer<QualificationRunHost> self(this);
    // Set before the load rather than before the dialog, so a second press during a slow load is
    // turned away.
    m_busy = true;
    emit changed();
    QCoro::Task<std::vector<ArenaSession>> loading = m_history->load();
    co_await loading;
    if (!self || m_closed)
        co_return;
    QCoro::Task<> dialog = QualificationHistoryDialog::open(*host, *m_history);
    co_await dialog;
    if (!self || m_closed)
        co_return;
    m_busy = false;
    emit changed();
}

LaserTuningPanel *QualificationRunHost::laserTuningPanel() const
{
    return m_laserTuning.panel();
}

void QualificationRunHost::toggleLaserTuning()
{
    const QString label = QStringLiteral("FBI QUALIFICATION 2019");
    const bool toggled = m_laserTuning.toggle(overlays(), m_screen, laserSceneKey, label,
                                              [self = QPointer<QualificationRunHost>(this)] {
                                                  if (self)
                                                      self->closeLaserTuning();
                                              });
    // The closed test keeps a host that is shutting down from asking its view to refresh.
    if (toggled && !m_closed)
        emit changed();
}

void QualificationRunHost::closeLaserTuning()
{
    if (m_laserTuning.close(overlays()) && !m_closed)
        emit changed();
}

} // namespace velkor
