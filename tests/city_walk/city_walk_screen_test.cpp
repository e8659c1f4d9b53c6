/*
 * Drives the city walk screen inside the host shell, from loading through settings and runs to the
 * status panel. A test pushes a screen, waits for its host and then compares what is shown with
 * the model behind it. Frames are fed by hand with chosen lengths, so a run's progress follows
 * from the test's own numbers. The settings file is shared by the tests and the screen, so it has
 * to be written before the push that should read it.
 */
#include "city_walk/city_actors_painter.h"
#include "city_walk/city_model.h"
#include "city_walk/city_settings_dialog.h"
#include "city_walk/city_walk_screen_page.h"

#include "city_walk/city_test_sheets.h"
#include "l10n/app_language.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/scene_loading_page.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;
using test::writeBytes;

// The language is fixed to Polish before a page is built because the tests compare literal Polish
// texts. The settings file is removed at both ends so that no test starts from another's settings.
class CityWalkScreenTest : public test::ReactiveHostFixture {
protected:
    CityWalkScreenTest()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        QFile::remove(CitySettingsStore::local().file());
    }
    ~CityWalkScreenTest() override { QFile::remove(CitySettingsStore::local().file()); }

    // Returns while the screen may still be loading, so callers go on through openHost or the
    // loading page before they touch a model.
    CityWalkScreen *push()
    {
        auto *screen = new CityWalkScreen(true, audio(), std::nullopt, seams(), &pictures, 5u);
        shell.navigator().push(screen);
        return screen;
    }

    // The cast is to a reference, so a host running another model throws std::bad_cast here
    // instead of handing back null.
    static CityModel &modelOf(ReactiveTrainingScreen &host) { return dynamic_cast<CityModel &>(host.state().model()); }

    // Gives null when the dialog that opened is of another class, so callers assert the result
    // first.
    CitySettingsDialog *openSettingsDialog(ReactiveTrainingScreen &host)
    {
        return qobject_cast<CitySettingsDialog *>(showSceneSettings(host));
    }

    CityAssetsLoader pictures{&test::decodeTestCityPicture};
};

TEST_F(CityWalkScreenTest, aBrokenSettingsFileShowsTheLoadErrorAndRetryOpensTheDefaultsOnceItIsGone)
{
    // Shots written as 30.0 are refused by the settings reader, which makes the load fail although
    // the test pictures decode.
    writeBytes(CitySettingsStore::local().file(), R"({"mode":"shots","shots":30.0,"minutes":3.0})");
    CityWalkScreen *screen = push();
    SceneLoadingPage *page = screen->loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->titleText(), QStringLiteral("CITY WALK"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny lub jej ustawień."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_TRUE(page->retryButton()->isVisible());
    EXPECT_EQ(screen->host(), nullptr);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("city_walk_load_failed"));

    // The file has to go before the click: the retry reads the settings again and would meet the
    // same refusal.
    ASSERT_TRUE(QFile::remove(CitySettingsStore::local().file()));
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    CityModel &model = modelOf(*host);
    EXPECT_EQ(model.settings(), CitySessionSettings{});
    const ReactiveSceneDefinition &definition = host->state().definition();
    EXPECT_EQ(definition.storageKey, QStringLiteral("city_walk_sessions"));
    EXPECT_EQ(definition.breadcrumb, QStringLiteral("MIASTO / SYTUACYJNE"));
    EXPECT_TRUE(definition.environmentPainter->followsModel());
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("training:city_walk_sessions"));
    EXPECT_TRUE(model.motion());
}

TEST_F(CityWalkScreenTest, aRunWalksOnScreenAndTheStaticCameraHoldsTheBackgroundStill)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    CityModel &model = modelOf(*host);
    EXPECT_FALSE(model.demonstration());
    EXPECT_TRUE(model.awaitSignal());
    ReactiveHostControlsBar *controls = host->view().controlsBar();
    ASSERT_NE(controls->motionModeButton(), nullptr);
    EXPECT_EQ(controls->motionModeButton()->text(), QStringLiteral("SPACER"));
    EXPECT_EQ(controls->staticModeButton()->text(), QStringLiteral("STAŁA KAMERA"));

    startSeries(*host);
    // These two frames put 2.5 s of walking before the first picture; the 0.2 s after it must be
    // enough to change the background.
    frame(*host, 1.0);
    frame(*host, 1.5);
    settle();
    const QImage first = test::renderWidget(*host->view().environmentLayer());
    frame(*host, 0.2);
    settle();
    const QImage second = test::renderWidget(*host->view().environmentLayer());
    EXPECT_NE(first, second); // the background follows the camera every frame
    EXPECT_TRUE(model.enemyActive());
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("city_walk_1280x720"));

    QTest::mouseClick(controls->staticModeButton(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(model.motion());
    startSeries(*host);
    frame(*host, 0.5);
    settle();
    const QImage still = test::renderWidget(*host->view().environmentLayer());
    // Equal pictures alone could hide a repaint with the same result, so the paint count is
    // compared too. It is read after each render, so neither the 0.4 s frame nor the second render
    // may add to it.
    const int paints = host->view().environmentLayer()->paints();
    frame(*host, 0.4);
    settle();
    EXPECT_EQ(test::renderWidget(*host->view().environmentLayer()), still);
    EXPECT_EQ(host->view().environmentLayer()->paints(), paints) << "the standing camera's picture is kept";
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("city_walk_static_camera"));
}

TEST_F(CityWalkScreenTest, savedSettingsReachTheModelAndStartANewRun)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    CityModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 0.6);
    // A shot into the corner gives this run a record, so that the emptied shot list further down
    // proves a new run.
    host->state().mouseShot(QPointF(3, 3));
    ASSERT_EQ(model.shots().size(), 1u);
    // Copied now because the same model object takes a new id when the next run begins.
    const QString firstRun = model.id();

    CitySettingsDialog *dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("City Walk — długość sesji"));
    QTest::mouseClick(dialog->modeChoice()->segment(1), Qt::LeftButton); // time
    dialog->minutesField()->setFocus();
    dialog->minutesField()->selectAll();
    // Typed with the Polish decimal comma, while the file checked at the end holds 2.5 with a
    // point.
    QTest::keyClicks(dialog->minutesField(), QStringLiteral("2,5"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // Saving goes on after the click returns; the changed id is the sign that the settings have
    // arrived and a new run has begun.
    ASSERT_TRUE(test::waitFor([&model, firstRun] { return model.id() != firstRun; }, 5000));
    settle();
    // The shot limit stays at 30 although the mode is now time: the limit not in use is kept, not
    // reset.
    EXPECT_EQ(model.settings(), (CitySessionSettings{CitySessionMode::time, 30, 2.5}));
    EXPECT_TRUE(model.shots().empty());
    EXPECT_TRUE(model.awaitSignal());
    EXPECT_EQ(storedStatus(host->state().history(), firstRun), QStringLiteral("interrupted"));
    EXPECT_EQ(readBytes(CitySettingsStore::local().file()), QByteArray(R"({"mode":"time","shots":30,"minutes":2.5})"));
}

// The status panel says how a walk ended: an opponent that reached the shooter loses it, announced by the run's own
// result; the shot limit and the time limit complete the series.
TEST_F(CityWalkScreenTest, theStatusPanelAnnouncesALostWalkAsLost)
{
    // A limit of 0.1 min is 6 s, while an opponent needs at least 0.8 + 6 = 6.8 s to arrive, so
    // the time row cannot end as a loss.
    const struct {
        const char *name;
        CitySessionSettings settings;
        int shots;
        const char *outcome;
        const char *announced;
    } cases[] = {
        {"an opponent arrives", CitySessionSettings{}, 0, "reached_player", "PRZEGRANA — przeciwnik dotarł do gracza"},
        // The first pair sets out 0.8 s at the soonest and walks 6 s at the least.
        {"the time runs out", CitySessionSettings{CitySessionMode::time, 30, 0.1}, 0, "time_limit", "SERIA UKOŃCZONA"},
        {"the shots run out", CitySessionSettings{CitySessionMode::shots, 1, 3}, 1, "shot_limit", "SERIA UKOŃCZONA"},
    };
    for (const auto &run : cases) {
        SCOPED_TRACE(run.name);
        // Saved before the push because a screen takes its settings while it loads.
        ASSERT_TRUE(test::await(CitySettingsStore::local().save(run.settings)).ok);
        ReactiveTrainingScreen *host = openHost(push());
        ASSERT_NE(host, nullptr);
        CityModel &model = modelOf(*host);
        startSeries(*host);
        frame(*host, 0.5);
        for (int i = 0; i < run.shots; ++i)
            host->state().mouseShot(QPointF(3, 3));
        // At most 80 frames of 0.25 s, or 20 s of walking, so a run that does not end fails the
        // outcome check instead of looping forever.
        for (int i = 0; i < 80 && !model.completedAt(); ++i)
            frame(*host, 0.25);
        settle();
        ASSERT_EQ(model.outcome(), QString::fromUtf8(run.outcome));
        // The statistics open over the finished run; the panel beneath them is the one to read.
        shell.overlays().closeAll();
        settle();
        frame(*host, 0.25);
        EXPECT_EQ(host->view().statusFirstLine()->text().toStdString(), run.announced);
        EXPECT_TRUE(host->view().statusSecondLine()->text().endsWith(QStringLiteral("% celności")))
            << host->view().statusSecondLine()->text().toStdString();
        if (model.outcome() == QStringLiteral("reached_player"))
            test::saveScreenshot(test::renderWidget(shell), QStringLiteral("city_walk_lost_run"));
        // The finished page is closed before the next row, which then gets a new screen and model.
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

} // namespace
} // namespace velkor
