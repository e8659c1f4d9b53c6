/*
 * Lets a shot through when the earlier checks allowed it and enough time has passed.
 */
#include "calibration/laser_refractory_gate.h"

#include <algorithm>
#include <cmath>

namespace velkor {

bool LaserRefractoryGate::accept(bool allowed, std::int64_t nowMs, double intervalMs)
{
    if (!allowed)
        return false;
    const double interval = std::isfinite(intervalMs) ? std::clamp(intervalMs, 40.0, 10000.0) : 160.0;
    // Without an earlier accepted shot there is no spacing to keep.
    if (m_lastAcceptedMs && static_cast<double>(nowMs - *m_lastAcceptedMs) <= interval)
        return false;
    m_lastAcceptedMs = nowMs;
    return true;
}

} // namespace velkor
