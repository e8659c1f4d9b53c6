// The summary dialog of a stored run, shown in a window: what its header, summary and shot table show, its
// size limits, and the ways it closes.

#include "qstring_print.h"
#include "records/session_summary_dialog.h"
#include "records_card_data.h"
#include "records_dialog_fixture.h"
#include "support/task_result.h"
#include "support/wait_limits.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

namespace velkor {
namespace {

using test::targetShot;

// Opens the real dialog in the fixture's host and reads its widgets by object name. The tests
// share one pattern: runOf makes a run of any length, showSessionSummary puts it on screen, and
// pending events are processed before a widget is looked up or measured. The returned result stays
// unfinished while the dialog is open, so the closing tests use the button or Escape and then wait
// for it. Texts are expected in Polish unless a LanguageScope says otherwise.
SessionRecord runOf(int shots)
{
    SessionRecord made;
    made.id = QStringLiteral("2026-12-14T10:00:00.000");
    made.status = QStringLiteral("complete");
    made.scenarioName = QStringLiteral("IPSC Short");
    made.shooterName = QStringLiteral("Ala Nowak");
    double time = 0.0;
    for (int number = 1; number <= shots; ++number) {
        // The splits repeat in a cycle of four. Shots 2 to 5 get 0.60, 0.65, 0.50 and 0.55, so
        // shot 5 falls at 1.25 + 2.30 = 3.55 s.
        const double split = number == 1 ? 1.25 : 0.5 + 0.05 * (number % 4);
        time += split;
        // Shots 5 and 10 of a run of 12 miss, which gives the 10/12 expected below.
        const bool miss = number % 5 == 0;
        // Hits score 3 to 5 points: 4 for shot 1, 3 for shot 2, 5 for shot 3. A miss has no target
        // at all, not target 0.
        made.shots.append(targetShot(number, time, split, miss ? 0 : 5 - number % 3,
                                     miss ? QStringLiteral("MISS") : "A",
                                     miss ? std::nullopt : std::optional<int>(number % 3)));
        made.score += made.shots.last().points;
    }
    // The run ends after its last shot, so a summary that took the last shot's time as the total
    // would show up.
    made.totalTime = time + 0.4;
    return made;
}

// A cell without an item reads as an empty text, so a gap in the table fails the comparison and
// doesn't crash the test.
QStringList rowTexts(const QTableWidget &table, int row)
{
    QStringList cells;
    for (int column = 0; column < table.columnCount(); ++column)
        cells.append(table.item(row, column) ? table.item(row, column)->text() : QString());
    return cells;
}

// Unlike rowTexts, this needs a heading item in each column.
QStringList headings(const QTableWidget &table)
{
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column)
        texts.append(table.horizontalHeaderItem(column)->text());
    return texts;
}

class SessionSummaryDialogTest : public test::RecordsDialogTest {};

TEST_F(SessionSummaryDialogTest, showsTheRunItsNumbersAndEveryShot)
{
    const SessionRecord record = runOf(12);
    test::TaskResult<void> closed = showSessionSummary(host(), record);
    QCoreApplication::processEvents();

    ASSERT_TRUE(child<QWidget *>("sessionSummaryDialog"));
    EXPECT_EQ(child<QLabel *>("sessionSummaryTitle")->text(), "IPSC Short");
    EXPECT_EQ(child<QLabel *>("sessionSummaryShooter")->text(), "Ala Nowak");
    const QStringList lines = child<QLabel *>("sessionSummaryText")->text().split(u'\n');
    // Both lines are indexed next, so their number has to be certain first.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" pkt · 10/12 trafień"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Pierwszy: 1.25 s · Średni split: "))) << lines[1].toStdString();

    const auto *table = child<QTableWidget *>("sessionSummaryShots");
    ASSERT_TRUE(table);
    EXPECT_EQ(headings(*table), (QStringList{"#", "Czas", "Split", "Cel", "Strefa", "Punkty"}));
    ASSERT_EQ(table->rowCount(), 12);
    // Targets are stored from 0 and shown from 1: shot 1 has target 1 % 3 = 1, shown as 2. Its
    // stored split of 1.25 appears as a dash, since no shot came before it.
    EXPECT_EQ(rowTexts(*table, 0), (QStringList{"1", "1.25 s", "—", "2", "A", "4"}));
    // Row 4 is shot 5, the first miss, with a dash for its target but a split like any later shot.
    EXPECT_EQ(rowTexts(*table, 4), (QStringList{"5", "3.55 s", "0.55 s", "—", "MISS", "0"}));
    EXPECT_EQ(child<QToolButton *>("sessionSummaryClose")->toolTip(), "Zamknij");

    QWidget *dialog = host().topContent();
    EXPECT_LE(dialog->width(), 850);
    EXPECT_LE(dialog->height(), 700);
    // Checked before the click, so that the finish further down can be put down to the click.
    EXPECT_FALSE(closed.isFinished());
    screenshot(QStringLiteral("session_summary_dialog"));

    QTest::mouseClick(child<QToolButton *>("sessionSummaryClose"), Qt::LeftButton);
    // Closing may take some turns of the event loop, so the result is waited for, up to 5 seconds,
    // and not read at once.
    EXPECT_TRUE(test::waitFor([&] { return closed.isFinished(); }, 5000));
    EXPECT_EQ(host().count(), 0);
}

TEST_F(SessionSummaryDialogTest, aLongRunStaysWithinItsLimitsAndScrolls)
{
    // The window is made larger than the dialog may grow, so that the dialog's own limit of 700 is
    // tested and not the height of the window.
    shell->resize(1400, 1000);
    test::TaskResult<void> closed = showSessionSummary(host(), runOf(60));
    QCoreApplication::processEvents();
    QWidget *dialog = host().topContent();
    EXPECT_LE(dialog->height(), 700);
    EXPECT_GE(dialog->height(), 600) << "a long table takes the room it is allowed";
    const auto *table = child<QTableWidget *>("sessionSummaryShots");
    EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    // A range above 0 means that there are rows to scroll to; a visible bar alone would not show
    // that.
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0);

    // Escape closes it like the close button.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shell.get(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return closed.isFinished(); }, 5000));
}

TEST_F(SessionSummaryDialogTest, speaksEnglishWhenEnglishIsChosen)
{
    // Has to be in place before the dialog is built, and it lasts to the end of the test.
    test::LanguageScope english(QLocale::English);
    showSessionSummary(host(), runOf(1));
    QCoreApplication::processEvents();
    // The single shot gives 1.25 + 0.4 = 1.65 s and 5 - 1 = 4 points. Without a second shot there
    // is no split, so the average and the best are dashes.
    EXPECT_EQ(child<QLabel *>("sessionSummaryText")->text(),
              QStringLiteral("1.65 s · 4 pts · 1/1 hits\nFirst: 1.25 s · Average split: — s · Best: — s"));
    const auto *table = child<QTableWidget *>("sessionSummaryShots");
    EXPECT_EQ(headings(*table), (QStringList{"#", "Time", "Split", "Goal", "Zone", "Points"}));
    EXPECT_EQ(rowTexts(*table, 0), (QStringList{"1", "1.25 s", "—", "2", "A", "4"}));
    EXPECT_EQ(child<QToolButton *>("sessionSummaryClose")->toolTip(), "Close");
    screenshot(QStringLiteral("session_summary_dialog_english_one_shot"));
}

} // namespace
} // namespace velkor
