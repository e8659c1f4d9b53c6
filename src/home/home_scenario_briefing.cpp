// The active stage's briefing, which the scene editor starts from when the stage has no instructions of its own.

#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home_model/scenario_briefing.h"

namespace velkor {

QStringList HomeStageBuilder::shownScenarioTaskLines() const
{
    const StageConfiguration &stage = activeScenario();
    // Translated only when composed, as the stage shows them.
    const bool composed = stage.instructions.isEmpty();
    QStringList lines;
    for (const QString &line : scenarioTaskLines(stage))
        lines.append(scenarioInfoLine(line, composed));
    return lines;
}

} // namespace velkor
