/*
 * Picks the time or the shot figures by `timed`, so callers pass both the elapsed time and the
 * shots taken.
 */
#include "scene_framework/shot_or_time_limit.h"

#include <cmath>

namespace velkor {

int ShotOrTimeLimit::goalCount() const
{
    // Rounded up while progress() rounds down: a limit of 89.5 gives a goal of 90, and 89.9
    // seconds elapsed count as 89.
    return timed ? static_cast<int>(std::ceil(seconds)) : shots;
}

int ShotOrTimeLimit::progress(double elapsed, int shotsTaken) const
{
    return timed ? static_cast<int>(std::floor(elapsed)) : shotsTaken;
}

double ShotOrTimeLimit::progressFraction(double elapsed, int shotsTaken) const
{
    // Not clamped: a run past its limit gives more than 1.
    if (timed)
        return elapsed / seconds;
    return static_cast<double>(shotsTaken) / shots;
}

QString ShotOrTimeLimit::progressLabel() const
{
    return timed ? QStringLiteral("CZAS SESJI") : QStringLiteral("STRZAŁY");
}

QString ShotOrTimeLimit::progressValueLabel(double elapsed, int shotsTaken) const
{
    return timed ? clock(elapsed) : QString::number(shotsTaken);
}

QString ShotOrTimeLimit::progressGoalLabel() const
{
    return QStringLiteral("/ ") + (timed ? clock(seconds) : QString::number(shots));
}

} // namespace velkor
