#pragma once

// The description of a sport scene for the reactive host: its texts, history key, sounds and mode labels, the
// backdrop, the painter of its targets, the status box and the settings hook. The model is the one the screen's
// load built; the host takes it over on its one call of the factory.

#include "clay_range/clay_settings_store.h"
#include "sport_scenes/sport_kind.h"
#include "sport_scenes/sport_settings_store.h"
#include "steel_arena/reactive_scene_definition.h"

#include <QImage>

#include <memory>

namespace velkor {

class ClayAssets;
class SportModel;
class SportingModel;

// The sporting clays: SportingPainter over the model, the clay settings dialog saving through `clayStore`.
ReactiveSceneDefinition sportScene(const QImage &picture, const ClaySettingsStore &clayStore,
                                   std::unique_ptr<SportingModel> model, const ClayAssets *clayAssets = nullptr);
// The four steel kinds: the steel painter over the model, the sport settings dialog saving through `store`.
ReactiveSceneDefinition sportScene(const QImage &picture, std::unique_ptr<SportModel> model,
                                   const SportSettingsStore &store);

} // namespace velkor
