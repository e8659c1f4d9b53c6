/*
 * Adds the time banked in earlier live stretches to the time since the current one began, and
 * packs the same run into a record for storing.
 */
#include "home/home_run_fields.h"

namespace velkor {

double HomeRun::runTimeAt(std::chrono::steady_clock::time_point now) const
{
    if (!running || !liveStartedAt)
        return elapsedBefore;
    const auto live = std::chrono::duration_cast<std::chrono::milliseconds>(now - *liveStartedAt);
    // With 12.5 s banked and 1280 ms live this gives 13.78 s; the cast above drops fractions of a
    // millisecond.
    return elapsedBefore + static_cast<double>(live.count()) / 1000.0;
}

SessionRecord HomeRun::recordOf(QString id, QString status, QString stageName, Timestamp finishedAt,
                                double totalTime) const
{
    SessionRecord record;
    record.id = std::move(id);
    record.status = std::move(status);
    record.scenarioName = std::move(stageName);
    record.finishedAt = finishedAt;
    record.totalTime = totalTime;
    record.score = score;
    // The reverse iterators turn the newest-first rows round.
    record.shots = QList<ShotRow>(shotRows.crbegin(), shotRows.crend());
    return record;
}

std::chrono::steady_clock::time_point runClockNow(const std::function<qint64()> &runClock)
{
    if (runClock)
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(runClock()));
    return std::chrono::steady_clock::now();
}

} // namespace velkor
