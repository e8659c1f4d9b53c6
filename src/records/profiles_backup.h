#pragma once

// The backup of shooter profiles and session records, as the import reads it: one JSON object whose "profiles"
// and "sessions" arrays it takes; every other key is ignored ("version" among them).
//
// The whole file is checked before any of it is used: text that is not JSON, a value that is not an object, or
// a value of the wrong type anywhere in the two arrays makes the read fail, so that a damaged backup never
// replaces a part of the profiles or the history.

#include "records/session_record.h"
#include "records/shooter_profile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace velkor {

struct ProfilesBackup {
    QList<ShooterProfile> profiles; // those with an id, in file order; empty when "profiles" is missing
    QList<SessionRecord> sessions;  // those with at least one shot, in file order; empty when "sessions" is missing

    // Largest backup taken in whole: the sessions of a long history with their shots.
    static constexpr qint64 maxFileBytes = qint64(64) << 20;

    // The backup, or nothing when the bytes are not a well-formed backup (`error` then says why, for the log).
    static std::optional<ProfilesBackup> parse(const QByteArray &bytes, QString *error = nullptr);
};

} // namespace velkor
