// The home state's start and end.

#include "home/home_equipment.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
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

    traceStep(QStringLiteral("loadSceneReviewMarks"));
    runDetached(m_stageLibrary->loadSceneReviewMarks(), QStringLiteral("loadSceneReviewMarks"));
    m_equipment->readProjectionGeometry();
    m_equipment->installCameraHandler();
    m_equipment->listen();
    traceStep(QStringLiteral("loadSavedStageConfigurations"));
    runDetached(m_stageLibrary->loadSavedStageConfigurations(), QStringLiteral("loadSavedStageConfigurations"));
    m_runControl->start();
    runDetached(m_runControl->loadTrainingSettings(), QStringLiteral("loadTrainingSettings"));
    m_targetZoom->setLoaded(startShared(m_targetZoom->load(), QStringLiteral("loadTargetZoom")));
    traceStep(QStringLiteral("loadSessionHistory"));
    m_recordKeeper->setHistoryLoaded(
        startShared(m_recordKeeper->loadSessionHistory(), QStringLiteral("loadSessionHistory")));
    traceStep(QStringLiteral("loadShooterProfiles"));
    runDetached(m_recordKeeper->loadShooterProfiles(), QStringLiteral("loadShooterProfiles"));
    runDetached(m_equipment->initializeLaserAndCamera([this] { return m_stageBuilder->zoomSceneKey(); }),
                QStringLiteral("initializeLaserAndCamera"));
    runDetached(m_equipment->refreshDisplayDevices(), QStringLiteral("refreshDisplayDevices"));
}

void TrainerHomeState::dispose()
{
    if (!m_shared.mounted)
        return;
    m_shared.mounted = false;
    closeLaserTuning();
    m_runControl->dispose();
    traceStep(QStringLiteral("cancelRunTimers"));
    m_runControl->cancelRunTimers();
    m_equipment->stopListening();
    if (m_shared.services.camera.invoke)
        sendIgnoringFailure(m_shared.services.camera.invoke, QStringLiteral("stopLaserDetector"));
}

} // namespace velkor
