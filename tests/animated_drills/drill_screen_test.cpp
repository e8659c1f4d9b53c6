/*
 * Checks the animated drills from the scene definition built for each kind up to a full screen
 * driven by mouse taps and simulated frames. The plain tests build a DrillModel themselves, while
 * the fixture tests push a DrillScreen on the shell's navigator, open its host and reach the model
 * through the host's state. Sound and voice calls end in two fake channels, and the tests script
 * their replies and read back the recorded calls. Settings and history are real local files, so
 * they are cleared around each fixture test, and a test with its own settings must write them
 * before it pushes the screen.
 */
#include "animated_drills/drill_assets.h"
#include "animated_drills/drill_info.h"
#include "animated_drills/drill_model.h"
#include "animated_drills/drill_preview_card.h"
#include "animated_drills/drill_screen_page.h"
#include "animated_drills/drill_status_box_view.h"
#include "animated_drills/drill_store.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/scene_loading_page.h"

#include "l10n/app_language.h"
#include "platform/app_palette.h"
#include "scene_framework/host_test_fixture.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>

namespace velkor {
namespace {

using test::settle;

// Builds the definition the way a loader would, with a ready model and a local store, and compares
// it with a table of literal texts. The storage keys name where sessions are kept, so a changed
// key would leave existing history unfound.
TEST(DrillScene, everyKindHasItsTextsHistorySoundsAndLines)
{
    struct Row {
        DrillKind kind;
        const char *title;
        const char *breadcrumb;
        const char *storageKey;
        // Whether a hit is followed by the impact sound. The sound's name is steelHit for every
        // kind, so this flag alone separates the ringing biathlon from the other two.
        bool impact;
    };
    const Row rows[] = {
        {DrillKind::biathlon, "BIATHLON ZIMOWY", "SPORT / BIATHLON", "drill_biathlon_sessions", true},
        {DrillKind::tunnel, "TUNEL PERSPEKTYWY", "SPORT / TUNNEL", "drill_tunnel_sessions", false},
        {DrillKind::command, "KOLOR I KOMENDA", "SPORT / COMMAND", "drill_command_sessions", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title);
        auto model = std::make_unique<DrillModel>(row.kind, DrillSettings{}, nullptr, 1);
        // The address is taken before the unique_ptr is moved into the definition. Comparing it
        // later proves that createScene hands over this very model instead of building a second
        // one.
        DrillModel *raw = model.get();
        ReactiveSceneDefinition definition =
            drillScene(row.kind, QImage(), std::move(model), DrillStore::local(row.kind));
        EXPECT_EQ(definition.title, QString::fromUtf8(row.title));
        EXPECT_EQ(definition.breadcrumb, QString::fromUtf8(row.breadcrumb));
        EXPECT_EQ(definition.category, QStringLiteral("SPORT"));
        EXPECT_EQ(definition.storageKey, QString::fromUtf8(row.storageKey));
        EXPECT_EQ(definition.impactOnHit, row.impact);
        EXPECT_EQ(definition.impactSound, QStringLiteral("steelHit"));
        EXPECT_FALSE(definition.showsModeButtons);
        EXPECT_EQ(definition.subtitle, drillSubtitle(row.kind));
        EXPECT_FALSE(definition.hintText.isEmpty());
        ReactiveScene scene = definition.createScene();
        EXPECT_EQ(scene.model.get(), raw) << "the model the load built";
        // Only the presence of these hooks is checked here; what the hint line says is covered by
        // the next test.
        EXPECT_TRUE(scene.openSettings && scene.overlayBuilder && scene.statusLine && scene.hintLine);
    }
    EXPECT_EQ(drillAsset(DrillKind::tunnel), QStringLiteral("assets/images/drill-tunnel-v1.png"));
}

TEST(DrillScene, theHintLineFollowsThePhase)
{
    DrillSettings settings = DrillSettings::preview();
    settings.voice = true;
    DrillModel model(DrillKind::command, settings, nullptr, 1);
    // The model is reset to wait for a signal and then started by beginOnSignal, so the round
    // begins at a known point without a screen or a countdown.
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model.beginOnSignal();
    EXPECT_EQ(drillHintLine(model), QStringLiteral("Poczekaj na zakończenie komendy"));
    DrillModel biathlon(DrillKind::biathlon, DrillSettings::preview(), nullptr, 1);
    biathlon.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    biathlon.beginOnSignal();
    EXPECT_EQ(drillHintLine(biathlon), QStringLiteral("Trafiaj aktywne cele"));
    // Nothing has been hit, so the round can end only by running out of time. A single step of
    // 15.1 is enough for that, and the hint changes from shooting to waiting.
    biathlon.advance(QSizeF(800, 600), 15.1);
    EXPECT_EQ(drillHintLine(biathlon), QStringLiteral("Zaczekaj na kolejną rundę"));
    settle();
}

// Gives each test scripted channels, its own picture store and clean files. Later answers replace
// the ones set in the constructor, so a test changes only the reply it cares about.
class DrillScreenTest : public test::ReactiveHostFixture {
protected:
    DrillScreenTest()
    {
        // The selected language is shared by the whole process and the expected texts are Polish.
        // It is set again in the destructor because one test switches to English.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        removeFiles();
        sounds.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
        commands.answer(QStringLiteral("play"), ChannelReply::success(true));
        commands.answer(QStringLiteral("cancel"), ChannelReply::success(true));
    }
    ~DrillScreenTest() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        removeFiles();
    }

    static void removeFiles()
    {
        // Both the settings file and the history folder go, for each kind. Results are ignored
        // because a file that was never written is a normal case.
        for (const DrillKind kind : allDrillKinds) {
            QFile::remove(DrillStore::local(kind).file());
            QDir(ArenaHistory::localFolder(drillStorageKey(kind))).removeRecursively();
        }
    }

    // The navigator receives the page, so callers use the returned pointer only until they pop it.
    // Passing the fixture's assets makes all screens of one test share the same decoded pictures.
    DrillScreen *push(DrillKind kind)
    {
        auto *screen = new DrillScreen(kind, true, audio(), std::nullopt, seams(), &assets);
        shell.navigator().push(screen);
        return screen;
    }

    // The cast is to a reference, so a host holding some other model throws std::bad_cast and
    // fails the test instead of returning null.
    static DrillModel &modelOf(ReactiveTrainingScreen &host)
    {
        return dynamic_cast<DrillModel &>(host.state().model());
    }

    // Press and release go straight to the targets layer at the same rounded point, in that
    // layer's coordinates. Settling afterwards lets the calls caused by the hit reach the fake
    // channels before they are read.
    static void tap(ReactiveTrainingScreen &host, QPointF point)
    {
        QTest::mousePress(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        QTest::mouseRelease(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        settle();
    }

    // Returns the sounds of all calls since the fixture was built, in call order. A call without a
    // text "sound" argument adds an empty string, so it still shows up in a comparison and keeps
    // the indexes aligned with sounds.calls().
    QStringList playedSounds() const
    {
        QStringList played;
        for (const MethodCall &call : sounds.calls())
            played << call.arguments[u"sound"].toString().value_or(QString());
        return played;
    }

    // Counts "play" alone, since "cancel" calls arrive on the same channel.
    int commandPlays() const { return static_cast<int>(commands.methods().count(QStringLiteral("play"))); }

    static void writeSettings(DrillKind kind, const DrillSettings &settings)
    {
        // A gtest ASSERT returns from this helper only, so the calling test carries on after a
        // failed save.
        ASSERT_TRUE(test::await(DrillStore::local(kind).save(settings)).ok);
    }

    // Counts real decodes through the wrapper below. It is atomic so the count holds even when
    // decoding runs off the main thread.
    std::atomic<int> decodes{0};
    DrillAssets assets{[this](DrillKind kind) {
        ++decodes;
        return DrillAssets::decode(kind);
    }};
    test::FakeChannel sounds{ChannelRegistry::shared(), QStringLiteral("velkor/camera")};
    test::FakeChannel commands{ChannelRegistry::shared(), QStringLiteral("velkor/command")};
};

TEST_F(DrillScreenTest, theBiathlonOpenedTwiceDecodesItsPictureOnce)
{
    for (int time = 0; time < 2; ++time) {
        DrillScreen *screen = push(DrillKind::biathlon);
        EXPECT_EQ(screen->loadingPage()->titleText(), QStringLiteral("Biathlon zimowy"));
        ASSERT_NE(openHost(screen), nullptr);
        shell.navigator().pop();
        // The first page is closed before the second opens, so the picture can be reused only if
        // the shared assets kept it.
        closeRemovedPages();
    }
    EXPECT_EQ(decodes.load(), 1);
}

TEST_F(DrillScreenTest, aRefusedSettingsFileShowsTheFailureAndARetryOpensOnceItIsFixed)
{
    Json refused = DrillSettings{}.toJson();
    // The number itself is the default 5, but as 5.0 it is stored as a floating JSON value. Rounds
    // must be a JSON integer, so this alone makes the load fail.
    refused["rounds"] = 5.0;
    test::writeBytes(DrillStore::local(DrillKind::tunnel).file(), QByteArray::fromStdString(toCompactJson(refused)));
    DrillScreen *screen = push(DrillKind::tunnel);
    SceneLoadingPage *page = screen->loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_EQ(screen->host(), nullptr);

    // remove() returns false for a missing file, so this also shows that the failed load left the
    // user's file in place. Without a file the retry falls back to the default settings checked
    // below.
    ASSERT_TRUE(QFile::remove(DrillStore::local(DrillKind::tunnel).file()));
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(modelOf(*host).settings(), DrillSettings{});
    EXPECT_EQ(host->state().history().directory(), ArenaHistory::localFolder(QStringLiteral("drill_tunnel_sessions")));
}

// Two hits in each drill; the biathlon's ring on steel, the others only sound the shot.
TEST_F(DrillScreenTest, eachDrillTakesTwoHitsWithItsOwnSounds)
{
    shell.resize(1920, 1080);
    for (const DrillKind kind : allDrillKinds) {
        SCOPED_TRACE(drillKindName(kind).toStdString());
        DrillSettings settings;
        // A fixed layout keeps the run repeatable. The file has to be written before the push,
        // because the screen reads it while loading.
        settings.random = false;
        writeSettings(kind, settings);
        DrillScreen *screen = push(kind);
        ReactiveTrainingScreen *host = openHost(screen);
        ASSERT_NE(host, nullptr);
        startSeries(*host);
        frame(*host, 1.2);
        settle();
        DrillModel &model = modelOf(*host);
        const QSizeF size = host->state().sceneSize();
        // The channel keeps its calls across the whole loop, so the sounds of this drill are those
        // recorded after this index.
        const int before = static_cast<int>(sounds.calls().size());
        ASSERT_EQ(model.phase(), DrillPhase::live);
        tap(*host, model.center(kind == DrillKind::command ? model.commandSlot() : 0, size));
        // One hit ends a tunnel or command round, so the second hit needs a new one. The loop
        // advances at most 40 × 0.1 = 4 units of scene time, and the assertion after it reports a
        // model that never went live. A biathlon round stays live after one plate, so plate 1 can
        // follow plate 0 directly.
        if (kind != DrillKind::biathlon) {
            // The next round: the tunnel target rides back, the command panels turn and the next command plays.
            for (int i = 0; i < 40 && model.phase() != DrillPhase::live; ++i)
                frame(*host, 0.1);
            settle();
            ASSERT_EQ(model.phase(), DrillPhase::live);
            frame(*host, kind == DrillKind::tunnel ? 1.2 : 0.1);
        }
        // The command slot is read again because the new round may ask for another panel.
        tap(*host, model.center(kind == DrillKind::command ? model.commandSlot() : 1, size));
        frame(*host, 0.1);
        settle();
        EXPECT_EQ(model.cleared(), 2);
        const QStringList played = playedSounds().mid(before);
        const QStringList expected = kind == DrillKind::biathlon
            ? QStringList{"shot", "steelHit", "shot", "steelHit"}
            : QStringList{"shot", "shot"};
        EXPECT_EQ(played, expected);
        test::saveScreenshot(test::renderWidget(shell), QStringLiteral("drill_scene_") + drillKindName(kind));
        shell.navigator().pop();
        closeRemovedPages();
    }
}

TEST_F(DrillScreenTest, aRefusedCommandShowsItsErrorAndTheRetryPlaysAgain)
{
    // Replaces the constructor's successful answer before the screen opens, so the very first
    // command is refused.
    commands.answer(QStringLiteral("play"), ChannelReply::success(false));
    DrillScreen *screen = push(DrillKind::command);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    startSeries(*host);
    settle();
    // Exactly one play shows that a refusal is not retried by itself; the second one has to come
    // from the button.
    ASSERT_EQ(commandPlays(), 1);
    auto *box = host->findChild<DrillStatusBoxView *>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->errorLabel()->isVisible());
    EXPECT_EQ(box->errorLabel()->text(), QStringLiteral("Nie udało się odtworzyć komendy."));
    EXPECT_EQ(box->retryButton()->text(), QStringLiteral("PONÓW KOMENDĘ"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("drill_command_failed"));

    // The answer must change before the click, since the click sends the next play at once.
    commands.answer(QStringLiteral("play"), ChannelReply::success(true));
    QTest::mouseClick(box->retryButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(commandPlays(), 2);
    EXPECT_FALSE(box->errorLabel()->isVisible());
    EXPECT_EQ(modelOf(*host).phase(), DrillPhase::live);
}

TEST_F(DrillScreenTest, inEnglishTheBoxSaysWhatToListenFor)
{
    DrillSettings settings;
    settings.random = false;
    writeSettings(DrillKind::command, settings);
    // Holding the reply freezes the round while the command is still being spoken, which is the
    // only moment the box shows what to listen for. With random off the first command is a known
    // one, red.
    commands.hold(QStringLiteral("play"));
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    DrillScreen *screen = push(DrillKind::command);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    startSeries(*host);
    settle();
    ASSERT_EQ(commands.heldCount(), 1);
    auto *box = host->findChild<DrillStatusBoxView *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("ROUND 1/5 • LISTEN: RED"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("drill_command_english"));
    // The held call is answered and its follow-up run while the screen still exists, so nothing
    // stays pending when the fixture is torn down.
    commands.answerHeld(ChannelReply::success(true));
    settle();
}

// Paints each catalog picture twice and compares them pixel for pixel, so anything random in the
// pose or the background would fail here.
TEST(DrillPreview, cardsShowTheBackgroundAndTargetsTheSameOnEveryPaint)
{
    for (const DrillKind kind : allDrillKinds) {
        SCOPED_TRACE(drillKindName(kind).toStdString());
        const QImage first = drillCatalogPicture(kind, QSize(480, 270));
        EXPECT_EQ(first, drillCatalogPicture(kind, QSize(480, 270)));
        // The card is covered by the opaque background.
        EXPECT_EQ(qAlpha(first.pixel(2, 2)), 255);
        EXPECT_NE(first.pixel(2, 2), AppPalette::page.rgba()) << "the background was drawn";
        test::saveScreenshot(first, QStringLiteral("drill_card_") + drillKindName(kind));

        DrillPreview card(kind);
        card.resize(480, 270);
        const QImage shown = test::renderWidget(card);
        EXPECT_EQ(shown.size(), QSize(480, 270));
    }
    // A preview at the biathlon's size draws its black plates where the model puts them.
    DrillModel model(DrillKind::biathlon, DrillSettings::preview(), nullptr, 1);
    // The model is posed at the picture's own size because center() depends on the size it is
    // given; another size would sample the wrong pixel.
    poseForPreview(model, QSizeF(480, 270));
    const QImage card = drillCatalogPicture(DrillKind::biathlon, QSize(480, 270));
    const QRgb plate = card.pixel(model.center(0, QSizeF(480, 270)).toPoint());
    // The three channels add up to at most 765, so a sum under 180 means an average below 60 each,
    // which is dark enough for a black plate and leaves room for shading.
    EXPECT_LT(qRed(plate) + qGreen(plate) + qBlue(plate), 180);
    model.dispose();
}

} // namespace
} // namespace velkor
