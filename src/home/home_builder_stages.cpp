// The builder's whole-stage operations: saving the active stage as a new library stage, and applying a library
// stage to the builder and the projection stage. Save ends with a write of the whole library; apply writes nothing.
//
// While a scene import or export runs, a save does nothing: the transfer writes and takes in lists it copied from
// the library, which would undo its change.

#include "calibration/camera_calibration.h"
#include "home/home_notices.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "l10n/translated_literals.h"
#include "stages/free_stage_name.h"
#include "stages/stage_builder_rules.h"

#include <QPointer>
#include <QStringList>

namespace velkor {

namespace {

constexpr int saveMessageMs = 4000;

// Must give the same key as zoomSceneKey, or the zoom saved for a new scene would not be found
// once that scene is selected. A stage named "Stage 4" has the key "legacy:Stage 4".
QString homeSceneKeyOf(const QString &stageName)
{
    return QStringLiteral("legacy:") + stageName;
}

} // namespace

// Shown as it is in both languages, like every message about moving scenes in and out of the library.
const QString HomeStageBuilder::stageNameTooLongText = QStringLiteral("Nazwa sceny może mieć najwyżej 160 znaków.");
const QString HomeStageBuilder::stageSettingsSaveFailedText =
    QStringLiteral("Nie udało się zapisać ustawień nowej sceny. Spróbuj ponownie.");

// Without a name dialog the answer is empty, which the save treats like a cancel. The proposal
// counts the stages, so three stages give "Stage 4"; it may already be taken, which the save deals
// with after the answer.
QCoro::Task<std::optional<QString>> HomeStageBuilder::askForStageName()
{
    if (!services().askStageName)
        co_return std::nullopt;
    const QString proposal = QStringLiteral("Stage %1").arg(library().stageConfigurations.size() + 1);
    QCoro::Task<std::optional<QString>> asking = services().askStageName(proposal);
    co_return co_await asking;
}

// The scene's settings are stored before the stage enters the library, so a failure there leaves
// the library and the selection as they were. The library write comes last, when the new stage is
// already selected and shown.
QCoro::Task<> HomeStageBuilder::saveCurrentStageConfiguration()
{
    if (m_library.libraryTransferBusy())
        co_return;
    // The home screen can be destroyed while the name dialog or a write is pending. After an
    // await, self is tested before any member is touched.
    QPointer<HomeStageBuilder> self(this);
    QCoro::Task<std::optional<QString>> asking = askForStageName();
    const std::optional<QString> entered = co_await asking;
    // The order matters: self guards the member calls after it. The transfer is asked about again
    // because one may have started while the dialog was open. A cancelled or blank name ends the
    // save without a message.
    if (!self || !mounted() || !entered || entered->trimmed().isEmpty() || m_library.libraryTransferBusy())
        co_return;

    const QString trimmed = entered->trimmed();
    if (trimmed.size() > maxStageNameLength) {
        m_notices.sceneTransferMessage(stageNameTooLongText);
        co_return;
    }
    QStringList taken;
    for (const StageConfiguration &stage : std::as_const(library().stageConfigurations))
        taken.append(stage.name);
    // Scene settings are keyed by stage name, so two stages sharing a name would also share their
    // zoom and look.
    const QString name = freeStageName(trimmed, taken, QStringLiteral(" ("));

    // A copy, not the reference activeScenario returns: the kept stage is rebuilt in place, and
    // edits made during the writes below must not slip into the stage being saved.
    StageConfiguration stage = activeScenario();
    stage.name = name;
    stage.category = QStringLiteral("CUSTOM");
    stage.favorite = false;
    stage.builtIn = false;

    // The new scene starts with the zoom and the look the user sees now.
    const QString sceneKey = homeSceneKeyOf(name);
    // Stays false unless both writes succeed. A failed zoom write skips the visual settings, and
    // an exception from either ends in the same message.
    bool stored = false;
    try {
        QCoro::Task<WriteResult> zooming = m_zoom.store().forKey(sceneKey).save(targetZoom());
        const WriteResult zoom = co_await zooming;
        if (!self)
            co_return;
        if (zoom) {
            QCoro::Task<WriteResult> visuals = services().calibration->visuals().saveVisualSettingsForScene(sceneKey);
            stored = static_cast<bool>(co_await visuals);
        }
    } catch (...) {
        stored = false;
    }
    // Checked once more after the writes, since a transfer that began meanwhile would undo the
    // append below.
    if (!self || !mounted() || m_library.libraryTransferBusy())
        co_return;
    if (!stored) {
        m_notices.shortMessage(localizedLiteral(stageSettingsSaveFailedText), saveMessageMs);
        co_return;
    }

    // Selecting the new index makes activeScenario take its name, category and texts from the
    // saved stage instead of the one it was built from.
    m_builder.selectedStageIndex = m_library.appendStage(stage);
    showPanelSection(PanelSectionId::savedStages);
    update();

    emit homeSceneChanging();
    if (services().activateLaserTuning)
        runDetached(services().activateLaserTuning(sceneKey), QStringLiteral("activateLaserTuning"));
    // No member is used after this await, so self needs no further check.
    QCoro::Task<WriteResult> writing = m_library.persistSavedStageConfigurations();
    co_await writing;
}

// Needs a non-empty library, which both callers check first. It emits nothing and calls no update,
// so the constructor can use it too; the returned copy is the clamped stage, not the library's
// entry.
StageConfiguration HomeStageBuilder::takeStageIntoBuilder(int index)
{
    const int selected = clampedListIndex(index, library().stageConfigurations.size());
    const StageConfiguration stage = stageClampedForBuilder(
        library().stageConfigurations[selected],
        {library().backgrounds.size(), library().distanceOptions.size(), library().targetTypes.size()});
    HomeBuilder &builder = m_builder;
    builder.selectedStageIndex = selected;
    // Overrides win over the library stage's texts in activeScenario, so ones left from the
    // previous stage would show up on this one.
    builder.instructionsOverride.reset();
    builder.reactionModeOverride.reset();
    builder.missReactionOverride.reset();
    builder.backgroundIndex = stage.backgroundIndex;
    builder.distanceIndex = stage.distanceIndex;
    builder.targetTypeIndex = stage.targetTypeIndex;
    builder.gongIndex = stage.gongIndex;
    builder.movingObjectIndex = stage.movingObjectIndex;
    builder.motionPathIndex = stage.motionPathIndex;
    builder.motionSpeedIndex = stage.motionSpeedIndex;
    builder.voiceProfileIndex = stage.voiceProfileIndex;
    builder.shotSoundIndex = stage.shotSoundIndex;
    builder.motionDelaySeconds = stage.motionDelaySeconds;
    builder.motionRepeatCount = stage.motionRepeatCount;
    builder.shotLimit = stage.shotLimit;
    builder.repeatBreakSeconds = stage.repeatBreakSeconds;
    builder.autoRepeat = stage.autoRepeat;
    builder.hitMarkerDiameter = stage.hitMarkerDiameter;
    builder.parTimeSeconds = stage.parTimeSeconds;
    builder.timedTargets = stage.timedTargets;
    builder.movingTargets = stage.movingTargets;
    builder.randomizeTargets = stage.randomizeTargets;
    builder.stageFeatures = stage.stageFeatures;
    builder.stageTargets = stage.targets;
    // The index is reset before the load, which then replaces the stage-wide type, gong and
    // distance set above with those of the first target.
    builder.selectedTargetIndex = 0;
    loadSelectedTargetChoices();
    return stage;
}

void HomeStageBuilder::applyStageConfiguration(int index)
{
    if (library().stageConfigurations.isEmpty())
        return;
    // Sent while the builder still holds the outgoing stage; stageReplaced follows once the new
    // one is in place.
    emit stageApplying();

    const StageConfiguration stage = takeStageIntoBuilder(index);
    emit stageReplaced();
    update();

    emit homeSceneChanging();
    if (services().activateLaserTuning)
        runDetached(services().activateLaserTuning(homeSceneKeyOf(stage.name)), QStringLiteral("activateLaserTuning"));
}

} // namespace velkor
