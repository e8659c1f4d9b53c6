#pragma once

// The backup file of shooter profiles and session records that ProfilesBackup::parse reads back: an object with
// "version" 1, "profiles" and "sessions" (newest first), indented by two spaces, numbers written with a point.

#include "records/session_record.h"
#include "records/shooter_profile.h"

#include <QByteArray>
#include <QList>

namespace velkor {

QByteArray profilesBackupBytes(const QList<ShooterProfile> &profiles, const QList<SessionRecord> &sessions);

} // namespace velkor
