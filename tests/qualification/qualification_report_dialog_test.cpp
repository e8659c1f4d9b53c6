/*
 * Opens the summary of a qualification run over a real window and checks what it shows for
 * complete, practice, interrupted, stored and damaged sessions. The tests play a model, hand its
 * snapshot to the report and read the labels, stage rows and confirmation box; some pass the
 * session through JSON first, as a stored run would be. The report works on the session it was
 * given, and a tick in the box reaches the model through the callback. Expected texts start in
 * Polish, and several tests switch the language while the report is open.
 */
#include "qualification/qualification_report_dialog.h"

#include "l10n/language_test_support.h"
#include "l10n/qstring_print.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "qualification/qualification_stage_picture_view.h"
#include "qualification/qualification_stage_row_view.h"
#include "qualification_fixtures.h"
#include "support/task_result.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace velkor;
using test::playCourse;
using test::playStage;

namespace {

// Gives the outcome stored in the session, which need not match the verdict label: the report
// words its verdict itself, as the tests on confirmation and interruption show.
QString outcomeOf(const ArenaSession &session)
{
    return fromUtf8(session.course()->at("outcome").get<std::string>());
}

// The texts of the labels inside `widget`, in layout order.
QStringList labelTexts(const QWidget &widget)
{
    // The search goes through all nested children and includes hidden labels. The order matters to
    // callers that find a shot's number and then step to a neighbouring label of the same line.
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

class QualificationReportTest : public test::LanguageTest {
protected:
    // The base class sets up first. The window must really be shown, since isVisible() on a child
    // is true only when its parents are visible too, and many checks rely on it.
    void SetUp() override
    {
        LanguageTest::SetUp();
        shell.resize(1280, 900);
        shell.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    // Opens the summary over the window and lets it lay out.
    QualificationReport &open(const ArenaSession &session, std::function<void(bool)> onConfirm = {})
    {
        // The result is kept in the fixture so that a test can wait for the summary to close. The
        // report itself is found as the top overlay, after settling has let it be laid out.
        closed = QualificationReport::open(shell.overlays(), session, std::move(onConfirm));
        settle();
        auto *report = qobject_cast<QualificationReport *>(shell.overlays().topContent());
        // A fatal ASSERT needs a function returning void, so this one, which returns a reference,
        // uses EXPECT.
        EXPECT_NE(report, nullptr);
        return *report;
    }

    void settle() const
    {
        // Handling one batch of events can post further ones, such as a new layout after a resize,
        // so several rounds are run before geometry or pictures are checked.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    void screenshot(const QString &name)
    {
        settle();
        test::saveScreenshot(test::renderWidget(shell), name);
    }

    // Members are destroyed in reverse order, so the theme outlives the window that is drawn with
    // it.
    test::ScopedAppTheme theme;
    AppShell shell;
    test::TaskResult<void> closed;
};

TEST_F(QualificationReportTest, aCompleteCourseWithAnExtraShotIsOutsideTheStandard)
{
    QualificationModel model(TrainingTimerSettings{.distanceCalibrated = true}, 1);
    // 92 points would pass the 90% mark, but the extra shot in the stage with index 4 decides the
    // verdict. It also brings the shot count to 51.
    playCourse(model, 92, 4);
    QualificationReport &report = open(model.snapshot());

    EXPECT_EQ(report.totalLabel()->text(), QStringLiteral("92 / 100 pkt"));
    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("POZA STANDARDEM — NADMIAR STRZAŁÓW"));
    EXPECT_TRUE(report.shotLineLabel()->text().startsWith(QStringLiteral("51 strzałów • 10 serii • ")));
    EXPECT_EQ(report.setupLabel()->text(), QStringLiteral("Stanowisko: 3.0 m • szerokość obrazu: 3.0 m"));
    EXPECT_EQ(report.sourceLabel()->text(), QStringLiteral("Źródło: mysz"));
    // The box exists because the course is complete, and it is disabled because open() got no
    // callback to report a tick to.
    ASSERT_NE(report.confirmBox(), nullptr);
    EXPECT_TRUE(report.confirmBox()->isVisible());
    EXPECT_FALSE(report.confirmBox()->isEnabled()) << "no confirmation callback";
    EXPECT_TRUE(report.unconfirmedLine()->isVisible());

    ASSERT_EQ(report.stageRows().size(), 10u);
    // Row index 4 is titled as series 5. Its five quota hits give the full 10 points, and the
    // sixth shot appears only in the shot count and as the surplus.
    QualificationStageRowView &stage4 = *report.stageRows()[4];
    EXPECT_EQ(stage4.title()->text(), QStringLiteral("Seria 5 • 7 yd • 10/10 pkt"));
    EXPECT_EQ(stage4.subtitle()->text(), QStringLiteral("6/5 strzałów • limit 5 s • brak: 0 • nadmiar: 1"));
    for (const QualificationStageRowView *row : report.stageRows())
        EXPECT_EQ(row->details(), nullptr) << "rows open on demand";

    // The details are built when the row is first opened, so details() is null before this click.
    QTest::mouseClick(stage4.header(), Qt::LeftButton);
    ASSERT_NE(stage4.details(), nullptr);
    EXPECT_TRUE(stage4.details()->isVisible());
    const QStringList lines = labelTexts(*stage4.details());
    EXPECT_TRUE(lines.contains(QStringLiteral("Z kabury: 5 strzałów.")));
    // Each shot line starts with its number, and the points text is two labels further on. The
    // check that the number was found must come before it is used as an index.
    const qsizetype sixth = lines.indexOf(QStringLiteral("#6"));
    ASSERT_GE(sixth, 0);
    EXPECT_EQ(lines[sixth + 2], QStringLiteral("NADMIAR • 0 pkt"));
    EXPECT_EQ(lines[lines.indexOf(QStringLiteral("#5")) + 2], QStringLiteral("2 pkt"));
    ASSERT_NE(stage4.picture(), nullptr);
    // The picture shows the extra shot as well, so it holds six shots for a quota of five.
    EXPECT_EQ(stage4.picture()->shots().size(), 6u);
    report.stageRows()[0]->setExpanded(true);
    screenshot(QStringLiteral("qualification_report_extra_pl"));

    // The report stays open through the switch, so its labels must follow the language without
    // being built again by the test.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    settle();
    EXPECT_EQ(report.title()->text(), QStringLiteral("FBI 2019 • SUMMARY"));
    EXPECT_EQ(report.closeButton()->toolTip(), QStringLiteral("Close summary"));
    EXPECT_EQ(report.totalLabel()->text(), QStringLiteral("92 / 100 pts"));
    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("OUTSIDE THE STANDARD — TOO MANY SHOTS"));
    EXPECT_TRUE(report.shotLineLabel()->text().startsWith(QStringLiteral("51 shots • 10 runs • ")));
    EXPECT_EQ(report.setupLabel()->text(), QStringLiteral("Position: 3.0 m • image width: 3.0 m"));
    EXPECT_EQ(report.sourceLabel()->text(), QStringLiteral("Source: mouse"));
    EXPECT_EQ(report.confirmBox()->text(), QStringLiteral("I confirm that the required procedures were completed"));
    EXPECT_EQ(stage4.subtitle()->text(), QStringLiteral("6/5 strzałów • limit 5 s • brak: 0 • nadmiar: 1"));
    screenshot(QStringLiteral("qualification_report_extra_en"));

    // Closing with the button must also finish the result returned by open(), which whoever opened
    // the report may be waiting for.
    QTest::mouseClick(report.closeButton(), Qt::LeftButton);
    EXPECT_TRUE(test::waitFor([this] { return closed.isFinished(); }, 5000));
}

TEST_F(QualificationReportTest, staysWithinItsWidthAndClearOfTheWindowEdges)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    playCourse(model, 100);
    QualificationReport &report = open(model.snapshot());
    // With all ten rows open the content is at its tallest, which puts the height limit to the
    // test. In the wide window the width stops at its maximum.
    for (QualificationStageRowView *row : report.stageRows())
        row->setExpanded(true);
    settle();
    const QRect wide = report.geometry();
    EXPECT_EQ(wide.width(), QualificationReport::maximumWidth);
    EXPECT_GE(wide.top(), QualificationReport::windowMargin);
    EXPECT_LE(wide.bottom(), shell.height() - QualificationReport::windowMargin);

    // At 700 pixels the window is the tighter limit: the report gives up its maximum width and
    // leaves exactly one margin on each side. It must adapt while open, not only when it is first
    // placed.
    shell.resize(700, 500);
    settle();
    const QRect narrow = report.geometry();
    EXPECT_EQ(narrow.left(), QualificationReport::windowMargin);
    EXPECT_EQ(narrow.width(), 700 - 2 * QualificationReport::windowMargin);
    EXPECT_GE(narrow.top(), QualificationReport::windowMargin);
    EXPECT_LE(narrow.bottom(), 500 - QualificationReport::windowMargin);
    screenshot(QStringLiteral("qualification_report_narrow_window"));
}

TEST_F(QualificationReportTest, aChangedScaleIsTrainingInEitherLanguage)
{
    // A full score of 100 makes sure that the scale alone decides the verdict. The report adds the
    // scale as a percentage, 0.8 becoming 80%, which the stored outcome does not contain.
    QualificationModel model(TrainingTimerSettings{}, 0.8);
    playCourse(model, 100);
    QualificationReport &report = open(model.snapshot());
    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("TRENING ZE ZMIENIONĄ SKALĄ — 80%"));
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("TRAINING WITH ADJUSTED SCALE — 80%"));
}

TEST_F(QualificationReportTest, anInterruptedRunIsUnfinishedAndCannotBeConfirmed)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    playStage(model, 6, 0);
    model.nextStage();
    model.beginOnSignal();
    model.advanceTo(1.2);
    model.shoot(test::insideOutline, QStringLiteral("laser"));
    model.interrupt();
    // A callback is passed to show that the box is left out because the run was interrupted, not
    // for want of somewhere to report to. Opening the report must not call it either.
    bool called = false;
    QualificationReport &report = open(model.snapshot(), [&called](bool) { called = true; });

    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("PRZEBIEG NIEUKOŃCZONY"));
    // The box is not created at all, while the line saying that procedures are unconfirmed is
    // still shown. A practice run has neither.
    EXPECT_EQ(report.confirmBox(), nullptr);
    ASSERT_NE(report.unconfirmedLine(), nullptr);
    EXPECT_TRUE(report.unconfirmedLine()->isVisible());
    EXPECT_EQ(report.unconfirmedLine()->text(), QStringLiteral("Procedury pozostają niepotwierdzone."));
    // Only stages with a record get a row: the finished first one and the second, stopped after
    // one of its three shots. The remaining eight are not listed, and only the stopped row carries
    // the interrupted mark.
    ASSERT_EQ(report.stageRows().size(), 2u);
    EXPECT_FALSE(report.stageRows()[0]->subtitle()->text().endsWith(QStringLiteral(" • przerwana")));
    EXPECT_EQ(report.stageRows()[1]->subtitle()->text(),
              QStringLiteral("1/3 strzałów • limit 3 s • brak: 2 • nadmiar: 0 • przerwana"));
    EXPECT_FALSE(called);
    screenshot(QStringLiteral("qualification_report_interrupted_pl"));
}

TEST_F(QualificationReportTest, aPracticeRunShowsNeitherTheBoxNorTheUnconfirmedLine)
{
    // Index 2 is the third series, with three rounds, so the maximum is 6 points and not 100.
    QualificationModel model(TrainingTimerSettings{}, 1, 2);
    playStage(model, 3, 0);
    QualificationReport &report = open(model.snapshot(), [](bool) {});
    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("TRENING WYBRANEJ SERII"));
    EXPECT_EQ(report.totalLabel()->text(), QStringLiteral("6 / 6 pkt"));
    EXPECT_EQ(report.confirmBox(), nullptr);
    EXPECT_EQ(report.unconfirmedLine(), nullptr);
    ASSERT_EQ(report.stageRows().size(), 1u);
    EXPECT_EQ(report.stageRows()[0]->title()->text(), QStringLiteral("Seria 3 • 5 yd • 6/6 pkt"));
}

TEST_F(QualificationReportTest, tickingTheBoxConfirmsTheRunThatJustEnded)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    playCourse(model, 86);
    ASSERT_EQ(outcomeOf(model.snapshot()), QStringLiteral("WYNIK STRZELECKI • PROCEDURY NIEPOTWIERDZONE"));
    std::vector<bool> values;
    QualificationReport &report = open(model.snapshot(), [&](bool confirmed) {
        values.push_back(confirmed);
        model.setProceduresConfirmed(confirmed);
    });
    // The report names the threshold reached even before confirmation, while the stored outcome
    // still says that procedures are unconfirmed. The line under the verdict carries that
    // difference, and it disappears on ticking.
    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("PRÓG 80% OSIĄGNIĘTY"));
    QCheckBox &box = *report.confirmBox();
    ASSERT_TRUE(box.isEnabled());
    EXPECT_FALSE(box.isChecked());

    // The click is aimed near the left edge, at the tick mark, because a check box wider than its
    // text does not react over its whole width.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
    EXPECT_EQ(values, std::vector<bool>{true});
    EXPECT_TRUE(report.confirmed());
    EXPECT_FALSE(report.unconfirmedLine()->isVisible());
    // The model is asked for a new snapshot, since the one given to the report was taken before
    // the tick and does not change.
    EXPECT_EQ(outcomeOf(model.snapshot()), QStringLiteral("PRÓG 80% OSIĄGNIĘTY"));
    screenshot(QStringLiteral("qualification_report_confirmed_pl"));

    // A tick can be taken back: the callback runs again with false, and the outcome returns to
    // unconfirmed.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    EXPECT_TRUE(report.unconfirmedLine()->isVisible());
    EXPECT_EQ(outcomeOf(model.snapshot()), QStringLiteral("WYNIK STRZELECKI • PROCEDURY NIEPOTWIERDZONE"));
}

TEST_F(QualificationReportTest, fromTheHistoryTheStoredConfirmationIsShownButFixed)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    playCourse(model, 94);
    model.setProceduresConfirmed(true);
    // Going through JSON mimics a stored run, and leaving out the callback makes the box
    // read-only. The tick comes from the saved confirmation.
    QualificationReport &report = open(ArenaSession::fromJson(model.snapshot().toJson()));
    ASSERT_NE(report.confirmBox(), nullptr);
    EXPECT_TRUE(report.confirmBox()->isChecked());
    EXPECT_FALSE(report.confirmBox()->isEnabled());
    EXPECT_FALSE(report.unconfirmedLine()->isVisible());
    // A disabled box ignores the mouse, so the stored confirmation cannot be changed from here.
    QTest::mouseClick(report.confirmBox(), Qt::LeftButton, {}, QPoint(8, report.confirmBox()->height() / 2));
    EXPECT_TRUE(report.confirmBox()->isChecked());
    EXPECT_TRUE(report.confirmed());
}

TEST_F(QualificationReportTest, aRowWithoutShotsSaysSoAndKeepsItsDetailsOnceBuilt)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    // With no shots the stage still runs to its limit and gets a record. The interruption then
    // comes during review and adds none, so the report has this one row.
    playStage(model, 0, 0);
    model.interrupt();
    QualificationReport &report = open(model.snapshot());
    QualificationStageRowView &row = *report.stageRows()[0];
    QTest::mouseClick(row.header(), Qt::LeftButton);
    EXPECT_TRUE(labelTexts(*row.details()).contains(QStringLiteral("Brak strzałów w tej serii.")));
    // The pointer is kept to show that closing a row only hides its details: opening it again must
    // bring back the same widget, which also follows a later language change.
    QWidget *details = row.details();
    QTest::mouseClick(row.header(), Qt::LeftButton);
    EXPECT_FALSE(details->isVisible());
    QTest::mouseClick(row.header(), Qt::LeftButton);
    EXPECT_EQ(row.details(), details);
    EXPECT_TRUE(details->isVisible());
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_TRUE(labelTexts(*row.details()).contains(QStringLiteral("No shots in this series.")));
}

TEST_F(QualificationReportTest, aSessionWithoutAUsableCourseMapShowsItsScoreOnly)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    playCourse(model, 84);
    Json json = model.snapshot().toJson();
    // Without the course map the report falls back on the session's own fields: the points and the
    // shots are still there, and the maximum is taken as 100. Everything known only from the map
    // is hidden, empty or not created.
    json.erase("course");
    QualificationReport &report = open(ArenaSession::fromJson(json));

    EXPECT_EQ(report.totalLabel()->text(), QStringLiteral("84 / 100 pkt"));
    EXPECT_EQ(report.verdictLabel()->text(), QStringLiteral("PRÓG 80% OSIĄGNIĘTY"));
    EXPECT_TRUE(report.shotLineLabel()->text().startsWith(QStringLiteral("50 strzałów • 0 serii • ")));
    EXPECT_TRUE(report.title()->isVisible());
    EXPECT_FALSE(report.setupLabel()->isVisible());
    EXPECT_FALSE(report.sourceLabel()->isVisible());
    EXPECT_EQ(report.confirmBox(), nullptr);
    EXPECT_EQ(report.unconfirmedLine(), nullptr);
    EXPECT_TRUE(report.stageRows().empty());
}

TEST_F(QualificationReportTest, aStageWithUnreadableShotsDrawsTheOthers)
{
    QualificationModel model(TrainingTimerSettings{}, 1);
    // Three hits and one miss make four shots against a quota of six, so two are missing.
    playStage(model, 3, 1);
    model.interrupt();
    Json json = model.snapshot().toJson();
    Json &course = json["course"];
    // The edits are made in place through references into the JSON. A maximum that is not a number
    // falls back to 100, a shot with a text as its time is dropped, and so is a null entry.
    course["maximumPoints"] = "lots";
    Json &shots = course["stages"][0]["shots"];
    shots[1]["time"] = "late";
    shots[2] = nullptr;
    QualificationReport &report = open(ArenaSession::fromJson(json));

    EXPECT_EQ(report.totalLabel()->text(), QStringLiteral("6 / 100 pkt"));
    QualificationStageRowView &row = *report.stageRows()[0];
    // The shot count covers only the readable entries, 2 of 4, but the missing count and the total
    // keep the values stored for the run. Dropping a damaged shot must not change the score.
    EXPECT_EQ(row.subtitle()->text(), QStringLiteral("2/6 strzałów • limit 6 s • brak: 2 • nadmiar: 0"));
    row.setExpanded(true);
    ASSERT_NE(row.picture(), nullptr);
    ASSERT_EQ(row.picture()->shots().size(), 2u);
    // Shots keep the number they were stored with and are not counted anew, so the second one
    // drawn is number 4.
    EXPECT_EQ(row.picture()->shots()[1].number, 4);
    const QStringList lines = labelTexts(*row.details());
    EXPECT_TRUE(lines.contains(QStringLiteral("#4")));
    EXPECT_FALSE(lines.contains(QStringLiteral("#2")));
}

} // namespace
