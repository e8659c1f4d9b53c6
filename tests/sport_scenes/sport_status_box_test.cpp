/*
 * Checks the status lines composed from the sport models and the box that shows such a line over a
 * scene. The text tests read fresh models directly. The widget test plays one hit through the
 * model and expects the box to follow, then renders the scene to check the box's colour.
 */
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_status_box_view.h"
#include "sport_scenes/sporting_model.h"

#include "l10n/app_language.h"
#include "support/widget_probe.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(SportStatusText, eachKindComposesItsOwnLine)
{
    SportModel texas(SportKind::texas);
    EXPECT_EQ(sportStatusText(texas), QStringLiteral("0/5 CELÓW"));
    SportModel pendulum(SportKind::pendulum);
    EXPECT_EQ(sportStatusText(pendulum), QStringLiteral("0/6 CELÓW"));
    SportModel mechanical(SportKind::mechanical);
    EXPECT_EQ(sportStatusText(mechanical), QStringLiteral("KOLEJNOŚĆ 1 → 2 → 3 → 4 → 5 → 6"));
    SportModel duel(SportKind::duel);
    EXPECT_EQ(sportStatusText(duel), QStringLiteral("TY 0 : 0 RYWAL  •  ZŁOTY CEL NA KOŃCU"));
    duel.finish(QStringLiteral("duel_loss"));
    EXPECT_EQ(sportStatusText(duel), QStringLiteral("TY 0 : 0 RYWAL  •  RYWAL PIERWSZY"));
    // The second finish replaces the first outcome, and the line follows the latest one while the
    // score stays 0 : 0.
    duel.finish(QStringLiteral("duel_win"));
    EXPECT_EQ(sportStatusText(duel), QStringLiteral("TY 0 : 0 RYWAL  •  WYGRANA"));
    SportingModel sporting(ClaySettings{}, 1);
    EXPECT_EQ(sportingStatusText(sporting), QStringLiteral("WYRZUCONE 0  •  TRAFIONE 0  •  ODLECIAŁY 0"));
}

TEST(SportStatusBoxView, followsTheModelShowsTheLineAsComposedAndLetsClicksThrough)
{
    // With English selected, the Polish line must still appear unchanged, since the box shows it
    // as composed.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    SportModel model(SportKind::texas, SportSettings{}, SportModel::defaultAdaptiveInterval, 2);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = false});
    QWidget scene;
    scene.resize(1280, 720);
    // A filled black ground makes the blended colour of the box predictable.
    scene.setAutoFillBackground(true);
    QPalette dark = scene.palette();
    dark.setColor(QPalette::Window, Qt::black);
    scene.setPalette(dark);
    // The function holds the model by reference. The model is declared before the scene, so it
    // outlives the box that the scene owns.
    auto *box = new SportStatusBoxView(model, [&model] { return sportStatusText(model); }, &scene);
    box->resize(scene.size());
    scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene));
    EXPECT_EQ(box->line(), QStringLiteral("0/5 CELÓW"));
    EXPECT_EQ(box->box()->geometry().topLeft(), QPoint(24, 222));
    EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));

    const QSizeF size(1280, 720);
    // The reset left the model waiting for its signal, so the run is begun before the shot.
    model.beginOnSignal();
    model.advance(size, 0.1);
    // shoot() returns the index of the target it hit, here 2.
    ASSERT_EQ(model.shoot(model.center(2, size), size), 2);
    EXPECT_EQ(box->line(), QStringLiteral("1/5 CELÓW"));

    const QImage image = test::renderWidget(scene);
    test::saveScreenshot(image, QStringLiteral("sport_status_box"));
    // The translucent dark green box (0xB012201F) over a black scene.
    const QColor ground = test::pixelAt(image, box->box()->geometry().topLeft() + QPoint(6, 6));
    // Over black only the colour scaled by its alpha remains: 0x12 is 18, and 18 * 176 / 255 gives
    // 12. The other channels give 22 and 21, with 3 allowed for rounding.
    EXPECT_TRUE(test::colorNear(ground, QColor(0x12 * 0xB0 / 255, 0x20 * 0xB0 / 255, 0x1F * 0xB0 / 255), 3));
    // The selected language is shared by the whole process, so it is set to Polish for the tests
    // that follow.
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

} // namespace
} // namespace velkor
