/*
 * Gathers the taken names in lower case once, returns the base unchanged when it is free, and
 * otherwise counts upwards until a candidate is missing from that set.
 */
#include "stages/free_stage_name.h"

#include <QSet>

namespace velkor {

QString freeStageName(const QString &base, const QStringList &takenNames, const QString &opening, int maxLength)
{
    QSet<QString> taken;
    taken.reserve(takenNames.size());
    for (const QString &name : takenNames)
        taken.insert(name.toLower());
    if (!taken.contains(base.toLower()))
        return base;
    for (int counter = 2;; ++counter) {
        const QString suffix = opening + QString::number(counter) + QLatin1Char(')');
        QString stem = base;
        if (stem.size() + suffix.size() > maxLength) {
            // With maxLength 160 and the suffix " (2)", a 159-character base is cut to 156. Each
            // try cuts the full base again, since the suffix grows with the counter.
            stem.truncate(std::max<qsizetype>(0, maxLength - suffix.size()));
            // A cut between the halves of a surrogate pair would leave half a character behind.
            if (!stem.isEmpty() && stem.back().isHighSurrogate())
                stem.chop(1);
        }
        const QString candidate = stem + suffix;
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

} // namespace velkor
