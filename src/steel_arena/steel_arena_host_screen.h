#pragma once

// The steel arena's page: the reactive host running the steel arena's definition, with nothing of its own. There is
// no picture to load, so the host opens at once.

#include "scene_framework/reactive_host_screen.h"

namespace velkor {

class SteelArenaScreen : public ReactiveTrainingScreen {
    Q_OBJECT

public:
    SteelArenaScreen(ReactiveSceneDefinition definition, bool laserReady, std::optional<NativeTimerAudio> audio = {},
                     std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                     QWidget *parent = nullptr);
};

} // namespace velkor
