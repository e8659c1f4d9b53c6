/*
 * Looks up the openers behind three centre keys and checks that each builds a ChallengeScreen of
 * the expected kind and draws a card picture of the requested size. The page is built first, then
 * the picture, which is also saved as a screenshot named after the kind.
 */
#include "challenges/challenge_screen_page.h"
#include "home/training_centre_page_openers.h"

#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(ChallengeCentreEntries, theThreeChallengeCardsOpenTheirKindAndShowTheirPicture)
{
    const std::pair<int, ChallengeKind> entries[] = {
        {-14, ChallengeKind::field}, {-15, ChallengeKind::cascade}, {-16, ChallengeKind::memory}};
    for (const auto &[key, kind] : entries) {
        SCOPED_TRACE(key);
        const CentreSceneOpener *opener = centreSceneOpener(key);
        ASSERT_NE(opener, nullptr);
        // The unique_ptr owns the page, so it is destroyed at the end of each round.
        std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
        auto *screen = qobject_cast<ChallengeScreen *>(page.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->kind(), kind);
        ASSERT_TRUE(opener->picture);
        const QImage picture = opener->picture(QSize(480, 270));
        ASSERT_EQ(picture.size(), QSize(480, 270));
        // The bundled picture covers the card: no pixel of the card's dark ground shows in a corner.
        EXPECT_NE(picture.pixel(2, 2), QColor(0xff10141a).rgba());
        test::saveScreenshot(picture, QStringLiteral("challenge_centre_card_") + challengeKindName(kind));
    }
}

} // namespace
} // namespace velkor
