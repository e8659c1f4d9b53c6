#pragma once

// The compact JSON text of each record of the session history as it was last read from the file or written to it,
// so that a save turns into text only the records that changed since (a live run's record) and copies the bytes
// of the others: a save of one run into a long history costs a copy of the file's bytes, not a tree of all of it.
//
// The texts are parts of one buffer - the file's bytes as last read, then the bytes of the last save - which is
// kept in place of a copy per record. A text stands for a record only while the record is equal to the one it was
// read or written as; an id whose record changed is turned into text again. Those records are kept as the list
// they came in (a shared copy of the reader's or the saved list), with only an index per id beside them, so that
// a long history's texts cost a few dozen bytes a record.
//
// Not safe to share between threads: the history's chain uses it from its jobs, which run one at a time.

#include "records/session_record.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <string_view>

namespace velkor {

class SessionHistoryJsonCache {
public:
    struct Array {
        QByteArray bytes; // empty when too large
        qint64 size = 0;  // the bytes the array takes, also when too large
        bool tooLarge = false;
    };

    // Starts over with `bytes` (the file as read) as the buffer; `remember` then takes parts of it.
    void adopt(const QByteArray &bytes);
    // `text`, a part of the adopted buffer, is the compact text of the record of `id` that will be at `index` of
    // the list given to keepRecords.
    void remember(const QString &id, qsizetype index, std::string_view text);
    // The records read, whose indexes `remember` was given.
    void keepRecords(const QList<SessionRecord> &records);
    void clear();
    qsizetype count() const { return m_byId.size(); }

    // The compact array of `records` - "[", the texts joined by ",", "]" - each record from its text when it has
    // one; built only when it takes at most `maxBytes`. The texts of what it builds become the texts remembered.
    Array arrayOf(const QList<SessionRecord> &records, qint64 maxBytes);

private:
    struct Text {
        qsizetype index = 0; // of the record in m_records
        qsizetype offset = 0;
        qsizetype length = 0;
    };

    QByteArray m_bytes;
    QList<SessionRecord> m_records;
    QHash<QString, Text> m_byId;
};

} // namespace velkor
