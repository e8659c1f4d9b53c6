/*
 * Logs failed scene loads and assembles the load of scenes run by the reactive host.
 * reactiveSceneScreenLoad() only fills in the parts; sceneScreenLoad() ties the loading and the
 * building together.
 */
#include "scene_kit/scene_screen_page.h"

namespace velkor {

Q_LOGGING_CATEGORY(lcSceneScreen, "velkor.scene.screen")

namespace detail {

void logSceneLoadFailure(const QString &title, const std::exception_ptr &failure)
{
    QString reason = QStringLiteral("unknown exception");
    try {
        // An exception_ptr gives up its text only by being thrown again; a type outside
        // std::exception keeps the default reason.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
    }
    qCWarning(lcSceneScreen) << "scene" << title << "did not load:" << reason;
}

} // namespace detail

SceneLoad reactiveSceneScreenLoad(const QString &title, const QString &failureText,
                                  std::function<QCoro::Task<ReactiveSceneDefinition>()> load,
                                  ReactiveHostArguments arguments, ReactiveHostSeams seams)
{
    SceneScreenLoadParts<ReactiveSceneDefinition> parts;
    parts.title = title;
    parts.failureText = failureText;
    parts.load = std::move(load);
    // The definition is moved into the screen, while the arguments and seams stay in the callback.
    parts.build = [arguments = std::move(arguments), seams = std::move(seams)](ReactiveSceneDefinition definition) {
        return new ReactiveTrainingScreen(std::move(definition), arguments, seams);
    };
    return sceneScreenLoad(std::move(parts));
}

} // namespace velkor
