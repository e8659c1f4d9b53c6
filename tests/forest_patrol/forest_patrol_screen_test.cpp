#include "forest_patrol/forest_patrol_screen_page.h"
#include "forest_patrol/patrol_model.h"
#include "forest_patrol/patrol_settings_dialog.h"

#include "calibration/laser_preset_picker.h"
#include "calibration/laser_tuning_panel.h"
#include "calibration/laser_tuning_section_view.h"
#include "scene_framework/arena_statistics_dialog.h"

#include "l10n/app_language.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/scene_loading_page.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;

class ForestPatrolScreenTest : public test::ReactiveHostFixture {
protected:
    ForestPatrolScreenTest()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        QFile::remove(PatrolStore::local().file());
    }
    ~ForestPatrolScreenTest() override { QFile::remove(PatrolStore::local().file()); }

    ForestPatrolScreen *push()
    {
        auto *screen = new ForestPatrolScreen(true, audio(), std::nullopt, seams(), &pictures, 5u);
        shell.navigator().push(screen);
        return screen;
    }

    static PatrolModel &modelOf(ReactiveTrainingScreen &host)
    {
        return dynamic_cast<PatrolModel &>(host.state().model());
    }

    PatrolSettingsDialog *openSettingsDialog(ReactiveTrainingScreen &host)
    {
        return qobject_cast<PatrolSettingsDialog *>(showSceneSettings(host));
    }

    std::atomic<bool> missingSheet{false};
    PatrolAssetsLoader pictures{[this](const QString &path) {
        if (missingSheet && path.contains(QLatin1String("female")))
            throw std::runtime_error("missing");
        return PatrolAssets::decodeAsset(path);
    }};
};

TEST_F(ForestPatrolScreenTest, aFailedLoadShowsTheRetryWhichLoadsThePicturesAgain)
{
    missingSheet = true;
    ForestPatrolScreen *screen = push();
    SceneLoadingPage *page = screen->loadingPage();
    ASSERT_TRUE(test::waitFor([page] { return !page->isLoading(); }, 10000));
    EXPECT_EQ(page->titleText(), QStringLiteral("LEŚNY PATROL"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Nie udało się wczytać sceny lub jej ustawień."));
    EXPECT_EQ(page->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_EQ(screen->host(), nullptr);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("forest_patrol_load_failed"));

    missingSheet = false;
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ReactiveTrainingScreen *host = openHost(screen);
    ASSERT_NE(host, nullptr);
    const ReactiveSceneDefinition &definition = host->state().definition();
    EXPECT_EQ(definition.storageKey, QStringLiteral("forest_patrol_sessions"));
    EXPECT_EQ(definition.breadcrumb, QStringLiteral("LAS / SYTUACYJNE"));
    EXPECT_FALSE(definition.showsModeButtons);
    EXPECT_TRUE(definition.environmentPainter->followsModel());
    EXPECT_EQ(host->state().laserSceneKey(), QStringLiteral("training:forest_patrol_sessions"));
    EXPECT_EQ(modelOf(*host).settings(), PatrolSettings{});
}

// The status line counts the metres walked: 0 before START, 12 after 10 s at the default pace of 1.2; the ground
// scrolls on screen while the run goes. Opponents take 12 s to arrive here, so the run still goes at 10 s.
TEST_F(ForestPatrolScreenTest, aRunWalksTheForestAndTheStatusLineCountsTheMetres)
{
    PatrolSettings slowOpponents;
    slowOpponents.reaction = 12;
    ASSERT_TRUE(test::await(PatrolStore::local().save(slowOpponents)).ok);
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    PatrolModel &model = modelOf(*host);
    ASSERT_EQ(model.settings(), slowOpponents);
    const auto status = [host] { return host->state().scene().statusLine(); };
    EXPECT_EQ(status(), QStringLiteral("LEŚNY PATROL • 0 m wirtualnej trasy"));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("forest_patrol_before_start"));

    startSeries(*host);
    // Through the lead-in; the host hands the model whole frames, which it walks in exact steps.
    for (int i = 0; i < 10 && model.elapsed() <= 0; ++i)
        frame(*host, 0.5);
    ASSERT_GT(model.elapsed(), 0);
    frame(*host, 8 - model.elapsed());
    settle();
    const QImage first = test::renderWidget(*host->view().environmentLayer());
    frame(*host, 10 - model.elapsed());
    settle();
    ASSERT_FALSE(model.outcome());
    EXPECT_NEAR(model.elapsed(), 10, 1e-6);
    EXPECT_EQ(status(), QStringLiteral("LEŚNY PATROL • 12 m wirtualnej trasy"));
    EXPECT_NE(test::renderWidget(*host->view().environmentLayer()), first);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("forest_patrol_1280x720"));
}

// Cancelling the dialog leaves the run alone; saving writes the file and hands the settings to the model, which
// the host then starts afresh; the next opening shows the saved values.
TEST_F(ForestPatrolScreenTest, theSettingsDialogSavesTheFileAndTheModelTakesTheNewSettings)
{
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    PatrolModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 1);
    frame(*host, 1.5);
    ASSERT_GT(model.elapsed(), 0);
    const QString firstRun = model.id();

    PatrolSettingsDialog *dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Leśny patrol — ustawienia"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(model.id(), firstRun);
    EXPECT_EQ(model.settings(), PatrolSettings{});
    EXPECT_FALSE(QFile::exists(PatrolStore::local().file()));

    dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    dialog->minutesField()->setFocus();
    dialog->minutesField()->selectAll();
    QTest::keyClicks(dialog->minutesField(), QStringLiteral("2,5"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&model, firstRun] { return model.id() != firstRun; }, 5000));
    settle();
    EXPECT_DOUBLE_EQ(model.settings().minutes, 2.5);
    const QByteArray saved = readBytes(PatrolStore::local().file());
    EXPECT_EQ(QJsonDocument::fromJson(saved).object().value(QStringLiteral("minutes")).toDouble(), 2.5)
        << saved.toStdString();
    EXPECT_EQ(model.distance(), 0);

    dialog = openSettingsDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->minutesField()->text(), QStringLiteral("2,5"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle();
}

// The status panel says how a run ended. An opponent that reached the shooter loses the run, announced by the
// run's own result; a run that used up its time completes the series. In English, as a user first met it.
TEST_F(ForestPatrolScreenTest, theStatusPanelAnnouncesALostRunAsLost)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    PatrolSettings arriving; // opponents every second, each at the shooter 4 s after stepping out
    arriving.reaction = 4;
    arriving.gapMin = 1;
    arriving.gapMax = 1;
    PatrolSettings timedOut; // 6 s, over before the first opponent could arrive
    timedOut.minutes = 0.1;
    timedOut.reaction = 12;
    const struct {
        const char *name;
        PatrolSettings settings;
        const char *outcome;
        const char *announced;
    } cases[] = {
        {"an opponent arrives", arriving, "reached_player", "LOSS — an opponent reached the player"},
        {"the time runs out", timedOut, "time_limit", "SERIES COMPLETE"},
    };
    for (const auto &run : cases) {
        SCOPED_TRACE(run.name);
        ASSERT_TRUE(test::await(PatrolStore::local().save(run.settings)).ok);
        ReactiveTrainingScreen *host = openHost(push());
        ASSERT_NE(host, nullptr);
        PatrolModel &model = modelOf(*host);
        startSeries(*host);
        for (int i = 0; i < 120 && !model.completedAt(); ++i)
            frame(*host, 0.5);
        settle();
        ASSERT_EQ(model.outcome(), QString::fromUtf8(run.outcome));
        // The statistics open over the finished run, which stays paused beneath them until they close.
        shell.overlays().closeAll();
        settle();
        frame(*host, 0.5);
        ASSERT_FALSE(model.paused());
        EXPECT_EQ(host->view().statusFirstLine()->text().toStdString(), run.announced);
        EXPECT_TRUE(host->view().statusSecondLine()->text().endsWith(QStringLiteral("% accuracy")))
            << host->view().statusSecondLine()->text().toStdString();
        if (model.outcome() == QStringLiteral("reached_player"))
            test::saveScreenshot(test::renderWidget(host->view()), QStringLiteral("forest_patrol_lost_run"));
        shell.overlays().closeAll();
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// The LASER panel's preset list, left open while the run ends: the statistics come up over the panel and the list
// goes with it, instead of floating over them and loading a preset into the covered panel at a click.
TEST_F(ForestPatrolScreenTest, theEndOfTheRunClosesAnOpenPresetListOfTheLaserPanel)
{
    PatrolSettings timedOut; // 6 s, over before the first opponent could arrive
    timedOut.minutes = 0.1;
    timedOut.reaction = 12;
    ASSERT_TRUE(test::await(PatrolStore::local().save(timedOut)).ok);
    ReactiveTrainingScreen *host = openHost(push());
    ASSERT_NE(host, nullptr);
    PatrolModel &model = modelOf(*host);
    startSeries(*host);
    frame(*host, 0.5);

    host->state().toggleLaserTuning();
    settle();
    LaserTuningPanel *panel = host->state().laserTuningPanel();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->manualSection()->header(), Qt::LeftButton);
    QTest::mouseClick(panel->presetSection()->header(), Qt::LeftButton);
    settle();
    LaserPresetPicker *picker = panel->presetPicker();
    ASSERT_NE(picker, nullptr);
    QComboBox *presets = picker->presetBox();
    presets->showPopup();
    ASSERT_TRUE(presets->view()->isVisible());

    for (int i = 0; i < 30 && !model.completedAt(); ++i)
        frame(*host, 0.5);
    settle();
    ASSERT_TRUE(model.completedAt());
    ASSERT_NE(qobject_cast<ArenaStatisticsDialog *>(shell.overlays().topContent()), nullptr);
    EXPECT_FALSE(presets->view()->isVisible()) << "the list went with the panel beneath the statistics";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("forest_patrol_statistics_over_laser_panel"));
    EXPECT_FALSE(picker->message().has_value()) << "no preset was loaded";

    shell.overlays().closeAll();
    shell.navigator().popToHome();
    closeRemovedPages();
}

} // namespace
} // namespace velkor
