/*
 * Reduces a record to display texts in two passes over its shots: the first gathers splits and
 * hits for the two summary lines, the second makes the table rows. The lines choose their words by
 * the polish flag, while the column headings go through localizedLiteral, so the caller should
 * pass the flag of the current language.
 */
#include "records/session_summary.h"

#include "l10n/translated_literals.h"
#include "platform/number_format.h"

#include <algorithm>
#include <numeric>

namespace velkor {

namespace {

// Stands where there is no value; in the second line the unit still follows it, as in "— s".
const QString dash = QStringLiteral("—");

QString seconds(double value)
{
    return formatFixed(value, 2);
}

} // namespace

SessionSummary SessionSummary::of(const SessionRecord &record, bool polish)
{
    // Every split after the first shot counts here, splits of 0 among them.
    QList<double> splits;
    int hits = 0;
    for (const ShotRow &shot : record.shots) {
        // The first shot is known by its number, not by its place in the list.
        if (shot.number > 1)
            splits.append(shot.split);
        hits += shot.isHit ? 1 : 0;
    }
    const QString first = record.shots.isEmpty() ? dash : seconds(record.shots.first().time);
    // The test for empty guards the division here and the dereference of the minimum below. Splits
    // of 0.80, 0.61 and 0.99 give an average of 0.80 and a best of 0.61.
    const QString average =
        splits.isEmpty() ? dash : seconds(std::accumulate(splits.cbegin(), splits.cend(), 0.0) / splits.size());
    const QString best = splits.isEmpty() ? dash : seconds(*std::min_element(splits.cbegin(), splits.cend()));

    SessionSummary summary;
    summary.firstLine = seconds(record.totalTime) + QStringLiteral(" s · ") + QString::number(record.score)
                        + QStringLiteral(" ") + (polish ? QStringLiteral("pkt") : QStringLiteral("pts"))
                        + QStringLiteral(" · ") + QString::number(hits) + QStringLiteral("/")
                        + QString::number(record.shots.size()) + QStringLiteral(" ")
                        + (polish ? QStringLiteral("trafień") : QStringLiteral("hits"));
    summary.secondLine = (polish ? QStringLiteral("Pierwszy") : QStringLiteral("First")) + QStringLiteral(": ") + first
                         + QStringLiteral(" s · ")
                         + (polish ? QStringLiteral("Średni split") : QStringLiteral("Average split"))
                         + QStringLiteral(": ") + average + QStringLiteral(" s · ")
                         + (polish ? QStringLiteral("Najlepszy") : QStringLiteral("Best")) + QStringLiteral(": ")
                         + best + QStringLiteral(" s");

    summary.columns.append(QStringLiteral("#"));
    // The Polish words are what localizedLiteral looks up; their order must match the cells below.
    for (const char *column : {"Czas", "Split", "Cel", "Strefa", "Punkty"})
        summary.columns.append(localizedLiteral(QString::fromUtf8(column)));
    summary.rows.reserve(record.shots.size());
    for (const ShotRow &shot : record.shots) {
        // The target index counts from 0 and is shown from 1, so index 2 reads "3". It is widened
        // before the addition, so that the 1 cannot overflow a narrower type.
        summary.rows.append({
            QString::number(shot.number),
            seconds(shot.time) + QStringLiteral(" s"),
            shot.number == 1 ? dash : seconds(shot.split) + QStringLiteral(" s"),
            shot.stageTargetIndex ? QString::number(qint64(*shot.stageTargetIndex) + 1) : dash,
            shot.zone,
            QString::number(shot.points),
        });
    }
    return summary;
}

} // namespace velkor
