#include "l10n/literal_table.h"

#include "l10n/literal_catalogue_data.h"

#include <QHash>

#include <algorithm>

namespace velkor {

namespace {

// Built on first use and never changed afterwards, so lookups from any thread only read it.
const QHash<QString, int> &keyIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> built;
        built.reserve(l10n_data::literalRowCount);
        const QString *keys = l10n_data::polishLiterals();
        for (int i = 0; i < l10n_data::literalRowCount; ++i)
            built.insert(keys[i], i);
        return built;
    }();
    return index;
}

} // namespace

int LiteralTable::rowCount()
{
    return l10n_data::literalRowCount;
}

int LiteralTable::numberAt(int index)
{
    return l10n_data::literalNumbers[index];
}

const QString &LiteralTable::keyAt(int index)
{
    return l10n_data::polishLiterals()[index];
}

const QString &LiteralTable::englishAt(int index)
{
    return l10n_data::englishLiterals()[index];
}

int LiteralTable::indexOfKey(const QString &text)
{
    const QHash<QString, int> &index = keyIndex();
    const auto found = index.constFind(text);
    return found == index.constEnd() ? -1 : found.value();
}

int LiteralTable::indexOfNumber(int number)
{
    const int *begin = l10n_data::literalNumbers;
    const int *end = begin + l10n_data::literalRowCount;
    const int *found = std::lower_bound(begin, end, number);
    return found != end && *found == number ? static_cast<int>(found - begin) : -1;
}

} // namespace velkor
