// The home state's session history: the record of the run saved after every shot and at its end, the history
// file's writes and its first load, and the messages that tell the user when the history is at risk.

#include "home/trainer_home_state.h"

#include "l10n/translated_literals.h"
#include "platform/storage_paths.h"

#include <QPointer>

#include <algorithm>

namespace velkor {

QString TrainerHomeState::sessionStorageFile()
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(SessionHistoryFile::fileName));
}

ShooterProfile TrainerHomeState::selectedShooter() const
{
    const QList<ShooterProfile> &profiles = m_records.shooterProfiles;
    if (profiles.isEmpty())
        return ShooterProfile::defaultProfile();
    return profiles[std::clamp<qsizetype>(m_records.selectedShooterIndex, 0, profiles.size() - 1)];
}

SessionHistoryFile &TrainerHomeState::historyFile()
{
    if (!m_historyFile) {
        // The list is replaced as a whole, never changed in place: a step's copy of it is a reference count.
        m_historyFile = std::make_unique<SessionHistoryFile>(sessionStorageFile(), [this] { return m_records.sessions; });
        m_historyFile->setFailureHandler([this](const WriteResult &) { reportHistoryWriteFailure(); });
    }
    return *m_historyFile;
}

void TrainerHomeState::saveFinishedSession(double totalTime, bool active)
{
    if (m_run.sessionSaved || m_run.shotRows.isEmpty())
        return;

    SessionRecord record;
    record.id = m_run.sessionId;
    record.status = active ? QStringLiteral("active") : m_run.sessionStatus;
    record.scenarioName = activeScenario().name;
    record.shooterName = selectedShooter().name;
    record.finishedAt = Timestamp::localNow();
    record.totalTime = totalTime;
    record.score = m_run.score;
    record.shots = QList<ShotRow>(m_run.shotRows.crbegin(), m_run.shotRows.crend());

    m_records.sessions = SessionHistoryFile::withRecordFirst(record, m_records.sessions);
    m_run.sessionSaved = !active;
    update();
    persistSessionHistory();
}

QFuture<void> TrainerHomeState::persistSessionHistory()
{
    return historyFile().persist();
}

QCoro::Task<> TrainerHomeState::loadSessionHistory()
{
    QPointer<TrainerHomeState> self(this);
    SessionHistoryFile::Merge merge = [self](const SessionHistoryFile::Reading &reading) {
        if (self && self->m_shared.mounted)
            self->takeInSessionHistory(reading);
    };
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<bool> loading = historyFile().load(std::move(merge));
    co_await loading;
}

void TrainerHomeState::takeInSessionHistory(const SessionHistoryFile::Reading &reading)
{
    if (reading.status != SessionHistoryFile::Reading::Status::ok)
        return; // a missing or unusable file leaves the history in memory as it is
    m_records.sessions = SessionHistoryFile::merged(reading.records, m_records.sessions);
    update();
    if (reading.damagedRecords > 0)
        showLoadNotice(localizedLiteral(SessionHistoryFile::damagedRecordsText));
}

void TrainerHomeState::setStickyMessages(StickyMessage show)
{
    m_shared.hooks.stickyMessage = std::move(show);
    showPendingLoadNotices();
}

void TrainerHomeState::showLoadNotice(const QString &text)
{
    if (!m_pendingLoadNotices.contains(text))
        m_pendingLoadNotices.append(text);
    showPendingLoadNotices();
}

void TrainerHomeState::showPendingLoadNotices()
{
    // Notices that waited together are shown as one message: the bar holds one at a time.
    if (m_pendingLoadNotices.isEmpty() || !m_shared.hooks.stickyMessage)
        return;
    if (m_shared.hooks.stickyMessage(m_pendingLoadNotices.join(u' '), {}, {}))
        m_pendingLoadNotices.clear();
}

void TrainerHomeState::reportHistoryWriteFailure()
{
    // With the home screen gone nothing is shown: the records stay in memory and the next save writes them.
    if (!m_shared.mounted || !m_shared.hooks.stickyMessage)
        return;
    QPointer<TrainerHomeState> self(this);
    m_shared.hooks.stickyMessage(localizedLiteral(SessionHistoryFile::writeFailedText), SessionHistoryFile::retryActionLabel,
                     [self] {
                         if (self)
                             self->persistSessionHistory();
                     });
}

} // namespace velkor
