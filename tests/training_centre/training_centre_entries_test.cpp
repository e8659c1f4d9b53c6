/*
 * Walks a table of training centre cards and checks two things about each: that its opener builds
 * the expected kind of page, and that its card picture is right. The table comes from
 * centreEntryCases, partly as lambdas written there and partly through the expect helpers, which
 * append one case for the kind they are given. The test at the end looks up the opener for a
 * case's key, builds the page and hands both to the case's check.
 */
#include "training_centre/training_centre_page_openers.h"

#include "animated_drills/drill_screen_page.h"
#include "challenges/challenge_screen_page.h"
#include "city_walk/city_walk_screen_page.h"
#include "clay_range/clay_range_screen_page.h"
#include "dynamic_sport/dynamic_sport_model.h"
#include "dynamic_sport/dynamic_sport_screen_view.h"
#include "forest_motion/forest_motion_screen_page.h"
#include "forest_patrol/forest_patrol_screen_page.h"
#include "forest_patrol/patrol_preview.h"
#include "journeys/journey_preview_card.h"
#include "journeys/journey_screen_page.h"
#include "precision_lab/precision_lab_screen_view.h"
#include "precision_lab/precision_model.h"
#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_challenge_screen_view.h"
#include "rotor_challenge/rotor_model.h"
#include "scene_framework/reactive_host_screen.h"
#include "sport_scenes/sport_info.h"
#include "sport_scenes/sport_scene_screen_page.h"

#include "platform/app_palette.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace velkor {
namespace {

const QSize centreCardSize(480, 270);

// One card of the training centre: its key, and what its page and card picture must be.
struct CentreEntryCase {
    int key;
    // Returns void because gtest's ASSERT macros leave a function by a plain return; a failed
    // ASSERT ends this check only, and the test goes on with the next case.
    std::function<void(const CentreSceneOpener &opener, QWidget *page)> check;
};

// A card that draws its own picture: 480 × 270, as asked.
QImage ownCardPicture(const CentreSceneOpener &opener)
{
    // An opener may have no picture function, as for cards that keep a bundled picture, so this is
    // tested before the call. The failure is non-fatal and a null image goes back; callers that
    // read pixels therefore assert the size first.
    if (!opener.picture) {
        ADD_FAILURE() << "the card has no picture of its own";
        return {};
    }
    QImage picture = opener.picture(centreCardSize);
    EXPECT_EQ(picture.size(), centreCardSize);
    return picture;
}

// Appends a case for a drill page: the screen must report the given kind and the card must be
// opaque near its corner. The key is captured as well as the kind, since it names the screenshot:
// key -17 is saved as drill_centre_card_17.
void expectDrill(int key, DrillKind kind, std::vector<CentreEntryCase> &cases)
{
    cases.push_back({key, [key, kind](const CentreSceneOpener &opener, QWidget *page) {
                         auto *screen = qobject_cast<DrillScreen *>(page);
                         ASSERT_NE(screen, nullptr);
                         EXPECT_EQ(screen->kind(), kind);
                         const QImage picture = ownCardPicture(opener);
                         ASSERT_EQ(picture.size(), centreCardSize);
                         EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 255);
                         test::saveScreenshot(picture, QStringLiteral("drill_centre_card_") + QString::number(-key));
                     }});
}

void expectChallenge(int key, ChallengeKind kind, std::vector<CentreEntryCase> &cases)
{
    cases.push_back({key, [kind](const CentreSceneOpener &opener, QWidget *page) {
                         auto *screen = qobject_cast<ChallengeScreen *>(page);
                         ASSERT_NE(screen, nullptr);
                         EXPECT_EQ(screen->kind(), kind);
                         const QImage picture = ownCardPicture(opener);
                         ASSERT_EQ(picture.size(), centreCardSize);
                         // The bundled picture covers the card: no pixel of the card's dark ground shows in a corner.
                         EXPECT_NE(picture.pixel(2, 2), AppPalette::page.rgba());
                         test::saveScreenshot(picture,
                                              QStringLiteral("challenge_centre_card_") + challengeKindName(kind));
                     }});
}

// The key follows from the kind's number: a kind with value 0 has key -9 and one with value 2 has
// key -11. Renumbering SportKind therefore shifts the keys this test looks up.
void expectSport(SportKind kind, std::vector<CentreEntryCase> &cases)
{
    cases.push_back({-9 - static_cast<int>(kind), [kind](const CentreSceneOpener &opener, QWidget *page) {
                         auto *screen = qobject_cast<SportSceneScreen *>(page);
                         ASSERT_NE(screen, nullptr);
                         EXPECT_EQ(screen->kind(), kind);
                         const QImage picture = ownCardPicture(opener);
                         ASSERT_EQ(picture.size(), centreCardSize);
                         // The backdrop covers the card: no pixel of it is left at the card's dark ground in its
                         // middle row.
                         EXPECT_NE(picture.pixel(240, 135), AppPalette::page.rgb());
                         test::saveScreenshot(picture, QStringLiteral("sport_centre_card_") + sportKindName(kind));
                     }});
}

// Keys run down from -21 by the kind's number, so value 1 is looked up under -22. The card is
// compared as a whole with JourneyPreview's picture and no single pixel is read, so the size needs
// no assertion here.
void expectJourney(JourneyKind kind, std::vector<CentreEntryCase> &cases)
{
    cases.push_back({-21 - static_cast<int>(kind), [kind](const CentreSceneOpener &opener, QWidget *page) {
                         const auto *screen = qobject_cast<JourneyScreen *>(page);
                         ASSERT_NE(screen, nullptr);
                         EXPECT_EQ(screen->kind(), kind);
                         const QImage picture = ownCardPicture(opener);
                         EXPECT_EQ(picture, JourneyPreview::picture(kind, centreCardSize));
                     }});
}

// A scene page built on the reactive host: the host is there once the page has decoded its pictures.
template <typename Screen>
Screen *screenWithHost(QWidget *page)
{
    // Gives null for a page of another class, which skips the wait. When the wait runs out the
    // screen is still returned, with only a non-fatal failure recorded, so callers assert both the
    // screen and its host before using them. An ASSERT could not stand here, as the function
    // returns a value.
    auto *screen = qobject_cast<Screen *>(page);
    if (screen)
        EXPECT_TRUE(test::waitFor([screen] { return screen->host() != nullptr; }, 10000));
    return screen;
}

std::vector<CentreEntryCase> centreEntryCases()
{
    std::vector<CentreEntryCase> cases;
    // The card keeps the bundled indoor bay picture; the page runs dynamic sport over it.
    cases.push_back({-2, [](const CentreSceneOpener &opener, QWidget *page) {
                         EXPECT_FALSE(opener.picture);
                         auto *screen = screenWithHost<DynamicSportScreen>(page);
                         ASSERT_NE(screen, nullptr);
                         ASSERT_NE(screen->host(), nullptr);
                         // The cast is made on the model's address, so a model of another type
                         // gives null and a failed check instead of a thrown bad_cast.
                         EXPECT_NE(dynamic_cast<DynamicSportModel *>(&screen->host()->state().model()), nullptr);
                     }});
    // The card keeps the bundled indoor bay picture; the page runs the precision lab over it.
    cases.push_back({-3, [](const CentreSceneOpener &opener, QWidget *page) {
                         EXPECT_FALSE(opener.picture);
                         auto *screen = screenWithHost<PrecisionLabScreen>(page);
                         ASSERT_NE(screen, nullptr);
                         ASSERT_NE(screen->host(), nullptr);
                         EXPECT_NE(dynamic_cast<PrecisionModel *>(&screen->host()->state().model()), nullptr);
                     }});
    // The card shows the bundled clearing.
    cases.push_back({-4, [](const CentreSceneOpener &opener, QWidget *page) {
                         EXPECT_NE(qobject_cast<ForestMotionScreen *>(page), nullptr);
                         EXPECT_FALSE(opener.picture);
                     }});
    cases.push_back({-5, [](const CentreSceneOpener &opener, QWidget *page) {
                         auto *screen = screenWithHost<RotorChallengeScreen>(page);
                         ASSERT_NE(screen, nullptr);
                         ASSERT_NE(screen->host(), nullptr);
                         const QImage picture = ownCardPicture(opener);
                         ASSERT_EQ(picture.size(), centreCardSize);
                         test::saveScreenshot(picture, QStringLiteral("rotor_challenge_centre_card"));
                         // The range covers the card: away from the rotor the card is the range picture scaled down.
                         const QImage range = RotorAssets::decodeBackdrop()
                                                  .scaled(centreCardSize, Qt::KeepAspectRatioByExpanding,
                                                          Qt::SmoothTransformation)
                                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                         // Scaling by expanding makes the backdrop cover the card, with one side
                         // possibly longer, and the card is expected to show its middle. Half the
                         // surplus is the shift from a card point to a backdrop point: a backdrop
                         // scaled to 480 × 320 would give an offset of (0, 25), so card point (12,
                         // 12) is compared with (12, 37).
                         const QPoint offset((range.width() - centreCardSize.width()) / 2,
                                             (range.height() - centreCardSize.height()) / 2);
                         for (QPoint point : {QPoint(12, 12), QPoint(460, 30), QPoint(60, 250)})
                             EXPECT_TRUE(test::colorNear(test::pixelAt(picture, point),
                                                         test::pixelAt(range, point + offset), 24))
                                 << point.x() << "," << point.y();
                         // The rotor stands on it unturned, all six brass plate centres in place.
                         RotorModel fresh;
                         // The plate centres are asked from a newly made model for the card's own
                         // size, so the check follows the model's geometry and holds only while
                         // the card paints the rotor in the model's starting position.
                         for (int plate = 0; plate < 6; ++plate) {
                             const QPoint centre = fresh.center(plate, QSizeF(centreCardSize)).toPoint();
                             EXPECT_TRUE(test::colorNear(test::pixelAt(picture, centre),
                                                         QColor::fromRgb(0xC4953F), 30))
                                 << "plate " << plate;
                         }
                     }});
    // The card shows the bundled promenade.
    cases.push_back({-7, [](const CentreSceneOpener &opener, QWidget *page) {
                         EXPECT_NE(qobject_cast<CityWalkScreen *>(page), nullptr);
                         EXPECT_FALSE(opener.picture);
                     }});
    cases.push_back({-8, [](const CentreSceneOpener &opener, QWidget *page) {
                         EXPECT_NE(qobject_cast<ClayRangeScreen *>(page), nullptr);
                         const QImage picture = ownCardPicture(opener);
                         ASSERT_EQ(picture.size(), centreCardSize);
                         // The nearer clay of the card, over the meadow.
                         const QRgb clay = picture.pixel(QPointF(0.35 * 480, 0.32 * 270).toPoint());
                         EXPECT_GT(qRed(clay), 170);
                         EXPECT_LT(qBlue(clay), 90);
                         test::saveScreenshot(picture, QStringLiteral("clay_range_centre_card"));
                     }});
    // One case for each listed kind, so a kind added to allSportKinds is covered here without
    // another line, provided its key keeps to the rule in expectSport.
    for (const SportKind kind : allSportKinds)
        expectSport(kind, cases);
    expectChallenge(-14, ChallengeKind::field, cases);
    expectChallenge(-15, ChallengeKind::cascade, cases);
    expectChallenge(-16, ChallengeKind::memory, cases);
    expectDrill(-17, DrillKind::biathlon, cases);
    expectDrill(-18, DrillKind::tunnel, cases);
    expectDrill(-19, DrillKind::command, cases);
    cases.push_back({-20, [](const CentreSceneOpener &opener, QWidget *page) {
                         EXPECT_NE(qobject_cast<ForestPatrolScreen *>(page), nullptr);
                         const QImage picture = ownCardPicture(opener);
                         ASSERT_EQ(picture.size(), centreCardSize);
                         // The card must equal the preview pixel for pixel; the colour checks
                         // after it also catch a preview that is itself wrong, which the
                         // comparison alone would pass.
                         EXPECT_EQ(picture, PatrolPreview::picture(centreCardSize));
                         // The path in the middle of the lower half, between the forest's greens.
                         const QColor path = picture.pixelColor(240, 250);
                         EXPECT_GT(path.red(), path.green());
                         const QColor forest = picture.pixelColor(240, 100);
                         EXPECT_GT(forest.green(), forest.red());
                         test::saveScreenshot(picture, QStringLiteral("forest_patrol_centre_card"));
                     }});
    for (const JourneyKind kind : allJourneyKinds)
        expectJourney(kind, cases);
    return cases;
}

// Every scene card of the training centre opens its own scene page and shows its own picture (or keeps the bundled
// one).
TEST(TrainingCentreEntries, eachSceneCardOpensItsPageAndShowsItsPicture)
{
    for (const CentreEntryCase &entry : centreEntryCases()) {
        SCOPED_TRACE(entry.key);
        const CentreSceneOpener *opener = centreSceneOpener(entry.key);
        // Unlike an ASSERT inside a check, this one ends the whole test: after an unknown key the
        // remaining entries are not looked at.
        ASSERT_NE(opener, nullptr);
        // The page is owned here and destroyed at the end of each round, after its check, so one
        // scene's page is gone before the next is built.
        std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
        entry.check(*opener, page.get());
    }
}

} // namespace
} // namespace velkor
