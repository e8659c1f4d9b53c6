#pragma once

// Camera, display, detector and calibration status lines in the current language. The lines are composed in
// Polish from fixed pieces and values; while English is chosen the known families are rendered in English,
// everything else is shown as it came.

#include <QString>

namespace velkor {

class AppLocalizations;

QString displayedNativeStatus(const QString &text);
// With no catalogue the line comes back unchanged.
QString displayedNativeStatus(const AppLocalizations *catalogue, const QString &text);

} // namespace velkor
