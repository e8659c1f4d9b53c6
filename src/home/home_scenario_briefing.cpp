// The active stage as the briefing lines of edited instructions are composed from.

#include "home/home_stage_builder.h"

namespace velkor {

StageConfiguration HomeStageBuilder::composingStage() const
{
    StageConfiguration stage = activeScenario();
    stage.instructions.clear();
    return stage;
}

} // namespace velkor
