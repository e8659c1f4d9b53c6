#pragma once

// The forest motion page: it loads the forest pictures (its loading page shows "FOREST MOTION" and a spinner,
// after a failure "Nie udało się wczytać grafiki planszy." and "PONÓW"), then runs the scene in the reactive host.
// The definition is made once, from the first load that succeeds, and lives as long as the page. The scene has no
// settings.

#include "forest_motion/forest_assets.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <optional>

namespace velkor {

class ReactiveTrainingScreen;

// Forest motion as the reactive host runs it: its texts, the history "forest_motion_sessions", a ForestModel on
// the sheet's mask, the clearing behind it, the boars and ferns over it and the pace box.
ReactiveSceneDefinition forestScene(const ForestAssets &assets);

class ForestMotionScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto title = "FOREST MOTION";
    static constexpr auto failureText = "Nie udało się wczytać grafiki planszy.";
    static constexpr auto hintText =
        "Sześć kolejnych celów. Trafienie zalicza cel raz; po krótkiej przerwie pojawia się następny. PRZEJŚCIE "
        "włącza chód; cel zawraca poza ekranem. Kolejne cele przechodzą w różnej głębi. Pnie i liście na pierwszym "
        "planie zasłaniają cel. Przezroczyste miejsca między nogami nie punktują. Tempo ustawiasz przyciskami − / +. "
        "Zmiana tempa kończy bieżącą serię. STATYCZNE pozwala sprawdzić sylwetkę i kalibrację.";

    // `pictures` is the loading to wait for: the process-wide one unless a test gives its own.
    ForestMotionScreen(bool laserReady, std::optional<NativeTimerAudio> audio = {},
                       std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                       ForestAssetsLoader *pictures = nullptr, QWidget *parent = nullptr);
};

} // namespace velkor
