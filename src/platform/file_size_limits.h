#pragma once

// The most a reader takes in whole, by the kind of file: one table, so that the reader of a file and every writer
// of it hold to the same figure. A larger file is refused as unreadable before any of it is read, so that a stray
// large file (or one growing without end) at a store's path cannot fill the memory; and a writer refuses to write
// more than its reader takes, since such a file would be refused at the next start and its content lost from view.

#include <QtGlobal>

namespace velkor::file_size_limit {

// Settings, keyed settings, the language choice, the review marks.
inline constexpr qint64 settings = qint64(4) << 20;
// The shooter profiles: some 15,000 profiles.
inline constexpr qint64 shooterProfiles = qint64(4) << 20;
// One scene session record with its shots (a file of a scene's session folder).
inline constexpr qint64 session = qint64(8) << 20;
// The stage library: some thousands of stages with custom target rules.
inline constexpr qint64 stageLibrary = qint64(32) << 20;
// The session history, compact: about a million shots. It grows with every run and is read record by record,
// so what it costs in memory is its records, not a tree of the whole text.
inline constexpr qint64 sessionHistory = qint64(256) << 20;
// A backup of profiles and history, so that the backup the program writes of a full history is read back: the
// records indented (each member on a line of its own costs at most twice its compact bytes again) and the
// profiles one level deeper than in their own file.
inline constexpr qint64 profilesBackup = 3 * sessionHistory + 2 * shooterProfiles;

} // namespace velkor::file_size_limit
