#include "dynamic_sport/dynamic_sport_scene.h"

#include "dynamic_sport/dynamic_sport_model.h"
#include "dynamic_sport/dynamic_targets_painter.h"
#include "scene_kit/indoor_range_scene_painter.h"

namespace velkor {

namespace {

ReactiveSceneDefinition makeDefinition()
{
    ReactiveSceneDefinition definition;
    definition.impactOnHit = false;
    definition.showsModeButtons = true;
    definition.staticModeLabel = QStringLiteral("STATYCZNE");
    definition.title = QStringLiteral("DYNAMIC SPORT");
    definition.subtitle = QStringLiteral("Obrót. Wahadło. Przejazd.");
    definition.breadcrumb = QStringLiteral("SCENA 02 / SPORT");
    definition.category = QStringLiteral("SPORT");
    definition.storageKey = QStringLiteral("dynamic_sport_sessions");
    definition.motionModeLabel = QStringLiteral("DYNAMICZNE");
    definition.impactSound = QStringLiteral("paperHit");
    definition.hintText = QStringLiteral(
        "DYNAMICZNE włącza trzy stanowiska: obrót, wahadło i przejazd za przesłoną. Traf każdą z sześciu tarcz raz. "
        "Obracające się tarcze pokazują przód; punktuje widoczny obrys, a część za przesłoną nie punktuje. Trafione "
        "tarcze opadają i znikają. STATYCZNE pozwala poznać układ przed treningiem.");
    definition.createScene = reactiveSceneFactory<DynamicSportModel>({
        .createModel = [] { return std::make_unique<DynamicSportModel>(); },
        .targetsPainter = [](DynamicSportModel &model) { return std::make_shared<DynamicTargetsPainter>(model); },
        .openSettings = {},
        .overlayBuilder = {},
        .statusLine = {},
        .hintLine = {},
    });
    definition.environmentPainter = std::make_shared<IndoorRangeScenePainter>();
    return definition;
}

} // namespace

const ReactiveSceneDefinition &dynamicSportScene()
{
    static const ReactiveSceneDefinition definition = makeDefinition();
    return definition;
}

} // namespace velkor
