// The home screen's records of the running stage: its stored runs and the summary of the run on the stage. A run in
// progress is stopped first, which stores it; and a library stage started from the stage's builder.

#include "home/trainer_home_state.h"

#include "records/stage_records_dialog.h"

#include <QCoroFuture>
#include <QPointer>

namespace velkor {

void TrainerHomeState::startStageConfiguration(int index)
{
    openScenarioFromCenter(index);
}

QCoro::Task<> TrainerHomeState::openResults()
{
    stopTraining();
    QPointer<TrainerHomeState> self(this);
    const QFuture<void> historyLoaded = m_historyLoaded;
    co_await historyLoaded;
    if (!self || !m_shared.mounted)
        co_return;
    const QString name = activeScenario().name;
    QList<SessionRecord> records;
    for (const SessionRecord &record : std::as_const(m_records.sessions)) {
        if (record.scenarioName == name)
            records.append(record);
    }
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return;
    QFuture<void> closed = showStageRecords(*host, name, records, [self](const SessionRecord &record) {
        if (self)
            self->showSceneSession(record);
    });
    co_await closed;
}

QCoro::Task<> TrainerHomeState::openCurrentRunResults()
{
    if (m_run.shotRows.isEmpty()) {
        co_await openResults();
        co_return;
    }
    if (m_run.running)
        stopTraining();
    // A run with shots has its record: every shot stores it.
    for (const SessionRecord &record : std::as_const(m_records.sessions)) {
        if (record.id == m_run.sessionId) {
            showSceneSession(record);
            break;
        }
    }
}

} // namespace velkor
