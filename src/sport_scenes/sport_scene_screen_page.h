#pragma once

// The page of one sport kind that the training centre pushes. Each load reads the kind's backdrop picture, its
// session history and its settings (the sporting kind also waits for the clay launcher picture and reads the
// sporting clays' settings file) and builds a new model and scene description; the loading page shows the
// scene's name and a spinner meanwhile, and after a failure "Nie udało się wczytać sceny." with "PONÓW", which
// loads again from the start. The duel's rival learns its tempo from the history read by the load. The loaded
// history is the host's; it is disposed when the page closes, while the pictures stay cached for the process.

#include "clay_range/clay_settings_store.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "sport_scenes/sport_kind.h"
#include "sport_scenes/sport_settings_store.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <QImage>

#include <memory>
#include <optional>

namespace velkor {

class ArenaHistory;
class ClayAssets;
class ReactiveTrainingScreen;
class SportAssets;
class SportModel;
class SportingModel;

// The description of a sport scene for the reactive host: its texts, history key, sounds and mode labels, the
// backdrop, the painter of its targets, the status box and the settings hook. The model is the one the page's
// load built; the host takes it over on its one call of the factory.
//
// The sporting clays: SportingPainter over the model, the clay settings dialog saving through `clayStore`.
ReactiveSceneDefinition sportScene(const QImage &picture, const ClaySettingsStore &clayStore,
                                   std::unique_ptr<SportingModel> model, const ClayAssets *clayAssets = nullptr);
// The four steel kinds: the steel painter over the model, the sport settings dialog saving through `store`.
ReactiveSceneDefinition sportScene(const QImage &picture, std::unique_ptr<SportModel> model,
                                   const SportSettingsStore &store);

// The pictures a sport page waits for: the process-wide ones unless a test gives its own.
struct SportScenePictures {
    SportAssets *backdrops = nullptr;
    ClayAssets *clays = nullptr;
};

class SportSceneScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto failureText = "Nie udało się wczytać sceny.";
    static constexpr auto sportingClaysFileName = "sporting_clays_settings.json";

    SportSceneScreen(SportKind kind, bool laserReady, std::optional<NativeTimerAudio> audio = {},
                     std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                     SportScenePictures pictures = {}, QWidget *parent = nullptr);
    ~SportSceneScreen() override;

    SportKind kind() const { return m_kind; }
    ArenaHistory &history() const { return *m_history; }

    // The sporting clays' settings store, in the scenes' documents folder.
    static ClaySettingsStore sportingClayStore();

private:
    struct Prepared;
    SportSceneScreen(SportKind kind, Prepared prepared, QWidget *parent);

    SportKind m_kind;
    std::shared_ptr<ArenaHistory> m_history;
};

} // namespace velkor
