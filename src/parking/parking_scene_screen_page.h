#pragma once

// The parking scene's page: it loads the variant's pictures (its loading page shows the variant's title as written
// and a spinner, after a failure "Nie udało się wczytać parkingu." and "PONÓW"), then runs the scene in the
// reactive host. The model and the scene definition are made once, from the first load that succeeds, and live as
// long as the page. Unlike the other scenes it hands the host the laser scene key of the stage it was opened for,
// so the laser is tuned under that stage.

#include "parking/parking_assets.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <cstdint>
#include <optional>

namespace velkor {

class ReactiveTrainingScreen;

// The parking variant as the reactive host runs it: its texts, its history, one ParkingModel over `assets` and
// the two painters. A seed makes the schedule the same on every run of a test.
ReactiveSceneDefinition parkingScene(const ParkingAssets &assets, bool vehicleEscape,
                                     std::optional<std::uint32_t> seed = std::nullopt);

class ParkingSceneScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto failureText = "Nie udało się wczytać parkingu.";
    static QString title(bool vehicleEscape);

    // `pictures` is the loading to wait for: the process-wide one unless a test gives its own; `seed` as for
    // parkingScene.
    ParkingSceneScreen(bool vehicleEscape, bool laserReady, std::optional<NativeTimerAudio> audio,
                       std::optional<TimerSettingsStore> timerStore, QString laserSceneKey,
                       ReactiveHostSeams seams = {}, ParkingAssetsLoader *pictures = nullptr,
                       std::optional<std::uint32_t> seed = std::nullopt, QWidget *parent = nullptr);

    bool vehicleEscape() const { return m_vehicleEscape; }
    const QString &laserSceneKey() const { return m_laserSceneKey; }

private:
    bool m_vehicleEscape;
    QString m_laserSceneKey;
};

} // namespace velkor
