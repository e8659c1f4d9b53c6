#pragma once

// Stage records, their shots and scene sessions for the history, records cards' and run summary tests.

#include "records/session_record.h"
#include "scene_framework/arena_session.h"
#include "support/record_builders.h"

#include <vector>

namespace velkor::test {

// A shot of a stage run: a hit when it scores, on the stage's `target` (none for a miss).
inline ShotRow targetShot(int number, double time, double split, int points, const QString &zone,
                          std::optional<int> target)
{
    ShotRow row = shotRow(number, time, split, points, zone);
    row.isHit = points > 0;
    row.stageTargetIndex = target;
    return row;
}

// A run of `hits` hits among `shots` shots, one point a hit.
inline SessionRecord stageRecord(const QString &shooter, int score, double totalTime, Timestamp finishedAt,
                                 int shots = 0, int hits = 0)
{
    SessionRecord record;
    record.id = formatIsoLocal(finishedAt.microsecondsSinceEpoch);
    record.status = QStringLiteral("complete");
    record.scenarioName = QStringLiteral("IPSC Short");
    record.shooterName = shooter;
    record.finishedAt = finishedAt;
    record.totalTime = totalTime;
    record.score = score;
    for (int number = 1; number <= shots; ++number) {
        ShotRow shot;
        shot.number = number;
        shot.time = number * 0.8;
        shot.split = 0.8;
        shot.isHit = number <= hits;
        shot.points = shot.isHit ? 1 : 0;
        shot.zone = shot.isHit ? QStringLiteral("A") : QStringLiteral("MISS");
        record.shots.append(shot);
    }
    return record;
}

// A steel arena run of `shots` shots, every other one a hit.
inline ArenaSession sceneSession(const QString &id, Timestamp startedAt, int shots, double duration)
{
    ArenaSession::Fields fields;
    fields.id = id;
    fields.startedAt = startedAt;
    fields.status = QStringLiteral("complete");
    fields.duration = duration;
    for (int number = 1; number <= shots; ++number) {
        ArenaShot shot;
        shot.number = number;
        shot.time = number * 1.0;
        if (number > 1)
            shot.split = 1.0;
        if (number % 2 == 1) {
            shot.points = 1;
            shot.target = 0;
        } else {
            shot.points = 0;
        }
        shot.source = QStringLiteral("mouse");
        fields.shots.push_back(shot);
    }
    return ArenaSession(std::move(fields));
}

} // namespace velkor::test
