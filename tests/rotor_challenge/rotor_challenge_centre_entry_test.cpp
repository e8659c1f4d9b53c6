#include "home/training_centre_page_openers.h"
#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_challenge_screen_view.h"
#include "rotor_challenge/rotor_model.h"

#include "support/widget_probe.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

TEST(RotorChallengeCentreEntry, theRotorCardOpensTheRotorChallengeAndShowsTheRotorOnTheRange)
{
    const CentreSceneOpener *opener = centreSceneOpener(-5);
    ASSERT_NE(opener, nullptr);
    std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
    auto *screen = qobject_cast<RotorChallengeScreen *>(page.get());
    ASSERT_NE(screen, nullptr);
    // The page decodes the range picture; its host is there once that is done.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->host() != nullptr; }, 10000));

    ASSERT_TRUE(opener->picture);
    const QSize size(480, 270);
    const QImage picture = opener->picture(size);
    ASSERT_EQ(picture.size(), size);
    test::saveScreenshot(picture, QStringLiteral("rotor_challenge_centre_card"));

    // The range covers the card: away from the rotor the card is the range picture scaled down.
    const QImage range = RotorAssets::decodeBackdrop()
                             .scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint offset((range.width() - size.width()) / 2, (range.height() - size.height()) / 2);
    for (QPoint point : {QPoint(12, 12), QPoint(460, 30), QPoint(60, 250)})
        EXPECT_TRUE(test::colorNear(test::pixelAt(picture, point), test::pixelAt(range, point + offset), 24))
            << point.x() << "," << point.y();

    // The rotor stands on it unturned, all six brass plate centres in place.
    RotorModel fresh;
    for (int plate = 0; plate < 6; ++plate) {
        const QPoint centre = fresh.center(plate, QSizeF(size)).toPoint();
        EXPECT_TRUE(test::colorNear(test::pixelAt(picture, centre), QColor::fromRgb(0xC4953F), 30))
            << "plate " << plate;
    }
}

} // namespace
} // namespace velkor
