#pragma once

// The clay range's page: it loads the launcher and the meadow pictures and the saved clay settings (its loading
// page shows the title and a spinner, after a failure "Nie udało się wczytać sceny lub ustawień." and "PONÓW"),
// then runs the scene in the reactive host. The scene, its model and its definition are made once, from the
// first load that succeeds, and live as long as the page.

#include "clay_range/clay_settings.h"
#include "clay_range/clay_settings_store.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <QImage>

#include <cstdint>
#include <optional>

namespace velkor {

class ClayAssets;
class ReactiveTrainingScreen;

// The clay range as the reactive host runs it: its texts, the history "clay_range_sessions", a ClayModel of
// `settings`, the meadow behind the launcher and the clays, the counter box, and the settings dialog that saves
// through `store` and hands the new settings to the model.
ReactiveSceneDefinition clayScene(const QImage &meadow, const ClaySettings &settings, const ClaySettingsStore &store,
                                  std::optional<std::uint32_t> seed = std::nullopt);

class ClayRangeScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto title = "RZUTKI — CLAY RANGE";
    static constexpr auto failureText = "Nie udało się wczytać sceny lub ustawień.";
    static constexpr auto settingsTitle = "Rzutki — ustawienia sesji";

    // `assets` are the pictures to wait for: the process-wide ones unless a test gives its own.
    ClayRangeScreen(bool laserReady, std::optional<NativeTimerAudio> audio = {},
                    std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                    ClayAssets *assets = nullptr, QWidget *parent = nullptr);
};

} // namespace velkor
