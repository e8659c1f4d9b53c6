/*
 * Runs the whole Forest Motion screen inside the test shell: loading its pictures, the pace
 * buttons, the stored history and clicks on the boar. The fixture feeds each screen from a loader
 * with a test decoder, so a test can make loading fail or succeed. Tests push a screen, wait for
 * its host, then step frames by hand and compare the widgets with the model behind them. Texts are
 * compared in Polish, which the fixture selects before any screen exists.
 */
#include "forest_motion/forest_controls_view.h"
#include "forest_motion/forest_model.h"
#include "forest_motion/forest_motion_screen_page.h"

#include "forest_motion/forest_test_sheet.h"
#include "l10n/app_language.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/scene_loading_page.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>

namespace velkor {
namespace {

using test::settle;

class ForestMotionScreenTest : public test::ReactiveHostFixture {
protected:
    ForestMotionScreenTest() { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }

    // Returns as soon as the screen is pushed, while its pictures may still be loading; the host
    // exists only after that, so tests go through openHost or wait on the loading page.
    ForestMotionScreen *push()
    {
        auto *screen = new ForestMotionScreen(true, audio(), std::nullopt, seams(), &pictures);
        shell.navigator().push(screen);
        return screen;
    }

    // Casting to a reference throws std::bad_cast if the scene runs another model, so a wrong
    // scene fails the test at once.
    static ForestModel &modelOf(ReactiveTrainingScreen &host)
    {
        return dynamic_cast<ForestModel &>(host.state().model());
    }

    static ForestControls *controlsOf(ReactiveTrainingScreen &host)
    {
        return host.findChild<ForestControls *>();
    }

    // Consulted each time the decoder is asked for an asset, so a test can change the outcome
    // between two loads. It is declared before the loader, which is therefore destroyed first.
    std::atomic<bool> opaqueCorner{false};
    ForestAssetsLoader pictures{[this](const QString &asset) { return test::forestTestDecoder(opaqueCorner)(asset); }};
};

TEST_F(ForestMotionScreenTest, aSheetWithAnOpaqueCornerShowsTheLoadErrorAndRetryOpensTheSceneOnceItIsFixed)
{
    opaqueCorner = true;
    try {
        // Loads directly first to see the exact reason; the page further down shows only a general
        // message for the same failure.
        test::await(pictures.load());
        ADD_FAILURE() << "the load succeeded";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Nieprawidłowy arkusz animacji lub brak przezroczystości"));
    }

    ForestMotionScreen *screen = push();
    SceneLoadingPage *page = screen->loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->titleText(), QStringLiteral("FOREST MOTION"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać grafiki planszy."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_EQ(screen->host(), nullptr);
    const QImage shown = test::renderWidget(shell);
    test::saveScreenshot(shown, QStringLiteral("forest_motion_load_failed"));
    // The forest's own night blue under the top bar, not the other scenes' page.
    const QPoint ground = page->mapTo(&shell, QPoint(12, page->height() - 12));
    EXPECT_EQ(QColor(shown.pixel(ground)).name().toStdString(), "#102029");

    // The flag must change before the click, because the retry decodes the sheet again. The loader
    // must not hold on to its earlier failure, or the scene would never open.
    opaqueCorner = false;
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    const ReactiveSceneDefinition &definition = host->state().definition();
    EXPECT_EQ(definition.storageKey, QStringLiteral("forest_motion_sessions"));
    EXPECT_EQ(definition.breadcrumb, QStringLiteral("SCENA 04 / NATURA"));
    EXPECT_EQ(definition.subtitle, QStringLiteral("Ruch. Kierunek. Widoczność."));
    EXPECT_FALSE(host->state().scene().openSettings);
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("training:forest_motion_sessions"));
    EXPECT_TRUE(modelOf(*host).motion());
    ReactiveHostControlsBar *controls = host->view().controlsBar();
    ASSERT_NE(controls->motionModeButton(), nullptr);
    EXPECT_EQ(controls->motionModeButton()->text(), QStringLiteral("PRZEJŚCIE"));
    EXPECT_EQ(controls->staticModeButton()->text(), QStringLiteral("STATYCZNE"));
}

TEST_F(ForestMotionScreenTest, thePaceButtonsStopAtHalfAndOneAndAHalf)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    ForestControls *pace = controlsOf(*host);
    ASSERT_NE(pace, nullptr);
    EXPECT_EQ(pace->box()->mapTo(host, QPoint(0, 0)), QPoint(24, 212));
    EXPECT_EQ(pace->speedLabel()->text(), QStringLiteral("TEMPO  1.00×"));
    EXPECT_EQ(pace->slowerButton()->toolTip(), QStringLiteral("Wolniejsze przejście"));
    EXPECT_EQ(pace->fasterButton()->toolTip(), QStringLiteral("Szybsze przejście"));

    // Each click changes the pace by 0.25: two take it from 1.00 to 1.50, where the button
    // switches itself off, and the four slower clicks below lead from 1.50 to 0.50.
    QTest::mouseClick(pace->fasterButton(), Qt::LeftButton);
    QTest::mouseClick(pace->fasterButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(pace->speedLabel()->text(), QStringLiteral("TEMPO  1.50×"));
    EXPECT_FALSE(pace->fasterButton()->isEnabled());
    EXPECT_TRUE(pace->slowerButton()->isEnabled());
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("forest_motion_top_pace"));

    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(pace->slowerButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(pace->speedLabel()->text(), QStringLiteral("TEMPO  0.50×"));
    EXPECT_FALSE(pace->slowerButton()->isEnabled());
    EXPECT_DOUBLE_EQ(modelOf(*host).speed(), 0.5);

    // The open controls must take up a new language without being rebuilt. Polish is set back at
    // the end, as the choice is shared by the whole program.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    settle();
    EXPECT_EQ(pace->fasterButton()->toolTip(), QStringLiteral("Faster transition"));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

TEST_F(ForestMotionScreenTest, changingThePaceMidRunStoresTheRunAsInterruptedAndWaitsForStart)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    ForestModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 0.4);
    host->state().mouseShot(QPointF(100, 100));
    ASSERT_EQ(model.shots().size(), 1u);
    // Kept before the click, which gives the model a new run and a new id; the old id is then the
    // only way to the stored file.
    const QString firstRun = model.id();

    QTest::mouseClick(controlsOf(*host)->fasterButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(storedStatus(host->state().history(), firstRun), QStringLiteral("interrupted"));
    const std::optional<Json> stored =
        tryParseJson(test::readBytes(ArenaHistory::sessionFilePath(host->state().history().directory(), firstRun)));
    ASSERT_TRUE(stored.has_value());
    // The stored run carries the pace it was shot at, not the new 1.25, so it has to be saved
    // before the pace changes.
    EXPECT_EQ((*stored)["modeLabel"].get<std::string>(), "Przejście / tempo 1.00×");
    EXPECT_NE(model.id(), firstRun);
    EXPECT_TRUE(model.awaitSignal());
    EXPECT_TRUE(model.shots().empty());
    EXPECT_DOUBLE_EQ(model.speed(), 1.25);
    EXPECT_EQ(controlsOf(*host)->speedLabel()->text(), QStringLiteral("TEMPO  1.25×"));
}

TEST_F(ForestMotionScreenTest, aClickOnTheWalkingBoarHitsItOnScreen)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    ForestModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 0.6);
    settle();
    SceneLayerView *targets = host->view().targetsLayer();
    // The pose is asked for at the layer's own size, because the click below is given in that
    // layer's coordinates; the shell's size would put the point elsewhere.
    const QSizeF size(targets->size());
    const QPointF body = test::scenePoint(model.pose(0, size), 32, 30);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("forest_motion_1280x720"));
    QTest::mouseClick(targets, Qt::LeftButton, {}, body.toPoint());
    settle();
    ASSERT_EQ(model.shots().size(), 1u);
    // Checks that the recorded shot names boar 0, so a click that was merely registered as a miss
    // does not pass.
    EXPECT_EQ(model.shots()[0].target, 0);
    EXPECT_EQ(model.cleared(), 1);
}

} // namespace
} // namespace velkor
