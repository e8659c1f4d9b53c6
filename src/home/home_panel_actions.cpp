/*
 * Passes the record to the record keeper, which opens its summary.
 */
#include "home/home_record_keeper.h"
#include "home/trainer_home_state.h"

namespace velkor {

void TrainerHomeState::openSessionRecordFromPanel(const SessionRecord &record)
{
    m_recordKeeper->showSceneSession(record);
}

} // namespace velkor
