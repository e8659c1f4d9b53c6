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
    if (!m_historyFile)
        return {}; // nothing kept or loaded yet
    if (!m_shown)
        m_shown = m_historyFile->records();
    return *m_shown;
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
    const bool live = record.status == QLatin1String("active");
    // On the disk in a moment whatever the history's size: a quit during a long write of the history keeps it.
    SessionHistoryFile::Change change = historyFile().keepRun(record);
    // The run has ended: what a retry keeps again is the end's record, never a shot's.
    m_liveRecord = live ? std::optional(std::move(record)) : std::nullopt;
    m_shown.reset();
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
    // The file writes its own list, which holds the change, and the home shows that list. The write waits for the
    // first load.
    QCoro::Task<WriteResult> saving = historyFile().write(std::move(change));
    const WriteResult result = co_await saving;
    if (!self)
        co_return result;
    if (!result) {
        self->reportHistoryWriteFailure();
        co_return result;
    }
    // The file held what the history does not keep: the user learns once where its copy is.
    if (const QString keptAs = self->historyFile().takeKeptAside(); !keptAs.isEmpty())
        self->m_notices.loadNotice(localizedLiteral(SessionHistoryFile::keptAsideText) + u' ' + keptAs);
    co_return result;
}

QCoro::Task<WriteResult> HomeRecordKeeper::retrySessionHistoryWrite()
{
    QPointer<HomeRecordKeeper> self(this);
    // A history the system would not let be read is read again before anything is written over it.
    if (historyFile().loadFailed()) {
        QCoro::Task<> loading = loadSessionHistory();
        co_await loading;
        if (!self)
            co_return WriteResult::failure(QStringLiteral("the home screen is gone"));
    }
    QCoro::Task<WriteResult> writing = self->persistSessionHistory();
    co_return co_await writing;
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
    // The history file has merged what it read into its list, which is the one shown.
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
                                         runDetached(self->retrySessionHistoryWrite(),
                                                     QStringLiteral("persistSessionHistory"));
                                 });
}

} // namespace velkor
