#pragma once

// The two catalogues: every row of the literal table and every scene guide text, in English or in Polish.
// A catalogue is immutable; its getters return references to static texts and never allocate.

#include <QLocale>
#include <QString>

#include <memory>

namespace velkor {

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    // "en" or "pl".
    const QString &localeName() const { return m_localeName; }
    bool isEnglish() const { return m_localeName == QLatin1String("en"); }

    // The text of the literal table's row at `rowIndex` (see LiteralTable) in this catalogue's language.
    const QString &literalAt(int rowIndex) const { return m_literals[rowIndex]; }

    // One getter per row of the literal table, named after its number (literal001 … literal1309), and the
    // 28 named scene guide getters (reactiveGuidePrefix, reactiveGuideSuffix, reactiveHint…).
#include "l10n/app_localizations_getters.inc"

    // The catalogue of the language AppLanguage::selected() holds right now.
    static const AppLocalizations &of();
    // The two process-wide catalogues.
    static const AppLocalizations &english();
    static const AppLocalizations &polish();

    // True for the languages a catalogue exists for: English and Polish (region and script do not count).
    static bool isSupported(const QLocale &locale);

protected:
    AppLocalizations(QString localeName, const QString *literals, const QString *guideTexts);

private:
    QString m_localeName;
    const QString *m_literals;
    const QString *m_guideTexts;
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn();
};

class AppLocalizationsPl final : public AppLocalizations {
public:
    AppLocalizationsPl();
};

// A new catalogue for the locale's language. Any language other than English or Polish is a programming error:
// throws std::invalid_argument("AppLocalizations.delegate failed to load unsupported locale \"xx\"").
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale);

} // namespace velkor
