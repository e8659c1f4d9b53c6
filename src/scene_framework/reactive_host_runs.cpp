// Runs of the reactive host: resets, saving into the history and answering every change of the model.

#include "scene_framework/reactive_host_state.h"

#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "training/timer_start_controller.h"
#include "training/training_shot_audio.h"

#include <QTimer>

namespace velkor {

void ReactiveHostState::reset(const HostResetRequest &request)
{
    if (m_statisticsOpen || m_dialogOpen || m_loading)
        return;
    m_startController->cancel();
    saveCurrent(true);
    m_checkpointVersion = 0;
    const bool demonstration = request.demonstration.value_or(model().demonstration());
    ArenaResetOptions options;
    options.demonstration = demonstration;
    options.motion = request.motion;
    options.awaitSignal = !demonstration;
    model().reset(options);
    if (demonstration || !request.arm)
        return;
    m_startController->start(m_settings, [self = QPointer<ReactiveHostState>(this)] {
        if (self && !self->m_closed && !self->m_statisticsOpen && !self->m_dialogOpen)
            self->model().beginOnSignal();
    });
}

void ReactiveHostState::saveCurrent(bool interrupted)
{
    if (model().demonstration())
        return;
    const ArenaSession session = model().snapshot(interrupted);
    if (session.hasResults())
        m_history->save(session);
}

void ReactiveHostState::onModelChanged()
{
    ArenaModel &run = model();
    const int shots = static_cast<int>(run.shots().size());
    if (shots > m_seenShots) {
        // One sound per notification, however many shots it brought; demonstration shots sound too.
        TrainingShotAudio::play(m_settings);
        if (m_definition.impactOnHit && run.shots().back().target)
            TrainingShotAudio::impact(m_settings, m_definition.impactSound);
    }
    m_seenShots = shots;

    if (!run.demonstration() && run.completedAt() && run.id() != m_completedRunId) {
        saveCurrent();
        m_completedRunId = run.id();
        showStatisticsAfterFrame(run.id());
    }
    if (run.demonstration())
        return;

    // By default the shot count: a live run is stored as active after every shot and as complete by its last.
    const int version = run.checkpointVersion();
    if (version != m_checkpointVersion) {
        m_checkpointVersion = version;
        m_history->save(run.snapshot());
    }
}

void ReactiveHostState::showStatisticsAfterFrame(const QString &runId)
{
    // After the frame that completed the run; a reset in between gives the model another run id.
    QTimer::singleShot(0, this, [this, runId] {
        if (!m_closed && model().id() == runId && !m_statisticsOpen && !m_dialogOpen)
            showStatistics();
    });
}

} // namespace velkor
