#include "scene_kit/photo_training_screen_view.h"

#include "l10n/translated_literals.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "scene_framework/reactive_host_screen.h"
#include "scene_framework/reactive_host_view.h"
#include "scene_kit/indoor_range_scene_painter.h"
#include "scene_kit/scene_loading_page.h"
#include "steel_arena/steel_arena_definition.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "training/indoor_range.h"
#include "training/scoped_app_theme.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace velkor {
namespace {

// A small photograph whose first `failures` decodings fail; counts every decoding.
struct FlakyPhoto {
    // Declared before the range because members are initialised in declaration order and the
    // range's decoder copies this pointer. The copy shares the counter without referring back to
    // this object.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    IndoorRange range;

    explicit FlakyPhoto(int failures)
        : range([calls = calls, failures] {
              // fetch_add returns the count before the increment: with one failure allowed, the
              // first call sees 0 and throws, the second sees 1 and returns the photograph.
              if (calls->fetch_add(1) < failures)
                  throw std::runtime_error("unreadable");
              QImage photo(64, 32, QImage::Format_RGB32);
              photo.fill(QColor(200, 120, 40));
              return photo;
          })
    {
    }
};

ReactiveSceneDefinition photoDefinition(const IndoorRange &range)
{
    ReactiveSceneDefinition definition = steelArenaDefinition();
    definition.title = QStringLiteral("PRECISION LAB");
    definition.storageKey = QStringLiteral("photo_test_sessions");
    definition.environmentPainter = std::make_shared<IndoorRangeScenePainter>(range);
    return definition;
}

class PhotoTrainingScreenTest : public ::testing::Test {
protected:
    PhotoTrainingScreenTest()
    {
        shell.resize(1280, 720);
        shell.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }
    ~PhotoTrainingScreenTest() override
    {
        // Runs before the shell member is destroyed. Deletions requested with deleteLater wait as
        // DeferredDelete events, which ordinary event processing may leave queued, so they are
        // sent explicitly between the two settling passes.
        shell.navigator().popToHome();
        test::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::settle();
    }

    // Declared before the shell, so it is set up first and outlives it.
    test::ScopedAppTheme theme;
    AppShell shell;
};

TEST_F(PhotoTrainingScreenTest, aFailedDecodingOffersTheRetryAloneAndTheRetryOpensTheHost)
{
    FlakyPhoto backdrop(1);
    auto *screen = new PhotoTrainingScreen(photoDefinition(backdrop.range), false, {}, {}, {}, &backdrop.range);
    shell.navigator().push(screen);
    SceneLoadingPage *page = screen->loadingPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleText(), QStringLiteral("PRECISION LAB"));
    ASSERT_TRUE(test::waitFor([page] { return !page->retryButton()->isHidden(); }, 10000));
    EXPECT_EQ(page->retryButton()->text(), localizedLiteral(QStringLiteral("Ponów wczytywanie tła")));
    EXPECT_TRUE(page->errorText().isEmpty()) << "no other message than the retry";
    // No host is built while the photograph is missing; it appears only after the retry succeeds.
    EXPECT_EQ(screen->host(), nullptr);

    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([screen] { return screen->host() != nullptr; }, 10000));
    EXPECT_EQ(backdrop.calls->load(), 2) << "the retry decodes again instead of repeating the failure";
    EXPECT_EQ(screen->host()->state().definition().title, QStringLiteral("PRECISION LAB"));

    // The next photo scene finds the photograph and opens its host at once.
    shell.navigator().popToHome();
    auto *again = new PhotoTrainingScreen(photoDefinition(backdrop.range), false, {}, {}, {}, &backdrop.range);
    // Checked before the push: the range still holds the decoded photograph, so the constructor
    // itself creates the host and no loading page.
    EXPECT_NE(again->host(), nullptr);
    EXPECT_EQ(again->loadingPage(), nullptr);
    shell.navigator().push(again);
    EXPECT_EQ(backdrop.calls->load(), 2);
}

TEST_F(PhotoTrainingScreenTest, theHostInsideThePhotoPageTakesShotsAndLeavesWithItsPage)
{
    FlakyPhoto backdrop(0);
    auto *screen = new PhotoTrainingScreen(photoDefinition(backdrop.range), true, {}, {}, {}, &backdrop.range);
    shell.navigator().push(screen);
    ASSERT_TRUE(test::waitFor([screen] { return screen->host() != nullptr; }, 10000));
    ReactiveTrainingScreen *host = screen->host();
    ASSERT_TRUE(test::waitFor([host] { return !host->state().loading(); }, 10000));
    EXPECT_TRUE(host->state().isTopPage()) << "the photo page on top counts as the host's page";

    // The backdrop is painted over the whole view (orange photograph under the veil).
    test::settle();
    // repaint() paints synchronously, so the picture fetched next comes from a finished paint.
    host->view().repaint();
    const QImage picture = host->view().environmentPicture();
    ASSERT_FALSE(picture.isNull());
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    // The photograph has red 200 and blue 40. The veil shifts the exact values, so only their
    // order is checked.
    EXPECT_GT(middle.red(), middle.blue());

    // A QPointer turns null when its object is destroyed, which a raw pointer could not show, so
    // it is taken before the key press.
    QPointer<PhotoTrainingScreen> page(screen);
    QTest::keyClick(&host->view(), Qt::Key_Escape);
    test::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::settle();
    EXPECT_TRUE(page.isNull()) << "Esc removes the photo page, which closes the host";
    EXPECT_EQ(shell.navigator().depth(), 0);
}

} // namespace
} // namespace velkor
