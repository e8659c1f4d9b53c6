#pragma once

// The page of one drill kind that the training centre pushes. Each load waits for the kind's background picture
// (decoded once for the process), reads the kind's settings file and builds a new command player, model and scene
// description; the loading page shows the kind's title and a spinner meanwhile, and after a failure (a damaged
// settings file, a picture that does not decode) "Nie udało się wczytać sceny." with "PONÓW", which loads again
// from the start. The reactive host then runs the model and keeps its runs in the kind's own history folder.

#include "animated_drills/drill_kind.h"
#include "animated_drills/drill_store.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <QImage>

#include <memory>
#include <optional>

namespace velkor {

class DrillAssets;
class DrillModel;
class ReactiveTrainingScreen;

// The description of a drill for the reactive host: texts, history key, sounds, the background and targets
// painters, the status and hint lines, the status box with its command retry and the settings dialog saving
// through `store`. The host takes `model` over on its one call of the factory.
ReactiveSceneDefinition drillScene(DrillKind kind, const QImage &picture, std::unique_ptr<DrillModel> model,
                                   const DrillStore &store);

// The hint line under the scene for the model's phase.
QString drillHintLine(const DrillModel &model);

class DrillScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto failureText = "Nie udało się wczytać sceny.";

    // `assets`: the pictures to wait for; none: the process-wide ones.
    DrillScreen(DrillKind kind, bool laserReady, std::optional<NativeTimerAudio> audio = {},
                std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                DrillAssets *assets = nullptr, QWidget *parent = nullptr);

    DrillKind kind() const { return m_kind; }

private:
    DrillKind m_kind;
};

} // namespace velkor
