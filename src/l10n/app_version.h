#pragma once

#include <QString>

namespace velkor {

class AppLocalizations;

inline constexpr const char *appVersion = "1.0.5";
inline constexpr int appBuildNumber = 11;

// "Wersja 1.0.5 (11)", or "Version 1.0.5 (11)" while English is chosen.
QString displayedAppVersion();
QString displayedAppVersion(const AppLocalizations *catalogue);

} // namespace velkor
