#include "steel_arena/steel_arena_definition.h"

#include "steel_arena/arena_environment_painter.h"
#include "steel_arena/arena_targets_painter.h"
#include "steel_arena/steel_arena_model.h"

namespace velkor {

namespace {

ReactiveSceneDefinition makeDefinition()
{
    ReactiveSceneDefinition definition;
    definition.impactOnHit = false;
    definition.showsModeButtons = true;
    definition.staticModeLabel = QStringLiteral("STATYCZNE");
    definition.title = QStringLiteral("STEEL ARENA");
    definition.subtitle = QStringLiteral("Sześć celów. Jeden rytm.");
    definition.breadcrumb = QStringLiteral("SCENA 01 / STEEL");
    definition.category = QStringLiteral("STEEL");
    definition.storageKey = QStringLiteral("steel_arena_sessions");
    definition.motionModeLabel = QStringLiteral("WAHADŁO");
    definition.impactSound = QStringLiteral("steelHit");
    definition.hintText = QStringLiteral("Wybierz WAHADŁO, aby uruchomić płynny ruch celów.");
    definition.createScene = reactiveSceneFactory<SteelArenaModel>({
        .createModel = [] { return std::make_unique<SteelArenaModel>(); },
        .targetsPainter = [](SteelArenaModel &model) { return std::make_shared<ArenaTargetsPainter>(model); },
        .openSettings = {},
        .overlayBuilder = {},
        .statusLine = {},
        .hintLine = {},
    });
    definition.environmentPainter = std::make_shared<ArenaEnvironmentPainter>();
    return definition;
}

} // namespace

const ReactiveSceneDefinition &steelArenaDefinition()
{
    static const ReactiveSceneDefinition definition = makeDefinition();
    return definition;
}

} // namespace velkor
