#pragma once

// Status lines of the animated scenes (rounds, stations, active targets, distances) in the current language.

#include <QString>

namespace velkor {

class AppLocalizations;

QString displayedReactiveStatus(const QString &text);
// With no catalogue, or the Polish one, the line comes back unchanged.
QString displayedReactiveStatus(const AppLocalizations *catalogue, const QString &text);

} // namespace velkor
