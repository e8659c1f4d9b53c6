/*
 * Turns a stage configuration into the short texts of its card: numbers are formatted here, and
 * the fixed Polish words pass through the catalogue's translation before they are joined to them.
 */
#include "training_centre/training_centre_figures.h"

#include "l10n/app_localizations.h"
#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"

#include <algorithm>
#include <cmath>

namespace velkor {

QString targetCountNoun(int count)
{
    return polishCountNoun(count, targetsNoun);
}

CentreCardFigures centreCardFigures(const AppLocalizations *catalogue, const StageConfiguration &stage,
                                    const QList<TargetTypeDefinition> &targetTypes)
{
    const auto tr = [catalogue](const QString &text) { return localizedLiteral(catalogue, text); };
    CentreCardFigures figures;
    const int count = int(stage.targets.size());
    figures.targets = QString::number(count) + QLatin1Char(' ') + tr(targetCountNoun(count));
    // Whole seconds only, with halves rounded away from zero: 2.5 gives "3 s".
    figures.parTime = stage.parTimeSeconds > 0
                          ? QString::number(std::llround(stage.parTimeSeconds)) + QStringLiteral(" s")
                          : tr(QStringLiteral("bez PAR"));
    figures.shots = stage.shotLimit < 1
                        ? tr(QStringLiteral("bez limitu"))
                        : QString::number(stage.shotLimit) + QLatin1Char(' ') + tr(QStringLiteral("strz."));
    if (!targetTypes.isEmpty()) {
        const int typeIndex = stage.targets.isEmpty() ? stage.targetTypeIndex : stage.targets.first().targetTypeIndex;
        // The stored index is clamped into the list, so with three types an index of 7 takes the
        // last and -1 the first. This needs a list that is not empty, as the upper bound would
        // otherwise be -1.
        const TargetTypeDefinition &type = targetTypes[std::clamp(typeIndex, 0, int(targetTypes.size() - 1))];
        figures.targetType = type.isAsset ? tr(type.name) : type.name;
    }
    return figures;
}

CentreCardFigures centreCardFigures(const StageConfiguration &stage, const QList<TargetTypeDefinition> &targetTypes)
{
    return centreCardFigures(&AppLocalizations::of(), stage, targetTypes);
}

} // namespace velkor
