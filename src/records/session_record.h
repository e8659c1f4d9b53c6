#pragma once

// One stored stage run of the home screen: who shot which stage, when it ended, how long it took, the score and
// the shots, first shot first.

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

    bool operator==(const SessionRecord &) const = default;
};

} // namespace velkor
