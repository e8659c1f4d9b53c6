#pragma once

// What every scene page that needs pictures shows: its loading page until the pictures are there, then the scene.
// A second page asking at the same time waits for the same loading, and a later visit finds the pictures ready
// while they are kept (the scene loaders keep them in the ScenePictureCache; sceneLoadOf below keeps a static
// SharedLoad's for good); a failed loading is forgotten and the page's retry button starts a new one.
//
//     static SharedLoad<ForestAtlas> forestPictures(&decodeForestAtlas);
//     auto *page = new SceneLoaderView(sceneLoadOf<ForestAtlas>(
//         forestPictures, title, [=](const ForestAtlas &atlas) { return new ForestScreen(atlas, …); }));

#include "platform/app_palette.h"
#include "platform/async_flow.h"
#include "platform/shared_load.h"

#include <QColor>
#include <QCoroTask>
#include <QStackedWidget>
#include <QString>

#include <functional>

namespace velkor {

class SceneLoadingPage;

// One scene's loading, type-erased for the view.
struct SceneLoad {
    QString title;                                 // shown as given in the loading page's top bar
    QString retryLabel = QStringLiteral("PONÓW"); // Polish literal of the retry button
    bool showsErrorText = true;                    // false: a failure shows the retry button alone
    QColor background = AppPalette::page;          // the loading page's ground
    std::function<bool()> loaded;                  // the pictures are there already
    std::function<QCoro::Task<>()> load;           // waits for the pictures; throws when they fail to load
    std::function<QWidget *()> buildScene;         // the scene, once the pictures are there
};

namespace detail {
template <typename T>
QCoro::Task<> awaitSharedLoad(SharedLoad<T> *pictures)
{
    co_await pictures->load();
}
} // namespace detail

// The loading of a picture set kept in `pictures` (which must live as long as the process: a static), and the
// scene `build` makes from it.
template <typename T>
SceneLoad sceneLoadOf(SharedLoad<T> &pictures, const QString &title, std::function<QWidget *(const T &)> build)
{
    SharedLoad<T> *set = &pictures;
    SceneLoad load;
    load.title = title;
    load.loaded = [set] { return set->value().has_value(); };
    load.load = [set] { return detail::awaitSharedLoad(set); };
    load.buildScene = [set, build = std::move(build)] { return build(*set->value()); };
    return load;
}

class SceneLoaderView : public QStackedWidget {
    Q_OBJECT

public:
    // Shows the scene at once when its pictures are there already, else the loading page while they load. A
    // failure's text (std::exception::what(), a Polish literal in UTF-8) is shown in the current language.
    explicit SceneLoaderView(SceneLoad load, QWidget *parent = nullptr);

    SceneLoadingPage *loadingPage() const { return m_page; }
    // The scene once built, else nothing.
    QWidget *scene() const { return m_scene; }

private:
    QCoro::Task<> loadScene();
    void showScene();

    SceneLoad m_load;
    SceneLoadingPage *m_page;
    QWidget *m_scene = nullptr;
    Generation m_loading;
};

} // namespace velkor
