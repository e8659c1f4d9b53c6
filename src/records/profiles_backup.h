#pragma once

// The backup of shooter profiles and session records, as the import reads it: one JSON object whose "profiles"
// and "sessions" arrays it takes; every other key is ignored ("version" among them).
//
// The whole file is checked before any of it is used: text that is not JSON, a value that is not an object, or
// a value of the wrong type anywhere in the two records lists makes the read fail, so that a damaged backup never
// replaces a part of the profiles or the history. An entry of the two lists that is not an object at all is
// passed over and counted, for the import to say so; the backup file itself is never changed.
//
// A backup may hold a long history: it is read entry by entry, each parsed as it is found (forEachJsonObjectMember,
// forEachJsonArrayElement), never as one tree; the members it does not read are checked without a tree. A list
// with more entries than the profiles file or the history could hold, an entry of more values than one profile or
// one record of the history holds, or records that hold more than their bytes could as this program writes them
// (SessionRecordBudget), refuses the backup.

#include "platform/file_size_limits.h"
#include "records/session_record.h"
#include "records/shooter_profile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace velkor {

// What the files a backup import writes may hold: what their readers take.
struct BackupImportLimits {
    qint64 profilesBytes = file_size_limit::shooterProfiles;
    qint64 historyBytes = file_size_limit::sessionHistory;
};

struct ProfilesBackup {
    QList<ShooterProfile> profiles; // those with an id, in file order; empty when "profiles" is missing
    QList<SessionRecord> sessions;  // those with at least one shot, in file order; empty when "sessions" is missing
    int skippedEntries = 0;         // entries of the two lists that are not objects
    // What the import takes only in part: a list given again under its key (the last counts), and profiles and
    // records with a member they are not written with or a key given twice. The backup file keeps it all.
    int partlyTaken = 0;

    // Largest backup taken in whole: what the backup export writes for a full history.
    static constexpr qint64 maxFileBytes = file_size_limit::profilesBackup;

    // The backup, or nothing when the bytes are not a well-formed backup (`error` then says why, for the log).
    static std::optional<ProfilesBackup> parse(const QByteArray &bytes, QString *error = nullptr);

    // Why importing this backup over the history `inMemory` would write a profiles or history file that its reader
    // refuses at the next start (for the log), or nothing when both fit.
    std::optional<QString> oversizedImport(const QList<SessionRecord> &inMemory,
                                           const BackupImportLimits &limits = {}) const;
};

} // namespace velkor
