#pragma once

// The backup file of shooter profiles and session records that ProfilesBackup::parse reads back: an object with
// "version" 1, "profiles" and "sessions" (newest first), indented by two spaces, numbers written with a point.

#include "records/session_record.h"
#include "records/shooter_profile.h"

#include <QByteArray>
#include <QList>

namespace velkor {

QByteArray profilesBackupBytes(const QList<ShooterProfile> &profiles, const QList<SessionRecord> &sessions);

// The profiles file's list, as its bytes are, as a backup of profiles alone ({"version": 1, "profiles": list}):
// what the program keeps of a profiles file it replaces is something the import takes back.
QByteArray profilesListAsBackup(const QByteArray &profilesFileBytes);

} // namespace velkor
