// The start-up film in the program's own window, over the home screen it covers, driven through the window as a
// user would: the film holds the keyboard from its first frame, nothing reaches the training centre beneath it
// while it shows, and what began on the film does nothing to the centre once the film has gone.

#include "home/home_screen_view.h"
#include "home/velkor_app_view.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "runner/main_window.h"
#include "startup/app_startup_splash_view.h"
#include "startup/intro_layer_view.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"
#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velkor::test {
namespace {

class FilmInTheProgramWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        programWindow = std::make_unique<MainWindow>(QStringList{});
        programWindow->resize(1280, 720);
        programWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(programWindow.get()));
        app = qobject_cast<VelkorApp *>(programWindow->shell().navigator().homePage());
        ASSERT_NE(app, nullptr);
        settle();
        ASSERT_TRUE(film().introVisible());
    }
    void TearDown() override
    {
        programWindow.reset();
        settle();
    }

    AppStartupSplashState &film() const { return app->splash().state(); }
    IntroLayerView &filmLayer() const { return app->splash().introLayer(); }
    TrainerHomeScreen &home() const { return app->home(); }
    TrainingCenterScreen &centre() const { return home().trainingCentre(); }
    QWindow *window() const { return programWindow->windowHandle(); }
    QPoint inWindow(QWidget *widget) const { return widget->mapTo(programWindow.get(), widget->rect().center()); }
    // The top right: the centre's history button, under the film's skip button.
    QPoint topRight() const { return inWindow(centre().topBar()->historyButton()); }
    QPoint skipButton() const { return inWindow(filmLayer().skipButton()); }

    void waitForTheFilmToGo()
    {
        ASSERT_TRUE(waitFor([this] { return !film().introVisible(); }, 5000)) << "the film did not end";
        settle();
    }

    // The film gone, nothing opened over the centre.
    void expectTheCentreUntouched()
    {
        EXPECT_FALSE(film().introVisible());
        EXPECT_FALSE(home().state().view().panelOpen);
        EXPECT_EQ(home().currentBody(), &centre());
        EXPECT_EQ(programWindow->shell().navigator().depth(), 0);
        EXPECT_EQ(programWindow->shell().overlays().count(), 0);
    }

    ScopedAppTheme theme;
    std::unique_ptr<MainWindow> programWindow;
    VelkorApp *app = nullptr;
};

// Escape and Space skip the film from its first frame, without a click on it first, and Tab keeps the keyboard on
// the film: it never walks into the home screen's controls beneath, where Space would press one.
class SkipKeys : public FilmInTheProgramWindow, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(SkipKeys, skipTheFilmFromItsFirstFrame)
{
    EXPECT_EQ(QApplication::focusWidget(), &filmLayer());
    QTest::keyClick(window(), Qt::Key_Tab);
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &filmLayer());
    QTest::keyClick(window(), GetParam());
    EXPECT_TRUE(film().isSkipping());
    waitForTheFilmToGo();
    expectTheCentreUntouched();
}

INSTANTIATE_TEST_SUITE_P(Keys, SkipKeys, ::testing::Values(Qt::Key_Escape, Qt::Key_Space),
                         [](const auto &info) { return std::string(info.param == Qt::Key_Escape ? "escape" : "space"); });

// Ways of clicking at the top right while the film shows, each followed by a skip: nothing reaches the centre.
struct TopRightCase {
    const char *name;
    void (*act)(FilmInTheProgramWindow &);
};

class TopRightClicks : public FilmInTheProgramWindow, public ::testing::WithParamInterface<TopRightCase> {};

TEST_P(TopRightClicks, thenASkipOpenNothing)
{
    GetParam().act(*this);
    settle();
    if (film().introVisible() && !film().isSkipping())
        QTest::keyClick(window(), Qt::Key_Escape);
    waitForTheFilmToGo();
    expectTheCentreUntouched();
}

INSTANTIATE_TEST_SUITE_P(Ways, TopRightClicks, ::testing::Values(
    TopRightCase{"clickThenSkipButton",
                 [](FilmInTheProgramWindow &t) {
                     QTest::mouseClick(t.window(), Qt::LeftButton, {}, t.topRight());
                     QTest::mouseClick(t.window(), Qt::LeftButton, {}, t.skipButton());
                 }},
    TopRightCase{"clickThenSpace",
                 [](FilmInTheProgramWindow &t) {
                     QTest::mouseClick(t.window(), Qt::LeftButton, {}, t.topRight());
                     QTest::keyClick(t.window(), Qt::Key_Space);
                 }},
    TopRightCase{"doubleClick",
                 [](FilmInTheProgramWindow &t) {
                     QTest::mouseDClick(t.window(), Qt::LeftButton, {}, t.topRight());
                 }},
    TopRightCase{"doubleClickOnSkip",
                 [](FilmInTheProgramWindow &t) {
                     QTest::mouseDClick(t.window(), Qt::LeftButton, {}, t.skipButton());
                 }}),
    [](const auto &info) { return std::string(info.param.name); });

// A press that began on the film and is let go once the film has gone leaves the centre alone; the next click there
// is the centre's own.
TEST_F(FilmInTheProgramWindow, aPressHeldPastTheFilmsEndLeavesTheCentreAlone)
{
    QTest::mousePress(window(), Qt::LeftButton, {}, topRight());
    QTest::keyClick(window(), Qt::Key_Escape);
    waitForTheFilmToGo();
    QTest::mouseRelease(window(), Qt::LeftButton, {}, topRight());
    settle();
    expectTheCentreUntouched();
    saveScreenshot(renderWidget(*programWindow), QStringLiteral("home_under_intro_after_skip"));

    QTest::mouseClick(window(), Qt::LeftButton, {}, topRight());
    settle();
    EXPECT_TRUE(home().state().view().panelOpen);
}

} // namespace
} // namespace velkor::test
