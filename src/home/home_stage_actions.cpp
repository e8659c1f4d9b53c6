// The stage library's whole-stage operations: saving the active stage as a new library stage, deleting a stage,
// toggling a favourite or any other mark of the marks file, and applying a library stage to the builder and the
// projection stage. Save, delete and favourite end with a write of the whole library; the marks are written at
// once by the toggle itself; apply writes nothing.
//
// While a scene import or export runs, the operations that change the library do nothing: the transfer writes and
// takes in lists it copied from the library, which would undo their changes.

#include "calibration/camera_calibration.h"
#include "home/home_stages.h"
#include "home/trainer_home_state.h"
#include "l10n/translated_literals.h"
#include "stages/free_stage_name.h"
#include "stages/review_marks_file.h"
#include "stages/stage_builder_rules.h"

#include <QPointer>
#include <QStringList>

namespace velkor {

namespace {

constexpr int shortMessageMs = 4000;

QString sceneKeyOf(const QString &stageName)
{
    return QStringLiteral("legacy:") + stageName;
}

} // namespace

// Shown as it is in both languages, like every message about moving scenes in and out of the library.
const QString HomeStages::stageNameTooLongText = QStringLiteral("Nazwa sceny może mieć najwyżej 160 znaków.");
const QString HomeStages::stageSettingsSaveFailedText =
    QStringLiteral("Nie udało się zapisać ustawień nowej sceny. Spróbuj ponownie.");
const QString HomeStages::marksWriteFailedText = QStringLiteral("Nie udało się zapisać ulubionych scen.");

QCoro::Task<std::optional<QString>> HomeStages::askForStageName()
{
    if (!services().askStageName)
        co_return std::nullopt;
    const QString proposal = QStringLiteral("Stage %1").arg(m_library.stageConfigurations.size() + 1);
    QCoro::Task<std::optional<QString>> asking = services().askStageName(proposal);
    co_return co_await asking;
}

QCoro::Task<> HomeStages::saveCurrentStageConfiguration()
{
    if (m_library.libraryTransferBusy)
        co_return;
    QPointer<HomeStages> self(this);
    QCoro::Task<std::optional<QString>> asking = askForStageName();
    const std::optional<QString> entered = co_await asking;
    if (!self || !mounted() || !entered || entered->trimmed().isEmpty() || m_library.libraryTransferBusy)
        co_return;

    const QString trimmed = entered->trimmed();
    if (trimmed.size() > maxStageNameLength) {
        m_home.sceneTransfer().sceneTransferMessage(stageNameTooLongText);
        co_return;
    }
    QStringList taken;
    for (const StageConfiguration &stage : std::as_const(m_library.stageConfigurations))
        taken.append(stage.name);
    const QString name = freeStageName(trimmed, taken, QStringLiteral(" ("));

    StageConfiguration stage = activeScenario();
    stage.name = name;
    stage.category = QStringLiteral("CUSTOM");
    stage.favorite = false;
    stage.builtIn = false;

    // The new scene starts with the zoom and the look the user sees now.
    const QString sceneKey = sceneKeyOf(name);
    bool stored = false;
    try {
        QCoro::Task<WriteResult> zooming = zoomStore().save(sceneKey, targetZoom());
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
    if (!self || !mounted() || m_library.libraryTransferBusy)
        co_return;
    if (!stored) {
        if (services().showMessage)
            services().showMessage(localizedLiteral(stageSettingsSaveFailedText), shortMessageMs);
        co_return;
    }

    m_library.stageConfigurations.append(stage);
    m_builder.selectedStageIndex = static_cast<int>(m_library.stageConfigurations.size() - 1);
    m_links.showPanelSection(PanelSectionId::savedStages);
    update();

    m_home.closeLaserTuning();
    if (services().activateLaserTuning)
        runDetached(services().activateLaserTuning(sceneKey), QStringLiteral("activateLaserTuning"));
    QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
    co_await writing;
}

QCoro::Task<> HomeStages::deleteStageConfiguration(int index)
{
    QList<StageConfiguration> &stages = m_library.stageConfigurations;
    if (stages.size() <= 1 || m_library.libraryTransferBusy)
        co_return;
    // The selection stays as a number: the readers clamp it to the shorter list.
    stages.removeAt(clampedListIndex(index, stages.size()));
    update();
    QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
    co_await writing;
}

QCoro::Task<> HomeStages::toggleStageFavorite(int index)
{
    const QList<StageConfiguration> &stages = m_library.stageConfigurations;
    if (stages.isEmpty() || m_library.libraryTransferBusy)
        co_return;
    const QPointer<HomeStages> self(this);
    QCoro::Task<> toggling =
        toggleReviewMark(ReviewMarksFile::favouriteKey(stages[clampedListIndex(index, stages.size())].name));
    co_await toggling;
    if (!self)
        co_return;
    QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
    co_await writing;
}

void HomeStages::toggleSceneReview(const QString &key)
{
    runDetached(toggleReviewMark(key), QStringLiteral("toggleSceneReview"));
}

QCoro::Task<> HomeStages::toggleReviewMark(QString key)
{
    // The favourite flags of the library's stages follow the marks.
    if (m_library.libraryTransferBusy)
        co_return;
    const QPointer<HomeStages> self(this);
    QCoro::Task<ReviewMarksStore::Toggled> toggling = reviewMarksStore().toggle(std::move(key));
    ReviewMarksStore::Toggled toggled = co_await toggling;
    if (!self)
        co_return;
    if (!toggled.result) {
        if (services().showMessage)
            services().showMessage(localizedLiteral(marksWriteFailedText), shortMessageMs);
        co_return;
    }
    m_library.sceneReviewMarks = std::move(toggled.marks);
    // Every favourite now follows the marks, the built-in stages' own flags included.
    ReviewMarksFile::markFavourites(m_library.stageConfigurations, m_library.sceneReviewMarks);
    update();
}

void HomeStages::applyStageConfiguration(int index)
{
    if (m_library.stageConfigurations.isEmpty())
        return;
    m_home.runControl().stopTraining();
    m_home.runControl().resetTraining();

    const int selected = clampedListIndex(index, m_library.stageConfigurations.size());
    const StageConfiguration stage = stageClampedForBuilder(
        m_library.stageConfigurations[selected],
        {m_library.backgrounds.size(), m_library.distanceOptions.size(), m_library.targetTypes.size()});
    HomeBuilder &builder = m_builder;
    builder.selectedStageIndex = selected;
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
    builder.selectedTargetIndex = 0;
    loadSelectedTargetChoices();
    m_home.runControl().refreshTargets();
    update();

    m_home.closeLaserTuning();
    if (services().activateLaserTuning)
        runDetached(services().activateLaserTuning(sceneKeyOf(stage.name)), QStringLiteral("activateLaserTuning"));
}

} // namespace velkor
