// The four dialogs of the reactive host. Each cancels the start sequence and holds a running scene paused while it
// is open, and its flag keeps shots, resets and the other dialogs out meanwhile.

#include "scene_framework/reactive_host_state.h"

#include "platform/overlay_host.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/arena_statistics_dialog.h"
#include "training/target_zoom_dialog.h"
#include "training/target_zoom_store.h"
#include "training/timer_settings_dialog.h"
#include "training/timer_start_controller.h"

#include <QCoroFuture>
#include <QSignalBlocker>
#include <QWidget>

namespace velkor {

bool ReactiveHostState::beginDialog()
{
    m_startController->cancel();
    const bool wasPaused = model().paused();
    if (!wasPaused)
        model().togglePause();
    return wasPaused;
}

void ReactiveHostState::endDialog(bool wasPaused)
{
    if (!m_closed && !wasPaused && model().paused())
        model().togglePause();
}

QCoro::Task<> ReactiveHostState::showStatistics(bool showHistory)
{
    OverlayHost *host = overlays();
    if (m_statisticsOpen || !host)
        co_return;
    QPointer<ReactiveHostState> self(this);
    const bool wasPaused = beginDialog();
    m_statisticsOpen = true;
    emit stateChanged();
    saveCurrent(); // the dialog shows the run as it is stored now
    QCoro::Task<> dialog = ArenaStatisticsDialog::open(*host, model(), *m_history, showHistory);
    co_await dialog;
    if (!self)
        co_return;
    m_statisticsOpen = false;
    endDialog(wasPaused);
    emit stateChanged();
}

QCoro::Task<> ReactiveHostState::showSettings()
{
    OverlayHost *host = overlays();
    if (m_dialogOpen || m_loading || !host)
        co_return;
    QPointer<ReactiveHostState> self(this);
    const bool wasPaused = beginDialog();
    m_dialogOpen = true;
    emit stateChanged();
    // Arguments made before the wait: temporaries inside a co_await expression are not safe with every compiler.
    const std::shared_ptr<OneShotTimers> timers = m_seams.timers ? m_seams.timers : OneShotTimers::system();
    QCoro::Task<std::optional<TrainingTimerSettings>> dialog =
        showTimerSettings(*host, m_settings, m_settingsStore, m_audio, timers);
    const std::optional<TrainingTimerSettings> chosen = co_await dialog;
    if (!self)
        co_return;
    m_dialogOpen = false;
    if (chosen && !m_closed) {
        m_settings = *chosen;
        m_message.reset();
    }
    endDialog(wasPaused);
    emit stateChanged();
}

QCoro::Task<> ReactiveHostState::showSceneSettings()
{
    if (m_dialogOpen || m_statisticsOpen || m_loading || !m_scene.openSettings)
        co_return;
    QPointer<ReactiveHostState> self(this);
    const bool wasPaused = beginDialog();
    m_dialogOpen = true;
    emit stateChanged();
    std::function<void()> apply;
    try {
        QFuture<std::function<void()>> dialog = m_scene.openSettings(m_screen.data());
        apply = co_await dialog;
    } catch (...) {
        // The scene stays as it was (paused if the dialog paused it); the failure is the caller's.
        if (self) {
            m_dialogOpen = false;
            emit stateChanged();
        }
        throw;
    }
    if (!self)
        co_return;
    m_dialogOpen = false;
    if (m_closed) {
        emit stateChanged();
        co_return;
    }
    if (!apply) {
        endDialog(wasPaused);
        emit stateChanged();
        co_return;
    }
    saveCurrent(true);
    m_checkpointVersion = 0;
    m_seenShots = 0;
    {
        // The old series is stored as interrupted: what the new settings change in the model before the reset
        // must not store it again as active, nor sound its shots again.
        const QSignalBlocker quiet(m_scene.model.get());
        apply();
    }
    // A live series awaiting a manual START; the reset also ends the pause.
    ArenaResetOptions options;
    options.demonstration = false;
    options.awaitSignal = true;
    model().reset(options);
    emit stateChanged();
}

QCoro::Task<> ReactiveHostState::showTargetScale()
{
    OverlayHost *host = overlays();
    if (m_dialogOpen || m_statisticsOpen || m_loading || !host)
        co_return;
    QPointer<ReactiveHostState> self(this);
    const bool wasPaused = beginDialog();
    m_dialogOpen = true;
    emit stateChanged();
    zoomStore();
    QCoro::Task<std::optional<double>> dialog =
        showTargetZoom(*host, m_definition.storageKey, m_zoomStore, model().targetScale());
    const std::optional<double> scale = co_await dialog;
    if (!self)
        co_return;
    m_dialogOpen = false;
    if (!m_closed && scale && *scale != model().targetScale()) {
        // The old series was run at the old size: it is stored as interrupted and a new one awaits START.
        HostResetRequest request;
        request.arm = false;
        reset(request);
        model().changeTargetScale(*scale);
    } else {
        endDialog(wasPaused);
    }
    emit stateChanged();
}

} // namespace velkor
