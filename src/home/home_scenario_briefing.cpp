// The active stage's briefing, which the scene editor starts from when the stage has no instructions of its own.

#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "stage_view/scenario_briefing.h"

namespace velkor {

QStringList HomeStageBuilder::scenarioTaskLines() const
{
    return velkor::scenarioTaskLines(activeScenario());
}

} // namespace velkor
