// The stored runs of one stage in their dialog: the header, the rows' words in each language, the empty list, and
// the ways out of it.

#include "platform/time_format.h"
#include "qstring_print.h"
#include "records/stage_records_dialog.h"
#include "records_dialog_fixture.h"
#include "support/task_result.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

namespace velkor {
namespace {

// The finish time text doubles as the id, so a test can tell by the id which run was opened. It
// has to be a timestamp that parses, since the parsed value is dereferenced without a check.
SessionRecord finishedRecord(const QString &finished, int shots, double time, const QString &status)
{
    SessionRecord made;
    made.id = finished;
    made.scenarioName = QStringLiteral("IPSC Short");
    made.status = status;
    made.finishedAt = *parseIsoTimestamp(finished);
    made.totalTime = time;
    // The rows stay blank: the detail line shows how many shots there are, not what they hold.
    for (int i = 0; i < shots; ++i)
        made.shots.append(ShotRow{});
    return made;
}

class StageRecordsDialogTest : public test::RecordsDialogTest {
protected:
    // Looks the rows up anew at each call, under the content on top of the host. With nothing open
    // it gives an empty list, so a size check fails cleanly before a row is indexed. The pointers
    // belong to the dialog and must not be used after it closes.
    QList<QAbstractButton *> rows() const
    {
        QWidget *dialog = host().topContent();
        return dialog ? dialog->findChildren<QAbstractButton *>(QStringLiteral("stageRecordsRow"))
                      : QList<QAbstractButton *>();
    }
    // The label is taken without a check, so the row passed in must have one under this object
    // name.
    static QString detailOf(QAbstractButton *row)
    {
        return row->findChild<QLabel *>(QStringLiteral("stageRecordsRowDetail"))->text();
    }
};

// The fraction of a second is cut and not rounded: 07.987 stays 07. The total time is rounded to
// two places, 12.345 to 12.35. A run stored as "active" reads the same as an interrupted one.
TEST_F(StageRecordsDialogTest, rowsSayWhenHowManyShotsHowLongAndHowItEnded)
{
    const struct {
        QLocale::Language language;
        SessionRecord record;
        const char *detail;
    } rows[] = {
        {QLocale::Polish, finishedRecord("2026-12-14T09:05:07.987", 12, 8.4, "complete"),
         "2026-12-14 09:05:07 · 12 strzałów · 8.40 s · Zakończona"},
        {QLocale::Polish, finishedRecord("2026-01-02T23:59:59.000", 0, 0.0, "interrupted"),
         "2026-01-02 23:59:59 · 0 strzałów · 0.00 s · Przerwana"},
        {QLocale::English, finishedRecord("2026-12-14T09:05:07.987", 3, 12.345, "active"),
         "2026-12-14 09:05:07 · 3 shots · 12.35 s · Interrupted"},
        {QLocale::English, finishedRecord("2026-12-14T09:05:07", 1, 2.0, "complete"),
         "2026-12-14 09:05:07 · 1 shot · 2.00 s · Finished"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.detail);
        // The scope and the flag passed to the call name the same language. The scope is made anew
        // for each row, as Polish and English rows share the loop.
        test::LanguageScope scope(row.language);
        EXPECT_EQ(stageRecordDetail(row.record, row.language == QLocale::Polish), QString::fromUtf8(row.detail));
    }
}

// The shot count takes the form of the noun its number asks for, in each language.
TEST_F(StageRecordsDialogTest, theShotCountTakesTheNounFormOfItsNumber)
{
    // In Polish the last digit alone does not decide: 2, 4 and 22 take "strzały", but 12 takes
    // "strzałów" like 5. English needs only the one form for 1 and the other for the rest.
    const struct {
        int shots;
        const char *polish;
        const char *english;
    } counts[] = {
        {1, "1 strzał", "1 shot"},      {2, "2 strzały", "2 shots"},     {4, "4 strzały", "4 shots"},
        {5, "5 strzałów", "5 shots"},   {12, "12 strzałów", "12 shots"}, {22, "22 strzały", "22 shots"},
    };
    for (const auto &count : counts) {
        SCOPED_TRACE(count.shots);
        const SessionRecord run = finishedRecord("2026-12-14T09:05:07", count.shots, 2.0, "complete");
        for (const bool polish : {true, false}) {
            test::LanguageScope scope(polish ? QLocale::Polish : QLocale::English);
            // Date, time and status stay fixed, so a mismatch here points at the count and its
            // noun.
            const QString expected = QStringLiteral("2026-12-14 09:05:07 · ")
                                     + QString::fromUtf8(polish ? count.polish : count.english)
                                     + (polish ? QStringLiteral(" · 2.00 s · Zakończona")
                                               : QStringLiteral(" · 2.00 s · Finished"));
            EXPECT_EQ(stageRecordDetail(run, polish), expected);
        }
    }
}

TEST_F(StageRecordsDialogTest, listsTheRunsInTheirOrderAndOpensTheClickedOne)
{
    QStringList opened;
    // The two runs differ in date, shot count and ending, so swapped rows would show up in the
    // detail texts.
    const QList<SessionRecord> records{finishedRecord("2026-12-14T10:05:00.000", 12, 8.4, "complete"),
                                       finishedRecord("2026-12-13T18:00:00.000", 4, 3.1, "interrupted")};
    test::TaskResult<void> closed = showStageRecords(host(), QStringLiteral("IPSC Short"), records,
                                            [&](const SessionRecord &chosen) { opened.append(chosen.id); });
    // Pending events run before the dialog is looked at, and again after it is closed, before the
    // result is read.
    QCoreApplication::processEvents();

    ASSERT_TRUE(child<QWidget *>("stageRecordsDialog"));
    EXPECT_EQ(child<QWidget *>("stageRecordsDialog")->size(), QSize(800, 650));
    EXPECT_EQ(child<QLabel *>("stageRecordsTitle")->text(), "HISTORIA • IPSC Short");
    EXPECT_FALSE(child<QLabel *>("stageRecordsEmpty"));
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(detailOf(rows()[0]), "2026-12-14 10:05:00 · 12 strzałów · 8.40 s · Zakończona");
    EXPECT_EQ(detailOf(rows()[1]), "2026-12-13 18:00:00 · 4 strzały · 3.10 s · Przerwana");
    EXPECT_EQ(rows()[0]->findChild<QLabel *>("stageRecordsRowTitle")->text(), "IPSC Short");
    screenshot(QStringLiteral("stage_records_dialog"));

    // The second row is clicked, so a handler that opened the first run whatever the row would be
    // caught by the id.
    test::clickThroughWindow(*rows()[1], rows()[1]->rect().center());
    EXPECT_EQ(opened, QStringList{"2026-12-13T18:00:00.000"});
    EXPECT_FALSE(closed.isFinished()) << "the dialog stays under the summary";

    QTest::mouseClick(child<QToolButton *>("stageRecordsClose"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed.isFinished());
    // Closing has to do both: finish the awaited result and take the dialog off the host.
    EXPECT_EQ(host().count(), 0);
}

TEST_F(StageRecordsDialogTest, withoutRunsSaysSoUnderTheHeaderAndKeepsTheWordHistoriaInEnglish)
{
    test::LanguageScope english(QLocale::English);
    // With no runs there is no row to click, so an empty callback is enough.
    test::TaskResult<void> closed = showStageRecords(host(), QStringLiteral("Bill Drill"), {}, {});
    QCoreApplication::processEvents();

    EXPECT_EQ(child<QLabel *>("stageRecordsTitle")->text(), "HISTORIA • Bill Drill");
    ASSERT_TRUE(child<QLabel *>("stageRecordsEmpty"));
    EXPECT_EQ(child<QLabel *>("stageRecordsEmpty")->text(), "No saved sessions");
    EXPECT_EQ(child<QToolButton *>("stageRecordsClose")->toolTip(), "Close");
    EXPECT_TRUE(rows().isEmpty());
    screenshot(QStringLiteral("stage_records_dialog_empty"));

    // Escape is the other way out and finishes the result just as the close button does.
    QTest::keyClick(host().topContent(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed.isFinished());
}

} // namespace
} // namespace velkor
