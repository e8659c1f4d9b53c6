#pragma once

// The page of a scene that runs in the reactive host: the shared loading page while the scene loads, then the
// host. A scene gives its recipe — the loading page's title, its failure text, the load that makes its definition,
// and the host's arguments and seams — and the page does the rest; `host()` finds the host once it is there.
//
//     class ClayRangeScreen : public ReactiveScenePage {
//         ClayRangeScreen(bool laserReady, …)
//             : ReactiveScenePage({.title = …, .failureText = …, .load = [=] { return loadClayRange(…); },
//                                  .arguments = reactiveHostArguments(laserReady, audio, timerStore)}) {}
//     };

#include "platform/app_palette.h"
#include "scene_framework/reactive_host_arguments.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/scene_loader_view.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <QColor>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

class ReactiveTrainingScreen;

// One scene as its page loads and runs it: each load (the first and every "PONÓW") makes a new definition.
struct ReactiveSceneRecipe {
    QString title;       // the loading page's title, as given
    QString failureText; // Polish literal shown when the load fails, in the current language
    std::function<QCoro::Task<ReactiveSceneDefinition>()> load;
    ReactiveHostArguments arguments;
    ReactiveHostSeams seams;
    QColor loadingBackground = AppPalette::page; // the loading page's ground
};

class ReactiveScenePage : public SceneLoaderView {
    Q_OBJECT

public:
    // The host once the scene is loaded, else nothing.
    ReactiveTrainingScreen *host() const;

protected:
    explicit ReactiveScenePage(ReactiveSceneRecipe recipe, QWidget *parent = nullptr);
    // For a page that waits for its pictures in its own way; `load` builds the host as its scene.
    explicit ReactiveScenePage(SceneLoad load, QWidget *parent = nullptr);
};

} // namespace velkor
