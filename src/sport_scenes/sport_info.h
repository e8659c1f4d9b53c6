#pragma once

// Where a sport kind keeps its runs and which picture it stands in front of.

#include "sport_scenes/sport_kind.h"

#include <QString>

namespace velkor {

// "sport_" + the kind's name + "_sessions": the kind's history folder key.
QString sportStorageKey(SportKind kind);
// "assets/images/sport-" + the kind's name + "-v1.png": the backdrop and catalogue picture of the kind.
QString sportAsset(SportKind kind);

} // namespace velkor
