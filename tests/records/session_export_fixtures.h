#pragma once

// Stored runs for the export tests, with the texts a shared scene package or a user could bring: quotes, commas,
// line breaks, markup and spreadsheet formulas.

#include "records/session_record.h"
#include "support/record_builders.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace velkor::test {

inline Timestamp utcTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDateTime utc(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    return Timestamp{utc.toMSecsSinceEpoch() * 1000, true};
}

inline ShotRow exportShot(int number, double time, double split, int points, const char *zone, bool hit,
                          ShotAttachment attachment = ShotAttachment::screen)
{
    ShotRow row = shotRow(number, time, split, points, QString::fromUtf8(zone));
    row.isHit = hit;
    row.attachment = attachment;
    row.point = {0.25, 0.5};
    row.localPoint = {0.4, 0.6};
    row.stageTargetIndex = hit ? std::optional<int>(0) : std::nullopt;
    return row;
}

// Newest first: a run with hostile names, a run without shots, and an older run stored with a UTC time.
inline QList<SessionRecord> exportedSessions()
{
    SessionRecord newest;
    newest.id = QStringLiteral("2026-07-09T14:03:27.512");
    newest.status = QStringLiteral("complete");
    newest.scenarioName = QStringLiteral("=HYPERLINK(\"x\")");
    newest.shooterName = QStringLiteral("a\"b,c\nd");
    newest.finishedAt = localTime(2026, 7, 9, 14, 3, 27, 512);
    newest.totalTime = 12.5;
    newest.score = 15;
    newest.shots = {exportShot(1, 1.234, 1.234, 10, "A", true),
                    exportShot(2, 2.5, 1.266, 10, "C", true, ShotAttachment::movingObject),
                    exportShot(3, 3.0, 0.5, -5, "-NS", true)};

    SessionRecord empty;
    empty.id = QStringLiteral("no-shots");
    empty.status = QStringLiteral("interrupted");
    empty.scenarioName = QStringLiteral("Bill Drill");
    empty.shooterName = QStringLiteral("Ala");
    empty.finishedAt = localTime(2026, 7, 8, 9, 0, 0, 0);

    SessionRecord older;
    older.id = QStringLiteral("+48 600");
    older.status = QStringLiteral("complete");
    older.scenarioName = QStringLiteral("Plate Rack 6");
    older.shooterName = QStringLiteral("@Ola\tK");
    older.finishedAt = utcTime(2026, 7, 1, 8, 30, 0);
    older.totalTime = 0.0;
    older.score = 0;
    older.shots = {exportShot(1, 0.456, 0.456, 0, "MISS", false)};

    return {newest, empty, older};
}

} // namespace velkor::test
