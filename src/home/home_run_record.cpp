// The run's own record: built here from the run and the active stage, and handed to the record keeper, which adds
// the shooter and keeps it.

#include "home/home_run_control.h"

#include "home/home_stage_builder.h"
#include "platform/time_format.h"

namespace velkor {

SessionRecord HomeRunControl::recordOfRun(QString id, QString status, Timestamp finishedAt, double totalTime) const
{
    SessionRecord record;
    record.id = std::move(id);
    record.status = std::move(status);
    record.scenarioName = m_stageBuilder.activeScenario().name;
    record.finishedAt = finishedAt;
    record.totalTime = totalTime;
    record.score = m_run.score;
    record.shots = QList<ShotRow>(m_run.shotRows.crbegin(), m_run.shotRows.crend());
    return record;
}

void HomeRunControl::saveFinishedSession(double totalTime, bool active)
{
    if (m_run.sessionSaved || m_run.shotRows.isEmpty())
        return;
    SessionRecord record = recordOfRun(m_run.sessionId, active ? QStringLiteral("active") : m_run.sessionStatus,
                                       Timestamp::localNow(), totalTime);
    // A live record after a shot is not final: the next shot or the end stores the run again.
    m_run.sessionSaved = !active;
    m_records.keepRunRecord(std::move(record));
}

std::optional<SessionRecord> HomeRunControl::recordSoFar(std::int64_t now) const
{
    if (m_run.shotRows.isEmpty())
        return std::nullopt;
    // A live run that has stored nothing yet is reported as it stands.
    return recordOfRun(formatIsoLocal(now), QStringLiteral("complete"), Timestamp{now, false}, elapsed());
}

} // namespace velkor
