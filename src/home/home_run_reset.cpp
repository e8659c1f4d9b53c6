// The reset of the home run: the unfinished run is stored as interrupted and the stage is left ready.

#include "home/home_run_control.h"

#include "home/home_device_fields.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "training/timer_start_controller.h"

namespace velkor {

void HomeRunControl::interruptRun()
{
    // No stop has ended a run whose final record is not stored yet; one a stop stored keeps the stop's status.
    if (!m_run.sessionSaved) {
        m_run.sessionStatus = QStringLiteral("interrupted");
        saveFinishedSession(elapsed(), false);
    }
    stopRunClock();
}

int HomeRunControl::stopRunClock()
{
    m_runTimers.cancelTick();
    const int generation = ++m_run.runGeneration;
    if (m_trainingStart)
        m_trainingStart->cancel();
    m_runTimers.cancelRepeat();
    m_runTimers.cancelPar();
    return generation;
}

void HomeRunControl::resetTraining()
{
    interruptRun();
    clearRun(false, QStringLiteral("gotowy"));
    m_run.visibleTargetIndexes = visibleTargetIndexesForElapsed(0.0);
    update();
}

void HomeRunControl::clearRun(bool running, const QString &status)
{
    m_run.running = running;
    m_run.liveStartedAt.reset();
    m_run.elapsedBefore = 0.0;
    m_run.live = false;
    m_run.status = status;
    m_run.shotRows.clear();
    m_run.score = 0;
    m_run.shotCount = 0;
    m_run.missCount = 0;
    m_run.sessionSaved = false;
    m_run.clearedTargetIndexes.clear();
    m_run.targetHitCounts.clear();
    m_run.reactiveTargetIndexes.clear();
    m_run.reactiveRevealTimes.clear();
}

} // namespace velkor
