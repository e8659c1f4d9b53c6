#pragma once

#include "l10n/version_numbers.h"

#include <QString>

namespace velkor {

class AppLocalizations;

inline constexpr const char *appVersion = VELKOR_VERSION_TEXT;
inline constexpr int appBuildNumber = VELKOR_BUILD_NUMBER;

// "Wersja 1.0.5 (11)", or "Version 1.0.5 (11)" while English is chosen.
QString displayedAppVersion();
QString displayedAppVersion(const AppLocalizations *catalogue);

} // namespace velkor
