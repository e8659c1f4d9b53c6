#pragma once

#include "scene_framework/arena_model.h"
#include "scene_framework/scene_painter.h"

#include <QFuture>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace velkor {

// One scene model together with the scene's hooks, each already bound to that model. The host makes one when it
// opens and keeps it as long as it runs the model; the hooks, and the painters they make, must not outlive
// `model`.
struct ReactiveScene {
    // Opens the scene's own settings dialog over `screen`. The future gives an empty function when the dialog was
    // cancelled, else the function that applies the new settings to the model.
    using OpenSettings = std::function<QFuture<std::function<void()>>(QWidget *screen)>;
    // An extra view over the scene layers; `reset` restarts the run without arming the start signal.
    using OverlayBuilder = std::function<QWidget *(std::function<void()> reset)>;

    std::unique_ptr<ArenaModel> model;
    std::function<std::shared_ptr<ScenePainter>()> targetsPainter; // called again on every layout
    OpenSettings openSettings;                                     // may be empty
    OverlayBuilder overlayBuilder;                                 // may be empty
    std::function<QString()> statusLine;                           // may be empty
    std::function<std::optional<QString>()> hintLine;              // may be empty; nothing: the host's own hint
};

// What a scene module writes for its own model type: every hook takes the concrete model, so no painter, dialog or
// line has to cast the host's ArenaModel back to it. Only createModel and targetsPainter are required: the
// optional hooks start empty, so a scene names only those it has, and leaving out a required one draws the
// compiler's missing-initializer warning.
template <class Model>
struct ReactiveSceneParts {
    static_assert(std::is_base_of_v<ArenaModel, Model>, "a scene model is an ArenaModel");

    std::function<std::unique_ptr<Model>()> createModel;
    std::function<std::shared_ptr<ScenePainter>(Model &model)> targetsPainter;
    std::function<QFuture<std::function<void()>>(Model &model, QWidget *screen)> openSettings = {};
    std::function<QWidget *(Model &model, std::function<void()> reset)> overlayBuilder = {};
    std::function<QString(const Model &model)> statusLine = {};
    std::function<std::optional<QString>(const Model &model)> hintLine = {};
};

// The factory of a scene's ReactiveScene: makes a model and binds every given hook to it while its type is known.
template <class Model>
std::function<ReactiveScene()> reactiveSceneFactory(ReactiveSceneParts<Model> parts)
{
    return [parts = std::move(parts)] {
        std::unique_ptr<Model> owned = parts.createModel();
        Q_ASSERT(owned);
        Model &model = *owned;
        ReactiveScene scene;
        scene.targetsPainter = [make = parts.targetsPainter, &model] { return make(model); };
        if (parts.openSettings)
            scene.openSettings = [open = parts.openSettings, &model](QWidget *screen) { return open(model, screen); };
        if (parts.overlayBuilder)
            scene.overlayBuilder = [build = parts.overlayBuilder, &model](std::function<void()> reset) {
                return build(model, std::move(reset));
            };
        if (parts.statusLine)
            scene.statusLine = [line = parts.statusLine, &model] { return line(model); };
        if (parts.hintLine)
            scene.hintLine = [line = parts.hintLine, &model] { return line(model); };
        scene.model = std::move(owned);
        return scene;
    };
}

} // namespace velkor
