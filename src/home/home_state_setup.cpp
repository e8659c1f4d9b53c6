// The home state's start and end, its listeners, and the loads of the timer settings and the target zoom.

#include "home/trainer_home_state.h"


#include <QPointer>
#include <QPromise>

#include <exception>

namespace velkor {

namespace {

QCoro::Task<> finishWhenDone(QCoro::Task<> task, std::shared_ptr<QPromise<void>> promise, QString what)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        detail::logDetachedFailure(what, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        detail::logDetachedFailure(what, QStringLiteral("unknown exception"));
    }
    promise->finish();
}

// Runs `task` on by itself; the future finishes when it ends, whether it failed or not.
QFuture<void> startShared(QCoro::Task<> task, const QString &what)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    finishWhenDone(std::move(task), std::move(promise), what);
    return future;
}

// Free, so that it outlives the state that sent it: the detector stops even when the state is destroyed at once.
QCoro::Task<> sendIgnoringFailure(HomeCameraPort::Invoke invoke, QString method)
{
    try {
        co_await invoke(std::move(method), ChannelValue());
    } catch (...) {
        // Stopping is a courtesy to the camera service: nothing to tell anyone when it fails.
    }
}

} // namespace

void TrainerHomeState::initState()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_shared.mounted = true;

    runDetached(loadSceneReviewMarks(), QStringLiteral("loadSceneReviewMarks"));
    m_equipment->readProjectionGeometry();
    m_equipment->installCameraHandler();
    m_equipment->listen();
    runDetached(loadSavedStageConfigurations(), QStringLiteral("loadSavedStageConfigurations"));
    m_trainingStart = std::make_unique<TimerStartController>(trainingAudio(), m_runTimers.timers());
    connect(m_trainingStart.get(), &TimerStartController::changed, this, [this] { onTrainingStartChanged(); });
    runDetached(loadTrainingSettings(), QStringLiteral("loadTrainingSettings"));
    m_zoomLoaded = startShared(loadTargetZoom(), QStringLiteral("loadTargetZoom"));
    m_historyLoaded = startShared(loadSessionHistory(), QStringLiteral("loadSessionHistory"));
    runDetached(loadShooterProfiles(), QStringLiteral("loadShooterProfiles"));
    runDetached(m_equipment->initializeLaserAndCamera(), QStringLiteral("initializeLaserAndCamera"));
    runDetached(m_equipment->refreshDisplayDevices(), QStringLiteral("refreshDisplayDevices"));
}

void TrainerHomeState::dispose()
{
    if (!m_shared.mounted)
        return;
    m_shared.mounted = false;
    closeLaserTuning();
    if (m_trainingStart) {
        disconnect(m_trainingStart.get(), nullptr, this, nullptr);
        m_trainingStart->dispose();
    }
    cancelRunTimers();
    ++m_run.runGeneration;
    m_equipment->stopListening();
    if (m_shared.services.camera.invoke)
        sendIgnoringFailure(m_shared.services.camera.invoke, QStringLiteral("stopLaserDetector"));
}

void TrainerHomeState::closeLaserTuning()
{
    const std::function<void()> close = std::exchange(m_laserTuningEntry, {});
    if (close)
        close();
}

QCoro::Task<> TrainerHomeState::loadTargetZoom()
{
    QPointer<TrainerHomeState> self(this);
    bool failed = false;
    try {
        co_await zoomStore().load();
    } catch (const std::exception &) {
        failed = true; // every scene keeps the zoom 1
    }
    if (!self || !m_shared.mounted)
        co_return;
    if (failed)
        m_run.status = QStringLiteral("Nie udało się odczytać skali celów");
    update();
}

QCoro::Task<> TrainerHomeState::loadTrainingSettings()
{
    QPointer<TrainerHomeState> self(this);
    std::optional<TrainingTimerSettings> settings;
    try {
        settings = co_await timerStore().load();
    } catch (const std::exception &) {
        // the default timer settings stay
    }
    if (!self || !m_shared.mounted)
        co_return;
    if (settings)
        m_run.timerSettings = *settings;
    else
        m_run.status = QStringLiteral("Nie udało się odczytać ustawień timera");
    update();
}

} // namespace velkor
