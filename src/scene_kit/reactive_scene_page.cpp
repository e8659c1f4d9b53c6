/*
 * Turns a recipe into the SceneLoad that the loader base class runs; both constructors end in that
 * base and differ only in who prepared the load.
 */
#include "scene_kit/reactive_scene_page.h"

#include "scene_framework/reactive_host_screen.h"
#include "scene_kit/scene_screen_page.h"

#include <utility>

namespace velkor {

namespace {

SceneLoad loadOf(ReactiveSceneRecipe recipe)
{
    SceneLoad load = reactiveSceneScreenLoad(recipe.title, recipe.failureText, std::move(recipe.load),
                                             std::move(recipe.arguments), std::move(recipe.seams));
    load.background = recipe.loadingBackground;
    return load;
}

} // namespace

ReactiveScenePage::ReactiveScenePage(ReactiveSceneRecipe recipe, QWidget *parent)
    : SceneLoaderView(loadOf(std::move(recipe)), parent)
{
}

ReactiveScenePage::ReactiveScenePage(SceneLoad load, QWidget *parent) : SceneLoaderView(std::move(load), parent) {}

ReactiveTrainingScreen *ReactiveScenePage::host() const
{
    // The cast gives null for a scene of another class as well, so callers must check the result
    // even after loading.
    return qobject_cast<ReactiveTrainingScreen *>(scene());
}

} // namespace velkor
