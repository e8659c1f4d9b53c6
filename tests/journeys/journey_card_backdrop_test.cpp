#include "journeys/journey_preview_card.h"

#include "forest_patrol/patrol_assets.h"
#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velkor {
namespace {

// The card is the backdrop scaled to cover it and nothing else: where the backdrop is bundled, the card's middle
// has the colour of the backdrop's middle.
TEST(JourneyPreviewCard, theCardShowsTheBackdropAlone)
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
