#include "rotor_challenge/rotor_challenge_screen_view.h"

#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_scene.h"
#include "steel_arena/reactive_host_screen.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace velkor {

namespace {

Q_LOGGING_CATEGORY(lcRotor, "velkor.rotor")

QCoro::Task<> awaitBackdrop(RotorAssets *assets)
{
    bool failed = false;
    try {
        co_await assets->pictures().load();
    } catch (const std::exception &error) {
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
    SceneLoad load;
    load.title = QStringLiteral("ROTOR CHALLENGE");
    load.loaded = [assets] { return assets->pictures().value().has_value(); };
    load.load = [assets] { return awaitBackdrop(assets); };
    load.buildScene = [assets, laserReady, audio = std::move(audio), timerStore = std::move(timerStore),
                       seams = std::move(seams)]() -> QWidget * {
        return new ReactiveTrainingScreen(rotorScene(*assets->pictures().value()),
                                          reactiveHostArguments(laserReady, audio, timerStore), seams);
    };
    return load;
}

} // namespace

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
