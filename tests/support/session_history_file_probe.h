#pragma once

// The session history's files read and written at once, for tests: the program reaches them only through a
// SessionHistoryFile's load and its kept changes. Also sets the list a history file holds, as though its load had
// read it, for tests of what shows it.

#include "records/session_history_file.h"

#include <utility>

namespace velkor {

class SessionHistoryFileProbe {
public:
    // The file as a load reads it; also removes the temporaries a killed writer left beside it.
    static SessionHistoryFile::Reading readNow(const QString &path) { return SessionHistoryFile::readNow(path); }
    // The file with its journal taken in: what the next start's first load reads.
    static SessionHistoryFile::Reading readWithJournalNow(const QString &path)
    {
        return SessionHistoryFile::readWithJournalNow(path);
    }
    // `records` as the whole file, with no journal; refused, writing nothing, past `maxBytes` or a record's most shots.
    static WriteResult writeNow(const QString &path, const QList<SessionRecord> &records, bool moveAsideFirst = false,
                                qint64 maxBytes = SessionHistoryFile::maxFileBytes)
    {
        return SessionHistoryFile::writeNow(path, records, moveAsideFirst, maxBytes);
    }
    // `file` holds `records` in place of its list, nothing written: the history a load would have read.
    static void setRecords(SessionHistoryFile &file, QList<SessionRecord> records)
    {
        file.holdRecords(std::move(records));
    }
};

} // namespace velkor
