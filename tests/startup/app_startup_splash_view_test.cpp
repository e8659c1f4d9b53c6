// The start-up splash on screen (offscreen platform): the film layer over a stand-in home screen, driven by keys
// and clicks, with its clock moved by hand; what it shows is read back from rendered pixels.

#include "splash_fixture.h"

#include "home/sight_logo_view.h"
#include "l10n/app_language.h"
#include "startup/app_startup_splash_view.h"
#include "startup/intro_layer_view.h"
#include "support/widget_probe.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkor::test {
namespace {

const QColor homeGreen(40, 160, 70);

class SplashViewTest : public SplashFixture {
protected:
    void make(bool reducedMotion = false)
    {
        auto *home = new QWidget;
        home->setObjectName(QStringLiteral("standInHome"));
        home->setAutoFillBackground(true);
        QPalette palette = home->palette();
        palette.setColor(QPalette::Window, homeGreen);
        home->setPalette(palette);
        homeButton = new QPushButton(QStringLiteral("Home"), home);
        homeButton->setGeometry(40, 600, 200, 60);
        QObject::connect(homeButton, &QPushButton::clicked, [this] { ++homeClicks; });
        view = std::make_unique<AppStartupSplash>(home, new SightLogoView, nullptr, seams(reducedMotion));
        view->resize(1280, 720);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    AppStartupSplashState &splash() override { return view->state(); }
    IntroLayerView &layer() const { return view->introLayer(); }
    QImage shot() const { return renderWidget(*view); }

    std::unique_ptr<AppStartupSplash> view;
    QPushButton *homeButton = nullptr;
    int homeClicks = 0;
};

// The film covers the home screen and takes its clicks until its end, when the home screen is fully shown and
// answers; in the last second both show.
TEST_F(SplashViewTest, theFilmsEndRevealsTheHome)
{
    make();
    EXPECT_TRUE(layer().isVisible());
    EXPECT_TRUE(view->home()->isVisible()) << "the home screen is built and shown underneath at once";
    EXPECT_FALSE(colorNear(pixelAt(shot(), {640, 360}), homeGreen, 30));
    clickThroughWindow(*homeButton, {20, 20});
    EXPECT_EQ(homeClicks, 0);

    pass(7900);
    const QColor mixed = pixelAt(shot(), {30, 400});
    EXPECT_GT(mixed.green(), 40) << "the home screen shows through in the last second";
    EXPECT_LT(mixed.green(), 150);

    pass(500);
    EXPECT_FALSE(layer().isVisible());
    EXPECT_EQ(view->home()->graphicsEffect(), nullptr);
    EXPECT_TRUE(colorNear(pixelAt(shot(), {640, 360}), homeGreen));
    clickThroughWindow(*homeButton, {20, 20});
    EXPECT_EQ(homeClicks, 1);
}

// Escape, Space and "Pomiń" each skip: the film fades out within 280 ms over the home screen. Other keys and a key
// held down (its repeats) do not skip.
struct SkipCase {
    const char *name;
    int key; // 0: the skip button
};

class SplashSkipTest : public SplashViewTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SplashSkipTest, skippingFadesTheFilmOutIn280Milliseconds)
{
    make();
    pass(2000);
    QTest::keyClick(&layer(), Qt::Key_A);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(&layer(), &repeat);
    EXPECT_FALSE(splash().isSkipping());

    const int key = GetParam().key;
    if (key)
        QTest::keyPress(&layer(), Qt::Key(key));
    else
        clickThroughWindow(*layer().skipButton(), {10, 10});
    EXPECT_TRUE(splash().isSkipping());
    pass(140);
    const QColor halfway = pixelAt(shot(), {640, 360});
    // The home screen at half strength under the film layer at 44 %: a quarter of its green shows.
    EXPECT_GT(halfway.green(), 25) << "the home screen comes up";
    EXPECT_LT(halfway.green(), 150);
    EXPECT_EQ(count("stop"), 1) << "the skip stopped the sound";
    pass(140);
    EXPECT_FALSE(layer().isVisible());
    EXPECT_TRUE(colorNear(pixelAt(shot(), {640, 360}), homeGreen));
}

INSTANTIATE_TEST_SUITE_P(Ways, SplashSkipTest, ::testing::Values(SkipCase{"escape", Qt::Key_Escape},
                                                                 SkipCase{"space", Qt::Key_Space},
                                                                 SkipCase{"button", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The mute button sends the new state and shows it in its tooltip, in the chosen language.
TEST_F(SplashViewTest, theMuteButtonTogglesTheSound)
{
    const QLocale before = AppLanguage::selected().value();
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    make();
    QToolButton *mute = layer().muteButton();
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Wycisz intro"));
    clickThroughWindow(*mute, {10, 10});
    settle();
    EXPECT_TRUE(splash().isMuted());
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Włącz dźwięk intro"));
    EXPECT_EQ(lastArguments("mute"), ChannelValue(ChannelMap{{"muted", true}}));
    EXPECT_FALSE(splash().isSkipping());
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Turn on intro sound"));
    EXPECT_EQ(layer().skipButton()->text(), QStringLiteral("Skip"));
    clickThroughWindow(*mute, {10, 10});
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Mute intro"));
    AppLanguage::selected().setValue(before);
    EXPECT_GT(layer().skipButton()->x(), mute->x() + mute->width()) << "\"Pomiń\" stands right of the mute button";
    EXPECT_EQ(layer().skipButton()->geometry().right(), 1280 - 18 - 1);
    EXPECT_EQ(mute->y(), 14);
}

// The replay action is found from inside the home screen: it does nothing while the film shows and shows it again
// from 0 after its end. Outside a splash there is none.
TEST_F(SplashViewTest, replayOfFindsTheSplashAboveTheHome)
{
    make();
    QWidget outside;
    EXPECT_FALSE(AppStartupSplash::replayOf(&outside));
    EXPECT_FALSE(AppStartupSplash::replayOf(nullptr));
    const std::function<void()> replay = AppStartupSplash::replayOf(homeButton);
    ASSERT_TRUE(replay);

    pass(1000);
    replay();
    settle();
    EXPECT_NEAR(splash().introTime(), 1.0, 0.02);
    pass(7400);
    ASSERT_FALSE(layer().isVisible());

    replay();
    settle();
    EXPECT_TRUE(layer().isVisible());
    EXPECT_EQ(count("prepare"), 2);
    EXPECT_EQ(lastArguments("play")[u"seconds"].toDouble(), 0.0);
    EXPECT_FALSE(colorNear(pixelAt(shot(), {640, 360}), homeGreen, 30));
    view.reset();
    replay(); // the splash is gone: nothing happens
}

// Two moments of the film on screen, saved to be looked at: the shot at 1.7 s (shooter plate, tagline) and the
// title card at 6.9 s with its logo and the letterbox bars still at full height.
TEST_F(SplashViewTest, framesAtTwoMomentsShowTheFilm)
{
    make();
    pass(1700);
    const QImage shotAt17 = shot();
    saveScreenshot(shotAt17, QStringLiteral("startup_splash_1_7s"));
    EXPECT_TRUE(colorNear(pixelAt(shotAt17, {640, 10}), Qt::black, 6)) << "the letterbox bar";
    EXPECT_GT(pixelAt(shotAt17, {640, 360}).red(), 60) << "the shooter plate, in the fixture's red";

    pass(5200);
    const QImage card = shot();
    saveScreenshot(card, QStringLiteral("startup_splash_6_9s"));
    EXPECT_TRUE(colorNear(pixelAt(card, {640, 10}), Qt::black, 6));
    EXPECT_LT(pixelAt(card, {100, 360}).red(), 60) << "the picture dimmed under the title card";
}

// With reduced motion the film is one still frame until it fades out: frames at different times are the same.
TEST_F(SplashViewTest, reducedMotionShowsAStillFrame)
{
    make(true);
    EXPECT_NEAR(splash().introTime(), 6.9, 1e-9);
    pass(100);
    const QImage first = renderWidget(layer());
    pass(300);
    EXPECT_EQ(renderWidget(layer()), first);
    pass(600); // past 7.4 s the home screen comes up
    EXPECT_NE(renderWidget(*view), first);
    pass(500);
    EXPECT_FALSE(layer().isVisible());
}

} // namespace
} // namespace velkor::test
