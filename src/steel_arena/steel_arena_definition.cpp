/*
 * Describes the steel arena to the reactive host: texts, sound, history key, a factory that pairs
 * each SteelArenaModel with its targets painter, and a background painter.
 */
#include "steel_arena/steel_arena_definition.h"

#include "steel_arena/arena_environment_painter.h"
#include "steel_arena/arena_targets_painter.h"
#include "steel_arena/steel_arena_model.h"

namespace velkor {

const ReactiveSceneDefinition &steelArenaDefinition()
{
    // Built on the first call and then shared. Designated initialisers must follow the declaration
    // order of the struct, and members left out keep their defaults. Copies of the definition
    // share the one background painter through its shared_ptr.
    static const ReactiveSceneDefinition definition{
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("STATYCZNE"),
        .title = QStringLiteral("STEEL ARENA"),
        .subtitle = QStringLiteral("Sześć celów. Jeden rytm."),
        .breadcrumb = QStringLiteral("SCENA 01 / STEEL"),
        .category = QStringLiteral("STEEL"),
        .storageKey = QStringLiteral("steel_arena_sessions"),
        .motionModeLabel = QStringLiteral("WAHADŁO"),
        .impactSound = QStringLiteral("steelHit"),
        .hintText = QStringLiteral("Wybierz WAHADŁO, aby uruchomić płynny ruch celów."),
        .createScene = reactiveSceneFactory<SteelArenaModel>({
            .createModel = [] { return std::make_unique<SteelArenaModel>(); },
            .targetsPainter = [](SteelArenaModel &model) { return std::make_shared<ArenaTargetsPainter>(model); },
        }),
        .environmentPainter = std::make_shared<ArenaEnvironmentPainter>(),
    };
    return definition;
}

} // namespace velkor
