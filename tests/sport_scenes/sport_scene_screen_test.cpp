/*
 * Runs the sport scenes the way a user opens them: a screen is pushed onto the shell's navigator,
 * loads its settings and history, and then hands over to a host that owns the running model. Tests
 * start the series, feed frames of a chosen length and let pending events settle before they read
 * labels or take pictures. Settings and history live in files that all these tests share, so the
 * fixture deletes them before and after each test. Whatever a test wants loaded must be on disk
 * before the screen is pushed.
 */
#include "clay_range/clay_settings_store.h"
#include "scene_kit/scene_loading_page.h"
#include "sport_scenes/sport_info.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene_screen_page.h"
#include "sport_scenes/sport_settings_store.h"
#include "sport_scenes/sport_status_box_view.h"
#include "sport_scenes/sporting_model.h"

#include "l10n/app_language.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/scene_layer_view.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::settle;

// A small flat 16:9 backdrop: the scene definitions take a ready image, so their texts can be
// checked without decoding a bundled picture.
QImage plainPicture()
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(QColor(90, 110, 80));
    return image;
}

TEST(SportScene, everyKindHasItsTextsHistorySoundsAndModes)
{
    struct Row {
        SportKind kind;
        const char *title;
        const char *subtitle;
        const char *breadcrumb;
        const char *motionMode;
        const char *staticMode;
        bool impact;
        bool modeButtons;
    };
    // Two rows break the pattern: sporting has no impact on a hit, and the duel has no mode
    // buttons, so both of its mode labels read the same.
    const Row rows[] = {
        {SportKind::texas, "TEXAS STAR", "Pięć talerzy / grawitacja / utrata równowagi", "SPORT / TEXAS", "RUCH",
         "STATYCZNE", true, true},
        {SportKind::pendulum, "POPPER I WAHADŁO", "Popper uruchamia wahadło za przesłoną", "SPORT / PENDULUM", "RUCH",
         "STATYCZNE", true, true},
        {SportKind::sporting, "SPORTING CLAYS", "Jezioro / loty poprzeczne / zając", "SPORT / SPORTING",
         "LOSOWE TORY", "STAŁY PROGRAM", false, true},
        {SportKind::mechanical, "STRZELNICA MECHANICZNA", "Szyny / obrotnice / własna kolejność",
         "SPORT / MECHANICAL", "RUCH", "STATYCZNE", true, true},
        {SportKind::duel, "POJEDYNEK SPORTOWY", "Dwa tory / wirtualny rywal / wyścig", "SPORT / DUEL", "POJEDYNEK",
         "POJEDYNEK", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(sportKindName(row.kind).toStdString());
        // Sporting is built from a clay store and a clay model, the other kinds from a SportModel
        // and the settings store of their own kind.
        const ReactiveSceneDefinition definition =
            row.kind == SportKind::sporting
            ? sportScene(plainPicture(), SportSceneScreen::sportingClayStore(),
                         std::make_unique<SportingModel>(ClaySettings{}, 1))
            : sportScene(plainPicture(), std::make_unique<SportModel>(row.kind), SportSettingsStore::local(row.kind));
        EXPECT_EQ(definition.title, QString::fromUtf8(row.title));
        EXPECT_EQ(definition.subtitle, QString::fromUtf8(row.subtitle));
        EXPECT_EQ(definition.breadcrumb, QString::fromUtf8(row.breadcrumb));
        EXPECT_EQ(definition.motionModeLabel, QString::fromUtf8(row.motionMode));
        EXPECT_EQ(definition.staticModeLabel, QString::fromUtf8(row.staticMode));
        EXPECT_EQ(definition.impactOnHit, row.impact);
        EXPECT_EQ(definition.showsModeButtons, row.modeButtons);
        EXPECT_EQ(definition.category, QStringLiteral("SPORT"));
        EXPECT_EQ(definition.impactSound, QStringLiteral("steelHit"));
        EXPECT_EQ(definition.storageKey, sportStorageKey(row.kind));
        EXPECT_FALSE(definition.hintText.isEmpty());
        // Asserted before the call because calling an empty factory would throw instead of failing
        // with a clear message.
        ASSERT_TRUE(definition.createScene);
        const ReactiveScene scene = definition.createScene();
        ASSERT_NE(scene.model, nullptr);
        EXPECT_TRUE(scene.targetsPainter && scene.targetsPainter());
        EXPECT_TRUE(scene.openSettings);
        EXPECT_TRUE(scene.overlayBuilder);
        EXPECT_FALSE(scene.statusLine);
        EXPECT_FALSE(scene.hintLine);
    }
    // Spelled out because the history folder is derived from this key: a renamed key would leave
    // the runs already saved behind in the old folder.
    EXPECT_EQ(sportStorageKey(SportKind::duel), QStringLiteral("sport_duel_sessions"));
    EXPECT_EQ(sportAsset(SportKind::pendulum), QStringLiteral("assets/images/sport-pendulum-v1.png"));
}

class SportSceneScreenTest : public test::ReactiveHostFixture {
protected:
    SportSceneScreenTest()
    {
        // The labels and messages expected below are Polish, so the language is set before any
        // screen is built.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        removeFiles();
    }
    ~SportSceneScreenTest() override { removeFiles(); }

    // Removes every kind's settings file and run folder; a file that does not exist is no error,
    // as QFile::remove then just returns false.
    static void removeFiles()
    {
        for (const SportKind kind : allSportKinds) {
            QFile::remove(SportSettingsStore::local(kind).file());
            QDir(ArenaHistory::localFolder(sportStorageKey(kind))).removeRecursively();
        }
        // The clays keep their settings in a store of their own, which the loop over the kinds
        // does not reach.
        QFile::remove(SportSceneScreen::sportingClayStore().file());
    }

    // Returns the screen while it may still be loading, so its host can be null at first; tests go
    // through openHost to get it. The pointer must not be used once the page has been popped and
    // closed.
    SportSceneScreen *push(SportKind kind)
    {
        auto *screen = new SportSceneScreen(kind, true, audio(), std::nullopt, seams());
        shell.navigator().push(screen);
        return screen;
    }

    // Gives null when the host has no status box, so callers assert the result before reading it.
    static SportStatusBoxView *statusBox(ReactiveTrainingScreen &host)
    {
        return host.findChild<SportStatusBoxView *>();
    }
};

TEST_F(SportSceneScreenTest, aRefusedSettingsFileShowsTheFailureAndARetryBuildsANewModelOnceItIsFixed)
{
    Json refused = SportSettings{}.toJson();
    // A single fractional limit in otherwise default settings is enough to have the whole file
    // refused.
    refused["limit"] = 600.5;
    test::writeBytes(SportSettingsStore::local(SportKind::texas).file(),
                     QByteArray::fromStdString(toCompactJson(refused)));
    SportSceneScreen *screen = push(SportKind::texas);
    SceneLoadingPage *page = screen->loadingPage();
    EXPECT_EQ(page->titleText(), QStringLiteral("Texas Star"));
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_EQ(screen->host(), nullptr);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("sport_scene_load_failed"));

    // Without a file the store yields the defaults, so deleting the refused one is the repair that
    // lets the retry succeed.
    ASSERT_TRUE(QFile::remove(SportSettingsStore::local(SportKind::texas).file()));
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    // A cast to a reference throws on a wrong type, so a host with another kind of model fails
    // here instead of handing on a null pointer.
    auto &model = dynamic_cast<SportModel &>(host->state().model());
    EXPECT_EQ(model.settings(), SportSettings{});
    // The page's history is the host's, so the runs land in the kind's own folder.
    EXPECT_EQ(&host->state().history(), &screen->history());
    EXPECT_EQ(screen->history().directory(), ArenaHistory::localFolder(QStringLiteral("sport_texas_sessions")));
}

TEST_F(SportSceneScreenTest, theSportingKindRunsClaysFromItsOwnSettingsFileAndKeepsItsRunsInTheSportFolder)
{
    ClaySettings settings;
    settings.direction = ClayDirection::left;
    ASSERT_TRUE(test::await(SportSceneScreen::sportingClayStore().save(settings)).ok);
    SportSceneScreen *screen = push(SportKind::sporting);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    auto &model = dynamic_cast<SportingModel &>(host->state().model());
    EXPECT_EQ(model.settings().direction, ClayDirection::left);
    EXPECT_FALSE(model.motion());
    EXPECT_EQ(host->state().definition().storageKey, QStringLiteral("sport_sporting_sessions"));
    SportStatusBoxView *box = statusBox(*host);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->box()->geometry().topLeft(), QPoint(24, 222));

    startSeries(*host);
    frame(*host, 2.0);
    ASSERT_EQ(model.launched(), 1);
    // After 2 s the first clay is still in the air: it counts as launched, but neither as hit nor
    // as flown away.
    EXPECT_EQ(box->line(), QStringLiteral("WYRZUCONE 1  •  TRAFIONE 0  •  ODLECIAŁY 0"));
    settle();
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("sport_scene_sporting"));
}

TEST_F(SportSceneScreenTest, theDuelsRivalLearnsItsTempoFromTheLoadedHistory)
{
    // One complete duel of 9 s with six hits: 1.5 s a target, times 1.03.
    ArenaSession::Fields fields;
    fields.id = QStringLiteral("duel-1");
    fields.sceneName = QStringLiteral("Pojedynek sportowy");
    fields.status = QStringLiteral("complete");
    fields.duration = 9;
    fields.startedAt = Timestamp{wallStart, true};
    for (int i = 0; i < 6; ++i) {
        // Hits at 1.5, 3.0 and so on up to 9.0 s, so the last one falls on the session's duration.
        // The first shot has no predecessor and therefore no split.
        ArenaShot shot;
        shot.number = i + 1;
        shot.time = 1.5 * (i + 1);
        if (i > 0)
            shot.split = 1.5;
        shot.target = i;
        shot.points = 1;
        shot.source = QStringLiteral("mouse");
        fields.shots.push_back(shot);
    }
    ArenaSession session(std::move(fields));
    ASSERT_TRUE(session.isValid());
    const QString folder = ArenaHistory::localFolder(sportStorageKey(SportKind::duel));
    // The fixture has removed the folder, so it is created again before the session is written;
    // the screen has to find the file when it loads.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(ArenaHistory::writeSession(folder, session).ok);

    SportSceneScreen *screen = push(SportKind::duel);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    auto &model = dynamic_cast<SportModel &>(host->state().model());
    // 9 s / 6 hits = 1.5 s, and 1.5 · 1.03 = 1.545 s between the rival's hits.
    EXPECT_NEAR(model.adaptiveInterval(), 1.545, 1e-9);
    EXPECT_FALSE(host->state().definition().showsModeButtons);
    SportStatusBoxView *box = statusBox(*host);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->line(), QStringLiteral("TY 0 : 0 RYWAL  •  ZŁOTY CEL NA KOŃCU"));
}

// The status panel says how a duel ended: the rival's sixth hit loses it, announced by the run's own result; a
// won duel and a duel over at its time limit complete the series.
TEST_F(SportSceneScreenTest, theStatusPanelAnnouncesALostDuelAsLost)
{
    // Six plates at 4.4 s each would take the rival 26.4 s, well past the limit, and nobody shoots
    // in this case, so only the clock can end it.
    SportSettings slowRival; // 4.4 s a plate: the 10 s limit ends the duel before the rival's sixth hit
    slowRival.difficulty = SportDifficulty::easy;
    slowRival.speed = 0.5;
    slowRival.limit = 10;
    enum class Play { none, clearAll };
    const struct {
        const char *name;
        SportSettings settings;
        Play play;
        const char *outcome;
        const char *announced;
    } cases[] = {
        {"the rival hits his sixth plate first", SportSettings{}, Play::none, "duel_loss",
         "PRZEGRANA — rywal ukończył pierwszy"},
        {"the shooter clears his lane first", SportSettings{}, Play::clearAll, "duel_win", "SERIA UKOŃCZONA"},
        {"the time runs out", slowRival, Play::none, "time_limit", "SERIA UKOŃCZONA"},
    };
    for (const auto &run : cases) {
        SCOPED_TRACE(run.name);
        // Saved before the push, because the screen reads the file while it loads; each case thus
        // gets its own rival.
        ASSERT_TRUE(test::await(SportSettingsStore::local(SportKind::duel).save(run.settings)).ok);
        ReactiveTrainingScreen *host = openHost(push(SportKind::duel));
        ASSERT_NE(host, nullptr);
        auto &model = dynamic_cast<SportModel &>(host->state().model());
        startSeries(*host);
        frame(*host, 0.5);
        if (run.play == Play::clearAll) {
            // All six shots fall within one moment, 0.5 s into the run, before the rival can
            // finish. The centres are asked for in the host's scene size, the coordinates in which
            // the host takes a shot.
            for (int i = 0; i < 6; ++i)
                host->state().mouseShot(model.center(i, host->state().sceneSize()));
        }
        // At most 240 · 0.25 s = 60 s of run time; a duel that has already been won skips the
        // loop.
        for (int i = 0; i < 240 && !model.completedAt(); ++i)
            frame(*host, 0.25);
        settle();
        ASSERT_EQ(model.outcome(), QString::fromUtf8(run.outcome));
        // The statistics open over the finished run; the panel beneath them is the one to read.
        shell.overlays().closeAll();
        settle();
        frame(*host, 0.25);
        EXPECT_EQ(host->view().statusFirstLine()->text().toStdString(), run.announced);
        // Only the ending is compared, since the accuracy in front of it differs between the
        // cases.
        EXPECT_TRUE(host->view().statusSecondLine()->text().endsWith(QStringLiteral("% celności")))
            << host->view().statusSecondLine()->text().toStdString();
        if (model.outcome() == QStringLiteral("duel_loss"))
            test::saveScreenshot(test::renderWidget(shell), QStringLiteral("sport_duel_lost"));
        // Leaves no old screen or host behind, so the next case loads its own settings into a new
        // model.
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

TEST_F(SportSceneScreenTest, everyKindOpensInItsHostAtFullHd)
{
    shell.resize(1920, 1080);
    for (const SportKind kind : allSportKinds) {
        SCOPED_TRACE(sportKindName(kind).toStdString());
        SportSceneScreen *screen = push(kind);
        ReactiveTrainingScreen *host = openHost(screen);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->state().definition().title, sportSceneName(kind).toUpper());
        ASSERT_NE(statusBox(*host), nullptr);
        startSeries(*host);
        frame(*host, 1.2);
        settle();
        test::saveScreenshot(test::renderWidget(shell), QStringLiteral("sport_scene_") + sportKindName(kind));
        shell.navigator().pop();
        closeRemovedPages();
    }
}

// The star stands still while the scene waits for its start: the frames then leave its layer alone, and the run
// turns it again.
TEST_F(SportSceneScreenTest, theTexasStarIsNotPaintedAgainWhileItWaitsForItsStart)
{
    SportSceneScreen *screen = push(SportKind::texas);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    SceneLayerView *star = host->view().targetsLayer();
    // Tells whether at least one of the frames repainted the layer. Each frame is settled by
    // itself, as Qt merges pending updates and delivers paints only when events are processed.
    const auto framesPaintTheStar = [&](int frames) {
        const int paints = star->paints();
        for (int i = 0; i < frames; ++i) {
            frame(*host, 0.1);
            settle();
        }
        return star->paints() != paints;
    };
    // The result is dropped on purpose: this frame takes up any paint still due from opening the
    // scene, so the next three can be held to none.
    framesPaintTheStar(1);
    EXPECT_FALSE(framesPaintTheStar(3));

    startSeries(*host);
    settle();
    EXPECT_TRUE(framesPaintTheStar(3)) << "a live run";
}

TEST_F(SportSceneScreenTest, closingWhileLoadingLeavesNothingBehind)
{
    SportSceneScreen *screen = push(SportKind::pendulum);
    QPointer<SportSceneScreen> guard(screen);
    // Popped straight after the push, without waiting for the load to finish.
    shell.navigator().pop();
    closeRemovedPages();
    EXPECT_TRUE(guard.isNull());
    // Runs whatever the load still had queued, so a late completion that touches the destroyed
    // screen would show up inside this test.
    settle();
}

} // namespace
} // namespace velkor
