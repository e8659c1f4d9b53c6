#include "l10n/literal_table.h"

#include "l10n/literal_catalogue_data.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace velkor {

namespace {

// FNV-1a over the UTF-16 code units: a few nanoseconds for the short texts of the table, where Qt's seeded
// string hash costs several times more on every repaint of every translated text.
struct KeyHash {
    std::size_t operator()(QStringView text) const noexcept
    {
        std::uint64_t hash = 14695981039346656037ull;
        for (const QChar unit : text) {
            hash ^= unit.unicode();
            hash *= 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

using KeyIndex = std::unordered_map<QStringView, int, KeyHash>;

// Built on first use and never changed afterwards, so lookups from any thread only read it. The views point
// into the static key texts, which live as long as the process.
const KeyIndex &keyIndex()
{
    static const KeyIndex index = [] {
        KeyIndex built;
        built.reserve(static_cast<std::size_t>(l10n_data::literalRowCount) * 2);
        const QString *keys = l10n_data::polishLiterals();
        for (int i = 0; i < l10n_data::literalRowCount; ++i)
            built.emplace(QStringView(keys[i]), i);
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
    const KeyIndex &index = keyIndex();
    const auto found = index.find(QStringView(text));
    return found == index.end() ? -1 : found->second;
}

int LiteralTable::indexOfNumber(int number)
{
    const int *begin = l10n_data::literalNumbers;
    const int *end = begin + l10n_data::literalRowCount;
    const int *found = std::lower_bound(begin, end, number);
    return found != end && *found == number ? static_cast<int>(found - begin) : -1;
}

} // namespace velkor
