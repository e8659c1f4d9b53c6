#pragma once

// A journey route's page: it loads the route's pictures and settings and reserves the opening variant in the
// journey memory (its loading page shows the route name as written and a spinner, after a failure "Nie udało się
// wczytać trasy." and "PONÓW"), then runs the route in the reactive host. Every load, a retry included, reserves a
// new variant. The model and the scene definition are made once, from the first load that succeeds, and live as
// long as the page.

#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_settings.h"
#include "forest_patrol/patrol_store.h"
#include "journeys/journey_assets.h"
#include "journeys/journey_kind.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <cstdint>
#include <optional>

namespace velkor {

class ReactiveTrainingScreen;

// What a route's screen loads before the scene runs.
struct JourneyLoad {
    PatrolAssets assets;
    PatrolSettings settings;
    int memoryVariant = 0; // the opening variant the journey memory handed out for this opening
};

// A journey route as the reactive host runs it: the route's texts and history ("journey_<name>_sessions"), a
// JourneyModel of the loaded settings over the route's pictures starting from the reserved opening variant, the
// route's environment painter (repainted with every change of the model as the view travels), a world painter per
// view, the status line with the metres travelled, the event of the moment as the hint line, and the patrol
// settings dialog that saves through the route's store and hands the new settings to the model. A seed makes the
// route's draws the same on every run of a test.
ReactiveSceneDefinition journeyScene(JourneyKind kind, const JourneyLoad &loaded, const PatrolStore &store,
                                     std::optional<std::uint32_t> seed = std::nullopt);

class JourneyScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto failureText = "Nie udało się wczytać trasy.";

    // The journey memory's file: beside the timer settings when the screen has a timer store, else beside the
    // route's settings.
    static QString memoryFile(JourneyKind kind, const std::optional<TimerSettingsStore> &timerStore);

    // `pictures` is the loader to wait for: the process-wide one unless a test gives its own; a seed makes the
    // route's draws the same on every run of a test.
    JourneyScreen(JourneyKind kind, bool laserReady, std::optional<NativeTimerAudio> audio = {},
                  std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                  JourneyAssets *pictures = nullptr, std::optional<std::uint32_t> seed = std::nullopt,
                  QWidget *parent = nullptr);

    JourneyKind kind() const { return m_kind; }

private:
    JourneyKind m_kind;
};

} // namespace velkor
