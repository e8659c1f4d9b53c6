// The scene editor on the home screen: the shown stage goes into the editor, and an edited stage comes back into
// the current run only. The library is not written; the user keeps the changes by saving the stage as a new one.

#include "home/home_stage_builder.h"
#include "home/home_notices.h"
#include "home/home_run_fields.h"
#include "home/home_stage_library.h"

#include "home_model/scenario_briefing.h"
#include "stages/stage_builder_rules.h"
#include "sharing/scene_editor_prompt.h"

#include <QCoroFuture>
#include <QPointer>

namespace velkor {

const QString HomeStageBuilder::sceneEditAppliedText =
    QStringLiteral("Zmiany zastosowane. Zapisz jako nową scenę, aby je zachować i wyeksportować.");

QCoro::Task<std::optional<StageConfiguration>> HomeStageBuilder::askForEditedScene(StageConfiguration stage)
{
    const QList<TargetTypeDefinition> types = library().targetTypes;
    const QList<double> distances = library().distanceOptions;
    const int selected = m_builder.selectedTargetIndex;
    if (services().editScene) {
        QCoro::Task<std::optional<StageConfiguration>> editing =
            services().editScene(std::move(stage), types, distances, selected);
        co_return co_await editing;
    }
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return std::nullopt;
    QCoro::Task<std::optional<StageConfiguration>> editing =
        openSceneEditor(*host, std::move(stage), types, distances, selected);
    co_return co_await editing;
}

QCoro::Task<> HomeStageBuilder::editCurrentScene()
{
    if (m_run.running)
        co_return;
    StageConfiguration stage = activeScenario();
    // A stage without instructions opens on its briefing lines as composed; what comes back is the user's text.
    if (stage.instructions.isEmpty() && !m_view.showTrainingCenter)
        stage.instructions = scenarioTaskLines(stage).join(QLatin1Char('\n'));

    QPointer<HomeStageBuilder> self(this);
    QCoro::Task<std::optional<StageConfiguration>> asking = askForEditedScene(std::move(stage));
    const std::optional<StageConfiguration> edited = co_await asking;
    if (!self || !mounted() || !edited)
        co_return;

    m_builder.instructionsOverride = edited->instructions;
    m_builder.reactionModeOverride = edited->reactionMode;
    m_builder.missReactionOverride = edited->missReaction;
    m_builder.parTimeSeconds = edited->parTimeSeconds;
    m_builder.timedTargets = edited->timedTargets;
    m_builder.stageTargets = edited->targets;
    m_builder.selectedTargetIndex = clampedListIndex(m_builder.selectedTargetIndex, m_builder.stageTargets.size());
    loadSelectedTargetChoices();
    emit sceneEdited();
    update();
    m_notices.passingMessage(sceneEditAppliedText);
}

} // namespace velkor
