#include "records/session_record_budget.h"

#include "platform/json_io.h"
#include "records/session_record.h"

#include <algorithm>

namespace velkor {

namespace {

// Room for files written by hand: never enough to make a large file cost many times its size.
constexpr qint64 handWrittenRoom = qint64(1) << 20;

// A shot as short as the writer writes one: whole numbers of one digit, reals of three characters ("0.0"), an
// empty zone, "true" and a target index of one digit.
ShotRow shortestShot()
{
    ShotRow shot;
    shot.zone.clear();
    shot.isHit = true;
    shot.stageTargetIndex = 0;
    return shot;
}

// The shortest texts this program writes, separators included: such a shot, and a record of empty texts with one.
qint64 shortestShotText()
{
    static const qint64 bytes = qint64(toCompactJsonBytes(shortestShot().toJson()).size()) + 1;
    return bytes;
}

qint64 shortestRecordText()
{
    static const qint64 bytes = [] {
        SessionRecord record;
        record.status.clear();
        record.shots.append(shortestShot());
        return qint64(toCompactJsonBytes(record.toJson()).size()) + 1;
    }();
    return bytes;
}

// Room in memory for small files written by hand.
constexpr qint64 handWrittenMemory = qint64(4) << 20;

// A block of the heap as malloc hands it out for `bytes`: with its header, in steps of 16, at least 32.
constexpr qint64 heapBlock(qint64 bytes)
{
    return std::max<qint64>(32, (bytes + 8 + 15) / 16 * 16);
}

// A text as a record read from a file holds it: a block of its own with the array's header, UTF-16 and a
// terminator. A default the reader left in place shares a literal, but is counted all the same.
qint64 textMemory(const QString &text)
{
    return text.isEmpty() ? 0 : heapBlock(16 + 2 * (qint64(text.size()) + 1));
}

// Beside each record a reader keeps two entries of its id in hash tables (the index of its text, the ids seen),
// counted twice for the moment a table is rebuilt larger.
constexpr qint64 besideEachRecord = 2 * 2 * 40;

} // namespace

SessionRecordBudget::SessionRecordBudget(qint64 textBytes)
    : m_textBytes(textBytes), m_entryBytes(shortestRecordText() - shortestShotText()), m_shotBytes(shortestShotText()),
      m_memoryAllowed(textBytes * memoryPerTextByte + handWrittenMemory),
      m_texts(textBytes)
{
}

qint64 SessionRecordBudget::memoryOf(const SessionRecord &record)
{
    qint64 bytes = qint64(sizeof(SessionRecord)) + besideEachRecord;
    for (const QString *text : {&record.id, &record.status, &record.scenarioName, &record.shooterName})
        bytes += textMemory(*text);
    if (!record.shots.isEmpty())
        bytes += heapBlock(16 + qint64(record.shots.size()) * qint64(sizeof(ShotRow)));
    for (const ShotRow &shot : record.shots)
        bytes += textMemory(shot.zone);
    return bytes;
}

bool SessionRecordBudget::takeRecord(const SessionRecord &record)
{
    m_memoryTaken += memoryOf(record);
    qint64 zoneCharacters = 0;
    for (const ShotRow &shot : record.shots)
        zoneCharacters += shot.zone.size();
    const bool textsFit = m_texts.take({&record.id, &record.status, &record.scenarioName, &record.shooterName}) &&
                          m_texts.takeCharacters(zoneCharacters);
    return m_memoryTaken <= m_memoryAllowed && textsFit;
}

qint64 SessionRecordBudget::mostRecords() const
{
    static const qint64 least = [] {
        SessionRecord record;
        record.status.clear();
        ShotRow shot;
        shot.zone.clear();
        record.shots.append(shot);
        return memoryOf(record);
    }();
    return m_memoryAllowed / least + 1;
}

qint64 SessionRecordBudget::maxEntriesIn(qint64 fileBytes)
{
    return fileBytes / shortestRecordText();
}

QString SessionRecordBudget::refusal() const
{
    return QStringLiteral("more records and shots than %1 bytes hold").arg(m_textBytes);
}

bool SessionRecordBudget::take(qint64 bytes)
{
    m_taken += bytes;
    // A sixteenth more: the shortest forms above are what the writer writes today, not a promise of every file.
    return m_taken <= m_textBytes + m_textBytes / 16 + handWrittenRoom;
}

} // namespace velkor
