// The record keeper's session exports - the CSV table of every stored shot, the HTML report of the newest run and the
// backup of profiles and records, each reported where the scene export reports - and the choice of the active
// shooter profile.

#include "home/home_record_keeper.h"

#include "home/home_notices.h"
#include "home/home_run_fields.h"
#include "home/home_stage_builder.h"

#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/storage_paths.h"
#include "records/profiles_backup_writer.h"
#include "records/session_csv_export.h"
#include "records/session_export_files.h"
#include "records/session_report_html.h"
#include "records/training_coach.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace velkor {

namespace {

QString exportPath(SessionExportKind kind, std::int64_t now)
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(), sessionExportFileName(kind, now));
}

// Tells of an export's write as the scene export does, with a message naming where the file went: the run status
// `done` and `saved` with the file's path, or the failure texts with the folder to check. With no `notices` (the
// home screen has closed) a failure is only logged.
void reportExport(HomeNotices *notices, const QString &path, const WriteResult &result, const QString &done,
                  const QString &saved)
{
    if (!result.ok)
        qWarning("Export %s not written: %s", qUtf8Printable(path), qUtf8Printable(result.error));
    if (!notices)
        return;
    if (result.ok) {
        notices->status(done);
        notices->passingMessage(localizedLiteral(saved) + u' ' + path);
    } else {
        notices->status(HomeRecordKeeper::exportFailedText);
        notices->sceneTransferMessage(localizedLiteral(HomeRecordKeeper::exportWriteFailedText) + u' ' +
                                      QFileInfo(path).path());
    }
}

} // namespace

QCoro::Task<> HomeRecordKeeper::exportSessionHistory()
{
    QPointer<HomeRecordKeeper> self(this);
    const bool english = AppLocalizations::of().localeName() != QLatin1String("pl");
    const std::int64_t now =
        services().wallClock ? services().wallClock() : currentMicrosecondsSinceEpoch();
    const QString path = exportPath(SessionExportKind::historyCsv, now);
    QCoro::Task<WriteResult> writing = writeSessionExport(path, sessionHistoryCsv(sessionsShown(), english));
    const WriteResult result = co_await writing;
    const bool shown = self && self->mounted();
    reportExport(shown ? &self->m_notices : nullptr, path, result, QStringLiteral("eksport CSV"),
                 csvExportedText);
    if (shown)
        self->update();
}

std::optional<SessionRecord> HomeRecordKeeper::runSoFar(std::int64_t now) const
{
    if (m_run.shotRows.isEmpty())
        return std::nullopt;
    // A live run that has stored nothing yet is reported as it stands.
    return m_run.recordOf(formatIsoLocal(now), QStringLiteral("complete"), m_stageBuilder.activeScenario().name,
                          Timestamp{now, false}, m_run.runTimeAt(runClockNow(services().runClock)));
}

QCoro::Task<> HomeRecordKeeper::exportLatestSessionReport()
{
    const std::int64_t now =
        services().wallClock ? services().wallClock() : currentMicrosecondsSinceEpoch();
    const QList<SessionRecord> sessions = sessionsShown();
    SessionRecord record;
    if (!sessions.isEmpty()) {
        record = sessions.front();
    } else if (std::optional<SessionRecord> live = runSoFar(now)) {
        record = std::move(*live);
        record.shooterName = selectedShooter().name;
    } else {
        co_return;
    }
    const AppLocalizations &catalogue = AppLocalizations::of();
    const bool english = catalogue.localeName() == QLatin1String("en");
    const SessionTrainingAnalysis analysis = TrainingCoach::analyze(record, sessions, english);
    QPointer<HomeRecordKeeper> self(this);
    const QString path = exportPath(SessionExportKind::latestReport, now);
    QCoro::Task<WriteResult> writing =
        writeSessionExport(path, sessionReportHtml(record, analysis, catalogue).toUtf8());
    const WriteResult result = co_await writing;
    const bool shown = self && self->mounted();
    reportExport(shown ? &self->m_notices : nullptr, path, result, QStringLiteral("raport zapisany"),
                 reportExportedText);
    if (shown)
        self->update();
}

QCoro::Task<> HomeRecordKeeper::exportProfilesAndHistory()
{
    QPointer<HomeRecordKeeper> self(this);
    const std::int64_t now =
        services().wallClock ? services().wallClock() : currentMicrosecondsSinceEpoch();
    const QString path = exportPath(SessionExportKind::profilesBackup, now);
    QCoro::Task<WriteResult> writing =
        writeSessionExport(path, profilesBackupBytes(m_records.shooterProfiles, sessionsShown()));
    const WriteResult result = co_await writing;
    const bool shown = self && self->mounted();
    reportExport(shown ? &self->m_notices : nullptr, path, result, QStringLiteral("eksport profili"),
                 backupExportedText);
    if (shown)
        self->update();
}

} // namespace velkor
