// The qualification history over a store holding several runs: newest first whatever order the files were
// written in, each entry opening the summary of its own run, and a run saved while the list is open going on top.

#include "qualification/qualification_history_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "qualification/qualification_report_dialog.h"
#include "qualification_fixtures.h"
#include "scene_framework/arena_history.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"

#include <QDateTime>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::playCourse;

// A finished course scoring `points`, started at `startedAt` (local time); its id follows the start, as a run's
// does.
ArenaSession courseRun(int points, const char *startedAt)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    playCourse(model, points);
    Json json = model.snapshot().toJson();
    const QDateTime start = QDateTime::fromString(QString::fromLatin1(startedAt), Qt::ISODateWithMs);
    json["startedAt"] = startedAt;
    json["id"] = QStringLiteral("%1_fbi").arg(start.toMSecsSinceEpoch() * 1000).toStdString();
    return ArenaSession::fromJson(json);
}

class QualificationHistoryDialogTest : public ::testing::Test {
protected:
    // The entries read in the language shown; these are the Polish ones.
    QualificationHistoryDialogTest() : language(AppLanguage::selected().value())
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }
    ~QualificationHistoryDialogTest() override { AppLanguage::selected().setValue(language); }

    void SetUp() override
    {
        shell.resize(1280, 800);
        shell.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    QStringList entries(const QualificationHistoryDialog &dialog) const
    {
        QStringList texts;
        for (int row = 0; row < dialog.list()->count(); ++row)
            texts << dialog.list()->item(row)->text().section(QLatin1Char('\n'), 0, 0);
        return texts;
    }

    QLocale language;
    test::ScopedAppTheme theme;
    QTemporaryDir folder;
    AppShell shell;
};

TEST_F(QualificationHistoryDialogTest, severalRunsListNewestFirstAndEachOpensItsOwnSummary)
{
    const ArenaSession monday = courseRun(94, "2026-12-07T09:00:00.000");
    const ArenaSession wednesday = courseRun(60, "2026-12-09T18:30:00.000");
    const ArenaSession friday = courseRun(80, "2026-12-11T07:15:00.000");
    {
        // Stored in another order than they were shot.
        ArenaHistory writer(folder.path());
        test::settle();
        for (const ArenaSession &run : {wednesday, friday, monday})
            writer.save(run);
        test::settle();
        ASSERT_FALSE(writer.error().has_value()) << writer.error()->toStdString();
    }

    ArenaHistory history(folder.path());
    history.load();
    test::settle();
    ASSERT_TRUE(history.loaded());
    QualificationHistoryDialog::open(shell.overlays(), history);
    test::settle();
    auto *dialog = qobject_cast<QualificationHistoryDialog *>(shell.overlays().topContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->emptyLine()->isHidden());
    EXPECT_EQ(entries(*dialog), (QStringList{"80/100 pkt • Pełny przebieg 2019", "60/100 pkt • Pełny przebieg 2019",
                                             "94/100 pkt • Pełny przebieg 2019"}));
    EXPECT_TRUE(dialog->list()->item(0)->text().contains(QStringLiteral("2026-12-11 07:15:00 • ukończony")));
    EXPECT_TRUE(dialog->list()->item(2)->text().contains(QStringLiteral("2026-12-07 09:00:00 • ukończony")));
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("qualification_history_several_runs"));

    // The middle entry opens Wednesday's run.
    const QRect middle = dialog->list()->visualItemRect(dialog->list()->item(1));
    QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, Qt::NoModifier, middle.center());
    test::settle();
    auto *report = qobject_cast<QualificationReport *>(shell.overlays().topContent());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->session().id(), wednesday.id());
    EXPECT_EQ(report->session().totalPoints(), 60);
    shell.overlays().close(report);
    test::settle();

    // A run saved while the list is open goes on top, and the rows still open their own runs.
    const ArenaSession saturday = courseRun(100, "2026-12-12T10:00:00.000");
    history.save(saturday);
    test::settle();
    ASSERT_EQ(qobject_cast<QualificationHistoryDialog *>(shell.overlays().topContent()), dialog);
    EXPECT_EQ(entries(*dialog), (QStringList{"100/100 pkt • Pełny przebieg 2019", "80/100 pkt • Pełny przebieg 2019",
                                             "60/100 pkt • Pełny przebieg 2019", "94/100 pkt • Pełny przebieg 2019"}));
    const QRect last = dialog->list()->visualItemRect(dialog->list()->item(3));
    QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    test::settle();
    report = qobject_cast<QualificationReport *>(shell.overlays().topContent());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->session().id(), monday.id());
    shell.overlays().closeAll();
    test::settle();
}

} // namespace
} // namespace velkor
