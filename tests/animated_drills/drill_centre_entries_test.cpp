/*
 * Checks that the keys -17, -18 and -19 lead to openers whose page is a DrillScreen of the
 * matching kind and whose picture has the requested size.
 */
#include "animated_drills/drill_screen_page.h"
#include "home/training_centre_page_openers.h"

#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(DrillCentreEntries, theThreeDrillCardsOpenTheirDrillAndShowTheirPreview)
{
    struct Row {
        int key;
        DrillKind kind;
    };
    for (const Row &row : {Row{-17, DrillKind::biathlon}, Row{-18, DrillKind::tunnel}, Row{-19, DrillKind::command}}) {
        // Names the key in a failure, as the rows share the same checks.
        SCOPED_TRACE(row.key);
        const CentreSceneOpener *opener = centreSceneOpener(row.key);
        ASSERT_NE(opener, nullptr);
        std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
        auto *screen = qobject_cast<DrillScreen *>(page.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->kind(), row.kind);
        // Tested before the call below, which needs a picture function to be set.
        ASSERT_TRUE(opener->picture);
        const QImage picture = opener->picture(QSize(480, 270));
        ASSERT_EQ(picture.size(), QSize(480, 270));
        EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 255);
        test::saveScreenshot(picture, QStringLiteral("drill_centre_card_") + QString::number(-row.key));
    }
}

} // namespace
} // namespace velkor
