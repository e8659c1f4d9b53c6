#pragma once

// The city walk's page: it loads the city pictures and the session settings (its loading page shows "CITY WALK"
// and a spinner, after a failure "Nie udało się wczytać sceny lub jej ustawień." and "PONÓW"), then runs the scene
// in the reactive host. The model and the scene definition are made once, from the first load that succeeds, and
// live as long as the page, so a run survives every rebuild of it.

#include "city_walk/city_assets.h"
#include "city_walk/city_settings.h"
#include "city_walk/city_settings_store.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <cstdint>
#include <optional>

namespace velkor {

class ReactiveTrainingScreen;

// The city walk as the reactive host runs it: its texts, the history "city_walk_sessions", a CityModel of
// `settings` over `assets`, the promenade behind the crowd, and the settings dialog that saves through `store` and
// hands the new limit to the model. A seed makes the crowd the same on every run of a test.
ReactiveSceneDefinition cityScene(const CityAssets &assets, const CitySessionSettings &settings,
                                  const CitySettingsStore &store, std::optional<std::uint32_t> seed = std::nullopt);

class CityWalkScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto title = "CITY WALK";
    static constexpr auto failureText = "Nie udało się wczytać sceny lub jej ustawień.";
    static constexpr auto hintText =
        "W USTAWIENIACH SESJI (ikona zegara) wybierz liczbę strzałów lub czas w minutach. Kolejne pary przeciwników "
        "pojawiają się aż do tego limitu. Postaci idą w Twoją stronę. Przeciwnik ma widoczną broń; trafienie jego "
        "sylwetki daje +5 pkt. Jeśli którykolwiek dotrze do Ciebie — przegrywasz rundę. Przechodnie, rodzina z "
        "dzieckiem i pies NIE SĄ celami: NO-SHOOT −10 pkt. Osoba stojąca bliżej zasłania osobę za nią. SPACER dodaje "
        "ruch kamery; STAŁA KAMERA wyłącza kołysanie. START dopiero, gdy jesteś gotowy.";

    // `pictures` is the loading to wait for: the process-wide one unless a test gives its own; `seed` as for
    // cityScene.
    CityWalkScreen(bool laserReady, std::optional<NativeTimerAudio> audio = {},
                   std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                   CityAssetsLoader *pictures = nullptr, std::optional<std::uint32_t> seed = std::nullopt,
                   QWidget *parent = nullptr);
};

} // namespace velkor
