/*
 * Works out what the saved stages card shows, without touching a widget. savedStagesListing picks
 * the chips, quick-start stages and tiles as indexes into the library, savedStageEntries resolves
 * one stage's catalogue indexes into entries, and the line functions turn a stage or its entries
 * into text. Nothing is kept between calls, so the results hold only for the lists passed in.
 */
#include "home_panel/saved_stages_listing.h"

#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"

#include <algorithm>
#include <limits>

namespace velkor {

namespace {

// Pulls an index that is out of range to the nearest entry: with three entries, 5 gives entry 2
// and -1 gives entry 0. An empty catalogue must return early, since the upper bound would be -1,
// below the lower one, which std::clamp does not allow. `last` must not be negative for the same
// reason.
template <typename T>
T clampedEntry(const QList<T> &catalogue, int index, int last)
{
    if (catalogue.isEmpty())
        return T{};
    return catalogue.at(std::clamp(index, 0, std::min(last, static_cast<int>(catalogue.size()) - 1)));
}

// Built-in names are catalogue literals; the user's own are shown as written.
QString catalogueName(const QString &name, bool isAsset)
{
    return isAsset ? localizedLiteral(name) : name;
}

QString yesNo(bool value)
{
    return localizedLiteral(value ? QStringLiteral("tak") : QStringLiteral("nie"));
}

} // namespace

SavedStagesListing savedStagesListing(const QList<StageConfiguration> &stages, const QString &filter)
{
    SavedStagesListing listing;
    listing.filters = {SavedStagesListing::allFilter(), SavedStagesListing::favouritesFilter()};
    for (const StageConfiguration &stage : stages) {
        // Trimmed and in upper case, so "Speed" and " speed " share one chip. Chips follow the
        // order in which categories first appear.
        const QString category = stage.category.trimmed().toUpper();
        if (!category.isEmpty() && !listing.filters.contains(category))
            listing.filters.append(category);
    }
    // A filter whose category has left the library, say with its last stage, falls back to all
    // stages.
    listing.filter = listing.filters.contains(filter) ? filter : SavedStagesListing::allFilter();

    QList<int> favourites;
    for (int i = 0; i < stages.size(); ++i) {
        if (stages.at(i).favorite)
            favourites.append(i);
    }
    // Quick start ignores the filter. With favourites at 1 and 4 it lists just those two and is
    // not filled up; with no favourites it takes the first stages of the library.
    QList<int> candidates = favourites;
    if (candidates.isEmpty()) {
        for (int i = 0; i < stages.size(); ++i)
            candidates.append(i);
    }
    listing.quickStart = candidates.mid(0, SavedStagesListing::quickStartCount);

    // Tiles keep library indexes, not positions among the tiles, because the stage actions expect
    // them: under the favourites filter, favourites at 1 and 4 give {1, 4}.
    for (int i = 0; i < stages.size(); ++i) {
        const StageConfiguration &stage = stages.at(i);
        const bool passes = listing.filter == SavedStagesListing::allFilter()
                                ? true
                                : listing.filter == SavedStagesListing::favouritesFilter()
                                      ? stage.favorite
                                      : stage.category.toUpper() == listing.filter;
        if (passes)
            listing.tiles.append(i);
    }
    return listing;
}

SavedStageEntries savedStageEntries(const StageConfiguration &stage, const QList<StageBackground> &backgrounds,
                                    const QList<double> &distanceOptions,
                                    const QList<TargetTypeDefinition> &targetTypes,
                                    const QList<GongDefinition> &gongs)
{
    // Leaves the catalogue's own size as the only limit.
    constexpr int unbounded = std::numeric_limits<int>::max();
    SavedStageEntries entries;
    entries.background = clampedEntry(backgrounds, stage.backgroundIndex, unbounded);
    entries.targetType = clampedEntry(targetTypes, stage.targetTypeIndex, unbounded);
    entries.distanceMeters = clampedEntry(distanceOptions, stage.distanceIndex, unbounded);
    // Gongs are also held to the first three entries: index 4 in a list of six gives entry 2.
    entries.gong = clampedEntry(gongs, stage.gongIndex, 2);
    return entries;
}

QString quickStartSummaryLine(const StageConfiguration &stage, const TargetTypeDefinition &targetType)
{
    // The count picks the Polish noun form first, and that form is then localized.
    const qsizetype count = stage.targets.size();
    return localizedLiteral(stage.category) + QStringLiteral(" / ") + QString::number(count) + QLatin1Char(' ')
           + localizedLiteral(polishCountNoun(int(count), targetsNoun)) + QStringLiteral(" / ")
           + catalogueName(targetType.name, targetType.isAsset);
}

QString quickStartLimitsLine(const StageConfiguration &stage)
{
    const QString separator = QStringLiteral(" / ");
    const QString colon = QStringLiteral(": ");
    // The time is rounded to whole seconds: 12.6 shows as 13.
    return QStringLiteral("LIMIT ") + QString::number(stage.parTimeSeconds, 'f', 0) + QStringLiteral(" s / ")
           + localizedLiteral(QStringLiteral("czasowe")) + colon + yesNo(stage.timedTargets) + separator
           + localizedLiteral(QStringLiteral("ruch")) + colon + yesNo(stage.movingTargets) + separator
           + localizedLiteral(QStringLiteral("losowość")) + colon + yesNo(stage.randomizeTargets);
}

QString savedStageDetailLine(const SavedStageEntries &entries)
{
    // The cast drops the fraction of the distance: 12.6 shows as 12 m.
    QString line = catalogueName(entries.background.name, entries.background.isAsset) + QStringLiteral(" / ")
                   + QString::number(static_cast<long long>(entries.distanceMeters)) + QStringLiteral(" m / ")
                   + catalogueName(entries.targetType.name, entries.targetType.isAsset);
    // The gong is named for steel targets only, though the entries carry one for every stage.
    if (entries.targetType.kind == TargetKind::steel)
        line += QStringLiteral(" / ") + localizedLiteral(entries.gong.name);
    return line;
}

} // namespace velkor
