/*
 * Ties the precision lab's texts, model, target painter and controls panel into one description.
 * The description holds recipes rather than live objects for the model, painter and panel: the
 * factory's lambdas build them around a model, and painter and panel both work on the model they
 * are given. The environment painter is the exception, a single object shared through the
 * description.
 */
#include "precision_lab/precision_scene.h"

#include "precision_lab/precision_controls_factory.h"
#include "precision_lab/precision_model.h"
#include "precision_lab/precision_target_painter.h"
#include "scene_kit/indoor_range_scene_painter.h"

namespace velkor {

const ReactiveSceneDefinition &precisionScene()
{
    // The static local is built on the first call and lives until the program ends, so the
    // returned reference stays valid. Designated initializers must follow the order in which the
    // struct declares its members.
    static const ReactiveSceneDefinition definition{
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("STAŁA"),
        .title = QStringLiteral("PRECISION LAB"),
        .subtitle = QStringLiteral("Spokój. Skupienie. Powtarzalność."),
        .breadcrumb = QStringLiteral("SCENA 03 / SPORT"),
        .category = QStringLiteral("SPORT"),
        .storageKey = QStringLiteral("precision_lab_sessions"),
        .motionModeLabel = QStringLiteral("EKSPOZYCJA"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText = QStringLiteral(
            "Oddaj 10 strzałów do jednej tarczy. Pierścienie dają 1–10 punktów. EKSPOZYCJA pokazuje tarczę przez "
            "ustawiony czas i chowa ją na 2 sekundy. Strzał podczas przerwy liczy się jako pudło. Zmiana ekspozycji "
            "rozpoczyna nową serię. Krzyżyk wskazuje środek grupy. Skupienie i odchylenie znajdziesz w podsumowaniu; "
            "podawane są względem średnicy tarczy, bez przeliczenia na milimetry."),
        .createScene = reactiveSceneFactory<PrecisionModel>({
            .createModel = [] { return std::make_unique<PrecisionModel>(); },
            .targetsPainter = [](PrecisionModel &model) { return std::make_shared<PrecisionTargetPainter>(model); },
            .overlayBuilder = [](PrecisionModel &model, std::function<void()> restart) -> QWidget * {
                // Going through the factory function keeps the panel's class out of this file.
                return createPrecisionControls(model, std::move(restart));
            },
        }),
        .environmentPainter = std::make_shared<IndoorRangeScenePainter>(),
    };
    return definition;
}

} // namespace velkor
