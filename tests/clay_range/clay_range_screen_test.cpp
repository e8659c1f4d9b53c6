/*
 * Drives the clay range screen inside the real host: a pushed screen loads its settings, the host
 * opens, and the tests then step time with chosen frame lengths and shoot at points computed from
 * the model. Results are read back from the model, the counter box, the controls bar, the session
 * history and the settings file. The interface language and the local settings file are shared by
 * the tests, so the fixture resets both before a test. A host must be open before its model can be
 * reached, and a series must be started before clays fly.
 */
#include "clay_range/clay_assets.h"
#include "clay_range/clay_counter_box_view.h"
#include "clay_range/clay_model.h"
#include "clay_range/clay_range_screen_page.h"
#include "clay_range/clay_settings_dialog.h"

#include "l10n/app_language.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_kit/scene_loading_page.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;
using test::writeBytes;

class ClayRangeScreenTest : public test::ReactiveHostFixture {
protected:
    // The expected texts are Polish, and a settings file left from an earlier run would replace
    // the defaults that the launch times below rest on.
    ClayRangeScreenTest()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        QFile::remove(ClaySettingsStore::local().file());
    }
    // A test may have saved a direction or written a refused file, which must not reach whatever
    // runs next.
    ~ClayRangeScreenTest() override { QFile::remove(ClaySettingsStore::local().file()); }

    ClayRangeScreen *push()
    {
        auto *screen = new ClayRangeScreen(true, audio(), std::nullopt, seams());
        shell.navigator().push(screen);
        return screen;
    }

    // The cast is to a reference, so a host with another kind of model throws std::bad_cast here
    // instead of handing back a null.
    static ClayModel &modelOf(ReactiveTrainingScreen &host) { return dynamic_cast<ClayModel &>(host.state().model()); }

    static ClayCounterBoxView *counterBox(ReactiveTrainingScreen &host)
    {
        return host.findChild<ClayCounterBoxView *>();
    }

    // Gives null when the dialog shown is not the clay one, so callers assert on the result before
    // using it.
    ClaySettingsDialog *openSettingsDialog(ReactiveTrainingScreen &host)
    {
        return qobject_cast<ClaySettingsDialog *>(showSceneSettings(host));
    }
};

TEST_F(ClayRangeScreenTest, anInvalidSettingsFileShowsTheErrorAndRetryOpensTheDefaultsOnceItIsGone)
{
    Json refused = ClaySettings{}.toJson();
    // One refused value among otherwise default settings is enough to fail the load.
    refused["count"] = 25.0;
    writeBytes(ClaySettingsStore::local().file(), QByteArray::fromStdString(toCompactJson(refused)));
    ClayRangeScreen *screen = push();
    SceneLoadingPage *page = screen->loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->titleText(), QStringLiteral("RZUTKI — CLAY RANGE"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny lub ustawień."));
    EXPECT_TRUE(page->retryButton()->isVisible());
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_EQ(screen->host(), nullptr);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("clay_range_load_failed"));

    // Still refused: the page stays.
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(screen->host(), nullptr);
    // The file must still have its contents: a failed load or a retry may not delete or empty what
    // the user had stored.
    EXPECT_FALSE(readBytes(ClaySettingsStore::local().file()).isEmpty());

    ASSERT_TRUE(QFile::remove(ClaySettingsStore::local().file()));
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    // With the file gone the same retry button succeeds, and the model starts from default
    // settings.
    EXPECT_EQ(modelOf(*host).settings(), ClaySettings{});
    EXPECT_EQ(host->state().definition().storageKey, QStringLiteral("clay_range_sessions"));
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("training:clay_range_sessions"));
}

TEST_F(ClayRangeScreenTest, counterBoxCountsLaunchedHitAndEscapedClays)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    ClayModel &model = modelOf(*host);
    EXPECT_FALSE(model.demonstration());
    EXPECT_TRUE(model.awaitSignal());
    ClayCounterBoxView *box = counterBox(*host);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->launchedLine(), QStringLiteral("WYRZUCONE 0   •   TRAFIONE 0"));
    EXPECT_EQ(box->escapedLine(), QStringLiteral("ODLECIAŁY 0"));
    EXPECT_EQ(box->box()->geometry().topLeft(), QPoint(24, 222));

    startSeries(*host);
    frame(*host, 4.4); // clays at 0.65 (flown out at 3.25) and 3.65
    ASSERT_EQ(model.launched(), 2);
    const QSizeF size = host->state().sceneSize();
    // Positions are fractions of the scene, so they are scaled to pixels before the shot. The
    // second clay, launched at 3.65 s, is 0.75 s into its flight here.
    const QPointF at = model.clays()[1]->position(size, model.elapsed());
    host->state().mouseShot(QPointF(at.x() * size.width(), at.y() * size.height()));
    ASSERT_EQ(model.cleared(), 1);
    // The clock now stands at 7.1 s. Launches are 3 s apart, so the third came at 6.65 s and has
    // flown for 0.45 s.
    frame(*host, 2.7); // the third clay is in the air
    ASSERT_EQ(model.launched(), 3);
    EXPECT_EQ(box->launchedLine(), QStringLiteral("WYRZUCONE 3   •   TRAFIONE 1"));
    EXPECT_EQ(box->escapedLine(), QStringLiteral("ODLECIAŁY 1"));
    const int flying = static_cast<int>(std::ranges::count_if(
        model.clays(), [&model](const auto &clay) { return clay->active(model.elapsed()); }));
    // Every launched clay is hit, escaped or still flying, with no clay counted twice: here 3 = 1
    // + 1 + 1.
    EXPECT_EQ(model.launched(), model.cleared() + model.escaped() + flying);
    settle();
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("clay_range_1280x720"));

    // No frame is run after the switch, so the box has to follow the language by itself and keep
    // its counts.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(box->launchedLine(), QStringLiteral("LAUNCHED 3   •   HIT 1"));
    EXPECT_EQ(box->escapedLine(), QStringLiteral("ESCAPED 1"));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

TEST_F(ClayRangeScreenTest, cancelledSettingsChangeNothingAndSavedOnesStartANewSeries)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    ClayModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 1.0);
    const QString firstRun = model.id();
    ASSERT_EQ(model.launched(), 1);
    host->state().mouseShot(QPointF(5, 5)); // a miss: the run has a result to store
    ASSERT_EQ(model.shots().size(), 1u);

    ClaySettingsDialog *dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Rzutki — ustawienia sesji"));
    // The open dialog holds the series; cancelling must resume the same run, with its id and
    // launch count unchanged.
    EXPECT_TRUE(model.paused());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(model.paused());
    EXPECT_EQ(model.id(), firstRun);
    EXPECT_EQ(model.launched(), 1);
    EXPECT_EQ(model.settings(), ClaySettings{});

    dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    // The direction is picked by its place among the dialog's combo boxes, so adding or reordering
    // boxes there breaks this index.
    QComboBox *direction = dialog->findChildren<QComboBox *>().at(1);
    direction->setFocus();
    QTest::keyClick(direction, Qt::Key_Down); // left
    ASSERT_EQ(dialog->data()["direction"], "left");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // A changed id marks the new series. The reference to the model stays in use afterwards, so
    // saving has to reset that model in place, not replace it.
    ASSERT_TRUE(test::waitFor([&model, firstRun] { return model.id() != firstRun; }, 5000));
    settle();
    EXPECT_EQ(model.settings().direction, ClayDirection::left);
    EXPECT_FALSE(model.motion());
    EXPECT_TRUE(model.awaitSignal());
    EXPECT_FALSE(model.demonstration());
    EXPECT_TRUE(model.clays().empty());
    // The run cut short by saving is kept in the history because it already had a shot.
    EXPECT_EQ(storedStatus(host->state().history(), firstRun), QStringLiteral("interrupted"));
    EXPECT_TRUE(readBytes(ClaySettingsStore::local().file()).contains("\"direction\":\"left\""));
    ReactiveHostControlsBar *controls = host->view().controlsBar();
    ASSERT_NE(controls->staticModeButton(), nullptr);
    EXPECT_EQ(controls->staticModeButton()->text(), QStringLiteral("STAŁY TOR"));
    // A fixed direction turns the model's motion off, and the mode buttons must show that without
    // being clicked.
    EXPECT_TRUE(controls->staticModeButton()->isChecked());
    EXPECT_FALSE(controls->motionModeButton()->isChecked());

    // The random direction brings random trajectories back.
    dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    direction = dialog->findChildren<QComboBox *>().at(1);
    direction->setFocus();
    QTest::keyClick(direction, Qt::Key_Up);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&model] { return model.motion(); }, 5000));
    settle();
    EXPECT_TRUE(controls->motionModeButton()->isChecked());
}

TEST_F(ClayRangeScreenTest, rangeAtFullHd)
{
    shell.resize(1920, 1080);
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    ClayModel &model = modelOf(*host);
    ClaySettings pairs;
    pairs.pairs = true;
    pairs.interval = 0.8;
    // Applied straight to the model, bypassing the dialog.
    model.applySettings(pairs);
    startSeries(*host);
    frame(*host, 1.3);
    frame(*host, 0.5);
    // The first pair leaves at 0.65 s and the second at 1.45 s, so four clays are out by 1.8 s.
    ASSERT_GE(model.launched(), 4);
    const QSizeF size = host->state().sceneSize();
    const QPointF at = model.clays()[0]->position(size, model.elapsed());
    host->state().mouseShot(QPointF(at.x() * size.width(), at.y() * size.height()));
    // Fragments last 1.2 s after a hit, so they are still flying in the screenshot.
    frame(*host, 0.15);
    settle();
    EXPECT_FALSE(ClayAssets::shared().launcher().isNull());
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("clay_range_1920x1080"));
}

// The clays rise from the launcher's arm through the place of the status lines: the lines hide the scene only
// right around their glyphs, at either window size.
TEST_F(ClayRangeScreenTest, theStatusLinesHideTheClaysOnlyAroundTheirGlyphs)
{
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        const QString name = QStringLiteral("clay_range_status_lines_%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        shell.resize(size);
        settle();
        ReactiveTrainingScreen *host = openHost(push());
        ASSERT_NE(host, nullptr);
        ReactiveHostView &view = host->view();
        QTest::mouseClick(view.controlsBar()->staticModeButton(), Qt::LeftButton); // one track, straight up
        settle();
        startSeries(*host);
        ClayModel &model = modelOf(*host);
        const QSizeF scene = host->state().sceneSize();
        ASSERT_TRUE(view.statusPanel()->isVisible());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: in a view 720 high
        // it is 499 and the panel ends at 500.
        EXPECT_EQ(view.statusPanel()->geometry().bottom() + 1, view.height() - 220);
        // Frames until the first clay flies between the lines.
        const auto underTheLines = [&] {
            // The list is empty until the first launch, and front() on an empty list is undefined.
            if (model.clays().empty())
                return false;
            const QPointF at = model.clays().front()->position(scene, model.elapsed());
            return view.statusPanel()->geometry().contains(
                QPointF(at.x() * scene.width(), at.y() * scene.height()).toPoint());
        };
        // At most 2 s are stepped, which leaves 1.35 s of flight after the launch at 0.65 s. Small
        // steps keep the clay from jumping past the panel unseen, and the limit ends the loop if
        // it misses.
        for (int step = 0; step < 100 && !underTheLines(); ++step)
            frame(*host, 0.02);
        ASSERT_TRUE(underTheLines());
        const StatusLinesMarks marks = statusLinesMarks(*host);
        // Without this check, lines that were not drawn at all would also pass the next one.
        EXPECT_GT(marks.nearGlyphs, 0) << "the lines are drawn";
        EXPECT_EQ(marks.elsewhere, 0);
        test::saveScreenshot(test::renderWidget(shell), name);
        // The page is closed before the next size pushes a new screen; host, view and model are
        // not used past this point.
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

} // namespace
} // namespace velkor
