#pragma once

// The home state's records: the shooter profiles and the selected shooter, the session history with its file, its
// first load and the notices of what a load left out, the exports, the backup import, the run's saved record and the
// summary of a stored run. Its operations live in home_state_history.cpp, home_state_profiles.cpp and
// home_session_exports.cpp.

#include "home/home_concern.h"
#include "home/home_records_fields.h"
#include "home/home_run_records.h"
#include "platform/atomic_file.h"
#include "records/session_history_file.h"
#include "records/session_record.h"
#include "records/shooter_profiles_file.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class HomeNotices;
class HomeStageBuilder;
struct HomeRun;

class HomeRecordKeeper : public HomeConcern, public HomeRunRecords {
    Q_OBJECT

public:
    // The run hands the records its records but is not known to them: a report of a run not yet stored reads the
    // run's fields (`run`) and the name of the builder's active stage.
    HomeRecordKeeper(HomeShared &shared, HomeNotices &notices, const HomeStageBuilder &stageBuilder,
                     const HomeRun &run);

    // The profiles and the selected shooter as they stand.
    const HomeRecords &records() const { return m_records; }
    // The live run's record, while a run is under way with shots.
    const std::optional<SessionRecord> &liveRecord() const { return m_liveRecord; }
    // The history as it is shown: the history file's own list (SessionHistoryFile::records), the newest run's record
    // first. Made once per change of that list, as the history section asks for it on every tick of a run.
    QList<SessionRecord> sessionsShown() const;
    // The first session history load, started by the home state's initState().
    QFuture<void> historyLoaded() const override { return m_historyLoaded; }
    QList<SessionRecord> storedRuns() const override { return sessionsShown(); }
    void setHistoryLoaded(QFuture<void> loading) { m_historyLoaded = std::move(loading); }

    // ---- session history (home_state_history.cpp) -------------------------------------------------------------------
    // The history file in the home screen's documents folder.
    static QString sessionStorageFile();
    QCoro::Task<> loadSessionHistory();
    // The selected shooter profile (the index clamped to the list).
    ShooterProfile selectedShooter() const;
    // Keeps a record the run made, with the selected shooter's name, as the newest of the history (in place of
    // an earlier one of the same id), and writes the history. A live run's record ("active", after each shot)
    // is kept beside the list, so that a shot costs the same however long the history: the list takes it in at
    // the run's final record, or when another run's record comes; the history file's worker puts it first for
    // the write.
    void keepRunRecord(SessionRecord record) override;
    // Writes the history file's list, after the writes asked for before: the live run's record kept into the
    // journal again, first in the list (the retry, a load that brought runs from the journal). The history file
    // holds the write until its first load has merged the stored records; should the records close first (the
    // quit), it writes its list as it closes, merged onto what its read finds. A failure is shown with a retry; the
    // records stay in memory either way.
    QCoro::Task<WriteResult> persistSessionHistory();

    // ---- session exports and the active profile (home_session_exports.cpp) ------------------------------------------
    // Each export writes a new file stamped with the time into the documents folder (the CSV of every stored shot,
    // the HTML report of the newest record, or of a live run when none is stored, and the backup of profiles and
    // records), then, while the home screen is shown, sets the run status (its own word, or exportFailedText) and
    // reports through the transfer messages: its saved text and the file's path, or exportWriteFailedText and the
    // folder.
    QCoro::Task<> exportSessionHistory();
    QCoro::Task<> exportLatestSessionReport();
    QCoro::Task<> exportProfilesAndHistory();
    static inline const QString exportFailedText = QStringLiteral("nie udało się zapisać pliku");
    static inline const QString csvExportedText = QStringLiteral("Zapisano eksport CSV:");
    static inline const QString reportExportedText = QStringLiteral("Zapisano raport sesji:");
    static inline const QString backupExportedText = QStringLiteral("Zapisano kopię profili i historii:");
    static inline const QString exportWriteFailedText = QStringLiteral(
        "Nie udało się zapisać pliku eksportu. Sprawdź wolne miejsce na dysku i dostęp do folderu:");

    // ---- the chosen shooter (home_shooter_choice.cpp) ------------------------------------------------------------
    // Selects the profile at the index clamped to the profiles, in memory only: no file is written.
    void selectShooterProfile(int index);

    // ---- shooter profiles and backup import (home_state_profiles.cpp) -----------------------------------------------
    // The profiles file in the home screen's documents folder.
    static QString shooterProfilesFile();
    // Reads the profiles file; the selection stays within the list read (the first profile at a start). A profile
    // added, imported or chosen meanwhile is newer: the load leaves it.
    QCoro::Task<> loadShooterProfiles();
    // How a write of the profiles file treats the list it writes over.
    enum class ProfilesWrite {
        update,  // the list in memory grew from the stored one
        replace, // an imported list took the stored one's place: a file holding a profile it drops is kept aside
    };
    // Writes the profiles in memory as the profiles file. A failure is shown with a retry that writes the same way;
    // the profiles stay in memory either way.
    QCoro::Task<ShooterProfilesFile::Written> persistShooterProfiles(ProfilesWrite how = ProfilesWrite::update);
    // Asks for a name, proposing "Strzelec " and the count of profiles plus one, and adds a profile of that name
    // (trimmed), selected, then writes the file. A cancelled dialog or a blank name adds nothing.
    QCoro::Task<> addShooterProfile();
    // Reads the backup the user picks, checked whole first: a damaged one, or one whose profiles or merged history
    // would make a file its reader refuses, is reported and changes nothing; entries that are no profile or record
    // are passed over, and the user told so.
    // Its profiles, when it has any, replace the list, the active shooter staying active when a profile of that
    // name is among them (else the first is); its records merge into the history, a record in memory winning over
    // the backup's of the same id. Then both files are written, the history also when the profiles write failed;
    // a profiles file holding a profile the new list drops is kept beside it first. Once the profiles are written
    // the import is reported (backupImportedText, and where the replaced list was kept).
    QCoro::Task<> importProfilesAndHistory();
    // Opens the summary of a stored run over the dialog host; nothing while there is none.
    void showSceneSession(const SessionRecord &record) override;
    static const QString profilesWriteFailedText;
    static const QString backupUnreadableText;
    // A backup whose profiles or merged history would make a file their reader refuses: nothing is imported.
    static const QString backupTooLargeText;
    // Told after an import that passed over entries of the backup that are no profile or record.
    static const QString backupSkippedEntriesText;
    // Told after an import that took entries of the backup only in part (ProfilesBackup::partlyTaken).
    static const QString backupPartlyTakenText;
    static const QString backupImportedText;
    // Followed by the path of the copy of the replaced profiles file.
    static const QString replacedProfilesKeptText;

private:
    friend class TrainerHomeStateProbe;

    SessionHistoryFile &historyFile();
    void takeInSessionHistory(const SessionHistoryFile::Reading &reading);
    // persistSessionHistory for `change`, kept into the history file already: the list written is the file's, which
    // the same steps as the list here have made.
    QCoro::Task<WriteResult> persistChange(SessionHistoryFile::Change change);
    void reportHistoryWriteFailure();
    // The failure message's retry: the history file read again when its first load failed (merged as the load
    // merges), then written.
    QCoro::Task<WriteResult> retrySessionHistoryWrite();
    void reportProfilesWriteFailure(ProfilesWrite how);
    // The profile dialogs: the name of a new profile (nothing when cancelled or when no dialog can open), and the
    // backup file to import (nothing when cancelled or when no file is at the picked path).
    QCoro::Task<std::optional<QString>> askForSimpleName(QString proposal);
    QCoro::Task<std::optional<QString>> pickJsonFile();
    // The run on the stage as it stands, as a record stamped `now`; none while it has no shot.
    std::optional<SessionRecord> runSoFar(std::int64_t now) const;

    HomeNotices &m_notices;
    const HomeStageBuilder &m_stageBuilder;
    const HomeRun &m_run;
    HomeRecords m_records;
    // The live run's record, kept into the history again by a retry of its write.
    std::optional<SessionRecord> m_liveRecord;
    // sessionsShown(), made once per change of the history file's list: the history section asks for it on every
    // tick of a run, and a history holds thousands of records. Dropped wherever that list changes.
    mutable std::optional<QList<SessionRecord>> m_shown;
    QFuture<void> m_historyLoaded;
    // Keeps the history's list, changed only by what is kept through it, and shown as it is; the writes waiting
    // behind a running one land as one write.
    std::unique_ptr<SessionHistoryFile> m_historyFile;
};

} // namespace velkor
