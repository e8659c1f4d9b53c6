#pragma once

// How many records and shots a text of session records may hold: at the fewest bytes this program writes each
// in, together no more than the text's own bytes, with a little room for small files written by hand with keys
// left out; or, counted by memory (takeRecord), records that cost no more than twice the text's bytes. A text of
// many tiny entries ("{\"shots\":[{}]}" a million times) is refused as it is read, before its records cost many
// times its size in memory.

#include "platform/text_memory_budget.h"

#include <QtGlobal>

#include <QString>

namespace velkor {

struct SessionRecord;

class SessionRecordBudget {
public:
    explicit SessionRecordBudget(qint64 textBytes);

    // The most entries a file of `fileBytes` holds as this program writes them, each a record with one shot.
    static qint64 maxEntriesIn(qint64 fileBytes);

    // Takes one entry of the list, then the shots of the record it held; false once the text holds more than
    // its bytes could.
    bool takeEntry() { return take(m_entryBytes); }
    bool takeShots(qsizetype count) { return take(qint64(count) * m_shotBytes); }

    // What a record costs in memory as a reader holds it: its place in the list of records, the heap of its texts
    // and shots, and what the reader keeps beside it by its id. Counted from its values, so that a writer and the
    // reader of its file count a record alike.
    static qint64 memoryOf(const SessionRecord &record);
    // Takes a record a reader keeps, counted by its memory; false once the records taken cost more than
    // memoryPerTextByte times the text's bytes (and a little room), or their texts' characters more than the
    // text's bytes (TextMemoryBudget). Counts apart from takeEntry and takeShots.
    bool takeRecord(const SessionRecord &record);
    // The most records takeRecord takes, each at the least memory a record costs.
    qint64 mostRecords() const;
    // A history of runs of thirty shots costs about one byte of records a byte of its file, runs of one shot
    // about two; a hostile text is held to this, so that with its own bytes it costs some three bytes a byte.
    static constexpr qint64 memoryPerTextByte = 2;
    // Why the text was refused, for the log.
    QString refusal() const;

private:
    bool take(qint64 bytes);

    qint64 m_textBytes;
    qint64 m_entryBytes;
    qint64 m_shotBytes;
    qint64 m_taken = 0;
    qint64 m_memoryAllowed;
    qint64 m_memoryTaken = 0;
    TextMemoryBudget m_texts;
};

} // namespace velkor
