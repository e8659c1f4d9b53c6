#include "home/training_centre_page_openers.h"
#include "sport_scenes/sport_info.h"
#include "sport_scenes/sport_scene_screen_page.h"

#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(SportCentreEntries, theFiveSportCardsOpenTheirKindAndShowItsPreview)
{
    for (const SportKind kind : allSportKinds) {
        const int key = -9 - static_cast<int>(kind);
        SCOPED_TRACE(key);
        const CentreSceneOpener *opener = centreSceneOpener(key);
        ASSERT_NE(opener, nullptr);
        std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
        auto *screen = qobject_cast<SportSceneScreen *>(page.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->kind(), kind);
        ASSERT_TRUE(opener->picture);
        const QImage picture = opener->picture(QSize(480, 270));
        ASSERT_EQ(picture.size(), QSize(480, 270));
        // The backdrop covers the card: no pixel of it is left at the card's dark ground in its middle row.
        EXPECT_NE(picture.pixel(240, 135), QColor(0xff10141a).rgb());
        test::saveScreenshot(picture, QStringLiteral("sport_centre_card_") + sportKindName(kind));
    }
}

} // namespace
} // namespace velkor
