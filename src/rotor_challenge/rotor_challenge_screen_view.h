#pragma once

// The rotor challenge's page: the loading page (title "ROTOR CHALLENGE" and a spinner) while the outdoor range
// picture decodes, "Nie udało się wczytać tła strzelnicy." with "PONÓW" when it fails (PONÓW decodes it again),
// then the reactive host with the rotor scene built once for the page's life.

#include "scene_framework/reactive_host_state.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <optional>

namespace velkor {

class ReactiveTrainingScreen;
class RotorAssets;

class RotorChallengeScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    // `assets` is the picture to wait for: the process-wide one unless a test gives its own.
    RotorChallengeScreen(bool laserReady, std::optional<NativeTimerAudio> audio = {},
                         std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                         RotorAssets *assets = nullptr, QWidget *parent = nullptr);
};

} // namespace velkor
