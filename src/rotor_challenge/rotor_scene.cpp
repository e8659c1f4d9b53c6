/*
 * Describes the scene for its host: texts, storage key, sound, and the factories for the model and
 * its painters. One backdrop painter is shared between the description and the model factory, so
 * the painter the host draws is the one that gets the model's clock. Until a model is made, the
 * backdrop stands still.
 */
#include "rotor_challenge/rotor_scene.h"

#include "rotor_challenge/rotor_environment_painter.h"
#include "rotor_challenge/rotor_model.h"
#include "rotor_challenge/rotor_targets_painter.h"

namespace velkor {

ReactiveSceneDefinition rotorScene(const QImage &picture)
{
    // The backdrop's trees and birds follow the clock and mode of the model the host makes.
    auto environment = std::make_shared<RotorEnvironmentPainter>(picture);
    return ReactiveSceneDefinition{
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("STATYCZNE"),
        .title = QStringLiteral("ROTOR CHALLENGE"),
        .subtitle = QStringLiteral("Sześć płyt. Zmienny rytm."),
        .breadcrumb = QStringLiteral("SCENA 05 / STEEL"),
        .category = QStringLiteral("STEEL"),
        .storageKey = QStringLiteral("rotor_challenge_sessions"),
        .motionModeLabel = QStringLiteral("OBRÓT"),
        .impactSound = QStringLiteral("steelHit"),
        .hintText = QStringLiteral(
            "Traf sześć płyt. Po odpadnięciu każdej z nich zmienia się wyważenie stelaża: obrót może zwalniać, "
            "przyspieszać lub zmienić kierunek. Ramiona i środek nie punktują. STATYCZNE zatrzymuje obrót. Kolejność "
            "trafień wybierasz sam."),
        .createScene = reactiveSceneFactory<RotorModel>({
            .createModel =
                [environment] {
                    auto model = std::make_unique<RotorModel>();
                    // The backdrop only observes the model, through a QPointer that turns null
                    // when the model is destroyed; ownership goes to the caller. Another model
                    // made here takes the earlier one's place.
                    environment->setModel(model.get());
                    return model;
                },
            .targetsPainter = [](RotorModel &model) { return std::make_shared<RotorTargetsPainter>(model); },
        }),
        .environmentPainter = environment,
    };
}

} // namespace velkor
