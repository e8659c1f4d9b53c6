// The home screen's records of the running stage: its stored runs and the summary of the run on the stage. A run in
// progress is stopped first, which stores it.

#include "home/home_run_control.h"

#include "home/home_device_fields.h"
#include "home/home_run_records.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"

#include "records/stage_records_dialog.h"

#include <QCoroFuture>
#include <QPointer>

namespace velkor {

QCoro::Task<> HomeRunControl::openResults()
{
    stopRunUnderWay();
    QPointer<HomeRunControl> self(this);
    const QFuture<void> historyLoaded = m_records.historyLoaded();
    co_await historyLoaded;
    if (!self || !mounted())
        co_return;
    const QString name = m_stageBuilder.activeScenario().name;
    QList<SessionRecord> records;
    const QList<SessionRecord> storedRuns = m_records.storedRuns();
    for (const SessionRecord &record : storedRuns) {
        if (record.scenarioName == name)
            records.append(record);
    }
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return;
    QCoro::Task<> closed = showStageRecords(*host, name, records, [self](const SessionRecord &record) {
        if (self)
            self->m_records.showSceneSession(record);
    });
    co_await closed;
}

QCoro::Task<> HomeRunControl::openCurrentRunResults()
{
    if (m_run.shotRows.isEmpty()) {
        co_await openResults();
        co_return;
    }
    if (m_run.running)
        stopTraining();
    // A run with shots has its record: every shot stores it.
    const QList<SessionRecord> storedRuns = m_records.storedRuns();
    for (const SessionRecord &record : storedRuns) {
        if (record.id == m_run.sessionId) {
            m_records.showSceneSession(record);
            break;
        }
    }
}

} // namespace velkor
