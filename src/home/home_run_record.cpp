// The run's own record: built here from the run and the active stage, and handed to the record keeper, which adds
// the shooter and keeps it.

#include "home/home_run_control.h"

#include "home/home_run_records.h"
#include "home/home_stage_builder.h"

namespace velkor {

void HomeRunControl::saveFinishedSession(double totalTime, bool active)
{
    if (m_run.sessionSaved || m_run.shotRows.isEmpty())
        return;
    SessionRecord record = m_run.recordOf(m_run.sessionId, active ? QStringLiteral("active") : m_run.sessionStatus,
                                          m_stageBuilder.activeScenario().name, Timestamp::localNow(), totalTime);
    // A live record after a shot is not final: the next shot or the end stores the run again.
    m_run.sessionSaved = !active;
    m_records.keepRunRecord(std::move(record));
}

} // namespace velkor
