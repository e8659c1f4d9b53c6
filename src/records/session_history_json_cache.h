#pragma once

// The compact JSON text of each record of the session history as it was last read from the file or written to it,
// so that a save turns into text only the records that changed since (a live run's record) and copies the bytes
// of the others: a save of one run into a long history costs a copy of the file's bytes, not a tree of all of it.
//
// The texts of a read stay in the file: only where each lies and a hash of its bytes are kept, and the first save
// reads the file again and copies each text that is still as it was read (one changed by hand since is written
// anew), so that a long history's read never holds the file's bytes. A save's texts are parts of the bytes it
// wrote, kept in place of a copy per record. A text stands for a record only while the record is equal to the one it was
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

#include <cstddef>
#include <string_view>

namespace velkor {

class SessionHistoryJsonCache {
public:
    struct Array {
        QByteArray bytes; // empty when too large
        qint64 size = 0;  // the bytes the array takes, also when too large
        bool tooLarge = false;
    };

    // Starts over for a read of the file at `path`, where the texts `remember` is given lie.
    void begin(const QString &path);
    // `text`, which starts `offset` bytes into the file, is the compact text of the record of `id` that will be at
    // `index` of the list given to keepRecords.
    void remember(const QString &id, qsizetype index, qint64 offset, std::string_view text);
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
        bool inFileRead = false; // a text of the file read, checked by its hash when the file is read again
        std::size_t hash = 0;
    };

    // The bytes of the file read, when its texts are to be copied: what a text may be checked and taken from.
    void takeFileBytes();
    const char *textOf(const Text &text) const;

    QString m_filePath; // the file whose texts m_byId notes, until a save has taken them
    QByteArray m_bytes;
    QList<SessionRecord> m_records;
    QHash<QString, Text> m_byId;
};

} // namespace velkor
