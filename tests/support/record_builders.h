#pragma once

// Shot rows, stored runs, profiles and scene sessions built field by field, for the tests of every area that reads
// or keeps them, and the ids of a list of runs and the names of a list of profiles. A test that needs more of a
// record sets the fields it cares about on what these return.

#include "records/session_record.h"
#include "records/shooter_profile.h"
#include "scene_framework/arena_session.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <optional>

namespace velkor::test {

// A time as the clock on the wall shows it, whatever the test machine's time zone.
inline Timestamp localTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0,
                           int millisecond = 0)
{
    return Timestamp::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond)));
}

// A shot row with its number, times, points and zone; the rest as a new row has it.
inline ShotRow shotRow(int number, double time, double split, int points, const QString &zone)
{
    ShotRow row;
    row.number = number;
    row.time = time;
    row.split = split;
    row.points = points;
    row.zone = zone;
    return row;
}

// A shot row of a shot table: a hit when it scores anything, on the screen unless `attachedTo` says otherwise.
inline ShotRow tableShot(int number, double time, double split, int points, const QString &zone,
                         ShotAttachment attachedTo = ShotAttachment::screen)
{
    ShotRow row = shotRow(number, time, split, points, zone);
    row.isHit = points != 0;
    row.attachment = attachedTo;
    return row;
}

// `seconds` after the epoch, as a local time.
inline Timestamp secondsAfterEpoch(std::int64_t seconds)
{
    return Timestamp{seconds * 1'000'000, false};
}

// A complete run finished `finishedAtSeconds` after the epoch (local time), with `shots` rows numbered from 1 and
// nothing else filled in.
inline SessionRecord bareRecord(const QString &id, std::int64_t finishedAtSeconds, int shots = 1)
{
    SessionRecord made;
    made.id = id;
    made.status = QStringLiteral("complete");
    made.finishedAt = secondsAfterEpoch(finishedAtSeconds);
    for (int number = 1; number <= shots; ++number) {
        ShotRow row;
        row.number = number;
        made.shots.append(row);
    }
    return made;
}

// bareRecord as a run of "IPSC Short" by "Strzelec" keeps it: 2 s long, five points a shot.
inline SessionRecord scoredRecord(const QString &id, std::int64_t finishedAtSeconds, int shots = 1)
{
    SessionRecord made = bareRecord(id, finishedAtSeconds, shots);
    made.scenarioName = QStringLiteral("IPSC Short");
    made.shooterName = QStringLiteral("Strzelec");
    made.totalTime = 2.0;
    made.score = 5 * shots;
    for (ShotRow &row : made.shots)
        row.points = 5;
    return made;
}

// A run of "IPSC Short" by "Ala" of one hit in "A", `hitTime` s in and worth `points`, the whole score.
inline SessionRecord oneHitRun(const QString &id, Timestamp finishedAt, const QString &status = "complete",
                               int points = 5, double totalTime = 2.0, double hitTime = 2.0)
{
    SessionRecord made;
    made.id = id;
    made.status = status;
    made.scenarioName = QStringLiteral("IPSC Short");
    made.shooterName = QStringLiteral("Ala");
    made.finishedAt = finishedAt;
    made.totalTime = totalTime;
    made.score = points;
    made.shots = {
        ShotRow{.number = 1, .time = hitTime, .split = hitTime, .points = points, .zone = "A", .isHit = true}};
    return made;
}

// The ids of `records`, in their order.
inline QStringList idsOf(const QList<SessionRecord> &records)
{
    QStringList ids;
    for (const SessionRecord &made : records)
        ids.append(made.id);
    return ids;
}

// A shooter profile without a club, created at one fixed moment.
inline ShooterProfile profile(const QString &id, const QString &name)
{
    return ShooterProfile{id, name, QString(), Timestamp{1'765'710'000'000'000, false}};
}

// The names of `profiles`, in their order.
inline QStringList namesOf(const QList<ShooterProfile> &profiles)
{
    QStringList names;
    for (const ShooterProfile &made : profiles)
        names.append(made.name);
    return names;
}

// A scene session of one shot at 0.8 s on target 2, as a scene's history keeps it.
inline ArenaSession oneShotSession(const QString &id, const QString &sceneName, Timestamp startedAt,
                                   const QString &status, const QString &source)
{
    return ArenaSession({.id = id,
                         .sceneName = sceneName,
                         .startedAt = startedAt,
                         .status = status,
                         .duration = 0.8,
                         .shots = {ArenaShot{.number = 1, .time = 0.8, .target = 2, .source = source}}});
}

} // namespace velkor::test
