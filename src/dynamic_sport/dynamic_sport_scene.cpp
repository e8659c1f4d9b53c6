/*
 * Assembles the texts, storage key, sound and factories from which the reactive host builds a
 * dynamic sport page. The description is a function-local static, so the returned reference stays
 * valid until the program exits.
 */
#include "dynamic_sport/dynamic_sport_scene.h"

#include "dynamic_sport/dynamic_sport_model.h"
#include "dynamic_sport/dynamic_targets_painter.h"
#include "scene_kit/indoor_range_scene_painter.h"

namespace velkor {

const ReactiveSceneDefinition &dynamicSportScene()
{
    // The environment painter is a single instance that copies of this description share through
    // its pointer. The targets painter comes from a factory instead, because it keeps a reference
    // to one particular model and must not be used after that model is gone.
    static const ReactiveSceneDefinition definition{
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("STATYCZNE"),
        .title = QStringLiteral("DYNAMIC SPORT"),
        .subtitle = QStringLiteral("Obrót. Wahadło. Przejazd."),
        .breadcrumb = QStringLiteral("SCENA 02 / SPORT"),
        .category = QStringLiteral("SPORT"),
        .storageKey = QStringLiteral("dynamic_sport_sessions"),
        .motionModeLabel = QStringLiteral("DYNAMICZNE"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText = QStringLiteral(
            "DYNAMICZNE włącza trzy stanowiska: obrót, wahadło i przejazd za przesłoną. Traf każdą z sześciu tarcz "
            "raz. Obracające się tarcze pokazują przód; punktuje widoczny obrys, a część za przesłoną nie punktuje. "
            "Trafione tarcze opadają i znikają. STATYCZNE pozwala poznać układ przed treningiem."),
        .createScene = reactiveSceneFactory<DynamicSportModel>({
            .createModel = [] { return std::make_unique<DynamicSportModel>(); },
            .targetsPainter = [](DynamicSportModel &model) { return std::make_shared<DynamicTargetsPainter>(model); },
        }),
        .environmentPainter = std::make_shared<IndoorRangeScenePainter>(),
    };
    return definition;
}

} // namespace velkor
