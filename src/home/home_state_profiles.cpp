// The record keeper's shooter profiles: their file, adding a profile through the name dialog, the import of a
// backup of profiles and session records, and the summary dialog of a stored run.

#include "home/home_record_keeper.h"

#include "home/home_notices.h"

#include "l10n/translated_literals.h"
#include "platform/async_flow.h"
#include "platform/file_dialogs.h"
#include "platform/file_write_chain.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"
#include "records/profiles_backup.h"
#include "records/session_summary_dialog.h"
#include "records/shooter_name_dialog.h"
#include "records/shooter_profiles_file.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace velkor {

const QString HomeRecordKeeper::profilesWriteFailedText =
    QStringLiteral("Nie udało się zapisać profili strzelców. Profile pozostają w pamięci.");
const QString HomeRecordKeeper::backupUnreadableText =
    QStringLiteral("Nie udało się odczytać kopii profili i historii. Nic nie zostało zmienione.");
const QString HomeRecordKeeper::backupTooLargeText = QStringLiteral(
    "Kopia profili i historii jest zbyt duża: po imporcie program nie mógłby ich odczytać. Nic nie zostało "
    "zmienione.");
const QString HomeRecordKeeper::backupSkippedEntriesText = QStringLiteral(
    "Część wpisów kopii nie była profilami ani wynikami i została pominięta. Plik kopii pozostaje bez zmian.");
const QString HomeRecordKeeper::backupPartlyTakenText = QStringLiteral(
    "Część danych kopii (pola nieznane programowi lub listy podane dwa razy) nie została zaimportowana. Plik kopii "
    "pozostaje bez zmian.");
const QString HomeRecordKeeper::backupImportedText =
    QStringLiteral("Kopia profili i historii została zaimportowana.");
const QString HomeRecordKeeper::replacedProfilesKeptText =
    QStringLiteral("Poprzednia lista profili została zachowana w pliku:");

namespace {

// What reading the picked backup gave.
struct BackupReading {
    enum class Status { missing, unreadable, tooLarge, ok };
    Status status = Status::missing;
    ProfilesBackup backup;
};

// `inMemory` is the history the backup's records would merge into.
BackupReading readBackup(const QString &path, const QList<SessionRecord> &inMemory)
{
    BackupReading reading;
    const FileReadResult file = readFile(path, ProfilesBackup::maxFileBytes);
    if (file.status == FileReadResult::Status::missing)
        return reading;
    reading.status = BackupReading::Status::unreadable;
    if (!file.ok()) {
        qWarning("Backup %s not read: %s", qUtf8Printable(path), qUtf8Printable(file.error));
        return reading;
    }
    QString error;
    std::optional<ProfilesBackup> backup = ProfilesBackup::parse(file.bytes, &error);
    if (!backup) {
        qWarning("Backup %s refused: %s", qUtf8Printable(path), qUtf8Printable(error));
        return reading;
    }
    // Written anyway, such files would be refused at the next start and the profiles or history lost from view.
    if (const std::optional<QString> oversized = backup->oversizedImport(inMemory)) {
        qWarning("Backup %s not imported: %s", qUtf8Printable(path), qUtf8Printable(*oversized));
        reading.status = BackupReading::Status::tooLarge;
        return reading;
    }
    reading.status = BackupReading::Status::ok;
    reading.backup = std::move(*backup);
    return reading;
}

// Where the active shooter is in `profiles`: the first profile of that name, else the first profile. Runs go on
// being recorded under the name they were, when the backup knows it.
int activeShooterIndex(const QList<ShooterProfile> &profiles, const QString &activeName)
{
    const auto same = std::find_if(profiles.cbegin(), profiles.cend(),
                                   [&activeName](const ShooterProfile &profile) { return profile.name == activeName; });
    return same == profiles.cend() ? 0 : static_cast<int>(same - profiles.cbegin());
}

// What an import whose profiles were written tells: that it was done, what it passed over or took in part, and
// where the list it replaced was kept.
QString importReport(const ProfilesBackup &backup, const QString &keptCopy)
{
    QString report = localizedLiteral(HomeRecordKeeper::backupImportedText);
    if (backup.skippedEntries > 0)
        report += u' ' + localizedLiteral(HomeRecordKeeper::backupSkippedEntriesText);
    if (backup.partlyTaken > 0)
        report += u' ' + localizedLiteral(HomeRecordKeeper::backupPartlyTakenText);
    if (!keptCopy.isEmpty())
        report += u' ' + localizedLiteral(HomeRecordKeeper::replacedProfilesKeptText) + u' ' + keptCopy;
    return report;
}

} // namespace

QString HomeRecordKeeper::shooterProfilesFile()
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(),
                              QString::fromLatin1(ShooterProfilesFile::fileName));
}

QCoro::Task<> HomeRecordKeeper::loadShooterProfiles()
{
    QPointer<HomeRecordKeeper> self(this);
    // An add, an import or a choice that lands while the files are read is newer than the files: the load then
    // leaves it.
    const QList<ShooterProfile> before = m_records.shooterProfiles;
    const int selectedBefore = m_records.selectedShooterIndex;
    const auto changedMeanwhile = [&before, selectedBefore](const HomeRecordKeeper &keeper) {
        return keeper.m_records.shooterProfiles != before || keeper.m_records.selectedShooterIndex != selectedBefore;
    };
    QCoro::Task<QList<ShooterProfile>> loading = ShooterProfilesFile(shooterProfilesFile()).load();
    QList<ShooterProfile> loaded = co_await loading;
    if (!self || !self->mounted() || changedMeanwhile(*self))
        co_return;
    if (loaded.isEmpty())
        co_return; // no file, an unusable one or an empty list: the default profile stays, selected
    HomeRecords &records = self->m_records;
    records.shooterProfiles = std::move(loaded);
    const int last = static_cast<int>(records.shooterProfiles.size()) - 1;
    records.selectedShooterIndex = std::clamp(records.selectedShooterIndex, 0, last);
    self->update();
}

QCoro::Task<ShooterProfilesFile::Written> HomeRecordKeeper::persistShooterProfiles(ProfilesWrite how)
{
    QPointer<HomeRecordKeeper> self(this);
    const ShooterProfilesFile file(shooterProfilesFile());
    ShooterProfilesFile::Written written;
    if (how == ProfilesWrite::replace) {
        QCoro::Task<ShooterProfilesFile::Written> replacing = file.replace(m_records.shooterProfiles);
        written = co_await replacing;
    } else {
        QCoro::Task<WriteResult> saving = file.save(m_records.shooterProfiles);
        written.result = co_await saving;
    }
    if (!written.result.ok) {
        qWarning("Shooter profiles not written: %s", qUtf8Printable(written.result.error));
        if (self)
            self->reportProfilesWriteFailure(how);
    }
    co_return written;
}

void HomeRecordKeeper::reportProfilesWriteFailure(ProfilesWrite how)
{
    if (!mounted() || !m_shared.hooks.stickyMessage)
        return;
    QPointer<HomeRecordKeeper> self(this);
    m_shared.hooks.stickyMessage(localizedLiteral(profilesWriteFailedText), SessionHistoryFile::retryActionLabel,
                                 [self, how] {
                                     if (self)
                                         runDetached(self->persistShooterProfiles(how),
                                                     QStringLiteral("persistShooterProfiles"));
                                 });
}

QCoro::Task<> HomeRecordKeeper::addShooterProfile()
{
    QPointer<HomeRecordKeeper> self(this);
    const QString proposal = QStringLiteral("Strzelec ") + QString::number(m_records.shooterProfiles.size() + 1);
    QCoro::Task<std::optional<QString>> asking = askForSimpleName(proposal);
    const std::optional<QString> entered = co_await asking;
    if (!self || !entered)
        co_return;
    const QString name = entered->trimmed();
    if (name.isEmpty())
        co_return;

    const std::int64_t now =
        self->services().wallClock ? self->services().wallClock() : currentMicrosecondsSinceEpoch();
    ShooterProfile profile;
    profile.id = QString::number(now);
    profile.name = name;
    profile.createdAt = Timestamp{now, false};
    HomeRecords &records = self->m_records;
    QList<ShooterProfile> profiles = records.shooterProfiles;
    profiles.append(profile);
    records.shooterProfiles = profiles;
    records.selectedShooterIndex = static_cast<int>(profiles.size()) - 1;
    self->update();

    QCoro::Task<ShooterProfilesFile::Written> writing = self->persistShooterProfiles();
    co_await writing;
}

QCoro::Task<std::optional<QString>> HomeRecordKeeper::askForSimpleName(QString proposal)
{
    OverlayHost *host = m_shared.dialogHost();
    if (!host)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> answer = askForShooterName(*host, proposal);
    co_return co_await answer;
}

QCoro::Task<std::optional<QString>> HomeRecordKeeper::pickJsonFile()
{
    // Held by the frame: the state may be gone before the dialog answers.
    std::shared_ptr<FileDialogs> dialogs = services().fileDialogs;
    if (!dialogs)
        dialogs = std::make_shared<SystemFileDialogs>();
    // Where the backups are written.
    OpenFileRequest request(FileTypeGroup(QStringLiteral("Profile i historia"), {QStringLiteral("json")}), {},
                            StoragePaths::homeDocumentsFolder());
    QCoro::Task<std::optional<QString>> picking = dialogs->openFile(std::move(request));
    const std::optional<QString> path = co_await picking;
    if (!path || !QFileInfo(*path).isFile())
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<> HomeRecordKeeper::importProfilesAndHistory()
{
    QPointer<HomeRecordKeeper> self(this);
    QCoro::Task<std::optional<QString>> picking = pickJsonFile();
    const std::optional<QString> path = co_await picking;
    if (!self || !path)
        co_return;

    // A long history's backup is read and checked off the window thread.
    auto reading = std::make_shared<BackupReading>();
    WriteChain::Job job = [path = *path, reading, inMemory = self->sessionsShown()] {
        *reading = readBackup(path, inMemory);
        return WriteResult::success();
    };
    QCoro::Task<WriteResult> read = writeChainForFile(*path).run(std::move(job));
    co_await read;
    if (!self)
        co_return;
    if (reading->status == BackupReading::Status::missing)
        co_return; // gone since it was picked: nothing to import
    if (reading->status != BackupReading::Status::ok) {
        const QString &refusal =
            reading->status == BackupReading::Status::tooLarge ? backupTooLargeText : backupUnreadableText;
        if (self->m_shared.hooks.stickyMessage)
            self->m_shared.hooks.stickyMessage(localizedLiteral(refusal), {}, {});
        co_return;
    }

    const ProfilesBackup &backup = reading->backup;
    HomeRecords &records = self->m_records;
    if (!backup.profiles.isEmpty()) {
        const int active = activeShooterIndex(backup.profiles, self->selectedShooter().name);
        records.shooterProfiles = backup.profiles;
        records.selectedShooterIndex = active;
    }
    // The records the import brought are on the disk in a write of their own size, like a run's: a quit during
    // the history's long write keeps them. The history file merges them into its list, the one shown.
    SessionHistoryFile::Change change = self->historyFile().keepImported(backup.sessions);
    self->m_shown.reset();
    self->m_notices.status(QStringLiteral("import profili"));
    self->update();

    // Both files are written even when the backup brought nothing; the history also when the profiles failed,
    // since the records merged in memory are at risk until it is. The profiles are written as a replacement
    // whatever the backup held: the file may hold profiles the list in memory does not.
    QCoro::Task<ShooterProfilesFile::Written> profilesWriting =
        self->persistShooterProfiles(ProfilesWrite::replace);
    const ShooterProfilesFile::Written profilesWritten = co_await profilesWriting;
    if (!self)
        co_return;
    // A failed write has shown its own message, with its retry; a failed history write that follows shows its own.
    if (profilesWritten.result)
        self->m_notices.sceneTransferMessage(
            importReport(reading->backup, profilesWritten.keptCopy));
    QCoro::Task<WriteResult> historyWritten = self->persistChange(std::move(change));
    co_await historyWritten;
}

void HomeRecordKeeper::showSceneSession(const SessionRecord &record)
{
    if (OverlayHost *host = m_shared.dialogHost())
        showSessionSummary(*host, record);
}

} // namespace velkor
