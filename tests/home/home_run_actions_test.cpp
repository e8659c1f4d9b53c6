// The home screen's run and dialog actions: the stage's records and the current run's summary, the timer settings
// and target zoom dialogs, the laser tuning panel, and the opening of a library stage; and the projection stage's
// buttons reaching them.

#include "calibration/laser_tuning_panel.h"
#include "home/home_equipment.h"
#include "home/home_run_control.h"
#include "home/home_stage_view_wiring.h"
#include "home/home_target_zoom.h"
#include "home_run_fixture.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "stage_view/projection_stage_view.h"
#include "stage_view/scene_control_bar_view.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training/target_zoom_dialog.h"
#include "training/timer_settings_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

// Drives the home state's run and dialog actions against a real, shown shell, so that the dialogs
// are the widgets themselves and are found through the overlay host by type or object name. A test
// starts an action without waiting for it, lets the event loop settle, inspects or clicks the
// dialog on top, and then looks at the flag that tells whether the action has completed. Between
// those steps it checks the run's status and the records noted by the base fixture. The base
// constructor has already built and initialised the state before the shell joins it in the set-up,
// and the tear-down empties the shell before either is destroyed.
class HomeRunActions : public HomeRunFixture {
protected:
    void SetUp() override
    {
        // The tests compare titles, plurals and row details as Polish text, so the language has to
        // be fixed before a dialog is built.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        shell.resize(1280, 800);
        shell.show();
        // A fatal failure here makes gtest skip the test body, so no test clicks on a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
        // The state asks this callback for its host, which puts its dialogs in the same overlay
        // host that overlays() inspects.
        state->setDialogHost([this]() -> OverlayHost * { return &shell.overlays(); });
    }
    void TearDown() override
    {
        // The shell is a member of the derived class and is destroyed before the base fixture's
        // state. Open dialogs are closed while both still exist, and settling lets the actions
        // waiting on them finish.
        shell.overlays().closeAll();
        settle();
        // The selected language is shared by the whole process, so leaving it Polish would leak
        // into the tests that run after this one.
        AppLanguage::selected().setValue(language);
    }

    OverlayHost &overlays() { return shell.overlays(); }
    // A live run with one shot on the stage.
    void runWithAShot()
    {
        // The live clock stands at 0 after the start, so the shot falls at 0.5 s. The fixture sets
        // the par time to 0, so no time limit ends the run. A failed assertion returns from this
        // helper only, not from the test that called it.
        startLive();
        advance(500ms);
        shoot(0);
        ASSERT_TRUE(run().running);
    }
    // Makes a finished run whose id doubles as its finishing time, so the id must be a readable
    // ISO timestamp: the parsed value is dereferenced. The shots are empty rows, as only their
    // number is compared.
    SessionRecord stored(const QString &id, const QString &stage, int shots, const QString &status)
    {
        SessionRecord record;
        record.id = id;
        record.scenarioName = stage;
        record.status = status;
        record.totalTime = 4.256;
        record.finishedAt = *parseIsoTimestamp(id);
        for (int i = 0; i < shots; ++i)
            record.shots.append(ShotRow{});
        return record;
    }
    // Gives each row of the top dialog as "title | detail", in the order in which the rows are
    // found among its children, or an empty list when nothing is open.
    QStringList recordRows() const
    {
        QStringList rows;
        QWidget *dialog = shell.overlays().topContent();
        if (!dialog)
            return rows;
        for (QAbstractButton *row : dialog->findChildren<QAbstractButton *>(QStringLiteral("stageRecordsRow")))
            rows.append(row->findChild<QLabel *>(QStringLiteral("stageRecordsRowTitle"))->text() + " | "
                        + row->findChild<QLabel *>(QStringLiteral("stageRecordsRowDetail"))->text());
        return rows;
    }

    // Read while the fixture is constructed, before SetUp switches to Polish, so it holds the
    // language to restore.
    QLocale language = AppLanguage::selected().value();
    AppShell shell;
};

TEST_F(HomeRunActions, recordsListOnlyTheActiveStagesRunsAndOpenTheirSummary)
{
    const QString name = state->stageBuilder().activeScenario().name;
    // Only the first and last of these belong in the list: the second differs from the active name
    // by its capitals alone, the third is another stage's.
    TrainerHomeStateProbe::setStoredRuns(*state, {
        stored("2026-12-14T10:05:00.250", name, 12, "complete"),
        stored("2026-12-14T10:04:00.000", name.toUpper(), 3, "complete"),
        stored("2026-12-14T10:03:00.000", "Inna scena", 5, "complete"),
        stored("2026-12-14T10:02:00.000", name, 2, "interrupted"),
    });
    runWithAShot();
    // The action stays suspended while its dialog is open, so it is started and not awaited;
    // awaiting it here would block the clicks that let it finish.
    auto done = start(state->runControl().openResults());
    settle();

    EXPECT_FALSE(run().running) << "the run is stopped before the dialog opens";
    EXPECT_EQ(run().status, "stop");
    ASSERT_TRUE(overlays().topContent());
    EXPECT_EQ(overlays().topContent()->objectName(), "stageRecordsDialog");
    EXPECT_EQ(overlays().topContent()->findChild<QLabel *>("stageRecordsTitle")->text(), "HISTORIA • " + name);
    // The run just stopped is stored too (with an id only, by this fixture's bookkeeping): not this stage's name.
    EXPECT_EQ(recordRows(), (QStringList{name + " | 2026-12-14 10:05:00 · 12 strzałów · 4.26 s · Zakończona",
                                         name + " | 2026-12-14 10:02:00 · 2 strzały · 4.26 s · Przerwana"}));
    EXPECT_FALSE(overlays().topContent()->findChild<QLabel *>("stageRecordsEmpty"));

    QList<QAbstractButton *> rows =
        overlays().topContent()->findChildren<QAbstractButton *>(QStringLiteral("stageRecordsRow"));
    // The second row is the interrupted run of 10:02. Its click reaches showSceneSession, which
    // notes the id, and the records dialog stays open beneath.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(runRecords->summaries, QStringList{"2026-12-14T10:02:00.000"});
    EXPECT_FALSE(*done) << "completes only when the dialog closes";
    QTest::mouseClick(overlays().topContent()->findChild<QToolButton *>("stageRecordsClose"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(*done);
}

TEST_F(HomeRunActions, currentRunSummaryWithoutShotsShowsTheRecordsAndWithShotsTheRunsSummary)
{
    // No run has been started yet, so there are no shots to summarise and the action falls back to
    // the stage's records, which are empty too.
    auto done = start(state->runControl().openCurrentRunResults());
    settle();
    ASSERT_TRUE(overlays().topContent());
    EXPECT_EQ(overlays().topContent()->objectName(), "stageRecordsDialog");
    EXPECT_TRUE(overlays().topContent()->findChild<QLabel *>("stageRecordsEmpty"));
    overlays().closeAll();
    settle();
    EXPECT_TRUE(*done);

    runWithAShot();
    advance(300ms);
    settle();
    // This can be awaited to its end, since the summary goes to the noted records and leaves no
    // dialog waiting to be closed.
    test::await(state->runControl().openCurrentRunResults());
    EXPECT_FALSE(run().running);
    // The shot stored the "active" record, and stopping the run for the summary stored the final
    // one.
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "interrupted"}));
    EXPECT_EQ(runRecords->summaries, QStringList{run().sessionId});
    EXPECT_EQ(overlays().count(), 0) << "the summary, not the records";
}

// The rows share one stored scale and their order matters: each expects the dialog to open at 1.2,
// so the row that changes it to 0.8 has to come last.
TEST_F(HomeRunActions, targetZoomResetsTheRunOnlyForAChangedValue)
{
    const QString key = state->stageBuilder().zoomSceneKey();
    // Saved under the active scene's key, which is where the dialog takes its opening value from.
    await(state->targetZoom().store().forKey(key).save(1.2));
    const struct {
        const char *name;
        std::optional<double> scale; // none: cancelled
        bool reset;
    } rows[] = {
        {"cancelled", std::nullopt, false},
        {"the same value applied", 1.2, false},
        {"a changed value applied", 0.8, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        runWithAShot();
        auto done = start(state->runControl().openTargetZoom());
        settle();
        EXPECT_FALSE(run().running) << "stopped before the dialog shows";
        auto *dialog = qobject_cast<TargetZoomDialog *>(overlays().topContent());
        ASSERT_TRUE(dialog);
        EXPECT_DOUBLE_EQ(dialog->scale(), 1.2);
        if (row.scale) {
            dialog->setScale(*row.scale);
            QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(test::waitFor([&] { return *done; }));
        // An unchanged or cancelled scale leaves the stopped run with its shot and the status
        // "stop"; a changed one clears the shots and returns the status to "gotowy".
        EXPECT_EQ(run().shotRows.isEmpty(), row.reset);
        EXPECT_EQ(run().status, row.reset ? "gotowy" : "stop");
        state->runControl().resetTraining();
    }
    // The last row's 0.8 must also have reached the stage builder, not just the store.
    EXPECT_DOUBLE_EQ(state->stageBuilder().targetZoom(), 0.8);
}

TEST_F(HomeRunActions, timerSettingsTakeWhatTheDialogSavedAndNothingWhenClosed)
{
    runWithAShot();
    auto closed = start(state->runControl().openTimerSettings());
    ASSERT_TRUE(test::waitFor([&] { return qobject_cast<TimerSettingsDialog *>(overlays().topContent()); }));
    EXPECT_FALSE(run().running);
    // A copy taken while the dialog is open, so that closing it can be compared against the
    // settings as they were.
    const TrainingTimerSettings before = run().timerSettings;
    auto *dialog = qobject_cast<TimerSettingsDialog *>(overlays().topContent());
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return *closed; }));
    EXPECT_EQ(run().timerSettings, before);

    auto saved = start(state->runControl().openTimerSettings());
    ASSERT_TRUE(test::waitFor([&] { return qobject_cast<TimerSettingsDialog *>(overlays().topContent()); }));
    // The first dialog was closed, so the pointer has to be fetched again for the new one.
    dialog = qobject_cast<TimerSettingsDialog *>(overlays().topContent());
    TrainingTimerSettings changed = dialog->value();
    // The fixture saved the voice as off, so flipping it guarantees a value that differs from the
    // stored one.
    changed.voice = !changed.voice;
    dialog->updateValue(changed);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return *saved; }));
    EXPECT_EQ(run().timerSettings, changed);
}

// A run that ended at its time limit has nothing left to stop: a dialog opened over it leaves the stage's status
// line and the run's complete record as they are.
TEST_F(HomeRunActions, dialogsOverARunThatEndedAtItsTimeLimitKeepItsStatus)
{
    using Open = QCoro::Task<> (HomeRunControl::*)();
    // The four actions share one signature, so a pointer to each lets the same checks run over all
    // of them.
    const struct {
        const char *name;
        Open open;
    } dialogs[] = {
        {"records", &HomeRunControl::openResults},
        {"current run's summary", &HomeRunControl::openCurrentRunResults},
        {"timer settings", &HomeRunControl::openTimerSettings},
        {"target zoom", &HomeRunControl::openTargetZoom},
    };
    // The limit is 1 s: the shot falls at 0.4 s, and the further 700 ms bring the clock to 1.1 s,
    // past the limit.
    builder().parTimeSeconds = 1.0;
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        startLive();
        advance(400ms);
        shoot(0);
        advance(700ms);
        ASSERT_FALSE(run().running);
        ASSERT_EQ(run().status, "koniec czasu");
        // The list grows with every round, so the count is taken anew after the run has ended and
        // before the dialog opens.
        const std::size_t saved = runRecords->saved.size();

        auto done = start((state->runControl().*dialog.open)());
        // With a shot in the run, the current run's summary completes without a dialog, while the
        // others wait in one; either outcome ends the wait.
        test::waitFor([&] { return *done || overlays().topContent(); });
        settle();
        EXPECT_EQ(run().status, "koniec czasu");
        EXPECT_EQ(run().sessionStatus, "complete");
        EXPECT_EQ(runRecords->saved.size(), saved) << "the complete record is not stored again";
        overlays().closeAll();
        settle();
        state->runControl().resetTraining();
    }
}

TEST_F(HomeRunActions, laserTuningTogglesAPanelAboveThePagesAndItsOwnCloseIsNoticed)
{
    state->toggleLaserTuning();
    auto *panel = qobject_cast<LaserTuningPanel *>(overlays().topContent());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(state->laserTuningOpen());
    EXPECT_EQ(panel->sceneKey(), state->stageBuilder().zoomSceneKey());
    EXPECT_EQ(panel->width(), 440);
    EXPECT_EQ(panel->geometry().top(), 82);
    // QRect::right() is left plus width minus one, hence the extra 1. In a shell 1280 wide the
    // right edge is 1261, which leaves a margin of 18.
    EXPECT_EQ(panel->geometry().right(), shell.width() - 18 - 1);

    state->toggleLaserTuning();
    // The flag drops at once, but the overlay is counted only after the event loop has settled.
    EXPECT_FALSE(state->laserTuningOpen());
    settle();
    EXPECT_EQ(overlays().count(), 0);

    state->toggleLaserTuning();
    panel = qobject_cast<LaserTuningPanel *>(overlays().topContent());
    ASSERT_TRUE(panel);
    // This close starts in the panel and not in the state, which must still learn of it, or the
    // next toggle would work from a stale flag.
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(state->laserTuningOpen());
    EXPECT_EQ(overlays().count(), 0);
}

TEST_F(HomeRunActions, aParkingStageOpensItsPageAndLeavesTheHomeAsItWas)
{
    QList<TrainerHomeState::ParkingSceneRequest> requests;
    state->setParkingSceneOpener([&](const TrainerHomeState::ParkingSceneRequest &request) { requests.append(request); });
    const QList<StageConfiguration> &stages = library().stageConfigurations;
    // An unknown name is reported as a failure but returns 0, so the test goes on with the first
    // stage.
    auto indexOf = [&](const QString &name) {
        for (int i = 0; i < stages.size(); ++i) {
            if (stages[i].name == name)
                return i;
        }
        ADD_FAILURE() << name.toStdString();
        return 0;
    };
    // The fixture turns the centre off. It is turned on here, and the laser tuning opened, so that
    // the checks below can tell whether a parking stage disturbs them.
    TrainerHomeStateProbe::view(*state).showTrainingCenter = true;
    const int selected = builder().selectedStageIndex;
    state->toggleLaserTuning();

    for (const char *name : {"Auto Sytuacyjne", "Vehicle Escape"}) {
        SCOPED_TRACE(name);
        state->openScenarioFromCenter(indexOf(QString::fromUtf8(name)));
        EXPECT_TRUE(state->view().showTrainingCenter) << "the centre stays under the pushed page";
        EXPECT_EQ(builder().selectedStageIndex, selected) << "the stage is not applied";
        EXPECT_TRUE(state->laserTuningOpen());
    }
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].vehicleEscape);
    EXPECT_EQ(requests[0].sceneKey, "legacy:Auto Sytuacyjne");
    EXPECT_TRUE(requests[1].vehicleEscape);
    EXPECT_EQ(requests[1].sceneKey, "legacy:Vehicle Escape");
    EXPECT_EQ(requests[1].laserReady, state->equipment().cameraCalibrationReady());

    // The panel is opened on a section first, since its closing could not be seen otherwise.
    TrainerHomeStateProbe::view(*state).panelOpen = true;
    TrainerHomeStateProbe::view(*state).panelSection = PanelSectionId::builder;
    const int plain = indexOf(QStringLiteral("Bill Drill"));
    state->startStageConfiguration(plain);
    EXPECT_FALSE(state->view().showTrainingCenter);
    EXPECT_FALSE(state->view().panelOpen);
    EXPECT_FALSE(state->view().panelSection);
    EXPECT_EQ(builder().selectedStageIndex, plain);
    EXPECT_FALSE(state->laserTuningOpen()) << "applying a stage closes the laser tuning";
    // Still the two parking requests: an ordinary stage is applied in place and never reaches the
    // opener.
    EXPECT_EQ(requests.size(), 2);
}

// ---- the projection stage's buttons -------------------------------------------------------------------------------

TEST_F(HomeRunActions, theStagesResetAndShortCutsReachTheHomeActions)
{
    ProjectionStageView stage(projectionStageCallbacks(*state), &shell, &services.calibration);
    // Both signals are needed, because the run control announces changes such as the status line
    // through its own signal. The stage is the context object, so the connections end with it.
    QObject::connect(state.get(), &TrainerHomeState::changed, &stage,
                     [&] { stage.refresh(projectionStageData(*state)); });
    QObject::connect(&state->runControl(), &HomeConcern::changed, &stage,
                     [&] { stage.refresh(projectionStageData(*state)); });
    stage.setGeometry(0, 0, shell.width(), shell.height());
    stage.refresh(projectionStageData(*state));
    stage.show();
    // Keeps the stage beneath its siblings in the shell, so that it does not cover the dialogs.
    stage.lower();

    runWithAShot();
    QTest::mouseClick(stage.controlBar()->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(run().shotRows.isEmpty());
    EXPECT_EQ(run().status, "gotowy");
    // Resetting a live run with a shot still stores its final record before the rows are cleared.
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "interrupted"}));

    QList<QToolButton *> shortCuts = stage.controlBar()->findChildren<QToolButton *>();
    ASSERT_FALSE(shortCuts.isEmpty());
    for (QToolButton *button : shortCuts)
        EXPECT_TRUE(button->isEnabled()) << button->property("tooltipLiteral").toString().toStdString();

    // The zoom button opens the zoom dialog of the stage's scene.
    for (QToolButton *button : shortCuts) {
        // Found by its untranslated tooltip text, so the choice depends on neither the button's
        // position nor the selected language.
        if (button->property("tooltipLiteral").toString() == QStringLiteral("Skala celów"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    settle();
    EXPECT_TRUE(qobject_cast<TargetZoomDialog *>(overlays().topContent()));
}

} // namespace
} // namespace velkor::test
