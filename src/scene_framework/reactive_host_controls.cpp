// The reactive host's own controls: pause, the guide, the shot sound switch and the laser tuning panel.

#include "scene_framework/reactive_host_state.h"

#include "calibration/laser_tuning_panel.h"
#include "platform/overlay_host.h"
#include "scene_framework/arena_model.h"
#include "training/timer_start_controller.h"

#include <QWidget>

namespace velkor {

void ReactiveHostState::togglePause()
{
    // Without this check a press could resume the run behind an open view.
    if (m_statisticsOpen || m_dialogOpen || m_guideOpen)
        return;
    // A start sequence outranks pausing, so one press ends the sequence and never also pauses the
    // run.
    if (startSequenceActive())
        m_startController->cancel(); // the model keeps awaiting the signal
    else if (!model().awaitSignal())
        model().togglePause();
}

void ReactiveHostState::openGuide()
{
    m_startController->cancel();
    const ArenaModel &run = model();
    // togglePause() flips the state, so calling it on an already paused run would resume it under
    // the guide.
    if (!run.paused() && !run.awaitSignal() && !run.completedAt())
        model().togglePause();
    m_guideOpen = true;
    emit stateChanged();
}

void ReactiveHostState::closeGuide()
{
    // The model stays paused: the shooter resumes when ready.
    m_guideOpen = false;
    emit stateChanged();
}

QCoro::Task<> ReactiveHostState::toggleShotSound()
{
    // The host may be destroyed while the save is awaited, so the members are read again only
    // after this pointer is checked.
    QPointer<ReactiveHostState> self(this);
    TrainingTimerSettings switched = m_settings;
    switched.shotSound = !switched.shotSound;
    // This copy lives in the coroutine frame, so the store outlasts the host during the save.
    const TimerSettingsStore store = m_settingsStore;
    bool saved = false;
    try {
        const WriteResult result = co_await store.save(switched);
        saved = result.ok;
    } catch (...) {
        saved = false;
    }
    if (!self || m_closed)
        co_return;
    // The new setting takes effect only once it is stored; a failed or throwing save keeps the old
    // one and sets a message.
    if (saved)
        m_settings = switched;
    else
        m_message = shotSoundSaveFailedText();
    emit stateChanged();
}

bool ReactiveHostState::laserTuningOpen() const
{
    return m_laserTuning.isOpen();
}

LaserTuningPanel *ReactiveHostState::laserTuningPanel() const
{
    return m_laserTuning.panel();
}

void ReactiveHostState::toggleLaserTuning()
{
    // The panel's close callback holds a guarded pointer, so a call after the host is gone does
    // nothing.
    const bool toggled = m_laserTuning.toggle(overlays(), m_screen, laserSceneKey(),
                                              LaserSceneLabel::literal(m_definition.title),
                                              [self = QPointer<ReactiveHostState>(this)] {
                                                  if (self)
                                                      self->closeLaserTuning();
                                              });
    if (toggled && !m_closed)
        emit stateChanged();
}

void ReactiveHostState::closeLaserTuning()
{
    if (m_laserTuning.close(overlays()) && !m_closed)
        emit stateChanged();
}

} // namespace velkor
