#pragma once

// How many records and shots a text of session records may hold: at the fewest bytes this program writes each
// in, together no more than the text's own bytes, with a little room for small files written by hand with keys
// left out. A text of many tiny entries ("{\"shots\":[{}]}" a million times) is refused as it is read, before its
// records cost twenty times its size in memory.

#include <QtGlobal>

#include <QString>

namespace velkor {

class SessionRecordBudget {
public:
    explicit SessionRecordBudget(qint64 textBytes);

    // The most entries a file of `fileBytes` holds as this program writes them, each a record with one shot.
    static qint64 maxEntriesIn(qint64 fileBytes);

    // Takes one entry of the list, then the shots of the record it held; false once the text holds more than
    // its bytes could.
    bool takeEntry() { return take(m_entryBytes); }
    bool takeShots(qsizetype count) { return take(qint64(count) * m_shotBytes); }
    // Why the text was refused, for the log.
    QString refusal() const;

private:
    bool take(qint64 bytes);

    qint64 m_textBytes;
    qint64 m_entryBytes;
    qint64 m_shotBytes;
    qint64 m_taken = 0;
};

} // namespace velkor
