#include "l10n/translated_literals.h"

#include "l10n/app_localizations.h"
#include "l10n/literal_table.h"

namespace velkor {

QString localizedLiteral(const AppLocalizations *catalogue, const QString &text)
{
    if (!catalogue)
        return text;
    const int index = LiteralTable::indexOfKey(text);
    // Both results share their data with a constant or with the input: no allocation.
    return index < 0 ? text : catalogue->literalAt(index);
}

QString localizedLiteral(const QString &text)
{
    return localizedLiteral(&AppLocalizations::of(), text);
}

} // namespace velkor
