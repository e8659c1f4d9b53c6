#pragma once

// The coach's reading of a stage run: what went well or badly, how it compares with the scenario's earlier runs,
// what to train next, and four figures. The HTML report prints all of it; the coach and progress cards show parts.

#include "records/session_record.h"
#include "targets/shot_row.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

// The coach's analysis of one run; its texts are all in one language.
struct SessionTrainingAnalysis {
    QStringList observations; // at least one
    QStringList comparisons;  // the change against the previous run, then the scenario record
    QString recommendation;
    QString grouping;
    QString bestShot;
    QString worstShot;
    double firstShot = 0.0;     // seconds
    double averageSplit = 0.0;  // seconds
    double hitPercent = 0.0;    // 0 .. 100
    double spreadPercent = 0.0; // the largest distance of a hit from the group's centre, times 100

    bool operator==(const SessionTrainingAnalysis &) const = default;
};

struct TrainingCoach {
    // `record` against `sessions`, all stored records newest first; `record` is the newest of them or a live run
    // that is not among them. The previous run is the newest record of the same scenario other than `record`
    // itself (told by its id). English texts when `english`, else Polish.
    static SessionTrainingAnalysis analyze(const SessionRecord &record, const QList<SessionRecord> &sessions,
                                           bool english);
    // The smallest shot time; 0 without shots.
    static double firstShot(const QList<ShotRow> &shots);
    // The mean split, in seconds, of the shots after the first whose split is above 0; 0 without such a shot.
    // Only positive splits count here; the summary dialog's average counts every split after the first.
    static double averageSplit(const QList<ShotRow> &shots);
};

} // namespace velkor
