#pragma once

// What the training centre lists and how it is filtered: the catalogue in its fixed order (the built-in modules,
// then the library stages by index), the filter labels, the review mark keys and the grid's column count. Pure
// functions of what the home screen hands in; the centre keeps nothing but the selected filter label.

#include "training_centre/training_centre_entries.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velkor {

namespace centre_filter {
inline const QString favourites = QStringLiteral("ULUBIONE");
inline const QString toReview = QStringLiteral("DO SPRAWDZENIA");
inline const QString all = QStringLiteral("WSZYSTKIE");
} // namespace centre_filter

// "builtin:-17" for a built-in module, "saved:" and the stage's stored (untranslated) name for a library stage.
QString centreReviewKey(const CentreEntry &entry);

// The stage library the centre shows: `stages`, or `fallback` (the built-in stages) when `stages` is empty.
const QList<StageConfiguration> &centreLibrary(const QList<StageConfiguration> &stages,
                                               const QList<StageConfiguration> &fallback);

// `selected` clamped into a library of `libraryLength` stages (0 for an empty one).
int clampedCentreIndex(int selected, qsizetype libraryLength);

// The chip labels: favourites, to review, "STEEL", "SPORT", each distinct upper-cased library category in library
// order (blank ones add nothing, surrounding blanks are kept), then "WSZYSTKIE".
QStringList centreFilterLabels(const QList<StageConfiguration> &library);

// The whole catalogue: -1 … -8, the sports -9 … -13, the challenges -14 … -16, the patrol -20, the journeys
// -21 … -26, the drills -17 … -19, then one entry per library stage keyed by its index.
QList<CentreEntry> centreCatalogue(const QList<StageConfiguration> &library);

bool centreEntryMatches(const CentreEntry &entry, const QString &filter, const QSet<QString> &reviewMarks);

// The entries of `catalogue` that `filter` shows, in catalogue order.
QList<CentreEntry> visibleCentreEntries(const QList<CentreEntry> &catalogue, const QString &filter,
                                        const QSet<QString> &reviewMarks);

// Grid columns for the body's full width: 4 from 1320 pixels, 3 from 980, 2 from 680, else 1.
int centreGridColumns(int bodyWidth);
// Card width over height: wider cards when they stand alone in their row.
double centreCardAspect(int columns);

} // namespace velkor
