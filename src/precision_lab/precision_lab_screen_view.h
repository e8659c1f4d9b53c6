#pragma once

// The precision lab's page: the photo-range page over the indoor bay with the precision lab's description.

#include "scene_kit/photo_training_screen_view.h"

namespace velkor {

class PrecisionLabScreen : public PhotoTrainingScreen {
    Q_OBJECT

public:
    PrecisionLabScreen(ReactiveSceneDefinition definition, bool laserReady,
                       std::optional<NativeTimerAudio> audio = {}, std::optional<TimerSettingsStore> timerStore = {},
                       ReactiveHostSeams seams = {}, IndoorRange *range = nullptr, QWidget *parent = nullptr);
};

} // namespace velkor
