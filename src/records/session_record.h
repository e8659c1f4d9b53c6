#pragma once

// One stored stage run of the home screen: who shot which stage, when it ended, how long it took, the score and
// the shots, first shot first.
//
// Its JSON form is one object with the keys "id", "status", "scenarioName", "shooterName", "finishedAt" (local
// ISO-8601 time without a zone), "totalTime", "score", "hitFactor" and "shots", in that order. The reader takes a
// missing or null value as its default and fails the whole record on a value of the wrong JSON type.

#include "platform/json_io.h"
#include "platform/time_format.h"
#include "targets/shot_row.h"

#include <QList>
#include <QString>

namespace velkor {

struct SessionRecord {
    QString id;
    QString status = QStringLiteral("interrupted"); // "complete", "active" or "interrupted"
    QString scenarioName;
    QString shooterName;
    Timestamp finishedAt;
    double totalTime = 0.0; // seconds
    int score = 0;
    QList<ShotRow> shots;

    // Points per second of run time; 0 for a run without time. Written, never read back.
    double hitFactor() const;

    Json toJson() const;
    // Throws RecordTypeError for a value of the wrong type, in the record or in one of its shots.
    static SessionRecord fromJson(const Json &object);
    // Whether the record read from `object` is written without a member of it or of one of its shots: one a
    // newer program or a hand added, which the writer does not know.
    static bool losesMembersOf(const Json &object);

    bool operator==(const SessionRecord &) const = default;
};

} // namespace velkor
