/*
 * Takes the parking scene from its loading page to a running host, using test pictures supplied by
 * the fixture. A test pushes a screen on the shell's navigator, opens its host and reaches the
 * ParkingModel through the host's state. Clicks, frames and shots then go in through the screen
 * and its host, and the results are read back from the model, the page and button texts, the
 * session JSON or the layer's paint counter. The chosen language is shared by the whole process,
 * so the fixture sets it around each test.
 */
#include "parking/parking_model.h"
#include "parking/parking_scene_screen_page.h"
#include "parking/parking_targets_painter.h"

#include "l10n/app_language.h"
#include "parking/parking_test_pictures.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/scene_loading_page.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>

namespace velkor {
namespace {

using test::settle;

class ParkingSceneScreenTest : public test::ReactiveHostFixture {
protected:
    // The expected texts are Polish unless a test picks another language. Setting it again in the
    // destructor undoes such a choice even when an ASSERT leaves the test early.
    ParkingSceneScreenTest() { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~ParkingSceneScreenTest() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }

    // The stage name comes back from the host with its prefix: "Ucieczka" gives the laser scene
    // key "legacy:Ucieczka".
    ParkingSceneScreen *push(bool vehicleEscape, const QString &stage)
    {
        auto *screen = new ParkingSceneScreen(vehicleEscape, true, audio(), std::nullopt,
                                              QStringLiteral("legacy:") + stage, seams(), &pictures, 5u);
        shell.navigator().push(screen);
        return screen;
    }

    // The cast is to a reference, so a host with another kind of model throws std::bad_cast here
    // instead of handing a null pointer to the test.
    static ParkingModel &modelOf(ReactiveTrainingScreen &host)
    {
        return dynamic_cast<ParkingModel &>(host.state().model());
    }

    // Declared before the loader whose callback reads it, so it is destroyed after the loader.
    // Being atomic, it can be changed by the test while another thread decodes.
    std::atomic<bool> broken{false};
    ParkingAssetsLoader pictures{[this](const QString &asset) {
        // One null picture is enough to fail the load; the other assets still decode.
        if (broken && asset == ParkingAssets::backgroundAsset(true))
            return QImage();
        return test::decodeTestParkingPicture(asset);
    }};
};

TEST_F(ParkingSceneScreenTest, aFailedLoadShowsTheUntranslatedTitleAndRetryOpensTheScene)
{
    // Must come before the push, since the title is already checked on the loading page.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    broken = true;
    ParkingSceneScreen *screen = push(true, QStringLiteral("Ucieczka"));
    SceneLoadingPage *page = screen->loadingPage();
    EXPECT_EQ(page->titleText(), QStringLiteral("VEHICLE ESCAPE"));
    // A failed load also ends the loading state, so this wait covers both outcomes and the error
    // text below tells them apart.
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->titleText(), QStringLiteral("VEHICLE ESCAPE"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Could not load the parking lot."));
    EXPECT_TRUE(page->retryButton()->isVisible());
    EXPECT_EQ(screen->host(), nullptr);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("parking_load_failed"));

    // Cleared before the click, because the retry asks the same callback for the background again.
    broken = false;
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    const ReactiveSceneDefinition &definition = host->state().definition();
    EXPECT_EQ(definition.title, QStringLiteral("VEHICLE ESCAPE"));
    EXPECT_EQ(definition.storageKey, QStringLiteral("vehicle_escape_sessions"));
    // The hint stays Polish although the title is in English.
    EXPECT_TRUE(definition.hintText.contains(QStringLiteral("Limit 24 s, losowa ekspozycja 1–1,7 s. Przeciwnik")));
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("legacy:Ucieczka"));
    ParkingModel &model = modelOf(*host);
    EXPECT_TRUE(model.vehicleEscape());
    EXPECT_EQ(model.sceneName(), QStringLiteral("Vehicle Escape"));
}

TEST_F(ParkingSceneScreenTest, aRunScoresTheOpponentAndStoresAReadableSession)
{
    ReactiveTrainingScreen *host = openHost(push(false, QStringLiteral("Auto Sytuacyjne")));
    ASSERT_NE(host, nullptr);
    const ReactiveSceneDefinition &definition = host->state().definition();
    EXPECT_EQ(definition.title, QStringLiteral("AUTO SYTUACYJNE"));
    EXPECT_EQ(definition.storageKey, QStringLiteral("auto_sytuacyjne_sessions"));
    EXPECT_EQ(definition.breadcrumb, QStringLiteral("PARKING / SYTUACYJNE"));
    EXPECT_FALSE(definition.environmentPainter->followsModel());
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("legacy:Auto Sytuacyjne"));
    // Section -1 is the last part of the path, so the check holds wherever the sessions' parent
    // directory lies.
    EXPECT_EQ(host->state().history().directory().section(QLatin1Char('/'), -1),
              QStringLiteral("auto_sytuacyjne_sessions"));

    ParkingModel &model = modelOf(*host);
    EXPECT_TRUE(model.motion());
    EXPECT_TRUE(model.awaitSignal());
    EXPECT_EQ(model.visibility(), 1.0);
    ReactiveHostControlsBar *controls = host->view().controlsBar();
    ASSERT_NE(controls->motionModeButton(), nullptr);
    EXPECT_EQ(controls->motionModeButton()->text(), QStringLiteral("RUCH PIESZYCH"));
    EXPECT_EQ(controls->staticModeButton()->text(), QStringLiteral("PIESI STOJĄ"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("parking_office_awaiting_start"));

    QTest::mouseClick(controls->staticModeButton(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(model.motion());
    startSeries(*host);
    const QSizeF size = host->state().sceneSize();
    bool shown = false;
    // At most 200 steps of 0.05, 10 in all. It stops at the first frame with the board fully shown
    // and no pedestrian over its centre, where a shot would hit the pedestrian instead.
    for (int i = 0; i < 200 && !shown; ++i) {
        frame(*host, 0.05);
        shown = model.visibility() >= ParkingModel::fullyShown && !model.personAt(model.board(size).center(), size);
    }
    ASSERT_TRUE(shown);
    settle();
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("parking_office_opponent"));
    host->state().mouseShot(model.board(size).center());
    // An ASSERT, because indexing an empty list on the next line would be undefined.
    ASSERT_EQ(model.shots().size(), 1u);
    EXPECT_EQ(model.shots()[0].points, 5);
    EXPECT_EQ(model.hudResult(), QStringLiteral("5 pkt"));
    // Going through JSON and back checks the reading of a session as well as its writing.
    const ArenaSession stored = ArenaSession::fromJson(model.snapshot(true).toJson());
    EXPECT_EQ(stored.totalPoints(), 5);
    EXPECT_EQ(stored.modeLabel(), QStringLiteral("Parking dzienny / piesi stoją"));
}

// Walking pedestrians move on the scene clock, also while the scene awaits its start, so their layer is painted on
// every frame. Standing ones (the static mode) leave nothing to paint on frames that move only the clock; the
// start and the run time paint it again.
TEST_F(ParkingSceneScreenTest, theTargetsRestWhileThePedestriansStand)
{
    ReactiveTrainingScreen *host = openHost(push(false, QStringLiteral("Auto Sytuacyjne")));
    ASSERT_NE(host, nullptr);
    SceneLayerView &targets = *host->view().targetsLayer();
    // Returns the paints added by these frames alone, whatever the counter held before. Settling
    // after every frame lets a requested repaint happen before the count is read.
    const auto framesPaintTheTargets = [&](int frames) {
        const int paints = targets.paints();
        for (int i = 0; i < frames; ++i) {
            frame(*host, 0.1);
            settle();
        }
        return targets.paints() - paints;
    };
    ASSERT_TRUE(modelOf(*host).motion());
    // This frame's count is dropped: it takes up repaints left over from opening the scene, which
    // would otherwise pass for walking.
    framesPaintTheTargets(1);
    EXPECT_GT(framesPaintTheTargets(3), 0) << "walking while awaiting the start";

    QTest::mouseClick(host->view().controlsBar()->staticModeButton(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(modelOf(*host).motion());
    // Likewise absorbs the repaint caused by the switch to standing, so that the next three frames
    // can be held to exactly zero.
    framesPaintTheTargets(1);
    EXPECT_EQ(framesPaintTheTargets(3), 0) << "standing, awaiting the start";

    startSeries(*host);
    EXPECT_GT(framesPaintTheTargets(3), 0) << "the opponent comes and goes with the run time";
}

} // namespace
} // namespace velkor
