/*
 * Turns the home state into what the projection stage and its panel overlay need: values for one
 * build and lambdas that carry user input back. Values are read from the state's parts (library,
 * builder, run, equipment, records, view) when a data function is called, so a later change shows
 * only once the data is gathered again. Input takes the other way: a lambda calls one operation on
 * the home state or one of its parts and keeps nothing itself. The lambdas share a plain pointer
 * to the home state. Panel data is gathered for the open section alone, and that section's card
 * callbacks are made together with it.
 */
#include "home/home_stage_view_wiring.h"

#include "home/home_device_fields.h"
#include "home/home_equipment.h"
#include "home/home_record_keeper.h"
#include "home/home_records_fields.h"
#include "home/home_run_control.h"
#include "home/home_run_records.h"
#include "home/home_scene_transfer.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/trainer_home_state.h"
#include "platform/async_flow.h"

#include <algorithm>

namespace velkor {

namespace {

// Picks the background the stage draws, tolerating an index that no longer fits the list. With
// three backgrounds, a stored index of 7 becomes 2 and -1 becomes 0, so a list that got shorter
// still yields an entry.
StageBackground activeBackground(const TrainerHomeState &home)
{
    const QList<StageBackground> &backgrounds = home.stageLibrary().library().backgrounds;
    // This has to come before the clamp: on an empty list `last` would be -1, and std::clamp is
    // undefined when its upper bound lies below its lower one. The caller then gets a
    // default-constructed background.
    if (backgrounds.isEmpty())
        return {};
    const int last = static_cast<int>(backgrounds.size()) - 1;
    return backgrounds.at(std::clamp(home.stageBuilder().builder().backgroundIndex, 0, last));
}

} // namespace

// Reads without changing the home state, which is why a const reference is enough here while the
// callbacks need a mutable one. The values come from several parts of the state, so they belong
// together only as the result of one call.
ProjectionStageView::Data projectionStageData(const TrainerHomeState &home)
{
    const HomeView &view = home.view();
    const HomeDevices &devices = home.equipment().devices();
    ProjectionStageView::Data data;
    // Filled first because the stage name further down is taken from the scenario inside these
    // inputs; moving that line above this one would read a default scenario.
    data.inputs = home.runControl().projectionStageInputs();
    data.background = activeBackground(home);
    data.hitMarkerDiameter = home.stageBuilder().builder().hitMarkerDiameter;
    // The same builder field feeds the panel's builder card, so a target selected on the stage and
    // one selected in the panel are a single selection.
    data.selectedTargetIndex = home.stageBuilder().builder().selectedTargetIndex;
    data.score = home.runControl().run().score;
    data.status = home.runControl().run().status;
    data.panelOpen = view.panelOpen;
    data.panelSection = view.panelSection;
    // Asked of the home state as a finished answer, whereas the settings card shows the
    // calibrationPromptEnabled field itself.
    data.showCalibrationPrompt = home.showAutoCalibrationPrompt();
    // Both conditions are needed: permission without a camera, or a listed camera without
    // permission, leaves the start of calibration unavailable. The permission is compared as text,
    // so the match is exact and case-sensitive.
    data.calibrationCanStart = devices.cameraPermission == QStringLiteral("authorized") && !devices.cameras.isEmpty();
    data.timerSettings = home.runControl().run().timerSettings;
    data.stageName = data.inputs.scenario.name;
    data.selectedStageIndex = home.stageBuilder().builder().selectedStageIndex;
    data.stageConfigurations = home.stageLibrary().library().stageConfigurations;
    return data;
}

// Each lambda copies the pointer, not the home state, so a call acts on the state as it is at that
// moment, not as it was when the callbacks were made.
ProjectionStageView::Callbacks projectionStageCallbacks(TrainerHomeState &home)
{
    TrainerHomeState *state = &home;
    ProjectionStageView::Callbacks callbacks;
    // Operations that return a task go through runDetached, so the callback returns without
    // waiting for the result. The text passed along repeats the operation's name; keep the two in
    // step when renaming.
    callbacks.onStartTraining = [state] {
        runDetached(state->runControl().startTraining(), QStringLiteral("startTraining"));
    };
    // Called directly, without runDetached, as there is no task to hand over. The reason text and
    // the flag are fixed here, so a stop from the stage passes the same arguments each time.
    callbacks.onStopTraining = [state] { state->runControl().stopTraining(QStringLiteral("stop"), true); };
    callbacks.onResetTraining = [state] { state->runControl().resetTraining(); };
    // Nothing is scaled or checked here. The point, the stage size and the elapsed milliseconds
    // pass on as received; the size must travel with the point, since a position means little
    // without the stage it belongs to.
    callbacks.onShootAt = [state](QPointF point, QSizeF stageSize, std::chrono::milliseconds sinceArrival) {
        state->runControl().shootStageAt(point, stageSize, sinceArrival);
    };
    callbacks.onStartAutoCalibration = [state] { state->startAutoCalibration(); };
    callbacks.onDismissAutoCalibrationPrompt = [state] { state->dismissAutoCalibrationPrompt(); };
    callbacks.onOpenCurrentRunResults = [state] {
        runDetached(state->runControl().openCurrentRunResults(), QStringLiteral("openCurrentRunResults"));
    };
    callbacks.onOpenResults = [state] {
        runDetached(state->runControl().openResults(), QStringLiteral("openResults"));
    };
    callbacks.onOpenTimerSettings = [state] {
        runDetached(state->runControl().openTimerSettings(), QStringLiteral("openTimerSettings"));
    };
    callbacks.onOpenTargetZoom = [state] {
        runDetached(state->runControl().openTargetZoom(), QStringLiteral("openTargetZoom"));
    };
    callbacks.onToggleLaserTuning = [state] { state->toggleLaserTuning(); };
    // Leads to the same operation as the builder card's selectStageTarget, so both ways of
    // selecting have the same effects.
    callbacks.onSelectStageTarget = [state](int index) { state->stageBuilder().selectStageTarget(index); };
    callbacks.onMoveStageTarget = [state](int index, QPointF position) {
        state->stageBuilder().moveStageTarget(index, position);
    };
    // Position and both scales go in one call, so a resize that also shifts the target reaches the
    // builder as one edit instead of a move followed by a resize.
    callbacks.onResizeStageTarget = [state](int index, QPointF position, double widthScale, double heightScale) {
        state->stageBuilder().resizeStageTarget(index, position, widthScale, heightScale);
    };
    callbacks.onChangeStageTargetDistance = [state](int index, int step) {
        state->stageBuilder().changeStageTargetDistance(index, step);
    };
    callbacks.onOpenScenario = [state](int index) { state->openScenarioFromCenter(index); };
    callbacks.onOpenTrainingCenter = [state] { state->openTrainingCenter(); };
    callbacks.onOpenProjectionPanel = [state] { state->openProjectionPanel(); };
    callbacks.onCloseProjectionPanel = [state] { state->closeProjectionPanel(); };
    return callbacks;
}

} // namespace velkor

namespace velkor {

namespace {

// Joins two sources for the builder card: the lists to choose from come from the library, the
// chosen indexes and settings from the builder. A new choice usually needs both halves, the list
// and its index.
StageBuilderValues builderValues(const TrainerHomeState &home)
{
    const HomeBuilder &builder = home.stageBuilder().builder();
    const HomeLibrary &library = home.stageLibrary().library();
    StageBuilderValues values;
    // With no distances the active distance keeps the default of StageBuilderValues, and the clamp
    // is never reached with an upper bound of -1. With four distances and a stored index of 6, the
    // entry at index 3 is used.
    if (!library.distanceOptions.isEmpty()) {
        const int last = static_cast<int>(library.distanceOptions.size()) - 1;
        values.activeDistanceMeters = library.distanceOptions.at(std::clamp(builder.distanceIndex, 0, last));
    }
    values.backgrounds = library.backgrounds;
    values.backgroundIndex = builder.backgroundIndex;
    values.distances = library.distanceOptions;
    // The index goes out as stored, not clamped as for the active distance above, so code that
    // looks up an entry with it has to check the range itself.
    values.distanceIndex = builder.distanceIndex;
    values.targetTypes = library.targetTypes;
    values.placedTargets = builder.stageTargets;
    values.selectedTargetIndex = builder.selectedTargetIndex;
    values.targetTypeIndex = builder.targetTypeIndex;
    values.gongs = library.gongs;
    values.gongIndex = builder.gongIndex;
    values.movingObjects = library.movingObjects;
    values.motionPaths = library.motionPaths;
    values.motionPathIndex = builder.motionPathIndex;
    values.motionSpeeds = library.motionSpeeds;
    values.motionSpeedIndex = builder.motionSpeedIndex;
    values.movingObjectIndex = builder.movingObjectIndex;
    values.motionDelaySeconds = builder.motionDelaySeconds;
    values.motionRepeatCount = builder.motionRepeatCount;
    values.shotLimit = builder.shotLimit;
    values.autoRepeat = builder.autoRepeat;
    values.repeatBreakSeconds = builder.repeatBreakSeconds;
    values.randomizeTargets = builder.randomizeTargets;
    values.parTimeSeconds = builder.parTimeSeconds;
    values.hitMarkerDiameter = builder.hitMarkerDiameter;
    values.stageFeatures = builder.stageFeatures;
    values.timedTargets = builder.timedTargets;
    values.movingTargets = builder.movingTargets;
    return values;
}

// Takes a pointer because the lambdas outlive this call and keep it. The change... actions pass a
// relative step and the select... actions an index; neither is range-checked here, so limits are
// left to the stage builder.
StageBuilderActions builderActions(TrainerHomeState *state)
{
    StageBuilderActions actions;
    actions.selectBackground = [state](int index) { state->stageBuilder().selectBackground(index); };
    actions.changeParTime = [state](int delta) { state->stageBuilder().changeParTime(delta); };
    actions.changeTargetExposure = [state](int delta) { state->stageBuilder().changeTargetExposure(delta); };
    actions.toggleStageFeature = [state](const QString &name) { state->stageBuilder().toggleStageFeature(name); };
    actions.changeHitMarkerDiameter = [state](int steps) { state->stageBuilder().changeHitMarkerDiameter(steps); };
    actions.selectDistanceIndex = [state](int index) { state->stageBuilder().selectDistanceIndex(index); };
    actions.selectTargetTypeIndex = [state](int index) { state->stageBuilder().selectTargetTypeIndex(index); };
    actions.selectStageTarget = [state](int index) { state->stageBuilder().selectStageTarget(index); };
    actions.addStageTarget = [state] { state->stageBuilder().addStageTarget(); };
    actions.selectGongIndex = [state](int index) { state->stageBuilder().selectGongIndex(index); };
    actions.selectMovingObjectIndex = [state](int index) { state->stageBuilder().selectMovingObjectIndex(index); };
    actions.selectMotionPathIndex = [state](int index) { state->stageBuilder().selectMotionPathIndex(index); };
    actions.selectMotionSpeedIndex = [state](int index) { state->stageBuilder().selectMotionSpeedIndex(index); };
    actions.changeMotionDelay = [state](int delta) { state->stageBuilder().changeMotionDelay(delta); };
    actions.changeMotionRepeatCount = [state](int delta) { state->stageBuilder().changeMotionRepeatCount(delta); };
    actions.changeShotLimit = [state](int delta) { state->stageBuilder().changeShotLimit(delta); };
    // The wanted state is passed, not a request to flip it, so a repeated call with the same value
    // asks for the same result. toggleStageFeature above gets only a name and no such value.
    actions.toggleAutoRepeatScenario = [state](bool on) { state->stageBuilder().toggleAutoRepeatScenario(on); };
    actions.toggleRandomizeScenarioTargets = [state](bool on) { state->stageBuilder().toggleRandomizeScenarioTargets(on); };
    actions.changeScenarioRepeatBreak = [state](int delta) { state->stageBuilder().changeScenarioRepeatBreak(delta); };
    actions.saveCurrentStageConfiguration = [state] {
        runDetached(state->stageBuilder().saveCurrentStageConfiguration(), QStringLiteral("saveCurrentStageConfiguration"));
    };
    actions.importBackgroundFromPath = [state] {
        runDetached(state->stageBuilder().importBackgroundFromPath(), QStringLiteral("importBackgroundFromPath"));
    };
    actions.importTargetFromPath = [state] {
        runDetached(state->stageBuilder().importTargetFromPath(), QStringLiteral("importTargetFromPath"));
    };
    actions.openTimerSettings = [state] {
        runDetached(state->runControl().openTimerSettings(), QStringLiteral("openTimerSettings"));
    };
    return actions;
}

// Supplies the scene editing card with the kind of the chosen target type and two editing
// callbacks. The references and the index serve this call only; the lambdas capture just the state
// pointer, so no callback holds on to a list entry.
SceneEditingInputs sceneEditingInputs(TrainerHomeState *state)
{
    const QList<TargetTypeDefinition> &types = state->stageLibrary().library().targetTypes;
    const int typeIndex = state->stageBuilder().builder().targetTypeIndex;
    SceneEditingInputs inputs;
    // An index outside the list is not clamped here, unlike the background and the distance:
    // selectedKind keeps its default, so the card is not given the kind of a type that was not
    // chosen. With five types, index 5 is already outside.
    if (typeIndex >= 0 && typeIndex < types.size())
        inputs.selectedKind = types.at(typeIndex).kind;
    inputs.onEditCurrentScene = [state] {
        runDetached(state->stageBuilder().editCurrentScene(), QStringLiteral("editCurrentScene"));
    };
    inputs.onEditSelectedCustomTarget = [state] {
        runDetached(state->stageBuilder().editSelectedCustomTarget(), QStringLiteral("editSelectedCustomTarget"));
    };
    return inputs;
}

// The card gets the saved stages together with the catalogues of backgrounds, distances, target
// types and gongs. The callbacks pass back a bare index, which has to mean a position in the
// library's stage list; a card that sorts or filters must translate it first.
SavedStagesConfig::Inputs savedStagesInputs(TrainerHomeState *state)
{
    const HomeLibrary &library = state->stageLibrary().library();
    SavedStagesConfig::Inputs inputs;
    inputs.stageConfigurations = library.stageConfigurations;
    inputs.backgrounds = library.backgrounds;
    inputs.distanceOptions = library.distanceOptions;
    inputs.targetTypes = library.targetTypes;
    inputs.gongs = library.gongs;
    inputs.onApplyStageConfiguration = [state](int index) { state->stageBuilder().applyStageConfiguration(index); };
    // Starting goes to the home state itself, while applying goes to the stage builder alone.
    inputs.onStartStageConfiguration = [state](int index) { state->startStageConfiguration(index); };
    inputs.onDeleteStageConfiguration = [state](int index) {
        runDetached(state->stageLibrary().deleteStageConfiguration(index), QStringLiteral("deleteStageConfiguration"));
    };
    inputs.onToggleStageFavorite = [state](int index) {
        runDetached(state->stageLibrary().toggleStageFavorite(index), QStringLiteral("toggleStageFavorite"));
    };
    inputs.onSaveCurrentStageConfiguration = [state] {
        runDetached(state->stageBuilder().saveCurrentStageConfiguration(), QStringLiteral("saveCurrentStageConfiguration"));
    };
    // The same transfer operations are offered in the history card, so a change to how they are
    // called belongs in both places.
    inputs.onExportTrainingLibrary = [state] {
        runDetached(state->sceneTransfer().exportTrainingLibrary(), QStringLiteral("exportTrainingLibrary"));
    };
    inputs.onImportTrainingLibrary = [state] {
        runDetached(state->sceneTransfer().importTrainingLibrary(), QStringLiteral("importTrainingLibrary"));
    };
    return inputs;
}

PanelSettingsInputs settingsInputs(TrainerHomeState *state)
{
    const HomeDevices &devices = state->equipment().devices();
    PanelSettingsInputs inputs;
    // The values are matched by position, so their order must follow the camera inputs' own: list,
    // camera index, format index, permission, status. Both indexes sit side by side, and swapping
    // them could go unnoticed by the compiler.
    inputs.camera = {devices.cameras, devices.cameraIndex, devices.cameraFormatIndex, devices.cameraPermission,
                     devices.cameraStatus};
    inputs.cameraActions.onRefreshCameraDevices = [state] {
        runDetached(state->equipment().refreshCameraDevices(), QStringLiteral("refreshCameraDevices"));
    };
    inputs.cameraActions.onRequestCameraPermission = [state] {
        runDetached(state->equipment().requestCameraPermission(), QStringLiteral("requestCameraPermission"));
    };
    inputs.cameraActions.onSelectCamera = [state](int index) { state->equipment().selectCamera(index); };
    inputs.cameraActions.onSelectCameraFormat = [state](int index) { state->equipment().selectCameraFormat(index); };
    inputs.calibrationPromptEnabled = state->view().calibrationPromptEnabled;
    inputs.onSetAutoCalibrationEnabled = [state](bool enabled) { state->setAutoCalibrationEnabled(enabled); };
    // Positional as well, and in different units: the screen diagonal in inches comes first, the
    // shooter distance in metres second.
    inputs.geometry = {devices.screenDiagonalInches, devices.shooterDistanceMeters};
    inputs.geometryActions.onChangeScreenDiagonal = [state](int steps) {
        state->equipment().changeScreenDiagonal(steps);
    };
    inputs.geometryActions.onChangeShooterDistance = [state](double metres) {
        state->equipment().changeShooterDistance(metres);
    };
    inputs.displays = devices.displays;
    inputs.displayStatus = devices.displayStatus;
    // The same run field that the stage data reads, so the stage and the settings card show the
    // same timer settings when built from the same state.
    inputs.timer.settings = state->runControl().run().timerSettings;
    inputs.timerActions.onOpenTargetZoom = [state] {
        runDetached(state->runControl().openTargetZoom(), QStringLiteral("openTargetZoom"));
    };
    inputs.timerActions.onOpenTimerSettings = [state] {
        runDetached(state->runControl().openTimerSettings(), QStringLiteral("openTimerSettings"));
    };
    inputs.timerActions.onToggleLaserTuning = [state] { state->toggleLaserTuning(); };
    return inputs;
}

// Combines stored records with figures of the current run. Shot rows, elapsed time and score are
// those at the moment of the call, so the card needs new data to follow a run in progress.
PanelHistoryInputs historyInputs(TrainerHomeState *state)
{
    const HomeRecords &records = state->recordKeeper().records();
    PanelHistoryInputs inputs;
    // Taken from sessionsShown() and not from the records fetched above, so the card lists what
    // the record keeper chooses to show.
    inputs.sessions = state->recordKeeper().sessionsShown();
    inputs.shooterProfiles = records.shooterProfiles;
    inputs.selectedShooterIndex = records.selectedShooterIndex;
    inputs.shotRows = state->runControl().run().shotRows;
    inputs.elapsedSeconds = state->runControl().elapsed();
    inputs.score = state->runControl().run().score;
    inputs.onExportSessionHistory = [state] {
        runDetached(state->recordKeeper().exportSessionHistory(), QStringLiteral("exportSessionHistory"));
    };
    inputs.onExportLatestSessionReport = [state] {
        runDetached(state->recordKeeper().exportLatestSessionReport(), QStringLiteral("exportLatestSessionReport"));
    };
    // Passes the record itself instead of an index, so opening it does not depend on its position
    // in the list shown.
    inputs.onOpenSessionRecord = [state](const SessionRecord &record) { state->openSessionRecordFromPanel(record); };
    inputs.onSelectShooterProfile = [state](int index) { state->recordKeeper().selectShooterProfile(index); };
    inputs.onAddShooterProfile = [state] {
        runDetached(state->recordKeeper().addShooterProfile(), QStringLiteral("addShooterProfile"));
    };
    inputs.onExportProfilesAndHistory = [state] {
        runDetached(state->recordKeeper().exportProfilesAndHistory(), QStringLiteral("exportProfilesAndHistory"));
    };
    inputs.onImportProfilesAndHistory = [state] {
        runDetached(state->recordKeeper().importProfilesAndHistory(), QStringLiteral("importProfilesAndHistory"));
    };
    inputs.onExportTrainingLibrary = [state] {
        runDetached(state->sceneTransfer().exportTrainingLibrary(), QStringLiteral("exportTrainingLibrary"));
    };
    inputs.onImportTrainingLibrary = [state] {
        runDetached(state->sceneTransfer().importTrainingLibrary(), QStringLiteral("importTrainingLibrary"));
    };
    return inputs;
}

} // namespace

// Needs a mutable home state although it only gathers data, because the card callbacks made along
// the way keep a pointer through which they later change it.
ProjectionPanelOverlay::Data projectionPanelData(TrainerHomeState &home)
{
    const HomeView &view = home.view();
    ProjectionPanelOverlay::Data data;
    data.panelOpen = view.panelOpen;
    data.panelSection = view.panelSection;
    data.sectionWindowHidden = view.sectionWindowHidden;
    // Panel state is already copied at this point, so a closed panel, or an open one without a
    // section, still reports itself correctly while its cards stay at their defaults. The test
    // also guards the dereference of panelSection below. A hidden section window is not a reason
    // to return: its inputs are still gathered.
    if (!view.panelOpen || !view.panelSection)
        return data;
    // Only the open section's inputs are gathered.
    TrainerHomeState *state = &home;
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a section is added.
    switch (*view.panelSection) {
    case PanelSectionId::builder:
        data.cards.builder = builderValues(home);
        data.cards.builderActions = builderActions(state);
        data.cards.sceneEditing = sceneEditingInputs(state);
        break;
    case PanelSectionId::savedStages:
        data.cards.savedStages = savedStagesInputs(state);
        break;
    case PanelSectionId::history:
        data.cards.history = historyInputs(state);
        break;
    case PanelSectionId::settings:
        data.cards.settings = settingsInputs(state);
        break;
    // These two sections take no inputs from the home state; they are listed so that the switch
    // names them on purpose.
    case PanelSectionId::manual:
    case PanelSectionId::contact:
        break;
    }
    return data;
}

// Only navigation is wired here, and it does not depend on the open section. The actions inside a
// card come with projectionPanelData instead, so a new card action belongs there.
ProjectionPanelOverlay::Callbacks projectionPanelCallbacks(TrainerHomeState &home)
{
    TrainerHomeState *state = &home;
    ProjectionPanelOverlay::Callbacks callbacks;
    callbacks.onCloseProjectionPanel = [state] { state->closeProjectionPanel(); };
    callbacks.onOpenProjectionPanelSection = [state](PanelSectionId section) {
        state->openProjectionPanelSection(section);
    };
    callbacks.onBackToProjectionPanelMenu = [state] { state->backToProjectionPanelMenu(); };
    callbacks.onHideProjectionSectionWindow = [state] { state->hideProjectionSectionWindow(); };
    callbacks.onShowProjectionSectionWindow = [state] { state->showProjectionSectionWindow(); };
    return callbacks;
}

} // namespace velkor
