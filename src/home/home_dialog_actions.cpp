// The home screen's dialogs over the running stage: the shared timer settings and the scene's target zoom. Both
// stop a run in progress first (which stores it), and what comes back is taken in only while the home screen is
// still shown.

#include "home/home_run_control.h"

#include "home/home_device_fields.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"

#include "platform/overlay_host.h"
#include "training/target_zoom_dialog.h"
#include "training/timer_settings_dialog.h"

#include <QCoroFuture>
#include <QPointer>

namespace velkor {

void HomeRunControl::stopRunUnderWay()
{
    // The stop still calls off a start that is loading; with no run under way it hands back the status shown, so
    // "koniec czasu" and the complete record it stands for stay.
    stopTraining(m_run.running ? QStringLiteral("stop") : m_run.status);
}

QCoro::Task<> HomeRunControl::openTimerSettings()
{
    stopRunUnderWay();
    QPointer<HomeRunControl> self(this);
    co_await loadTrainingSettings();
    if (!self || !mounted())
        co_return;
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return;
    QCoro::Task<std::optional<TrainingTimerSettings>> asking =
        showTimerSettings(*host, m_run.timerSettings, timerStore(), trainingAudio(), m_runTimers.timers());
    const std::optional<TrainingTimerSettings> chosen = co_await asking;
    if (!self || !mounted() || !chosen)
        co_return;
    m_run.timerSettings = *chosen;
    update();
}

QCoro::Task<> HomeRunControl::openTargetZoom()
{
    stopRunUnderWay();
    QPointer<HomeRunControl> self(this);
    const QFuture<void> zoomLoaded = m_zoom.loaded();
    co_await zoomLoaded;
    if (!self || !mounted())
        co_return;
    const QString sceneKey = m_stageBuilder.zoomSceneKey();
    const double current = m_zoom.store().value(sceneKey);
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return;
    QCoro::Task<std::optional<double>> asking = showTargetZoom(*host, sceneKey, m_zoom.sharedStore(), current);
    const std::optional<double> chosen = co_await asking;
    // The next run draws its targets at the new scale from the start.
    if (self && mounted() && chosen && *chosen != current)
        resetTraining();
}

} // namespace velkor
