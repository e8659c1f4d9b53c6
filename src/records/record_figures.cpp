/*
 * Counts, compares and ranks stored runs in passes over the given list, keeping no state between
 * calls. Shooters are told apart by name alone, so two spellings are two shooters, and in the
 * ranking the hit factor matters only between equal scores.
 */
#include "records/record_figures.h"

#include "platform/number_format.h"

#include <QHash>

#include <algorithm>

namespace velkor {

int shooterSessionCount(const QList<SessionRecord> &sessions, const QString &name)
{
    return static_cast<int>(std::count_if(sessions.cbegin(), sessions.cend(),
                                          [&](const SessionRecord &record) { return record.shooterName == name; }));
}

int shooterBestScore(const QList<SessionRecord> &sessions, const QString &name)
{
    int best = 0;
    for (const SessionRecord &record : sessions) {
        if (record.shooterName == name)
            best = std::max(best, record.score);
    }
    return best;
}

QList<SessionRecord> localRanking(const QList<SessionRecord> &sessions)
{
    QList<SessionRecord> best;
    QHash<QString, qsizetype> indexOfName;
    for (const SessionRecord &record : sessions) {
        const auto found = indexOfName.constFind(record.shooterName);
        if (found == indexOfName.cend()) {
            // The size before the append is the place this run is about to take. Later runs only
            // overwrite entries in place, which keeps the stored indices right until the sort,
            // after which they are no longer used.
            indexOfName.insert(record.shooterName, best.size());
            best.append(record);
            continue;
        }
        SessionRecord &held = best[*found];
        if (record.score > held.score || (record.score == held.score && record.hitFactor() > held.hitFactor()))
            held = record;
    }
    // A stable sort leaves shooters equal in both figures in the order their names first appear in
    // the sessions.
    std::stable_sort(best.begin(), best.end(), [](const SessionRecord &a, const SessionRecord &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.hitFactor() > b.hitFactor();
    });
    return best;
}

QStringList localRankingRow(int rank, const SessionRecord &record)
{
    return {QStringLiteral("#") + QString::number(rank), record.shooterName,
            QString::number(record.score) + QStringLiteral(" pkt / wsp. ") + formatFixed(record.hitFactor(), 2)};
}

} // namespace velkor
