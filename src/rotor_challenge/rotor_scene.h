#pragma once

#include "scene_framework/reactive_scene_definition.h"

#include <QImage>

namespace velkor {

// The rotor challenge's description over its decoded backdrop. A page builds it once and runs it in one host:
// the host's model starts in the turning mode, and the backdrop follows that model's clock.
ReactiveSceneDefinition rotorScene(const QImage &picture);

} // namespace velkor
