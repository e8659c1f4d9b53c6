// The active stage's briefing, which the scene editor starts from when the stage has no instructions of its own.

#include "home/scenario_briefing.h"
#include "home/home_stages.h"
#include "home/trainer_home_state.h"

namespace velkor {

QStringList HomeStages::scenarioTaskLines() const
{
    return velkor::scenarioTaskLines(activeScenario());
}

} // namespace velkor
