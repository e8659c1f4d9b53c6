#pragma once

// The page of a scene drawn over the indoor bay photograph: it waits for the process-wide decoding of the
// photograph (its loading page offers "Ponów wczytywanie tła" after a failure, without an error text), then runs
// the reactive host with the scene's definition. A photograph decoded earlier shows the host at once.

#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <optional>

namespace velkor {

class IndoorRange;
class ReactiveTrainingScreen;

class PhotoTrainingScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    // `range` is the backdrop to wait for: the process-wide one unless a test gives its own.
    PhotoTrainingScreen(ReactiveSceneDefinition definition, bool laserReady,
                        std::optional<NativeTimerAudio> audio = {}, std::optional<TimerSettingsStore> timerStore = {},
                        ReactiveHostSeams seams = {}, IndoorRange *range = nullptr, QWidget *parent = nullptr);


    static QString retryLiteral() { return QStringLiteral("Ponów wczytywanie tła"); }
};

} // namespace velkor
