#pragma once

#include "scene_framework/reactive_scene.h"
#include "scene_framework/scene_painter.h"

#include <QString>

#include <functional>
#include <memory>

namespace velkor {

// The description of one animated scene that the reactive host screen runs: its texts, history key, sounds, its
// background painter and the factory of its model with the model's painters and optional hooks. Scene modules
// fill every field but the two switches where their default fits, createScene through reactiveSceneFactory of
// their own model type. Every field has its default, so a scene may write its description as one designated
// initializer.
struct ReactiveSceneDefinition {
    bool impactOnHit = false;
    bool showsModeButtons = false;
    QString staticModeLabel = {};
    QString title = {};
    QString subtitle = {};
    QString breadcrumb = {};
    QString category = {};
    QString storageKey = {};     // history folder name, ends in "_sessions"; also picks the scene's English hint
    QString motionModeLabel = {};
    QString impactSound = {};
    QString hintText = {};       // the scene's Polish instruction text
    std::function<ReactiveScene()> createScene = {}; // the host calls it once
    std::shared_ptr<ScenePainter> environmentPainter = {};
};

} // namespace velkor
