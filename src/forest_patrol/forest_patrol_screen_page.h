#pragma once

// The forest patrol's page: it loads the patrol pictures and settings (its loading page shows "LEŚNY PATROL" and a
// spinner, after a failure "Nie udało się wczytać sceny lub jej ustawień." and "PONÓW"), then runs the walk in the
// reactive host. The model and the scene definition are made once, from the first load that succeeds, and live as
// long as the page.

#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_settings.h"
#include "forest_patrol/patrol_store.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace velkor {

class ReactiveTrainingScreen;

// The forest patrol as the reactive host runs it: its texts, the history "forest_patrol_sessions", a PatrolModel
// of `settings` over `assets`, the environment painter (repainted with every change of the model, as the ground
// scrolls), a world painter per view, the status line with the metres walked, and the settings dialog that saves
// through `store` and hands the new settings to the model. A seed makes the world the same on every run of a test.
ReactiveSceneDefinition patrolScene(const PatrolAssets &assets, const PatrolSettings &settings,
                                    const PatrolStore &store, std::optional<std::uint32_t> seed = std::nullopt);

class ForestPatrolScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto title = "LEŚNY PATROL";
    static constexpr auto failureText = "Nie udało się wczytać sceny lub jej ustawień.";
    static constexpr auto hintLine = "Obserwuj boki ścieżki. Drzewa i krzaki zasłaniają postacie.";
    static constexpr auto hintText =
        "Widok porusza się leśną ścieżką. Nie musisz chodzić przed ekranem. Uzbrojony przeciwnik — mężczyzna lub "
        "kobieta — losowo wychodzi zza drzewa albo krzaka i zbliża się. Trafienie widocznej sylwetki daje 5 pkt. "
        "Drzewa i krzaki blokują strzały; przezroczyste fragmenty grafiki nie są celem. Jeżeli przeciwnik dotrze do "
        "Ciebie, sesja się kończy. W ustawieniach wybierz czas w minutach lub limit strzałów, tempo spaceru, zakres "
        "losowych przerw, czas dotarcia przeciwnika oraz maksymalnie jedną lub dwie postacie jednocześnie. Lupa "
        "reguluje rozmiar przeciwników. Kołysanie kamery można wyłączyć. START uruchamia wspólny głos i bip timera.";

    // "LEŚNY PATROL • 12 m wirtualnej trasy": the metres walked in the present run, rounded.
    static QString statusLine(double distance);

    // `pictures` is the loading to wait for: the process-wide one unless a test gives its own; `seed` as for
    // patrolScene.
    ForestPatrolScreen(bool laserReady, std::optional<NativeTimerAudio> audio = {},
                       std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                       PatrolAssetsLoader *pictures = nullptr, std::optional<std::uint32_t> seed = std::nullopt,
                       QWidget *parent = nullptr);
};

} // namespace velkor
