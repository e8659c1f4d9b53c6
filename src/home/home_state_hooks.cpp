// Operations of the home state that the profile part and the laser road provide. Until a part fills its
// operations in, each does nothing, so the start and end of the state already run them in their place.

#include "home/trainer_home_state.h"

namespace velkor {

QCoro::Task<> TrainerHomeState::loadShooterProfiles()
{
    co_return;
}


} // namespace velkor
