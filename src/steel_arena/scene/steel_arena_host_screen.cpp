/*
 * Builds the steel arena page by packing the laser flag, the audio and the timer store into one
 * arguments object for ReactiveTrainingScreen, which receives everything else unchanged.
 */
#include "steel_arena/scene/steel_arena_host_screen.h"

namespace velkor {

namespace {

// Called inside the base class initialiser, so it is a free function that needs no part of the
// screen to exist yet. Fields not set here keep their defaults.
ReactiveHostArguments steelArenaArguments(bool laserReady, std::optional<NativeTimerAudio> audio,
                                          std::optional<TimerSettingsStore> timerStore)
{
    ReactiveHostArguments arguments;
    arguments.laserReady = laserReady;
    arguments.audio = std::move(audio);
    arguments.timerStore = std::move(timerStore);
    return arguments;
}

} // namespace

SteelArenaScreen::SteelArenaScreen(ReactiveSceneDefinition definition, bool laserReady,
                                   std::optional<NativeTimerAudio> audio, std::optional<TimerSettingsStore> timerStore,
                                   ReactiveHostSeams seams, QWidget *parent)
    : ReactiveTrainingScreen(std::move(definition), steelArenaArguments(laserReady, std::move(audio),
                                                                        std::move(timerStore)),
                             std::move(seams), parent)
{
    setObjectName(QStringLiteral("steelArenaScreen"));
}

} // namespace velkor
