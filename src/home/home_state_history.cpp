// The record keeper's session history: the record of the run saved after every shot and at its end, the history
// file's writes and its first load, and the messages that tell the user when the history is at risk.

#include "home/home_record_keeper.h"

#include "home/home_notices.h"

#include "l10n/translated_literals.h"
#include "platform/async_flow.h"
#include "platform/storage_paths.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace velkor {

HomeRecordKeeper::HomeRecordKeeper(HomeShared &shared, HomeNotices &notices, const HomeStageBuilder &stageBuilder,
                                   const HomeRun &run)
    : HomeConcern(shared), m_notices(notices), m_stageBuilder(stageBuilder), m_run(run)
{
}

QList<SessionRecord> HomeRecordKeeper::sessionsShown() const
{
    if (!m_liveRecord)
        return m_records.sessions;
    if (!m_shown)
        m_shown = SessionHistoryFile::withRecordFirst(*m_liveRecord, m_records.sessions);
    return *m_shown;
}

void HomeRecordKeeper::takeInLiveRecord()
{
    if (m_liveRecord)
        m_records.sessions = SessionHistoryFile::withRecordFirst(*std::exchange(m_liveRecord, std::nullopt),
                                                                 m_records.sessions);
    m_shown.reset();
}

QString HomeRecordKeeper::sessionStorageFile()
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(SessionHistoryFile::fileName));
}

ShooterProfile HomeRecordKeeper::selectedShooter() const
{
    const QList<ShooterProfile> &profiles = m_records.shooterProfiles;
    if (profiles.isEmpty())
        return ShooterProfile::defaultProfile();
    return profiles[std::clamp<qsizetype>(m_records.selectedShooterIndex, 0, profiles.size() - 1)];
}

SessionHistoryFile &HomeRecordKeeper::historyFile()
{
    if (!m_historyFile)
        m_historyFile = std::make_unique<SessionHistoryFile>(sessionStorageFile());
    return *m_historyFile;
}

void HomeRecordKeeper::keepRunRecord(SessionRecord record)
{
    record.shooterName = selectedShooter().name;
    if (m_liveRecord && m_liveRecord->id != record.id)
        takeInLiveRecord();
    const bool live = record.status == QLatin1String("active");
    // On the disk in a moment whatever the history's size: a quit during a long write of the history keeps it.
    SessionHistoryFile::Change change = historyFile().keepRun(record);
    m_liveRecord = std::move(record);
    m_shown.reset();
    if (!live)
        takeInLiveRecord(); // the run has ended: the copy is the end's, never a shot's
    update();
    runDetached(persistChange(std::move(change)), QStringLiteral("persistSessionHistory"));
}

QCoro::Task<WriteResult> HomeRecordKeeper::persistSessionHistory()
{
    return persistChange(m_liveRecord ? historyFile().keepRun(*m_liveRecord) : historyFile().keepNothingNew());
}

QCoro::Task<WriteResult> HomeRecordKeeper::persistChange(SessionHistoryFile::Change change)
{
    QPointer<HomeRecordKeeper> self(this);
    // The file writes its own list, which holds the change: the list shown here is made by the same steps, and
    // nothing of it reaches the file but through a change kept there. The write waits for the first load.
    QCoro::Task<WriteResult> saving = historyFile().write(std::move(change));
    const WriteResult result = co_await saving;
    if (!result && self)
        self->reportHistoryWriteFailure();
    co_return result;
}

QCoro::Task<> HomeRecordKeeper::loadSessionHistory()
{
    QPointer<HomeRecordKeeper> self(this);
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<SessionHistoryFile::Reading> loading = historyFile().load();
    const SessionHistoryFile::Reading reading = co_await loading;
    if (!self)
        co_return;
    takeInSessionHistory(reading);
    // The runs the journal brought go into the history file now, which then drops the journal: also over a file
    // that could not be read, which goes aside as that write lands.
    if (reading.journaled > 0)
        runDetached(persistSessionHistory(), QStringLiteral("persistSessionHistory"));
}

void HomeRecordKeeper::takeInSessionHistory(const SessionHistoryFile::Reading &reading)
{
    // A missing or unusable file leaves the history in memory as it is, but for the runs the journal kept: the
    // write that sets an unusable file aside must hold them.
    if (reading.status != SessionHistoryFile::Reading::Status::ok && reading.journaled == 0)
        return;
    // The history file has merged its own list the same way, and writes that one.
    takeInLiveRecord();
    m_records.sessions = SessionHistoryFile::merged(reading.records, m_records.sessions);
    m_shown.reset();
    if (!mounted())
        return;
    update();
    if (reading.damagedRecords > 0)
        m_notices.loadNotice(localizedLiteral(SessionHistoryFile::damagedRecordsText));
    if (reading.setAside.count > 0)
        m_notices.loadNotice(reading.setAside.notice(localizedLiteral(SessionHistoryFile::sharedIdRecordsText)));
}

void HomeRecordKeeper::reportHistoryWriteFailure()
{
    // With the home screen gone nothing is shown: the records stay in memory and the next save writes them.
    if (!mounted() || !m_shared.hooks.stickyMessage)
        return;
    QPointer<HomeRecordKeeper> self(this);
    m_shared.hooks.stickyMessage(localizedLiteral(SessionHistoryFile::writeFailedText),
                                 SessionHistoryFile::retryActionLabel, [self] {
                                     if (self)
                                         runDetached(self->persistSessionHistory(),
                                                     QStringLiteral("persistSessionHistory"));
                                 });
}

} // namespace velkor
