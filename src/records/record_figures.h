#pragma once

// Figures of stored stage runs that the records cards show: a shooter's runs and best score, and the local
// ranking of the best run per shooter.

#include "records/session_record.h"

#include <QList>
#include <QString>

namespace velkor {

// Runs whose shooter name equals `name` exactly.
int shooterSessionCount(const QList<SessionRecord> &sessions, const QString &name);
// The highest score of those runs; 0 without a run, or when every score is below 0.
int shooterBestScore(const QList<SessionRecord> &sessions, const QString &name);

// One run per shooter name (exact comparison), the best: the higher score, then the strictly higher hit factor;
// of runs equal in both the newest (the first in `sessions`, newest first) stays. Ordered by score, then hit
// factor, highest first.
QList<SessionRecord> localRanking(const QList<SessionRecord> &sessions);
// "#1", the name, and "45 pkt / wsp. 4.10".
QStringList localRankingRow(int rank, const SessionRecord &record);

} // namespace velkor
