#include "records/session_record_budget.h"

#include "platform/json_io.h"
#include "records/session_record.h"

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

} // namespace

SessionRecordBudget::SessionRecordBudget(qint64 textBytes)
    : m_textBytes(textBytes), m_entryBytes(shortestRecordText() - shortestShotText()), m_shotBytes(shortestShotText())
{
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
