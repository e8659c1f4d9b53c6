/*
 * Joins the translated word for the version with the version text and the build number, by default
 * in the language selected at the time of the call.
 */
#include "l10n/app_version.h"

#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"

namespace velkor {

QString displayedAppVersion(const AppLocalizations *catalogue)
{
    return localizedLiteral(catalogue, QStringLiteral("Wersja")) + QLatin1Char(' ') + QLatin1String(appVersion)
           + QStringLiteral(" (") + QString::number(appBuildNumber) + QLatin1Char(')');
}

QString displayedAppVersion()
{
    return displayedAppVersion(&AppLocalizations::of());
}

} // namespace velkor
