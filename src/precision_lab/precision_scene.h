#pragma once

#include "scene_framework/reactive_scene_definition.h"

namespace velkor {

// The precision lab's description for the reactive host: built on first use and shared by every precision page;
// each host makes its own model (exposure 3 s, fixed mode) with its painter and controls panel.
const ReactiveSceneDefinition &precisionScene();

} // namespace velkor
