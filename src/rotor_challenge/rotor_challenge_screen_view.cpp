/*
 * Tells ReactiveScenePage how the rotor page comes to its scene: a check for a kept picture, a
 * load and a builder, gathered in one SceneLoad. The three share one image through `backdrop`; the
 * check or the load fills it, and buildScene makes the rotor scene from it.
 */
#include "rotor_challenge/rotor_challenge_screen_view.h"

#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_scene.h"
#include "scene_framework/reactive_host_screen.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace velkor {

namespace {

Q_LOGGING_CATEGORY(lcRotor, "velkor.rotor")

// The page keeps the backdrop in `backdrop` while it lives, so that the cache never drops it under the scene.
QCoro::Task<> awaitBackdrop(RotorAssets *assets, std::shared_ptr<QImage> backdrop)
{
    bool failed = false;
    try {
        *backdrop = co_await assets->load();
    } catch (const std::exception &error) {
        // The log gets the actual cause, while the page gets the general text thrown below.
        qCWarning(lcRotor) << "rotor backdrop:" << error.what();
        failed = true;
    }
    // Whatever went wrong, the page shows the one text of this scene.
    if (failed)
        throw std::runtime_error(RotorAssets::failureText().toStdString());
}

SceneLoad backdropLoad(bool laserReady, std::optional<NativeTimerAudio> audio,
                       std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams, RotorAssets *assets)
{
    auto backdrop = std::make_shared<QImage>();
    SceneLoad load;
    load.title = QStringLiteral("ROTOR CHALLENGE");
    // Asks for the kept picture without starting a decoding; a null image means that it still has
    // to be loaded.
    load.loaded = [assets, backdrop] {
        *backdrop = assets->backdrop();
        return !backdrop->isNull();
    };
    load.load = [assets, backdrop] { return awaitBackdrop(assets, backdrop); };
    // The closure can run after this function has returned, so audio, timerStore and seams are
    // moved into it rather than referenced.
    load.buildScene = [backdrop, laserReady, audio = std::move(audio), timerStore = std::move(timerStore),
                       seams = std::move(seams)]() -> QWidget * {
        return new ReactiveTrainingScreen(rotorScene(*backdrop),
                                          reactiveHostArguments(laserReady, audio, timerStore), seams);
    };
    return load;
}

} // namespace

// `assets` stays a raw pointer in the load's closures, so an object given here must outlive their
// use by the page.
RotorChallengeScreen::RotorChallengeScreen(bool laserReady, std::optional<NativeTimerAudio> audio,
                                           std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                           RotorAssets *assets, QWidget *parent)
    : ReactiveScenePage(backdropLoad(laserReady, std::move(audio), std::move(timerStore), std::move(seams),
                                     assets ? assets : &RotorAssets::shared()),
                        parent)
{
    setObjectName(QStringLiteral("rotorChallengeScreen"));
}

} // namespace velkor
