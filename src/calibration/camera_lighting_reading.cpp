/*
 * Converts a reading's microsecond stamp to a date and judges its age against the wall clock.
 */
#include "calibration/camera_lighting_reading.h"

#include "platform/time_format.h"

namespace velkor {

QDateTime CameraLightingReading::time() const
{
    return QDateTime::fromMSecsSinceEpoch(timeMicroseconds / 1000);
}

bool CameraLightingReading::fresh(std::int64_t nowMicroseconds) const
{
    // Whole milliseconds: 3499999 µs gives 3499, still fresh; 3500000 gives 3500, stale. A later
    // stamp is fresh too.
    const std::int64_t ageMs = (nowMicroseconds - timeMicroseconds) / 1000;
    return ageMs < freshForMs;
}

bool CameraLightingReading::fresh() const
{
    return fresh(currentMicrosecondsSinceEpoch());
}

} // namespace velkor
