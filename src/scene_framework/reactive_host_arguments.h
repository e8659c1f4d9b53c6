#pragma once

#include "scene_framework/reactive_host_state.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <optional>

namespace velkor {

// What the host is opened with on every scene screen: whether the laser was ready, the timer channel and the timer
// settings. The history and the laser key stay the host's own unless the caller sets them.
ReactiveHostArguments reactiveHostArguments(bool laserReady, std::optional<NativeTimerAudio> audio,
                                            std::optional<TimerSettingsStore> timerStore);

} // namespace velkor
