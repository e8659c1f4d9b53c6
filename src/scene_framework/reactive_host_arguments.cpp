/*
 * Packs a host's opening values into one struct, moving both optionals in and leaving the fields
 * it does not name at their defaults.
 */
#include "scene_framework/reactive_host_arguments.h"

#include <utility>

namespace velkor {

ReactiveHostArguments reactiveHostArguments(bool laserReady, std::optional<NativeTimerAudio> audio,
                                            std::optional<TimerSettingsStore> timerStore)
{
    ReactiveHostArguments arguments;
    arguments.laserReady = laserReady;
    arguments.audio = std::move(audio);
    arguments.timerStore = std::move(timerStore);
    return arguments;
}

} // namespace velkor
