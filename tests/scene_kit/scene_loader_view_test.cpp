/*
 * Drives SceneLoaderView through loads that succeed, fail and are retried, or are abandoned. A
 * PictureSet supplies a SharedLoad whose loading function counts its runs, can be held by a
 * LoadingGate and can fail a set number of times; loadOf wraps it into the SceneLoad a view is
 * built from. Loadings end on their own time, so the tests wait with test::waitFor before they
 * look at a result, and the run count then tells whether a loading was shared or repeated.
 */
#include "scene_kit/scene_loader_view.h"
#include "scene_kit/scene_loading_page.h"

#include "l10n/app_language.h"
#include "platform/shared_load.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"
#include "support/wait_limits.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>

namespace velkor {
namespace {

// Holds loadings on their worker until the test lets them go, and always lets go when the test ends.
struct LoadingGate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    bool released = false;
    // The exchange makes a second call do nothing. set_value throws on a promise that already has
    // its value, and the destructor calls this again after a test has released the gate itself.
    void release()
    {
        if (!std::exchange(released, true))
            open.set_value();
    }
    ~LoadingGate() { release(); }
};

// A picture set whose loadings are counted and whose first `failures` loadings fail with a Polish user text.
struct PictureSet {
    explicit PictureSet(int failures, std::shared_future<void> gate = {})
        : pictures([calls = calls, failures, gate] {
            // A set made without a gate holds a default shared_future, which has no state and must
            // not be waited on.
            if (gate.valid())
                gate.wait();
            // fetch_add returns the count before this run: with failures = 1 the first run sees 0
            // < 1 and throws, the second sees 1 < 1 and returns the atlas.
            if (calls->fetch_add(1) < failures)
                throw std::runtime_error("Nie można wczytać obrazów sceny");
            return QStringLiteral("atlas");
        })
    {
    }
    // Must stay above pictures: members are initialised in declaration order, and the constructor
    // copies this pointer into the loading function. The copy also keeps the counter alive for a
    // loading that outlasts the set.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    SharedLoad<QString> pictures;
};

SceneLoad loadOf(PictureSet &set)
{
    return sceneLoadOf<QString>(set.pictures, QStringLiteral("Strzelnica testowa"), [](const QString &atlas) {
        auto *scene = new QLabel(QStringLiteral("scena: ") + atlas);
        scene->setObjectName(QStringLiteral("scene"));
        return scene;
    });
}

class SceneLoaderViewTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    void TearDown() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }

    test::ScopedAppTheme m_theme;

    // Both conditions count: a scene may exist without being the page that the view currently
    // shows.
    static bool showsScene(const SceneLoaderView &view)
    {
        return view.scene() != nullptr && view.currentWidget() == view.scene();
    }
};

TEST_F(SceneLoaderViewTest, showsTheLoadingPageUntilThePicturesAreThereThenTheScene)
{
    LoadingGate gate;
    // While the gate is shut the loading cannot finish, so the checks of the loading page do not
    // race with it.
    PictureSet set(0, gate.opened);
    SceneLoaderView view(loadOf(set));
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_NE(view.loadingPage(), nullptr);
    EXPECT_TRUE(view.loadingPage()->isLoading());
    EXPECT_EQ(view.loadingPage()->titleText(), QStringLiteral("Strzelnica testowa"));
    EXPECT_TRUE(view.loadingPage()->retryButton()->isHidden());
    test::saveScreenshot(test::renderWidget(view), QStringLiteral("scene_loading_page_loading"));

    gate.release();
    ASSERT_TRUE(test::waitFor([&view] { return showsScene(view); }));
    EXPECT_EQ(qobject_cast<QLabel *>(view.scene())->text(), QStringLiteral("scena: atlas"));

    // A second page of the same set, opened later, shows its scene at once and loads nothing again.
    SceneLoaderView later(loadOf(set));
    EXPECT_TRUE(showsScene(later));
    EXPECT_EQ(set.calls->load(), 1);
}

TEST_F(SceneLoaderViewTest, twoPagesOpenedAtOnceShareOneLoading)
{
    PictureSet set(0);
    SceneLoaderView first(loadOf(set));
    SceneLoaderView second(loadOf(set));
    ASSERT_TRUE(test::waitFor([&] { return showsScene(first) && showsScene(second); }));
    EXPECT_EQ(set.calls->load(), 1);
}

TEST_F(SceneLoaderViewTest, aFailureOffersARetryThatLoadsAgain)
{
    PictureSet set(1);
    SceneLoaderView view(loadOf(set));
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    SceneLoadingPage *page = view.loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->retryButton()->isHidden(); }));
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie można wczytać obrazów sceny"));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    test::saveScreenshot(test::renderWidget(view), QStringLiteral("scene_loading_page_failed"));

    // The page already on screen has to change its label by itself; the run count of 2 at the end
    // leaves room only for the failed loading and the retry.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("RETRY"));

    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&view] { return showsScene(view); }));
    EXPECT_EQ(set.calls->load(), 2);
}

TEST_F(SceneLoaderViewTest, aPageWithoutErrorTextShowsItsRetryButtonAlone)
{
    PictureSet set(1);
    SceneLoad load = loadOf(set);
    load.retryLabel = QStringLiteral("Ponów wczytywanie tła");
    load.showsErrorText = false;
    SceneLoaderView view(load);
    view.resize(800, 600);
    view.show();
    SceneLoadingPage *page = view.loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->retryButton()->isHidden(); }));
    // The set's failure does carry a text, so the empty one here comes from showsErrorText.
    EXPECT_EQ(page->errorText(), QString());
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("Ponów wczytywanie tła"));
    test::saveScreenshot(test::renderWidget(view), QStringLiteral("scene_loading_page_backdrop_failed"));
}

TEST_F(SceneLoaderViewTest, aPageClosedWhileLoadingIsLeftAloneAndTheSetStillLoads)
{
    PictureSet set(0);
    auto *view = new SceneLoaderView(loadOf(set));
    QPointer<SceneLoaderView> guard(view);
    delete view;
    // No view is left to watch, so the wait looks at the set itself: its value arrives although
    // the view that asked for it was deleted.
    ASSERT_TRUE(test::waitFor([&set] { return set.pictures.value().has_value(); }));
    test::settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(set.calls->load(), 1);
}

} // namespace
} // namespace velkor
