/*
 * Swaps a loading page for the scene built once its load succeeds. The constructor builds the
 * scene at once if the pictures are there, else it starts loadScene() detached; the page's retry
 * callback starts the same coroutine again. A failure leads back to the page, a success to
 * showScene().
 */
#include "scene_kit/scene_loader_view.h"

#include "l10n/translated_literals.h"
#include "scene_kit/scene_loading_page.h"

#include <exception>
#include <optional>

namespace velkor {

SceneLoaderView::SceneLoaderView(SceneLoad load, QWidget *parent)
    : QStackedWidget(parent)
    , m_load(std::move(load))
    , m_page(new SceneLoadingPage(m_load.title, m_load.retryLabel,
                                  [this] { runDetached(loadScene(), QStringLiteral("scene pictures")); },
                                  m_load.background))
{
    addWidget(m_page);
    if (m_load.loaded && m_load.loaded())
        showScene();
    else
        runDetached(loadScene(), QStringLiteral("scene pictures"));
}

QCoro::Task<> SceneLoaderView::loadScene()
{
    const FlowTicket ticket = m_loading.start(this);
    m_page->showLoading();
    // Without a value the load succeeded; an empty string is a failure without text, which leaves
    // the retry button alone.
    std::optional<QString> failure;
    try {
        co_await m_load.load();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QString();
    }
    if (!ticket.isCurrent())
        co_return; // the page is gone, or a newer attempt runs
    if (failure) {
        m_page->showFailure(m_load.showsErrorText ? localizedLiteral(*failure) : QString());
        co_return;
    }
    showScene();
}

void SceneLoaderView::showScene()
{
    // Keeps the scene from being built and added twice.
    if (m_scene != nullptr)
        return;
    m_scene = m_load.buildScene();
    addWidget(m_scene);
    setCurrentWidget(m_scene);
    // The loading page has done its work; the scene may run for long.
    removeWidget(m_page);
    // From here on loadingPage() returns null.
    m_page->deleteLater();
    m_page = nullptr;
}

} // namespace velkor
