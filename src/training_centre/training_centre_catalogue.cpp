/*
 * Prepares the data behind the centre's list as functions of their arguments, with no stored
 * selection or marks. The chosen library feeds both the filter labels and the catalogue, and a
 * label then comes back as the filter that each catalogue entry is tested against. Labels and
 * matching must therefore shape category text in the same way, and marks must be stored under the
 * key built here.
 */
#include "training_centre/training_centre_catalogue.h"

#include <algorithm>
#include <array>

namespace velkor {

// Library stages are marked by name, not index, so reordering the library keeps their marks, while
// stages with equal names share one.
QString centreReviewKey(const CentreEntry &entry)
{
    if (entry.isBuiltIn())
        return QStringLiteral("builtin:%1").arg(entry.key);
    return QStringLiteral("saved:") + entry.stage.name;
}

// Returns a reference to one of the arguments, so both lists must outlive its use.
const QList<StageConfiguration> &centreLibrary(const QList<StageConfiguration> &stages,
                                               const QList<StageConfiguration> &fallback)
{
    return stages.isEmpty() ? fallback : stages;
}

int clampedCentreIndex(int selected, qsizetype libraryLength)
{
    // An empty library would give std::clamp an upper bound of -1, below its lower bound, which is
    // undefined.
    if (libraryLength <= 0)
        return 0;
    return std::clamp(selected, 0, int(libraryLength - 1));
}

QStringList centreFilterLabels(const QList<StageConfiguration> &library)
{
    QStringList categories = {QStringLiteral("STEEL"), QStringLiteral("SPORT")};
    for (const StageConfiguration &stage : library) {
        // Trimming only decides whether the category is blank; the label keeps its spaces because
        // matching compares the untrimmed text.
        if (stage.category.trimmed().isEmpty())
            continue;
        const QString label = stage.category.toUpper();
        if (!categories.contains(label))
            categories.append(label);
    }
    return QStringList{centre_filter::favourites, centre_filter::toReview} + categories
           + QStringList{centre_filter::all};
}

QList<CentreEntry> centreCatalogue(const QList<StageConfiguration> &library)
{
    // The scene families stand together in the order users meet them, not in key order.
    static const QList<int> builtInOrder = [] {
        QList<int> keys;
        for (int key = -1; key >= -16; --key)
            keys.append(key);
        keys.append(-20);
        for (int key = -21; key >= -26; --key)
            keys.append(key);
        for (int key = -17; key >= -19; --key)
            keys.append(key);
        return keys;
    }();
    QList<CentreEntry> catalogue;
    catalogue.reserve(builtInOrder.size() + library.size());
    // Dereferenced unchecked: every key in the order must lie in -1 to -26, or the lookup returns
    // null.
    for (int key : builtInOrder)
        catalogue.append(*builtInCentreEntry(key));
    for (qsizetype i = 0; i < library.size(); ++i)
        catalogue.append({int(i), library[i]});
    return catalogue;
}

bool centreEntryMatches(const CentreEntry &entry, const QString &filter, const QSet<QString> &reviewMarks)
{
    if (filter == centre_filter::all)
        return true;
    if (filter == centre_filter::favourites)
        return reviewMarks.contains(centreReviewKey(entry));
    if (filter == centre_filter::toReview)
        return !reviewMarks.contains(centreReviewKey(entry));
    return entry.stage.category.toUpper() == filter;
}

QList<CentreEntry> visibleCentreEntries(const QList<CentreEntry> &catalogue, const QString &filter,
                                        const QSet<QString> &reviewMarks)
{
    QList<CentreEntry> visible;
    for (const CentreEntry &entry : catalogue) {
        if (centreEntryMatches(entry, filter, reviewMarks))
            visible.append(entry);
    }
    return visible;
}

int centreGridColumns(int bodyWidth)
{
    // Widest limit first, so a width of 1000 fails 1320, passes 980 and gives three columns.
    if (bodyWidth >= 1320)
        return 4;
    if (bodyWidth >= 980)
        return 3;
    if (bodyWidth >= 680)
        return 2;
    return 1;
}

double centreCardAspect(int columns)
{
    return columns <= 1 ? 1.42 : 1.18;
}

} // namespace velkor
