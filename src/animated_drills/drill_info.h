#pragma once

// What names a drill kind outside its model: its history folder, its background picture and its catalogue texts.

#include "animated_drills/drill_kind.h"

#include <QString>

namespace velkor {

// "drill_" + the kind's name + "_sessions": the kind's history folder key.
QString drillStorageKey(DrillKind kind);
// "assets/images/drill-" + the kind's name + "-v1.png": the scene's background and the card's picture.
QString drillAsset(DrillKind kind);
// The line under the title, as written.
QString drillSubtitle(DrillKind kind);
// The Polish guide text of the kind.
QString drillHint(DrillKind kind);

} // namespace velkor
