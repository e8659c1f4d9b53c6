#include "home/trainer_home_state.h"

namespace velkor {

void TrainerHomeState::openSessionRecordFromPanel(const SessionRecord &record)
{
    showSceneSession(record);
}

} // namespace velkor
