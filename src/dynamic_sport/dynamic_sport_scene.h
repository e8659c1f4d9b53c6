#pragma once

#include "scene_framework/reactive_scene_definition.h"

namespace velkor {

// Dynamic sport's description for the reactive host: built on first use and shared by every dynamic sport page;
// each host makes its own model, which starts in the dynamic mode.
const ReactiveSceneDefinition &dynamicSportScene();

} // namespace velkor
