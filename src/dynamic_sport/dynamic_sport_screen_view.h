#pragma once

// Dynamic sport's page: the photo-range page over the indoor bay with dynamic sport's description.

#include "scene_kit/photo_training_screen_view.h"

namespace velkor {

class DynamicSportScreen : public PhotoTrainingScreen {
    Q_OBJECT

public:
    DynamicSportScreen(ReactiveSceneDefinition definition, bool laserReady,
                       std::optional<NativeTimerAudio> audio = {}, std::optional<TimerSettingsStore> timerStore = {},
                       ReactiveHostSeams seams = {}, IndoorRange *range = nullptr, QWidget *parent = nullptr);
};

} // namespace velkor
