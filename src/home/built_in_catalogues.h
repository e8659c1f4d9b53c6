#pragma once

// The catalogues the home screen starts with. Placed targets, stages and the stage library file store indexes
// into them, so the order of every list here is part of the stored format: entries are only ever appended.
// Custom target types and backgrounds from the library file come after the built-in ones.

#include "targets/stage_background.h"
#include "targets/stage_configuration.h"
#include "targets/stage_target_instance.h"
#include "targets/target_type_definition.h"

#include <QList>

namespace velkor {

// The 26 shooting distances in metres: entry i is 5 + i (5 m … 30 m), index 10 is 15 m.
const QList<double> &shootingDistances();

// The 17 built-in target types, each marked built-in (`isAsset`).
const QList<TargetTypeDefinition> &builtInTargetTypes();

// The 13 built-in backgrounds, all pictures of the asset bundle.
const QList<StageBackground> &builtInBackgrounds();

// The 19 built-in stages, each marked `builtIn`.
const QList<StageConfiguration> &builtInStages();

// The one target a fresh stage builder holds.
StageTargetInstance defaultPlacedTarget();

} // namespace velkor
