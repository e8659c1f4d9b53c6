#include "home/home_stage_view_wiring.h"

#include "home/trainer_home_state.h"
#include "platform/async_flow.h"

#include <algorithm>

namespace velkor {

namespace {

StageBackground activeBackground(const TrainerHomeState &home)
{
    const QList<StageBackground> &backgrounds = home.library().backgrounds;
    if (backgrounds.isEmpty())
        return {};
    const int last = static_cast<int>(backgrounds.size()) - 1;
    return backgrounds.at(std::clamp(home.builder().backgroundIndex, 0, last));
}

} // namespace

ProjectionStageView::Data projectionStageData(const TrainerHomeState &home)
{
    const HomeView &view = home.view();
    const HomeDevices &devices = home.devices();
    ProjectionStageView::Data data;
    data.inputs = home.projectionStageInputs();
    data.background = activeBackground(home);
    data.hitMarkerDiameter = home.builder().hitMarkerDiameter;
    data.selectedTargetIndex = home.builder().selectedTargetIndex;
    data.score = home.run().score;
    data.status = home.run().status;
    data.panelOpen = view.panelOpen;
    data.panelSection = view.panelSection;
    data.showCalibrationPrompt = home.showAutoCalibrationPrompt();
    data.calibrationCanStart = devices.cameraPermission == QStringLiteral("authorized") && !devices.cameras.isEmpty();
    data.timerSettings = home.run().timerSettings;
    data.stageName = data.inputs.scenario.name;
    data.selectedStageIndex = home.builder().selectedStageIndex;
    data.stageConfigurations = home.library().stageConfigurations;
    return data;
}

ProjectionStageView::Callbacks projectionStageCallbacks(TrainerHomeState &home)
{
    TrainerHomeState *state = &home;
    ProjectionStageView::Callbacks callbacks;
    callbacks.onStartTraining = [state] { runDetached(state->startTraining(), QStringLiteral("startTraining")); };
    callbacks.onStopTraining = [state] { state->stopTraining(QStringLiteral("stop"), true); };
    callbacks.onResetTraining = [state] { state->resetTraining(); };
    callbacks.onShootAt = [state](QPointF point, QSizeF stageSize) { state->shootStageAt(point, stageSize); };
    callbacks.onStartAutoCalibration = [state] { state->startAutoCalibration(); };
    callbacks.onDismissAutoCalibrationPrompt = [state] { state->dismissAutoCalibrationPrompt(); };
    callbacks.onOpenCurrentRunResults = [state] {
        runDetached(state->openCurrentRunResults(), QStringLiteral("openCurrentRunResults"));
    };
    callbacks.onOpenResults = [state] { runDetached(state->openResults(), QStringLiteral("openResults")); };
    callbacks.onOpenTimerSettings = [state] {
        runDetached(state->openTimerSettings(), QStringLiteral("openTimerSettings"));
    };
    callbacks.onOpenTargetZoom = [state] { runDetached(state->openTargetZoom(), QStringLiteral("openTargetZoom")); };
    callbacks.onToggleLaserTuning = [state] { state->toggleLaserTuning(); };
    callbacks.onSelectStageTarget = [state](int index) { state->selectStageTarget(index); };
    callbacks.onMoveStageTarget = [state](int index, QPointF position) { state->moveStageTarget(index, position); };
    callbacks.onResizeStageTarget = [state](int index, QPointF position, double widthScale, double heightScale) {
        state->resizeStageTarget(index, position, widthScale, heightScale);
    };
    callbacks.onChangeStageTargetDistance = [state](int index, int step) {
        state->changeStageTargetDistance(index, step);
    };
    callbacks.onOpenScenario = [state](int index) { state->openScenarioFromCenter(index); };
    callbacks.onOpenTrainingCenter = [state] { state->openTrainingCenter(); };
    callbacks.onOpenProjectionPanel = [state] { state->openProjectionPanel(); };
    callbacks.onCloseProjectionPanel = [state] { state->closeProjectionPanel(); };
    return callbacks;
}

} // namespace velkor
