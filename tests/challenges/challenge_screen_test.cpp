/*
 * Google Test checks for the challenge scenes, from the texts of a scene definition up to pixels
 * of the painted preview. The first two tests build a definition or a model directly; the later
 * ones share a fixture whose shell can open a screen with counted pictures. In the hosted runs a
 * test opens the host, starts a series, moves the clock with hand-made frames and then shoots,
 * because targets react only once the run has begun. Results are read from the model, the status
 * box, the stored history, the recorded sounds or the painted layer. The app language and the
 * files under the local stores outlive a single test, so the fixture resets both before and after.
 */
#include "challenges/challenge_assets.h"
#include "challenges/challenge_environment_painter.h"
#include "challenges/challenge_model.h"
#include "challenges/challenge_preview_card.h"
#include "challenges/challenge_screen_page.h"
#include "challenges/challenge_settings_dialog.h"
#include "challenges/challenge_status_box_view.h"

#include "l10n/app_language.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/scene_loading_page.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace velkor {
namespace {

using test::settle;

// Pictures decoded by hand: each decode is counted, and the first `failures` fail.
struct CountedPictures {
    // Both counters are declared before assets, whose initializer copies them; members are
    // initialized in declaration order, so moving them below would capture pointers that are not
    // yet built.
    std::shared_ptr<std::atomic<int>> decodes = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> failures = std::make_shared<std::atomic<int>>(0);
    // The decoder captures copies of the shared pointers, not this struct, so it may still run
    // after the struct is copied or gone. The counters are atomic so that a decode on another
    // thread can update them.
    ChallengeAssets assets{[decodes = decodes, failures = failures](ChallengeKind kind) {
        // Counted before the failure check, so a failed decode adds to the total too.
        ++*decodes;
        if (failures->load() > 0) {
            --*failures;
            throw std::runtime_error("no picture");
        }
        // Where the real picture can't be decoded, a plain 320 by 180 image stands in, so the only
        // runtime_error that reaches the loader is the one asked for through failures.
        try {
            return ChallengeAssets::decode(kind);
        } catch (const std::runtime_error &) {
            QImage plain(320, 180, QImage::Format_RGB32);
            plain.fill(QColor(70, 96, 70));
            return plain;
        }
    }};
};

TEST(ChallengeScene, everyKindHasItsTextsHistoryAndHooks)
{
    struct Row {
        ChallengeKind kind;
        const char *title;
        const char *subtitle;
        const char *breadcrumb;
        bool impact;
    };
    const Row rows[] = {
        {ChallengeKind::field, "TOR TERENOWY", "Trzy stanowiska / jeden trening / płynne przejścia", "SPORT / FIELD",
         false},
        {ChallengeKind::cascade, "KASKADA STALOWA", "Trafienie zwalnia kolejny mechanizm", "SPORT / CASCADE", true},
        {ChallengeKind::memory, "REFLEKS I PAMIĘĆ", "Zapamiętaj światła. Odtwórz kolejność.", "SPORT / MEMORY",
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.breadcrumb);
        auto model = std::make_unique<ChallengeModel>(row.kind, ChallengeSettings{}, 1);
        // The raw pointer is taken before the model is moved into the definition; it lets the test
        // check identity later, while ownership stays with the definition and then the scene.
        ChallengeModel *made = model.get();
        const ReactiveSceneDefinition definition =
            challengeScene(row.kind, QImage(), std::move(model), ChallengeStore::local(row.kind));
        EXPECT_EQ(definition.title, QString::fromUtf8(row.title));
        EXPECT_EQ(definition.subtitle, QString::fromUtf8(row.subtitle));
        EXPECT_EQ(definition.breadcrumb, QString::fromUtf8(row.breadcrumb));
        EXPECT_EQ(definition.category, QStringLiteral("SPORT"));
        EXPECT_EQ(definition.storageKey, ChallengeInfo::storageKey(row.kind));
        EXPECT_EQ(definition.staticModeLabel, QStringLiteral("STATYCZNE"));
        EXPECT_EQ(definition.motionModeLabel, QStringLiteral("WAHADŁO"));
        EXPECT_FALSE(definition.showsModeButtons);
        EXPECT_EQ(definition.impactOnHit, row.impact);
        EXPECT_EQ(definition.impactSound, QStringLiteral("steelHit"));
        EXPECT_EQ(definition.hintText, challengeHintText(row.kind));
        const ReactiveScene scene = definition.createScene();
        EXPECT_EQ(scene.model.get(), made); // the model the load built
        // The first operand checks that the hook is set, the second calls it and checks that it
        // really yields a painter.
        EXPECT_TRUE(scene.targetsPainter && scene.targetsPainter());
        EXPECT_TRUE(scene.openSettings && scene.overlayBuilder && scene.statusLine && scene.hintLine);
        EXPECT_EQ(scene.statusLine(), made->stageLabel());
    }
    EXPECT_EQ(ChallengeInfo::storageKey(ChallengeKind::cascade), QStringLiteral("challenge_cascade_sessions"));
    EXPECT_EQ(ChallengeInfo::asset(ChallengeKind::memory), QStringLiteral("assets/images/challenge-memory-v1.png"));
}

TEST(ChallengeScene, hintLineFollowsThePhase)
{
    ChallengeModel field(ChallengeKind::field, {}, 1);
    // The model is driven without a host here: reset leaves it waiting for the signal, and
    // beginOnSignal starts the run, so the hint is read in the live phase.
    field.reset({.awaitSignal = true, .demonstration = false});
    field.beginOnSignal();
    // The same size goes to center and to shoot; with two different sizes the computed point could
    // miss its target.
    const QSizeF size(1280, 720);
    EXPECT_EQ(challengeHintLine(field), QStringLiteral("Trafiaj aktywne cele"));
    // Targets 0, 1 and 2 form the first station, so the third hit clears it and the hint changes
    // to waiting for the next one.
    for (int k = 0; k < 3; ++k)
        field.shoot(field.center(k, size), size);
    EXPECT_EQ(challengeHintLine(field), QStringLiteral("Zaczekaj na nowe stanowisko"));
    ChallengeModel memory(ChallengeKind::memory, {}, 1);
    memory.reset({.awaitSignal = true, .demonstration = false});
    memory.beginOnSignal();
    EXPECT_EQ(challengeHintLine(memory), QStringLiteral("Jeszcze nie strzelaj — obserwuj światła"));
}

class ChallengeScreenTest : public test::ReactiveHostFixture {
protected:
    // The expected strings are Polish, so the language is set before a screen exists, and
    // leftovers of an earlier run are removed so that loads start from default settings and an
    // empty history.
    ChallengeScreenTest()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        removeFiles();
    }
    // One test switches to English, and the selected language is shared by the whole process, so
    // it is put back here.
    ~ChallengeScreenTest() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        removeFiles();
    }

    // Clears the settings file and the session folder of every kind; the folder name comes from
    // the same storage key that the history uses.
    static void removeFiles()
    {
        for (const ChallengeKind kind : allChallengeKinds) {
            QFile::remove(ChallengeStore::local(kind).file());
            QDir(ArenaHistory::localFolder(ChallengeInfo::storageKey(kind))).removeRecursively();
        }
    }

    // Without its own assets a screen gets the fixture's, so repeated openings in one test share
    // one picture cache and one count. The returned pointer is good only until the page is closed.
    ChallengeScreen *push(ChallengeKind kind, ChallengeAssets *assets = nullptr)
    {
        auto *screen = new ChallengeScreen(kind, true, audio(), std::nullopt, seams(),
                                           assets != nullptr ? assets : &pictures.assets);
        shell.navigator().push(screen);
        return screen;
    }

    // Popping takes the page off the navigator, and closeRemovedPages then finishes it off; host
    // and model pointers taken earlier must not be used afterwards.
    void close()
    {
        shell.navigator().pop();
        closeRemovedPages();
    }

    // The cast is to a reference, so a host with another kind of model throws std::bad_cast
    // instead of handing back null.
    static ChallengeModel &modelOf(ReactiveTrainingScreen &host)
    {
        return dynamic_cast<ChallengeModel &>(host.state().model());
    }

    // Gives null when the opened settings are not this dialog, which is why callers assert before
    // using it.
    ChallengeSettingsDialog *openSettingsDialog(ReactiveTrainingScreen &host)
    {
        return qobject_cast<ChallengeSettingsDialog *>(showSceneSettings(host));
    }

    // Aims at the target's centre for the host's current scene size, so it works at any window
    // size; the target is an index, not a place in the cascade's order.
    void shootAt(ReactiveTrainingScreen &host, int target)
    {
        host.state().mouseShot(modelOf(host).center(target, host.state().sceneSize()));
        settle();
    }

    // Google Test builds a new fixture for each test, so the cache starts empty and the decode
    // count starts at 0.
    CountedPictures pictures;
};

// Awaiting its start a challenge stands still: its targets layer is neither painted nor recoloured on the frames
// that only move the clock, and a run paints it again.
TEST_F(ChallengeScreenTest, theTargetsRestUntilARunMovesThem)
{
    for (const ChallengeKind kind : {ChallengeKind::cascade, ChallengeKind::memory}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ReactiveTrainingScreen *host = openHost(push(kind));
        ASSERT_NE(host, nullptr);
        // Returns how many paints three short frames caused, as the difference of two readings, so
        // paints from before the call don't matter.
        const auto paintsOverFrames = [this, host] {
            const int before = host->view().targetsLayer()->paints();
            for (int i = 0; i < 3; ++i) {
                frame(*host, 0.1);
                settle();
            }
            return host->view().targetsLayer()->paints() - before;
        };
        // One frame goes by unmeasured, so that paints still due from opening the screen aren't
        // taken for paints of the resting scene.
        frame(*host, 0.1);
        settle();
        EXPECT_EQ(paintsOverFrames(), 0) << "ready";
        startSeries(*host);
        frame(*host, 2.0); // past the lead-in
        settle();
        EXPECT_GT(paintsOverFrames(), 0) << "a live run";
        close();
    }
}

TEST_F(ChallengeScreenTest, twoOpeningsDecodeOnceAndAFailedDecodeIsTriedAgain)
{
    ReactiveTrainingScreen *host = openHost(push(ChallengeKind::cascade));
    ASSERT_NE(host, nullptr);
    close();
    ASSERT_NE(openHost(push(ChallengeKind::cascade)), nullptr);
    close();
    // The page was closed in between, so a count of 1 shows that the picture is kept by the assets
    // and not by the screen.
    EXPECT_EQ(pictures.decodes->load(), 1);

    // Another kind, whose first decode fails: the page offers a retry, and the next opening decodes again.
    *pictures.failures = 1;
    ChallengeScreen *failed = push(ChallengeKind::memory);
    SceneLoadingPage *page = failed->loadingPage();
    EXPECT_EQ(page->titleText(), QStringLiteral("Refleks i pamięć"));
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("challenge_load_failed"));
    close();
    ASSERT_NE(openHost(push(ChallengeKind::memory)), nullptr);
    // One decode for the cascade, one failed and one good for memory: 1 + 1 + 1 = 3. A failure
    // kept in the cache would leave the count at 2.
    EXPECT_EQ(pictures.decodes->load(), 3);
}

TEST_F(ChallengeScreenTest, aRefusedSettingsFileFailsTheLoadAndRetryReadsItAgain)
{
    Json refused = ChallengeSettings{}.toJson();
    refused["length"] = 6.0;
    // Written straight to the file, not through save, and before the push, because the load is
    // what must meet the refused value.
    test::writeBytes(ChallengeStore::local(ChallengeKind::memory).file(),
                     QByteArray::fromStdString(toCompactJson(refused)));
    ChallengeScreen *screen = push(ChallengeKind::memory);
    SceneLoadingPage *page = screen->loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny."));
    ChallengeSettings fixed;
    fixed.length = 4;
    ASSERT_TRUE(test::await(ChallengeStore::local(ChallengeKind::memory).save(fixed)).ok);
    // The retry runs on the page that failed, so openHost below waits on the same screen; a length
    // of 4 proves that the file was read again.
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(modelOf(*host).settings().length, 4);
    EXPECT_EQ(host->state().history().directory(),
              ArenaHistory::localFolder(QStringLiteral("challenge_memory_sessions")));
}

TEST_F(ChallengeScreenTest, theStatusBoxReadsTheStartTheStageAndTheEnd)
{
    ChallengeSettings settings;
    // The frames of 10 further down use up this limit, which ends a station whose plates are still
    // standing.
    settings.limit = 10;
    ASSERT_TRUE(test::await(ChallengeStore::local(ChallengeKind::field).save(settings)).ok);
    ReactiveTrainingScreen *host = openHost(push(ChallengeKind::field));
    ASSERT_NE(host, nullptr);
    auto *box = host->findChild<ChallengeStatusBoxView *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->box()->geometry().topLeft(), QPoint(24, 222));
    // QRect::right() is left + width - 1, hence the extra 1: the box stops 260 pixels short of the
    // view's right edge. In a view 1280 wide that gives 1019.
    EXPECT_EQ(box->box()->geometry().right(), host->view().width() - 260 - 1);
    EXPECT_EQ(box->text(), QStringLiteral("START, GDY JESTEŚ GOTOWY"));

    ChallengeModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 0.1);
    EXPECT_EQ(box->text(), QStringLiteral("STANOWISKO 1/3 • STAL"));
    // Seven hits: the last plate of the first station and of the last one stay standing.
    for (const int k : {0, 1})
        shootAt(*host, k);
    // Plate 2 is still up, so it is the limit that ends station one; the run itself goes on, and
    // 1.5 later the box shows the move to station 2.
    frame(*host, 10);
    frame(*host, 1.5);
    EXPECT_EQ(box->text(), QStringLiteral("PRZEJŚCIE DO STANOWISKA 2"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("challenge_field_travel"));
    // The second 1.5 completes the move; plates 3 to 5 can be shot only after it.
    frame(*host, 1.5);
    for (const int k : {3, 4, 5})
        shootAt(*host, k);
    // Station two was cleared, so no limit has to run out: 3 covers the whole move, and the short
    // frame after it lands in station three.
    frame(*host, 3);
    frame(*host, 0.2);
    for (const int k : {6, 7})
        shootAt(*host, k);
    // 2 + 3 + 2 hits over the three stations, with plates 2 and 8 left standing.
    EXPECT_EQ(model.cleared(), 7);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("challenge_field_third_station"));
    frame(*host, 10);
    ASSERT_TRUE(model.completedAt());
    settle();
    shell.overlays().closeAll(); // the run's statistics
    settle();
    EXPECT_EQ(model.outcome(), QStringLiteral("time_limit"));
    EXPECT_EQ(box->text(), QStringLiteral("KONIEC • 7/9 CELÓW"));
    // The box is not rebuilt; its text has to follow the language while the finished run stays on
    // screen.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    settle();
    EXPECT_EQ(box->text(), QStringLiteral("END • 7/9 TARGETS"));
}

TEST_F(ChallengeScreenTest, cancelledSettingsLeaveTheModelAndSavedOnesApplyFromTheNextRun)
{
    ReactiveTrainingScreen *host = openHost(push(ChallengeKind::cascade));
    ASSERT_NE(host, nullptr);
    ChallengeModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 0.6);
    // The id and the order are copied, since the model reference stays the same while a new run
    // changes what it holds.
    const QString firstRun = model.id();
    const std::vector<int> order = model.order();
    shootAt(*host, order[0]);
    ASSERT_EQ(model.cleared(), 1);

    ChallengeSettingsDialog *dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    // Opening the dialog pauses the run, and cancelling must resume that very run with its id,
    // hits and order untouched.
    EXPECT_TRUE(model.paused());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(model.paused());
    EXPECT_EQ(model.id(), firstRun);
    EXPECT_EQ(model.cleared(), 1);
    EXPECT_EQ(model.order(), order);
    EXPECT_EQ(model.settings(), ChallengeSettings{});

    dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    // The click turns off random, which is on in the default settings compared above. The lookup
    // takes the first check box it finds, so another one placed ahead of it in the dialog would
    // break this step.
    dialog->findChild<QCheckBox *>()->click(); // left to right
    QSlider *release = dialog->findChild<QSlider *>(QStringLiteral("challenge-release"));
    // The key press moves the focused slider by one step, which must land on 0.7.
    release->setFocus();
    QTest::keyClick(release, Qt::Key_Right);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // Saving finishes later than the click, so the test waits for a new run id, the sign that the
    // settings were applied, before it reads the model.
    ASSERT_TRUE(test::waitFor([&model, firstRun] { return model.id() != firstRun; }, 5000));
    settle();
    EXPECT_FALSE(model.settings().random);
    EXPECT_DOUBLE_EQ(model.settings().release, 0.7);
    // With random off the plates fall in index order, so the expected list no longer depends on
    // the shuffle.
    EXPECT_EQ(model.order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(model.cleared(), 0);
    EXPECT_TRUE(model.awaitSignal());
    // The run cut short by the save is kept in the history under its old id, not dropped.
    EXPECT_EQ(storedStatus(host->state().history(), firstRun), QStringLiteral("interrupted"));
}

TEST_F(ChallengeScreenTest, cascadeHitsRingSteel)
{
    test::FakeChannel sounds(ChannelRegistry::shared(), QStringLiteral("velkor/camera"));
    // The answer is set up before the host opens, so that the first sound call already finds a
    // reply.
    sounds.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
    ReactiveTrainingScreen *host = openHost(push(ChallengeKind::cascade));
    ASSERT_NE(host, nullptr);
    startSeries(*host);
    frame(*host, 0.6);
    shootAt(*host, modelOf(*host).order()[0]);
    // A call whose sound is not a string adds an empty entry, so an unexpected call on this
    // channel makes the comparison below fail as well.
    QStringList played;
    for (const MethodCall &call : sounds.calls())
        played << call.arguments[u"sound"].toString().value_or(QString());
    EXPECT_EQ(played, (QStringList{QStringLiteral("shot"), QStringLiteral("steelHit")}));
}

TEST_F(ChallengeScreenTest, everyKindRunsAtFullHd)
{
    shell.resize(1920, 1080);
    for (const ChallengeKind kind : allChallengeKinds) {
        SCOPED_TRACE(challengeKindName(kind).toStdString());
        ReactiveTrainingScreen *host = openHost(push(kind));
        ASSERT_NE(host, nullptr);
        startSeries(*host);
        // Memory gets a longer first frame than the others. The cascade is then hit on the first
        // plate of its own order, so the picture after the next 0.3 shows it with a hit made.
        frame(*host, kind == ChallengeKind::memory ? 1.0 : 0.6);
        if (kind == ChallengeKind::cascade)
            shootAt(*host, modelOf(*host).order()[0]);
        frame(*host, 0.3);
        settle();
        test::saveScreenshot(test::renderWidget(shell), QStringLiteral("challenge_running_") + challengeKindName(kind));
        close();
    }
}

// A stored file with random on changes nothing on the cards: they show the fixed order.
TEST_F(ChallengeScreenTest, previewCardsShowTheFirstPanelLitAndTheLeftmostPlateRaised)
{
    for (const ChallengeKind kind : allChallengeKinds)
        ASSERT_TRUE(test::await(ChallengeStore::local(kind).save(ChallengeSettings{})).ok);
    const QSize size(480, 270);
    for (const ChallengeKind kind : allChallengeKinds) {
        SCOPED_TRACE(challengeKindName(kind).toStdString());
        // The layer starts fully transparent, so the alpha of a pixel tells whether the preview
        // painted there.
        QImage layer(size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            // The inner block ends the painter before pixels are read from the image it draws on.
            QPainter painter(&layer);
            painter.setRenderHint(QPainter::Antialiasing);
            paintScenePreview(painter, QSizeF(size), challengePreview(kind));
        }
        // Never painted: it only supplies centres and radii, from the same preview settings the
        // cards are meant to use.
        ChallengeModel probe(kind, ChallengeSettings::preview());
        if (kind == ChallengeKind::memory) {
            // Beside the number, on the plate.
            const QPointF beside(0.5 * probe.radius(QSizeF(size)), 0.45 * probe.radius(QSizeF(size)));
            // Lit means clearly bluer than red. With a red of 70 the first panel needs a blue of
            // at least 111, while the second, unlit one must stay at 89 or below.
            const QRgb first = layer.pixel((probe.center(0, QSizeF(size)) + beside).toPoint());
            EXPECT_GT(qBlue(first), qRed(first) + 40);
            const QRgb second = layer.pixel((probe.center(1, QSizeF(size)) + beside).toPoint());
            EXPECT_LT(qBlue(second), qRed(second) + 20);
        }
        if (kind == ChallengeKind::cascade) {
            // Only plate 0 covers its centre; at the centres of plates 1 to 5 nothing at all may
            // be painted, not even a faint shade.
            EXPECT_EQ(qAlpha(layer.pixel(probe.center(0, QSizeF(size)).toPoint())), 255);
            for (int i = 1; i < 6; ++i)
                EXPECT_EQ(qAlpha(layer.pixel(probe.center(i, QSizeF(size)).toPoint())), 0) << i;
        }
        const QImage card = challengeCatalogPicture(kind, size);
        EXPECT_EQ(card.size(), size);
        test::saveScreenshot(card, QStringLiteral("challenge_card_") + challengeKindName(kind));
    }
    // The widget form of the preview is only rendered to a screenshot; no value is checked here.
    ChallengePreview card(ChallengeKind::cascade);
    card.resize(480, 270);
    test::saveScreenshot(test::renderWidget(card), QStringLiteral("challenge_preview_widget"));
}

} // namespace
} // namespace velkor
