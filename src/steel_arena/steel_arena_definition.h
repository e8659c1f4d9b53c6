#pragma once

#include "scene_framework/reactive_scene_definition.h"

namespace velkor {

// The steel arena as the reactive host runs it: six plates on SteelArenaModel in its fixed mode, the drawn range
// behind them, the steel impact sound and the static and pendulum mode buttons; no hooks of its own. One constant
// description for the whole program.
const ReactiveSceneDefinition &steelArenaDefinition();

} // namespace velkor
