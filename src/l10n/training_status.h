#pragma once

// Short status notes of training runs (breaks, first shot, penalties) in the current language.

#include <QString>

namespace velkor {

class AppLocalizations;

QString displayedTrainingStatus(const QString &text);
// With no catalogue the note comes back unchanged.
QString displayedTrainingStatus(const AppLocalizations *catalogue, const QString &text);

} // namespace velkor
