/*
 * Checks that a route's entry in the training centre opens the right page and carries the right
 * picture. Each journey kind maps to an integer key, the key finds an opener, and the opener
 * builds both the page and the card. A second test compares the card itself with the decoded
 * backdrop.
 */
#include "home/training_centre_page_openers.h"
#include "journeys/journey_preview_card.h"
#include "journeys/journey_screen_page.h"

#include "forest_patrol/patrol_assets.h"
#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace velkor {
namespace {

TEST(JourneyCentreEntry, theSixRouteCardsOpenTheirRouteAndShowTheirBackdrop)
{
    for (const JourneyKind kind : allJourneyKinds) {
        // Keys run downwards from -21 by enum value: value 0 gives -21, value 5 gives -26.
        // Renumbering the kinds moves their keys.
        const int key = -21 - static_cast<int>(kind);
        SCOPED_TRACE(key);
        const CentreSceneOpener *opener = centreSceneOpener(key);
        ASSERT_NE(opener, nullptr);
        // The opener hands back a raw pointer; holding it here deletes the page at the end of each
        // turn.
        std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
        const auto *screen = qobject_cast<JourneyScreen *>(page.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->kind(), kind);
        ASSERT_TRUE(opener->picture);
        const QImage picture = opener->picture(QSize(480, 270));
        EXPECT_EQ(picture, JourneyPreview::picture(kind, QSize(480, 270)));
    }
}

// The card is the backdrop scaled to cover it and nothing else: where the backdrop is bundled, the card's middle
// has the colour of the backdrop's middle.
TEST(JourneyCentreEntry, theCardShowsTheBackdropAlone)
{
    for (const JourneyKind kind : allJourneyKinds) {
        const QString path = JourneyDescription(kind).backdrop();
        QImage backdrop;
        try {
            backdrop = PatrolAssets::decodeAsset(path);
        } catch (const std::runtime_error &) {
            continue; // not bundled in this build
        }
        const QSize size(400, 400);
        const QImage card = JourneyPreview::picture(kind, size);
        ASSERT_EQ(card.size(), size);
        // Scaling to cover keeps the middle in the middle, so pixel 200,200 of the card answers to
        // half the backdrop's width and height. Resampling mixes neighbours, hence the slack of 40
        // levels a channel.
        const QColor middle = card.pixelColor(200, 200);
        const QColor expected = backdrop.pixelColor(backdrop.width() / 2, backdrop.height() / 2);
        EXPECT_NEAR(middle.red(), expected.red(), 40) << path.toStdString();
        EXPECT_NEAR(middle.green(), expected.green(), 40) << path.toStdString();
        EXPECT_NEAR(middle.blue(), expected.blue(), 40) << path.toStdString();
        if (kind == JourneyKind::port)
            test::saveScreenshot(card, QStringLiteral("journey_port_centre_card"));
    }
}

} // namespace
} // namespace velkor
