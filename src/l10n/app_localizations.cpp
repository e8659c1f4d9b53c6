/*
 * Binds each of the two languages to its pair of generated text arrays and hands out catalogues. A
 * catalogue holds its locale name and two borrowed pointers, so building another copies no texts.
 * of() asks AppLanguage on every call and picks one of two shared instances, while
 * lookupAppLocalizations() gives the caller an instance of its own.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_language.h"
#include "l10n/literal_catalogue_data.h"

#include <stdexcept>

namespace velkor {

// The arrays must outlive the catalogue and have a row for every index its getters use, as no
// getter checks bounds.
AppLocalizations::AppLocalizations(QString localeName, const QString *literals, const QString *guideTexts)
    : m_localeName(std::move(localeName)), m_literals(literals), m_guideTexts(guideTexts)
{
}

AppLocalizationsEn::AppLocalizationsEn()
    : AppLocalizations(QStringLiteral("en"), l10n_data::englishLiterals(), l10n_data::englishGuideTexts())
{
}

AppLocalizationsPl::AppLocalizationsPl()
    : AppLocalizations(QStringLiteral("pl"), l10n_data::polishLiterals(), l10n_data::polishGuideTexts())
{
}

const AppLocalizations &AppLocalizations::english()
{
    // Built once on the first call, even when several threads arrive together.
    static const AppLocalizationsEn catalogue;
    return catalogue;
}

const AppLocalizations &AppLocalizations::polish()
{
    static const AppLocalizationsPl catalogue;
    return catalogue;
}

const AppLocalizations &AppLocalizations::of()
{
    return AppLanguage::selected().isPolish() ? polish() : english();
}

bool AppLocalizations::isSupported(const QLocale &locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::Polish;
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::English:
        return std::make_unique<AppLocalizationsEn>();
    case QLocale::Polish:
        return std::make_unique<AppLocalizationsPl>();
    default:
        throw std::invalid_argument(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"")
                .arg(locale.bcp47Name())
                .toStdString());
    }
}

} // namespace velkor
