#pragma once

// How a stage's name and description are shown. Built-in stages carry Polish catalogue texts, which are shown in
// the active language; the user's own stages show what the user wrote, in every language.

#include "targets/stage_configuration.h"

#include <QString>

namespace velkor {

class AppLocalizations;

// In the current language.
QString displayedStageName(const StageConfiguration &stage);
QString displayedStageDescription(const StageConfiguration &stage);
// In `catalogue`'s language; with no catalogue, as stored.
QString displayedStageName(const AppLocalizations *catalogue, const StageConfiguration &stage);
QString displayedStageDescription(const AppLocalizations *catalogue, const StageConfiguration &stage);

} // namespace velkor
