/*
 * Opens the arena statistics dialog inside a shell window, drives it with clicks and key presses,
 * and compares its texts, selected runs and saved files with fixed expectations. Stored runs reach
 * the views through an ArenaHistory on a temporary folder, so loading, saving and display are
 * exercised together. The fixture holds the window, the folder and the task that the open dialog
 * runs in. Two tests build the history view directly, without the dialog, to control its width or
 * its loading state. Expected texts are Polish until a test switches the language.
 */
#include "scene_framework/arena_statistics_dialog.h"

#include "l10n/language_test_support.h"
#include "l10n/qstring_print.h"
#include "platform/app_shell.h"
#include "platform/atomic_file.h"
#include "platform/elided_label_view.h"
#include "platform/json_io.h"
#include "platform/overlay_host.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_session_details_view.h"
#include "scene_framework/arena_statistics_history_view.h"
#include "statistics_fixtures.h"
#include "steel_arena/steel_arena_model.h"
#include "support/task_result.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training/history_calendar_filter_view.h"
#include "training/history_calendar_layout_view.h"
#include "training/scoped_app_theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <type_traits>

using namespace velkor;

namespace {

// A fatal assertion leaves just this helper. After a timeout the test is marked as failed, but the
// caller carries on with its next line.
void waitUntilDone(const QFuture<void> &future)
{
    ASSERT_TRUE(test::waitFor([&] { return future.isFinished(); }, 20000));
}

// Overload for coroutine tasks. QCoro::Task can be moved but not copied, so it is taken by value
// and handed on; whatever the task returns is dropped.
template <typename T>
void waitUntilDone(QCoro::Task<T> task)
{
    test::await(std::move(task), 20000);
}

// The history test relies on how these five runs spread over the days: steel_1 and challenge_1 on
// 5 March 2026, patrol_1 and rings_1 on the 6th, decision_1 on the 7th, with 23 shots in total.
std::vector<ArenaSession> everyMode()
{
    return {test::steelSession(), test::challengeSession(), test::patrolSession(), test::ringSession(),
            test::decisionSession()};
}

// GoogleTest builds a new fixture for each test, so every test starts with its own window and an
// empty temporary folder.
class ArenaStatisticsDialogTest : public test::LanguageTest {
protected:
    void SetUp() override
    {
        LanguageTest::SetUp();
        // A fixed today keeps the calendar independent of the date on which the suite runs. It
        // lies three days after the newest run of everyMode().
        HistoryCalendarFilter::currentDay = [] { return QDate(2026, 3, 10); };
    }
    void TearDown() override
    {
        // The hook is a static member, shared by the whole process. Left in place, the fixed day
        // would leak into tests that run later.
        HistoryCalendarFilter::currentDay = [] { return QDate::currentDate(); };
        LanguageTest::TearDown();
    }

    // Gives just the path. Nothing creates the directory here, so storeWith() loads from a folder
    // that does not exist yet, and the final error() check expects that to be no failure.
    QString folder() const { return root.filePath(QStringLiteral("steel_arena_sessions")); }

    // A loaded store holding `sessions`, written through the store itself.
    std::unique_ptr<ArenaHistory> storeWith(const std::vector<ArenaSession> &sessions)
    {
        auto history = std::make_unique<ArenaHistory>(folder());
        waitUntilDone(history->load());
        for (const ArenaSession &session : sessions) {
            // An invalid fixture is reported here with its id, close to the cause, and not later
            // as a puzzling text mismatch.
            EXPECT_TRUE(session.isValid()) << session.id().toStdString();
            // Each save is awaited before the next begins, so the store is idle again when it is
            // returned.
            waitUntilDone(history->save(session));
        }
        EXPECT_FALSE(history->error());
        return history;
    }

    // A window like the program's, 1180 + margins wide and tall enough for a 950-pixel dialog.
    void showShell(int width = 1300, int height = 1080)
    {
        shell.resize(width, height);
        shell.show();
        // The tests send mouse clicks and check isVisible(), so they need a window that is really
        // on screen. With the default size, 120 pixels of width and 130 of height remain around
        // the 1180 x 950 dialog.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    // Opens the dialog on the history tab if showHistory is true, otherwise on the current run.
    // The returned task is kept in the fixture, where a test can wait for it to finish after
    // closing the dialog. The cast gives null when the topmost overlay is not the dialog, so
    // callers assert the pointer before using it.
    ArenaStatisticsDialog *openDialog(SteelArenaModel &model, ArenaHistory &history, bool showHistory)
    {
        result = ArenaStatisticsDialog::open(shell.overlays(), model, history, showHistory);
        QCoreApplication::processEvents();
        return qobject_cast<ArenaStatisticsDialog *>(shell.overlays().topContent());
    }

    QImage shot(const QString &name)
    {
        QCoreApplication::processEvents(); // pending layouts of the views just rebuilt
        const QImage image = test::renderWidget(shell);
        test::saveScreenshot(image, name);
        return image;
    }

    // Members are destroyed in reverse order: first the task, then the shell with its overlays,
    // then the folder, and the theme last. Keep this order when adding members that depend on one
    // another.
    test::ScopedAppTheme theme;
    QTemporaryDir root;
    AppShell shell;
    test::TaskResult<void> result;
};

// A model whose run has two shots, paused with the dialog open.
void shootTwice(SteelArenaModel &model)
{
    const QSizeF size(1280, 720);
    // A new model starts as a demonstration, so the reset is needed to get a run that counts as
    // the player's own. The two shots that follow, one at the centre of target 0 and one near the
    // corner, become the two rows of the shot table.
    model.reset({.demonstration = false});
    model.advance(size, 2.0);
    model.shoot(model.center(0, size), size);
    model.advance(size, 0.4);
    model.shoot(QPointF(5, 5), size);
}

TEST_F(ArenaStatisticsDialogTest, currentRunTabShowsTheRunningSessionPausedAndClosesWithoutResult)
{
    showShell();
    SteelArenaModel model;
    shootTwice(model);
    auto history = storeWith({});
    ArenaStatisticsDialog *dialog = openDialog(model, *history, false);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->size(), QSize(1180, 950));
    EXPECT_EQ(dialog->tabBar()->currentIndex(), 0);
    EXPECT_EQ(dialog->tabBar()->tabText(0), QStringLiteral("BIEŻĄCA SERIA"));
    EXPECT_EQ(dialog->tabBar()->tabText(1), QStringLiteral("HISTORIA TRENINGÓW"));
    EXPECT_EQ(dialog->closeButton()->toolTip(), QStringLiteral("Zamknij statystyki"));
    // The caption label is a pointer that may be null, so it is asserted before its text is read.
    ASSERT_TRUE(dialog->currentRun()->captionLabel());
    EXPECT_EQ(dialog->currentRun()->captionLabel()->text(), QStringLiteral("STATYCZNE / MYSZ  •  Seria w toku — pauza"));
    EXPECT_EQ(dialog->currentRun()->shotTable()->rowCount(), 2);
    EXPECT_EQ(dialog->statusText()->text(),
              QStringLiteral("Automatyczny zapis strzałów treningowych • pokaz DEMO nie jest zapisywany"));
    EXPECT_FALSE(dialog->retryButton()->isVisible());
    shot(QStringLiteral("steel_arena_statistics_current_run"));

    // The history tab: nothing stored yet.
    QTest::mouseClick(dialog->tabBar(), Qt::LeftButton, {}, dialog->tabBar()->tabRect(1).center());
    EXPECT_EQ(dialog->historyView()->currentPage(), dialog->historyView()->messageLabel());
    EXPECT_EQ(dialog->historyView()->messageLabel()->text(),
              QStringLiteral("Historia jest jeszcze pusta.\nUruchom START SERII i oddaj pierwszy strzał.\nWyniki "
                             "pozostaną dostępne po restarcie aplikacji."));

    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // The task may finish some time after the click returns, so the end is waited for and not
    // checked at once.
    ASSERT_TRUE(test::waitFor([&] { return result.isFinished(); }));
    // Without a result: the dialog's flow has none to give.
    using Answer = decltype(ArenaStatisticsDialog::open(shell.overlays(), model, *history, false))::value_type;
    // decltype does not evaluate its operand, so open() is named here without opening a second
    // dialog. If the flow ever began to return a value, the build would break at this line.
    static_assert(std::is_void_v<Answer>);
    EXPECT_EQ(shell.overlays().count(), 0);
}

TEST_F(ArenaStatisticsDialogTest, demonstrationRunIsMarked)
{
    showShell();
    SteelArenaModel model; // a new model demonstrates by itself
    const QSizeF size(1280, 720);
    model.advance(size, 2.0);
    // The shot is marked as automatic and carries its own source. The caption then reads DEMO in
    // the place where the player's run of the first test has MYSZ.
    model.shoot(model.center(1, size), size, {.automatic = true, .source = QStringLiteral("demo")});
    auto history = storeWith({});
    ArenaStatisticsDialog *dialog = openDialog(model, *history, false);
    ASSERT_TRUE(dialog && dialog->currentRun()->captionLabel());
    EXPECT_TRUE(dialog->currentRun()->captionLabel()->text().startsWith(QStringLiteral("DEMO • STATYCZNE / DEMO")));
}

TEST_F(ArenaStatisticsDialogTest, historyOfEveryScoringModeByDay)
{
    showShell();
    SteelArenaModel model;
    auto history = storeWith(everyMode());
    ArenaStatisticsDialog *dialog = openDialog(model, *history, true);
    ASSERT_TRUE(dialog);
    ArenaStatisticsHistoryView *view = dialog->historyView();
    EXPECT_EQ(dialog->tabBar()->currentIndex(), 1);
    // With sessions in the store the calendar page takes the place of the message page seen in the
    // first test.
    ASSERT_EQ(view->currentPage(), view->calendarLayout());
    EXPECT_TRUE(view->calendarLayout()->wide());
    EXPECT_EQ(view->calendarLayout()->title(), QStringLiteral("Kalendarz • wszystkie dni"));
    EXPECT_TRUE(view->listShown());
    ASSERT_EQ(view->sessionList()->count(), 5);
    EXPECT_EQ(view->sessionList()->item(0)->text(), QStringLiteral("07.03.2026  18:00:00")) << "newest first";
    EXPECT_TRUE(view->summaryLabel()->text().startsWith(QStringLiteral("5 serii  •  5 ukończonych  •  23 strzały  •  ")));
    EXPECT_EQ(view->details()->session().id(), QStringLiteral("decision_1"));
    EXPECT_EQ(view->calendar()->month(), QDate(2026, 3, 1));

    // Each run of the list, opened by a click, shown at the dialog's size.
    for (int row = 0; row < view->sessionList()->count(); ++row) {
        QListWidget *list = view->sessionList();
        const QRect entry = list->visualItemRect(list->item(row));
        // visualItemRect() gives coordinates of the list's viewport, so the click is sent to the
        // viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        // Each row carries its session id as user data, which lets the loop compare row, selection
        // and details without knowing the order of the runs.
        const QString id = list->item(row)->data(Qt::UserRole).toString();
        EXPECT_EQ(view->details()->session().id(), id);
        EXPECT_EQ(view->selectedSessionId(), id);
        EXPECT_FALSE(view->details()->captionLabel()->text().contains(QStringLiteral("DEMO")));
        shot(QStringLiteral("steel_arena_statistics_history_") + id);
    }

    // Tapping the 6th in the calendar keeps the two runs of that day; the newest is selected.
    QTest::mouseClick(view->calendar()->dayCell(QDate(2026, 3, 6)), Qt::LeftButton);
    EXPECT_EQ(view->selectedDay(), QDate(2026, 3, 6));
    ASSERT_EQ(view->shownSessions().size(), 2u);
    EXPECT_EQ(view->details()->session().id(), QStringLiteral("rings_1"));
    EXPECT_EQ(view->calendarLayout()->title(), QStringLiteral("Kalendarz • 06.03.2026"));
    EXPECT_TRUE(view->summaryLabel()->text().startsWith(QStringLiteral("2 serie  •  2 ukończone  •  8 strzałów")));

    view->selectSession(QStringLiteral("patrol_1"));
    EXPECT_EQ(view->details()->session().id(), QStringLiteral("patrol_1"));
    QTest::mouseClick(view->calendar()->dayCell(QDate(2026, 3, 5)), Qt::LeftButton);
    // A new day drops the explicit choice of patrol_1, which does not belong to it. The details
    // still show a run: without a choice they fall back to the newest one of the day, here
    // challenge_1, which is later than steel_1 at 12:00.
    EXPECT_EQ(view->selectedSessionId(), std::nullopt);
    EXPECT_EQ(view->details()->session().id(), QStringLiteral("challenge_1")) << "the newest run of the new day";
    shot(QStringLiteral("steel_arena_statistics_history_day"));

    // A day without runs.
    QTest::mouseClick(view->calendar()->dayCell(QDate(2026, 3, 9)), Qt::LeftButton);
    EXPECT_EQ(view->noSessionLabel()->text(), QStringLiteral("Brak sesji w wybranym dniu."));
    EXPECT_TRUE(view->noSessionLabel()->isVisible());

    QTest::mouseClick(view->calendar()->allDaysButton(), Qt::LeftButton);
    // Lifting the day filter brings back the full list, also from a day that had no runs.
    EXPECT_EQ(view->shownSessions().size(), 5u);

    // The language changes while the dialog is open, so tabs and summary must be translated in
    // place, without reopening.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(dialog->tabBar()->tabText(1), QStringLiteral("TRAINING HISTORY"));
    EXPECT_TRUE(view->summaryLabel()->text().startsWith(QStringLiteral("5 runs  •  5 completed  •  23 shots")));
    shot(QStringLiteral("steel_arena_statistics_history_english"));
}

// In a window 1000 px wide the history's details are narrower than an outcome told in words: its tile ends at the
// view's edge with the outcome cut there by an ellipsis, and every other tile lies whole in the view.
TEST_F(ArenaStatisticsDialogTest, aLongOutcomeIsCutWithAnEllipsisAtTheEdgeOfTheDetails)
{
    showShell(1000, 720);
    SteelArenaModel model;
    auto history = storeWith({test::sessionOf({.outcome = QStringLiteral("reached_player"),
                                               .id = QStringLiteral("walk_1"),
                                               .sceneName = QStringLiteral("City Walk"),
                                               .modeLabel = QStringLiteral("Spacer"),
                                               .scoringMode = QStringLiteral("survival"),
                                               .startedAt = test::localTime(2026, 3, 7, 9),
                                               .shots = test::shotsAt({1.0, 2.2}, {0, std::nullopt})})});
    ArenaStatisticsDialog *dialog = openDialog(model, *history, true);
    ASSERT_TRUE(dialog);
    ArenaSessionDetails *details = dialog->historyView()->details();
    ASSERT_TRUE(details);
    shot(QStringLiteral("steel_arena_statistics_history_long_outcome_1000x720"));

    const QString outcome = QStringLiteral("PRZEGRANA — przeciwnik dotarł do gracza");
    // The tile keeps its label and the full outcome as text, even though less of it is drawn.
    ASSERT_TRUE(details->tileTexts().contains(QStringLiteral("WYNIK RUNDY: ") + outcome)) << "the whole text is kept";
    // Tiles and viewport have different parents. Both are mapped to the shell, so their edges can
    // be compared in one coordinate system.
    const QRect view(details->viewport()->mapTo(&shell, QPoint(0, 0)), details->viewport()->size());
    bool found = false;
    for (QWidget *tile : details->findChildren<QWidget *>(QStringLiteral("metricTile"))) {
        const QRect inWindow(tile->mapTo(&shell, QPoint(0, 0)), tile->size());
        EXPECT_LE(inWindow.right(), view.right()) << "a tile runs past the view's right edge";
        for (ElidedLabel *text : tile->findChildren<ElidedLabel *>()) {
            // text() is the whole text and shownText() the part that is drawn. Matching on the
            // whole text finds the outcome's label even when it is cut.
            if (text->text() != outcome)
                continue;
            found = true;
            EXPECT_TRUE(text->shownText().endsWith(u'…')) << text->shownText().toStdString();
            // chopped(1) removes the ellipsis, which is a single character. What remains must be
            // the beginning of the outcome, so nothing but the end may be lost.
            EXPECT_TRUE(outcome.startsWith(text->shownText().chopped(1))) << text->shownText().toStdString();
        }
    }
    // Without this flag the test would pass if no tile or label matched, since the checks in the
    // loop would never run.
    EXPECT_TRUE(found) << "the outcome's tile is narrower than its text at this size";
}

TEST_F(ArenaStatisticsDialogTest, narrowBodyPicksRunsFromADropDown)
{
    // Both runs fall on the same day, and newest first puts steel_b (11:00) at index 0 and steel_a
    // (9:00) at index 1. The index checks below depend on this.
    auto history = storeWith({test::steelSession("steel_a", test::localTime(2026, 3, 5, 9)),
                              test::steelSession("steel_b", test::localTime(2026, 3, 5, 11))});
    ArenaStatisticsHistoryView view(*history);
    view.resize(600, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.calendarLayout()->wide());
    EXPECT_FALSE(view.listShown());
    ASSERT_TRUE(view.sessionPicker()->isVisible());
    EXPECT_EQ(view.sessionPicker()->count(), 2);
    EXPECT_EQ(view.sessionPicker()->itemText(0),
              QStringLiteral("05.03.2026  11:00:00 • Wahadło / tempo 1.5x • 4.90 s • 5/6 celów"));
    test::saveScreenshot(test::renderWidget(view), QStringLiteral("steel_arena_statistics_history_narrow"));

    view.sessionPicker()->setCurrentIndex(1);
    EXPECT_EQ(view.details()->session().id(), QStringLiteral("steel_a"));

    // Picking with the keyboard from the closed drop-down.
    view.sessionPicker()->setFocus();
    QTest::keyClick(view.sessionPicker(), Qt::Key_Up);
    EXPECT_EQ(view.details()->session().id(), QStringLiteral("steel_b"));
    // Selects steel_a again, so that the last check can tell a kept choice from the default first
    // row.
    view.sessionPicker()->setCurrentIndex(1);

    // A picker narrower than its entry shows the entry cut with an ellipsis.
    view.resize(320, 700);
    QCoreApplication::processEvents();
    test::saveScreenshot(test::renderWidget(view), QStringLiteral("steel_arena_statistics_history_picker_elided"));

    view.resize(700, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.listShown()) << "the body is 700 wide now";
    // The list takes over from the drop-down between 600 and 700 pixels, and the run picked there
    // stays selected: index 1 becomes row 1.
    EXPECT_EQ(view.sessionList()->currentRow(), 1);
}

TEST_F(ArenaStatisticsDialogTest, loadingEmptyAndUnreadableStores)
{
    // The broken file has to be there before the store loads, so the test creates the folder
    // itself.
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile broken(folder() + QStringLiteral("/broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The object is never closed, so the file cannot be parsed as JSON. close() then flushes it to
    // disk before the store reads the folder.
    broken.write("{\"version\":1,");
    broken.close();

    ArenaHistory history(folder());
    ArenaStatisticsHistoryView view(history);
    // The test makes this link itself, as no dialog is involved. The page and summary checks below
    // rely on the view being refreshed when the store reports a change.
    QObject::connect(&history, &ArenaHistory::changed, &view, &ArenaStatisticsHistoryView::refresh);
    EXPECT_EQ(view.currentPage(), view.progressIndicator()->parentWidget()) << "still loading";
    waitUntilDone(history.load());
    EXPECT_EQ(view.currentPage(), view.messageLabel());
    // No session was read, yet a file is there, so the message differs from the one for an empty
    // history.
    EXPECT_EQ(view.messageLabel()->text(), QStringLiteral("Nie udało się odczytać zapisanych sesji. Pliki zostały zachowane."));

    // A store with sessions counts the unreadable files in the summary line.
    waitUntilDone(history.save(test::steelSession()));
    EXPECT_TRUE(view.summaryLabel()->text().endsWith(QStringLiteral("  •  1 pliku nie udało się odczytać")));
}

TEST_F(ArenaStatisticsDialogTest, saveStatusFollowsTheStore)
{
    showShell();
    SteelArenaModel model;
    auto history = storeWith({});
    ArenaStatisticsDialog *dialog = openDialog(model, *history, true);
    ASSERT_TRUE(dialog);

    {
        // Makes the rename step of an atomic write fail while this object lives. The block ends
        // before the retry, which therefore runs without the fault.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        // Starts the save without waiting for it, unlike waitUntilDone(). The flag turns true once
        // the save is over, so the status during the write can be checked in between.
        const std::shared_ptr<bool> write = test::start(history->save(test::steelSession()));
        EXPECT_EQ(dialog->statusText()->text(), QStringLiteral("Zapisywanie…")) << "while the write is queued";
        EXPECT_FALSE(dialog->statusWarns());
        // The wait must stay inside the block. If the fault ended earlier, the queued write could
        // succeed.
        ASSERT_TRUE(test::waitFor([&] { return *write; }, 20000));
    }
    EXPECT_TRUE(dialog->statusWarns());
    EXPECT_EQ(dialog->statusText()->text(), ArenaHistory::writeErrorText);
    EXPECT_TRUE(dialog->retryButton()->isVisible());
    EXPECT_EQ(dialog->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_EQ(dialog->historyView()->shownSessions().size(), 1u) << "the run stays in memory";
    shot(QStringLiteral("steel_arena_statistics_write_failed"));

    QTest::mouseClick(dialog->retryButton(), Qt::LeftButton);
    // Both conditions are needed: a missing error alone does not show that the new write has
    // ended.
    ASSERT_TRUE(test::waitFor([&] { return !history->error() && !history->saving(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->statusWarns());
    EXPECT_FALSE(dialog->retryButton()->isVisible());
    EXPECT_EQ(dialog->statusText()->text(),
              QStringLiteral("Automatyczny zapis strzałów treningowych • pokaz DEMO nie jest zapisywany"));
    // The run that failed to save at first is now on disk, in a file named after its id.
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/steel_1.json")));
}

} // namespace
