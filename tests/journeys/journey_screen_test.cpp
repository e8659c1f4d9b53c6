/*
 * Drives whole route screens in a test shell, from the loading page through the opened host to the
 * settings dialog and the running series. Each test pushes a screen, waits for its host and then
 * compares what the widgets show with the model behind them and with the files on disk. The memory
 * file links one opening to the next, so tests that open several routes close each screen before
 * pushing another. Loading can be held or made to fail through the fixture's picture source.
 */
#include "journeys/journey_screen_page.h"

#include "forest_patrol/patrol_settings_dialog.h"
#include "journey_asset_test_pictures.h"
#include "journeys/journey_memory.h"
#include "journeys/journey_model.h"
#include "journeys/journey_scene_texts.h"
#include "journeys/journey_store.h"
#include "l10n/app_language.h"
#include "platform/json_io.h"
#include "platform/overlay_host.h"
#include "platform/storage_paths.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_kit/scene_loading_page.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;
using test::writeBytes;

class JourneyScreenTest : public test::ReactiveHostFixture {
protected:
    // The tests compare labels with Polish literals, so the language is set before any screen is
    // built.
    JourneyScreenTest() { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    // Runs before the loaders and the base fixture are destroyed, so the hold is lifted however
    // the test ended.
    ~JourneyScreenTest() override { loaders.source->hold(false); }

    JourneyScreen *push(JourneyKind kind)
    {
        auto *screen = new JourneyScreen(kind, true, audio(), std::nullopt, seams(), &loaders.journeys, 5u);
        shell.navigator().push(screen);
        return screen;
    }

    void closeScreen()
    {
        shell.navigator().popToHome();
        closeRemovedPages();
    }

    // The cast is to a reference, so a host with another kind of model throws std::bad_cast here
    // instead of handing a null on to the test.
    static JourneyModel &modelOf(ReactiveTrainingScreen &host)
    {
        return dynamic_cast<JourneyModel &>(host.state().model());
    }

    // The factory stands in for every route: all of them share one memory file, in which each has
    // its own key, so the storm and night tests read it through this path too.
    static QString memoryFile() { return JourneyScreen::memoryFile(JourneyKind::factory, std::nullopt); }

    // The variant the journey memory holds for `kind`, or -1.
    static int storedVariant(JourneyKind kind)
    {
        // A file that doesn't parse, a document that isn't an object and a route without an entry
        // all give -1, so a test can't tell them apart by this value.
        const std::optional<Json> json = tryParseJson(readBytes(memoryFile()));
        const std::string key = journeyKindName(kind).toStdString();
        if (!json || !json->is_object() || !json->contains(key))
            return -1;
        return (*json)[key].get<int>();
    }

    // Gives null when the settings open as another dialog class, so callers assert on the result
    // before using it.
    PatrolSettingsDialog *openSettingsDialog(ReactiveTrainingScreen &host)
    {
        return qobject_cast<PatrolSettingsDialog *>(showSceneSettings(host));
    }

    test::JourneyTestLoaders loaders;
};

// Pending, failed, then done after "PONÓW": the page names the route as written; the retry loads the pictures
// again and, like every load, reserves the route's opening variant in the memory.
TEST_F(JourneyScreenTest, aFailedLoadShowsTheRetryWhichLoadsTheRouteAndReservesItsVariant)
{
    const QString log = QStringLiteral("assets/images/prop-log-v1.png");
    loaders.source->setMissing(log);
    // The hold has to be in place before the push; otherwise the load could fail before the
    // pending page is looked at.
    loaders.source->hold(true);
    JourneyScreen *screen = push(JourneyKind::storm);
    SceneLoadingPage *page = screen->loadingPage();
    settle();
    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(page->titleText(), QStringLiteral("Las po burzy"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("journey_load_pending"));
    loaders.source->hold(false);

    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać trasy."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_TRUE(page->retryButton()->isVisible());
    EXPECT_EQ(screen->host(), nullptr);
    EXPECT_EQ(storedVariant(JourneyKind::storm), -1) << "a failed load reserves nothing";
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("journey_load_failed"));

    // The picture must be back before the click, or the retry would run into the same failure.
    loaders.source->setMissing(log, false);
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    const JourneyModel &model = modelOf(*host);
    EXPECT_EQ(model.kind(), JourneyKind::storm);
    // The variant in the file was -1 after the failure, so a match here shows that the successful
    // retry wrote it.
    EXPECT_EQ(model.memoryVariant(), storedVariant(JourneyKind::storm));
    EXPECT_EQ(model.settings(), PatrolSettings{});

    const ReactiveSceneDefinition &definition = host->state().definition();
    EXPECT_EQ(definition.title, QStringLiteral("LAS PO BURZY"));
    EXPECT_EQ(definition.subtitle, QStringLiteral("Deszcz, mgła i leśna chata"));
    EXPECT_EQ(definition.breadcrumb, QStringLiteral("TRASA / SYTUACYJNE"));
    EXPECT_EQ(definition.storageKey, QStringLiteral("journey_storm_sessions"));
    EXPECT_EQ(definition.motionModeLabel, QStringLiteral("WAHADŁO"));
    EXPECT_EQ(definition.staticModeLabel, QStringLiteral("STATYCZNE"));
    EXPECT_EQ(definition.impactSound, QStringLiteral("paperHit"));
    EXPECT_FALSE(definition.showsModeButtons);
    EXPECT_FALSE(definition.impactOnHit);
    EXPECT_EQ(definition.hintText, journeyHintText(JourneyKind::storm));
    EXPECT_TRUE(definition.environmentPainter->followsModel());
    // The key is the storage key checked above with "training:" in front.
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("training:journey_storm_sessions"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("journey_storm_done"));
}

TEST_F(JourneyScreenTest, everyOpeningOfARouteStartsWithAnotherVariantThanTheOneBefore)
{
    // No stored variant is expected to be -1, which is also what storedVariant gives for a missing
    // entry, so the first opening has nothing to collide with.
    int previous = -1;
    std::set<int> seen;
    for (int opening = 0; opening < 6; ++opening) {
        ReactiveTrainingScreen *host = openHost(push(JourneyKind::factory));
        ASSERT_NE(host, nullptr);
        const JourneyModel &model = modelOf(*host);
        EXPECT_NE(model.openingVariant(), previous) << "opening " << opening;
        // Each round builds a new screen with the same arguments, so the file has to hold this
        // opening's variant for the next one to avoid it.
        EXPECT_EQ(model.openingVariant(), storedVariant(JourneyKind::factory));
        previous = model.openingVariant();
        seen.insert(previous);
        closeScreen();
    }
    // Neighbouring openings differ, so at least two variants must turn up; two that alternate,
    // such as 0, 1, 0, 1, would be enough.
    EXPECT_GE(seen.size(), 2u);
}

TEST_F(JourneyScreenTest, aRouteOpensAfterABrokenMemoryFileWhichIsMovedAside)
{
    EXPECT_EQ(memoryFile(), StoragePaths::sceneDocumentsFolder() + "/journey_event_memory.json");
    EXPECT_EQ(JourneyScreen::memoryFile(JourneyKind::night, TimerSettingsStore(QStringLiteral("/x/y/timer.json"))),
              QStringLiteral("/x/y/journey_event_memory.json"))
        << "with a timer store the memory lies beside its file";

    // Written before the push, because the screen reads the memory while it opens the route.
    writeBytes(memoryFile(), "{ not json");
    ReactiveTrainingScreen *host = openHost(push(JourneyKind::night));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(storedVariant(JourneyKind::night), modelOf(*host).memoryVariant());
    // Exactly one file set aside is expected, while the check above shows that a readable memory
    // with the night's variant has taken the old place.
    const QStringList aside = QFileInfo(memoryFile()).dir().entryList({QStringLiteral("*.bad-*")}, QDir::Files);
    EXPECT_EQ(aside.size(), 1);
}

TEST_F(JourneyScreenTest, theSettingsDialogNamesTheRangesExposureAndSavesIntoTheRoutesFile)
{
    const struct {
        JourneyKind kind;
        const char *caption;
    } cases[] = {
        {JourneyKind::range, "Czas ekspozycji tarczy (s)"},
        {JourneyKind::garage, "Czas dotarcia przeciwnika (s)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        ReactiveTrainingScreen *host = openHost(push(c.kind));
        ASSERT_NE(host, nullptr);
        PatrolSettingsDialog *dialog = openSettingsDialog(*host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->sliderText(QStringLiteral("reaction"))->text().startsWith(QString::fromUtf8(c.caption)));
        test::saveScreenshot(test::renderWidget(shell),
                             QStringLiteral("journey_settings_") + journeyKindName(c.kind));

        // The segment is picked by position, so its caption is asserted first; a reordered choice
        // then stops the test before it clicks the wrong limit.
        QPushButton *shots = dialog->modeChoice()->segment(1);
        ASSERT_EQ(shots->text(), QStringLiteral("Liczba strzałów"));
        QTest::mouseClick(shots, Qt::LeftButton);
        dialog->shotsField()->setFocus();
        // With the old number selected, typing 12 replaces it instead of adding digits to it.
        dialog->shotsField()->selectAll();
        QTest::keyClicks(dialog->shotsField(), QStringLiteral("12"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(modelOf(*host).settings().shots, 12);
        EXPECT_EQ(modelOf(*host).settings().mode, PatrolLimit::shots);
        // Loading through a store of the route's own kind shows that the settings reached the file
        // and not just the open model.
        EXPECT_EQ(test::await(journeyStore(c.kind).load()).shots, 12);
        closeScreen();
    }
    // The factory was never edited, so defaults here show that saving for the range and the garage
    // didn't spill into another route's settings.
    EXPECT_EQ(test::await(journeyStore(JourneyKind::factory).load()), PatrolSettings{});
}

// The factory travels 6 s to its first station: the hint line names the travel until the camera stops, then the
// event there; the status line counts the whole metres.
TEST_F(JourneyScreenTest, theStatusLineCountsTheMetresAndTheHintLineNamesTheEventAtTheStop)
{
    ReactiveTrainingScreen *host = openHost(push(JourneyKind::factory));
    ASSERT_NE(host, nullptr);
    JourneyModel &model = modelOf(*host);
    // Both lambdas ask the scene anew on each call, so the same expression can be compared before
    // the start, on the way and at the stop.
    const auto status = [host] { return host->state().scene().statusLine(); };
    const auto hint = [host] { return host->state().scene().hintLine().value_or(QString()); };
    EXPECT_EQ(status(), QStringLiteral("OPUSZCZONA FABRYKA • 0 m"));
    EXPECT_EQ(hint(), QStringLiteral("Przejazd do stanowiska 1"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("journey_factory_before_start"));

    startSeries(*host);
    // Stops at the first frame that reaches 3 s, half-way through the 6 s of travel, where the
    // hint must still name the station ahead.
    while (model.elapsed() < 3)
        frame(*host, 0.25);
    EXPECT_EQ(hint(), QStringLiteral("Przejazd do stanowiska 1"));
    EXPECT_GT(model.distance(), 0);
    // Runs to 7 s, one second past the arrival. An early outcome also ends the loop, so it can't
    // spin on a finished series, and the assertion below then reports it.
    while (model.elapsed() < 7 && !model.outcome())
        frame(*host, 0.25);
    ASSERT_FALSE(model.outcome());
    settle();
    EXPECT_FALSE(hint().startsWith(QStringLiteral("Przejazd"))) << hint().toStdString();
    // The label comes from the model because the event at the stop depends on the variant; the
    // check before it rules out that the travel text is still showing.
    EXPECT_EQ(hint(), model.eventLabel());
    EXPECT_EQ(status(), journeyStatusLine(JourneyKind::factory, model.distance()));
    EXPECT_TRUE(status().endsWith(QStringLiteral(" m")));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("journey_factory_at_the_stop"));
}

} // namespace
} // namespace velkor
