// The shooter chosen on the home screen. The choice lives in memory only: every start selects the first profile,
// so that a run is never recorded under whoever chose last in an earlier sitting.

#include "home/home_record_keeper.h"

#include <algorithm>

namespace velkor {

void HomeRecordKeeper::selectShooterProfile(int index)
{
    const int last = std::max(0, static_cast<int>(m_records.shooterProfiles.size()) - 1);
    m_records.selectedShooterIndex = std::clamp(index, 0, last);
    update();
}

} // namespace velkor
