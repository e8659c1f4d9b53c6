#include "rotor_challenge/rotor_scene.h"

#include "rotor_challenge/rotor_environment_painter.h"
#include "rotor_challenge/rotor_model.h"
#include "rotor_challenge/rotor_targets_painter.h"

namespace velkor {

ReactiveSceneDefinition rotorScene(const QImage &picture)
{
    ReactiveSceneDefinition definition;
    definition.impactOnHit = false;
    definition.showsModeButtons = true;
    definition.staticModeLabel = QStringLiteral("STATYCZNE");
    definition.title = QStringLiteral("ROTOR CHALLENGE");
    definition.subtitle = QStringLiteral("Sześć płyt. Zmienny rytm.");
    definition.breadcrumb = QStringLiteral("SCENA 05 / STEEL");
    definition.category = QStringLiteral("STEEL");
    definition.storageKey = QStringLiteral("rotor_challenge_sessions");
    definition.motionModeLabel = QStringLiteral("OBRÓT");
    definition.impactSound = QStringLiteral("steelHit");
    definition.hintText = QStringLiteral(
        "Traf sześć płyt. Po odpadnięciu każdej z nich zmienia się wyważenie stelaża: obrót może zwalniać, "
        "przyspieszać lub zmienić kierunek. Ramiona i środek nie punktują. STATYCZNE zatrzymuje obrót. Kolejność "
        "trafień wybierasz sam.");
    auto environment = std::make_shared<RotorEnvironmentPainter>(picture);
    definition.createScene = reactiveSceneFactory<RotorModel>({
        .createModel =
            [environment] {
                auto model = std::make_unique<RotorModel>();
                environment->setModel(model.get());
                return model;
            },
        .targetsPainter = [](RotorModel &model) { return std::make_shared<RotorTargetsPainter>(model); },
        .openSettings = {},
        .overlayBuilder = {},
        .statusLine = {},
        .hintLine = {},
    });
    definition.environmentPainter = std::move(environment);
    return definition;
}

} // namespace velkor
