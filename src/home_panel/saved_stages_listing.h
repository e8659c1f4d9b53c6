#pragma once

// What the saved stages section lists, worked out from the stage library without widgets: the category filter
// values, the quick-start stages, the stages that pass the filter, the catalogue entries each stage refers to
// (indexes clamped into the catalogues) and the lines of text its card and tile show.

#include "targets/gong_definition.h"
#include "targets/stage_background.h"
#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

struct SavedStagesListing {
    static QString allFilter() { return QStringLiteral("WSZYSTKIE"); }
    static QString favouritesFilter() { return QStringLiteral("ULUBIONE"); }
    static constexpr int quickStartCount = 4;

    // "WSZYSTKIE", "ULUBIONE", then each non-blank category in upper case, once, in library order.
    QStringList filters;
    // The filter asked for, or "WSZYSTKIE" when it is not among the values.
    QString filter;
    // Library indexes: the first four favourites (the first four stages when none is a favourite).
    QList<int> quickStart;
    // Library indexes of the stages that pass the filter, in library order.
    QList<int> tiles;
};

SavedStagesListing savedStagesListing(const QList<StageConfiguration> &stages, const QString &filter);

// The catalogue entries a stage shows, each looked up with its index clamped into the catalogue (the gong index
// to the first three gongs); an empty catalogue gives a default entry.
struct SavedStageEntries {
    StageBackground background;
    TargetTypeDefinition targetType;
    double distanceMeters = 0;
    GongDefinition gong;
};
SavedStageEntries savedStageEntries(const StageConfiguration &stage, const QList<StageBackground> &backgrounds,
                                    const QList<double> &distanceOptions,
                                    const QList<TargetTypeDefinition> &targetTypes,
                                    const QList<GongDefinition> &gongs);

// In the current language. The quick-start card's second line: "CUSTOM / 3 cele / IPSC", the noun in the form for
// the count.
QString quickStartSummaryLine(const StageConfiguration &stage, const TargetTypeDefinition &targetType);
// Its third line: "LIMIT 10 s / czasowe: tak / ruch: nie / losowość: nie".
QString quickStartLimitsLine(const StageConfiguration &stage);
// The tile's detail line: "Strzelnica / 15 m / Gong / Gong 20 cm" (the gong only for a steel type).
QString savedStageDetailLine(const SavedStageEntries &entries);

} // namespace velkor
