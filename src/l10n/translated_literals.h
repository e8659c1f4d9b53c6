#pragma once

// Showing a Polish source literal in the current language.
//
//     label->setText(localizedLiteral(QStringLiteral("Zamknij")));   // "Close" while English is chosen
//
// A text that is not a key of the literal table (a composed line, a user's name, an English word) comes back
// unchanged. Call it whenever the text is (re)displayed; a view that keeps a translated text must refresh it when
// AppLanguage::selected() changes (TrText does that by itself).

#include <QString>

namespace velkor {

class AppLocalizations;

// The text of `text` in the current language.
QString localizedLiteral(const QString &text);
// The text of `text` in `catalogue`'s language; with no catalogue, `text` itself.
QString localizedLiteral(const AppLocalizations *catalogue, const QString &text);

} // namespace velkor
