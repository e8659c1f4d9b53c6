#pragma once

// What a scene screen loads before its scene runs, shown through the shared loading page (scene_loader_view.h):
// the page's title and spinner while the load runs; the scene's failure text with "PONÓW" when it fails (a damaged
// settings file, a picture that does not decode); then the scene. Each press of "PONÓW" runs the load again from
// the start, so a fixed file or a picture that now decodes opens the scene. The scene is built once, from the
// result of the load that succeeded.
//
// Scenes whose load makes a new model and definition each time (drills, challenges) complete it with the
// definition and run it in the reactive host (reactiveSceneScreenLoad); scenes that make them once from their
// pictures and settings complete it with those and build their host themselves (sceneScreenLoad). Scene pages
// use the first through ReactiveScenePage (reactive_scene_page.h).

#include "platform/json_io.h"
#include "scene_framework/reactive_host_screen.h"
#include "scene_kit/scene_loader_view.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class QWidget;

namespace velkor {

Q_DECLARE_LOGGING_CATEGORY(lcSceneScreen)

template <typename Loaded>
struct SceneScreenLoadParts {
    QString title;       // the loading page's title, as given
    QString failureText; // Polish literal shown when the load fails, in the current language
    std::function<QCoro::Task<Loaded>()> load;
    std::function<QWidget *(Loaded loaded)> build;
};

namespace detail {

template <typename Loaded>
struct SceneScreenSlot {
    std::optional<Loaded> value; // the result of the load that succeeded last
    quint64 loads = 0;
};

void logSceneLoadFailure(const QString &title, const std::exception_ptr &failure);

template <typename Loaded>
QCoro::Task<> loadSceneInto(std::shared_ptr<SceneScreenSlot<Loaded>> slot, std::function<QCoro::Task<Loaded>()> load,
                            QString title, QString failureText)
{
    const quint64 number = ++slot->loads;
    std::exception_ptr failure;
    try {
        Loaded value = co_await load();
        if (slot->loads == number) // an older load finishing late never replaces a newer one's result
            slot->value = std::move(value);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logSceneLoadFailure(title, failure);
    // The page shows the scene's own text, whatever the cause was.
    throw std::runtime_error(toUtf8(failureText));
}

} // namespace detail

template <typename Loaded>
SceneLoad sceneScreenLoad(SceneScreenLoadParts<Loaded> parts)
{
    auto slot = std::make_shared<detail::SceneScreenSlot<Loaded>>();
    SceneLoad load;
    load.title = parts.title;
    load.load = [slot, run = std::move(parts.load), title = parts.title, failure = parts.failureText] {
        return detail::loadSceneInto<Loaded>(slot, run, title, failure);
    };
    load.buildScene = [slot, build = std::move(parts.build)] { return build(std::move(*slot->value)); };
    return load;
}

// A scene whose every load gives a new definition, run by the reactive host with the screen's arguments.
SceneLoad reactiveSceneScreenLoad(const QString &title, const QString &failureText,
                                  std::function<QCoro::Task<ReactiveSceneDefinition>()> load,
                                  ReactiveHostArguments arguments, ReactiveHostSeams seams = {});

} // namespace velkor
