/*
 * Takes a reactive scene screen from its loading page to its host, with failures on the way.
 * openScreen pushes a SceneLoaderView whose load runs loadScene: the shared picture first, then
 * the biathlon settings file, then a new definition. Either of the first two steps can fail, and
 * the page shows the same message for both. The definitions counter, shared by the test and the
 * loads, tells how many loads got as far as making a definition.
 */
#include "scene_kit/scene_screen_page.h"
#include "scene_kit/scene_loading_page.h"

#include "animated_drills/drill_store.h"
#include "l10n/app_language.h"
#include "platform/shared_load.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/host_test_scene.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace velkor {
namespace {

// A scene screen built as the drills build theirs: each load waits for the scene's pictures, reads the drill's
// settings file and makes a new definition.
class SceneScreenPageTest : public test::ReactiveHostFixture {
protected:
    // What the coroutine needs comes in as parameters, which are copied into its frame; captures
    // of a coroutine lambda would live in the lambda object and could be gone when it resumes. The
    // pictures are a plain pointer, so the SharedLoad must outlive the load.
    static QCoro::Task<ReactiveSceneDefinition> loadScene(SharedLoad<QImage> *pictures,
                                                          std::shared_ptr<int> definitions)
    {
        // An exception from this wait or the next leaves the coroutine before the counter goes up,
        // so a failed load is not counted.
        const QImage backdrop = co_await pictures->load();
        const DrillSettings settings = co_await DrillStore::local(DrillKind::biathlon).load();
        ++*definitions;
        ReactiveSceneDefinition definition = test::hostTestDefinition();
        // Carries a value from the file into the host, where the test can read it back: 8 rounds
        // become "Rundy: 8".
        definition.subtitle = QStringLiteral("Rundy: %1").arg(settings.rounds);
        co_return definition;
    }

    SceneLoaderView *openScreen(SharedLoad<QImage> &pictures)
    {
        ReactiveHostArguments arguments;
        arguments.laserReady = true;
        arguments.audio = audio();
        SharedLoad<QImage> *set = &pictures;
        auto *screen = new SceneLoaderView(reactiveSceneScreenLoad(
            QStringLiteral("Biathlon zimowy"), QStringLiteral("Nie udało się wczytać sceny."),
            [set, count = definitions] { return loadScene(set, count); }, arguments, seams()));
        shell.navigator().push(screen);
        return screen;
    }

    // The retry button coming into view marks the failure. A failed ASSERT returns from this
    // helper only, so the calling test goes on.
    static void waitForFailure(SceneLoaderView &screen)
    {
        ASSERT_NE(screen.loadingPage(), nullptr);
        ASSERT_TRUE(test::waitFor([&screen] { return !screen.loadingPage()->retryButton()->isHidden(); }, 10000));
    }

    // Gives null when the wait runs out or the scene is of another type, so callers check the
    // result before they use it. The wait uses EXPECT because ASSERT needs a function that returns
    // void.
    static ReactiveTrainingScreen *waitForHost(SceneLoaderView &screen)
    {
        EXPECT_TRUE(test::waitFor([&screen] { return screen.scene() != nullptr; }, 10000));
        return qobject_cast<ReactiveTrainingScreen *>(screen.scene());
    }

    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    void TearDown() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }

    std::shared_ptr<int> definitions = std::make_shared<int>(0);
};

TEST_F(SceneScreenPageTest, aDamagedSettingsFileShowsTheFailureAndRetryOpensTheHostOnceItIsFixed)
{
    SharedLoad<QImage> pictures([] { return QImage(4, 4, QImage::Format_ARGB32_Premultiplied); });
    const QString file = DrillStore::local(DrillKind::biathlon).file();
    // Written before the screen opens, so that the first load already meets it. The text is
    // well-formed JSON: the refusal concerns its content, not its syntax.
    test::writeBytes(file, R"({"rounds": 5.0, "limit": 15.0, "travel": 3.0, "hold": 3.0, "size": 1.0,
        "snow": true, "random": true, "voice": true, "volume": 0.8, "rule": "mixed"})");

    SceneLoaderView *screen = openScreen(pictures);
    SceneLoadingPage *page = screen->loadingPage();
    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(page->titleText(), QStringLiteral("Biathlon zimowy"));
    waitForFailure(*screen);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("scene_screen_failed"));

    // A retry reads the file again: still damaged, still the failure.
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    // Checked straight after the click: the page has left its failed state, so the wait that
    // follows is for a new failure and not the old one.
    EXPECT_TRUE(page->isLoading());
    waitForFailure(*screen);
    EXPECT_EQ(screen->scene(), nullptr);

    test::writeBytes(file, QByteArray::fromStdString(toIndentedJson([] {
                         DrillSettings settings;
                         settings.rounds = 8;
                         return settings.toJson();
                     }())));
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = waitForHost(*screen);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(screen->currentWidget(), host);
    EXPECT_EQ(host->state().definition().subtitle, QStringLiteral("Rundy: 8"));
    EXPECT_EQ(*definitions, 1); // only the load that succeeded made a definition
    // The host can be on screen while its own loading still runs, so the model is looked at only
    // after that has ended.
    EXPECT_TRUE(test::waitFor([host] { return !host->state().loading(); }, 10000));
    EXPECT_TRUE(host->state().model().awaitSignal());
}

TEST_F(SceneScreenPageTest, aPictureThatFailsShowsTheSameFailureAndRetryDecodesAgain)
{
    auto attempts = std::make_shared<std::atomic<int>>(0);
    SharedLoad<QImage> pictures([attempts] {
        if (attempts->fetch_add(1) == 0)
            throw std::runtime_error("picture did not decode");
        return QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    });
    SceneLoaderView *screen = openScreen(pictures);
    waitForFailure(*screen);
    // The page shows the message given to the screen, not the text of the exception thrown above.
    EXPECT_EQ(screen->loadingPage()->errorText(), QStringLiteral("Nie udało się wczytać sceny."));
    EXPECT_EQ(*definitions, 0);

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(screen->loadingPage()->retryButton()->text(), QStringLiteral("RETRY"));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));

    QTest::mouseClick(screen->loadingPage()->retryButton(), Qt::LeftButton);
    ASSERT_NE(waitForHost(*screen), nullptr);
    // Two attempts and one definition: the failure was not kept as the shared result, and the
    // retry went through the whole load.
    EXPECT_EQ(attempts->load(), 2);
    EXPECT_EQ(*definitions, 1);
}

} // namespace
} // namespace velkor
