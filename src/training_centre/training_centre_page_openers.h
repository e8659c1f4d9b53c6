#pragma once

// The built-in scenes of the training centre by catalogue key (-1 … -26): the page a card's open button pushes
// over the home screen and the picture the card shows. A scene module adds its one entry to the table in
// training_centre_page_openers.cpp; a key without an entry opens the "not available yet" page, and its card shows
// the bundled picture or the stage background. This header names no widget class, so models may include it.

#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace velkor {

// What every scene page is built with: whether the laser may shoot (a usable camera calibration), and the home
// screen's timer sound player and shared timer settings store (none when no home screen is found).
struct CentreSceneArguments {
    bool laserReady = false;
    std::optional<NativeTimerAudio> audio;
    std::optional<TimerSettingsStore> timerStore;
};

struct CentreSceneOpener {
    // Builds the scene's page; the navigator takes it over. Required.
    std::function<QWidget *(const CentreSceneArguments &)> page;
    // Paints the card's picture at `size`; empty: the bundled picture or the stage background. Called when a card
    // first needs it and again only after the launcher's kept copy was let go, never per paint.
    std::function<QImage(QSize size)> picture;
};

// The opener of a built-in key; nullptr for a key whose scene has none yet and for every library index.
const CentreSceneOpener *centreSceneOpener(int key);

} // namespace velkor
