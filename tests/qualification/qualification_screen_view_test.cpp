/*
 * Drives the qualification screen inside a shell window and checks what it shows while the run
 * moves from briefing through a running stage and its review to the summary and the history. A
 * test stores settings first, then opens the screen, so that loading finds them; after that it
 * clicks, types or taps the board and reads the labels, the geometry, the paint counter or a
 * grabbed picture. Time passes only as the tests push it: frame() moves the stage clock and
 * timers->advance() the timers, with settle() letting the screen catch up before it is read. Two
 * tests also switch the shared AppLanguage part-way, and view.refresh() then brings the open
 * screen's texts up to date.
 */
#include "qualification_screen_fixture.h"

#include "calibration/training_projection_palette_view.h"
#include "l10n/tr_text_view.h"
#include "qualification/qualification_history_dialog.h"
#include "qualification/qualification_model.h"
#include "qualification/qualification_report_dialog.h"
#include "qualification/qualification_stage_row_view.h"
#include "qualification/qualification_target_layer.h"
#include "scene_framework/arena_session.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training/training_hud_view.h"
#include "l10n/translated_literals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRegularExpression>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>

namespace velkor {
namespace {

using test::settle;

// Adds two shorthands to the fixture. shoot() takes a point as fractions of the board, such as
// {0.45, 0.4}, so the same shot lands in the same place on the target at every window width;
// snap() saves the whole shell, so open dialogs are in the picture too.
class QualificationScreenViews : public test::QualificationScreenFixture {
protected:
    void shoot(FbiQualificationScreen &screen, QPointF onBoardPoint) { tap(screen, onBoard(screen, onBoardPoint)); }

    void snap(const QString &name) { test::saveScreenshot(shell.grab().toImage(), name); }
};

// The first part checks the top bar at widths on both sides of its two thresholds, and the second
// walks one stage at three widths for the screenshots. The screen is built by hand because the
// test needs its own badge label, whose visibility it reads later.
TEST_F(QualificationScreenViews, theTopBarFollowsTheWidthAndScreenshotsShowEachPhase)
{
    storeSettings(storedSettings());
    auto *badge = new QLabel(QStringLiteral("KALIBRACJA OK"));
    QualificationScreenArguments arguments;
    arguments.laserReady = true;
    // The loader returns the asset's name as its bytes, so no sound file has to exist for the
    // timer audio.
    arguments.audio = NativeTimerAudio(player.channel(), [](const QString &asset) { return asset.toUtf8(); });
    arguments.timerStore = store;
    auto *screen = new FbiQualificationScreen(std::move(arguments), seams(), badge);
    shell.navigator().push(screen);
    // Loading ends asynchronously, so the test waits up to ten seconds and stops here if it does
    // not, before anything reads the view.
    ASSERT_TRUE(test::waitFor([screen] { return !screen->host().loading(); }, 10000));
    settle();
    QualificationScreenView &view = screen->view();

    struct Case {
        int width;
        bool labelled;
        bool badge;
    };
    // At 990 both the label and the badge are gone, and from 1100 both are there. The tooltip is
    // the same at each width, so the button still explains itself when its text is dropped.
    for (const Case &c : {Case{990, false, false}, Case{1100, true, true}, Case{1920, true, true}}) {
        SCOPED_TRACE(c.width);
        shell.resize(c.width, c.width == 1920 ? 1080 : 720);
        settle();
        EXPECT_EQ(view.laserButton()->text() == QStringLiteral("LASER"), c.labelled);
        EXPECT_EQ(view.laserButton()->toolTip(), QStringLiteral("LASER — strojenie detekcji"));
        EXPECT_EQ(badge->isVisible(), c.badge);
        snap(QStringLiteral("qualification_briefing_%1").arg(c.width));
    }
    // 1000 px lies between the two thresholds: the label is already back while the badge is still
    // hidden. This is the width that shows they are separate limits, which the table above cannot
    // tell.
    shell.resize(1000, 720);
    settle();
    EXPECT_EQ(view.laserButton()->text(), QStringLiteral("LASER")) << "the label from 1000 px";
    EXPECT_FALSE(badge->isVisible()) << "the badge from 1050 px only";

    for (int width : {990, 1100, 1920}) {
        shell.resize(width, width == 1920 ? 1080 : 720);
        settle();
        // A stage: holes on the board, then its review, then the course stopped with its summary.
        screen->host().restart();
        startStage(*screen);
        // Stage 1 lasts 6 seconds, so at 1.8 the shots land while it is still running.
        frame(*screen, 1.8);
        shoot(*screen, boardCentre);
        shoot(*screen, {0.45, 0.4});
        shoot(*screen, {0.1, 0.9});
        snap(QStringLiteral("qualification_running_%1").arg(width));
        // 1.8 + 6 = 7.8 seconds is past the stage's 6, so the shooting time is over. The timers
        // are a separate clock and have to be advanced as well before the review is captured.
        frame(*screen, 6);
        timers->advance(std::chrono::seconds(5));
        settle();
        snap(QStringLiteral("qualification_review_%1").arg(width));
        QTest::mouseClick(view.stopButton(), Qt::LeftButton);
        settle();
        ASSERT_NE(topDialog<QualificationReport>(), nullptr);
        snap(QStringLiteral("qualification_summary_%1").arg(width));
        // The summary must be gone before the next width restarts the course, or it would cover
        // the screen in the following pictures.
        shell.overlays().closeAll();
        settle();
    }
}

// Switches the language on an open screen and compares the same labels before and after. The
// series and rounds labels change, while the instruction must stay the very text read in Polish.
TEST_F(QualificationScreenViews, theBriefingReadsInEnglishButKeepsItsInstructionInPolish)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationScreenView &view = screen->view();
    EXPECT_EQ(view.seriesLabel()->text(), QStringLiteral("SERIA 1 / 10"));
    EXPECT_EQ(view.roundsLabel()->text(), QStringLiteral("6 strzałów  •  6 sekund"));
    // Read before the switch and compared after it, so the test does not depend on the
    // instruction's wording.
    const QString instruction = view.instructionLabel()->text();
    // 3 yards are 3 × 0.9144 = 2.7432 m, shown with two decimals as 2.74.
    EXPECT_EQ(view.distanceLabel()->text(), QStringLiteral("3 yd / 2.74 m")) << "no training note at scale 1";
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("PRZYGOTUJ SIĘ • 3 yd / 2.74 m"));
    EXPECT_EQ(view.inputLabel()->text(), QStringLiteral("Laser aktywny • traf w START, aby rozpocząć serię"));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    view.refresh();
    EXPECT_EQ(view.seriesLabel()->text(), QStringLiteral("SERIES 1 / 10"));
    EXPECT_EQ(view.roundsLabel()->text(), QStringLiteral("6 shots  •  6 seconds"));
    EXPECT_EQ(view.instructionLabel()->text(), instruction);
}

// Each stage's briefing counts its rounds and its seconds with the form of their noun for the number.
TEST_F(QualificationScreenViews, theBriefingCountsRoundsAndSecondsWithTheFormOfEachNumber)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationScreenView &view = screen->view();
    // Polish takes one form for 2 to 4 (3 strzały, 2 sekundy) and another for 6, 8 and 20 (6
    // strzałów, 20 sekund). Stage 4 mixes them, 6 strzałów with 4 sekundy, so a form picked once
    // for both nouns would fail there.
    const struct {
        int stage; // 1-based, as the practice choice names it
        const char *polish;
        const char *english;
    } rows[] = {
        {1, "6 strzałów  •  6 sekund", "6 shots  •  6 seconds"},
        {2, "3 strzały  •  3 sekundy", "3 shots  •  3 seconds"},
        {3, "3 strzały  •  2 sekundy", "3 shots  •  2 seconds"},
        {4, "6 strzałów  •  4 sekundy", "6 shots  •  4 seconds"},
        {10, "8 strzałów  •  20 sekund", "8 shots  •  20 seconds"},
    };
    QComboBox *practice = view.practiceChoice();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stage);
        // The previous row left the language at English. There is no refresh here: choosing the
        // stage below has to bring the Polish texts back, and the SERIA check confirms that it
        // did.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        // The first entry is the full course; "Trening serii N" follow it.
        practice->setFocus();
        // Home puts the choice back on entry 0 whatever the previous row selected, so the Down
        // presses can be counted from a known place.
        QTest::keyClick(practice, Qt::Key_Home);
        // The stage number equals the entry's index: for stage 3, three presses go from entry 0 to
        // entry 3.
        for (int i = 0; i < row.stage; ++i)
            QTest::keyClick(practice, Qt::Key_Down);
        settle();
        // Stops the test if the keys reached another stage, since the counts below would then be
        // compared with the wrong row.
        ASSERT_EQ(view.seriesLabel()->text(), QStringLiteral("SERIA %1 / 10").arg(row.stage));
        EXPECT_EQ(view.roundsLabel()->text(), QString::fromUtf8(row.polish));
        AppLanguage::selected().setValue(QLocale(QLocale::English));
        view.refresh();
        EXPECT_EQ(view.roundsLabel()->text(), QString::fromUtf8(row.english));
    }
    // The loop's last row leaves stage 10 selected in English, which is what this picture shows.
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("qualification_briefing_stage_10_english"));
}

// Follows the controls through a stage, its review and the move to stage 2. The run locks the
// setup while it is going, and the start button stays disabled until the board has arrived at its
// new distance.
TEST_F(QualificationScreenViews, whileLockedTheSetupIsFrozenAndTheDistanceChangeGlides)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationRunHost &host = screen->host();
    QualificationScreenView &view = screen->view();
    EXPECT_FALSE(view.practiceChoice()->isHidden());
    for (QToolButton *button : {view.calibrationButton(), view.zoomButton(), view.settingsButton(), view.historyButton()})
        EXPECT_TRUE(button->isEnabled());

    startStage(*screen);
    frame(*screen, 0.1);
    // The practice choice is hidden, while the four setup buttons stay in place and are only
    // disabled. The laser button is the exception, because tuning must be possible during a stage.
    EXPECT_TRUE(view.practiceChoice()->isHidden());
    for (QToolButton *button : {view.calibrationButton(), view.zoomButton(), view.settingsButton(), view.historyButton()})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(view.laserButton()->isEnabled());
    QTest::mouseClick(view.laserButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(host.laserTuningOpen()) << "the tuning panel opens while locked";
    host.closeLaserTuning();

    // 0.1 + 6 = 6.1 seconds, just past the stage's 6. No shot was fired, hence the 0 points in the
    // status line.
    frame(*screen, 6);
    timers->advance(std::chrono::seconds(5));
    settle();
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("SERIA ZAKOŃCZONA • 0 pkt"));
    // Taken before the click, because board() names the new place as soon as the next stage is
    // chosen. During the glide shownBoard() is the one that lies between the two.
    const QRectF from = host.board();
    QTest::mouseClick(view.nextButton(), Qt::LeftButton);
    settle();
    const QRectF to = host.board();
    ASSERT_NE(from, to) << "stage 2 stands further away";
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("ZMIANA DYSTANSU…"));
    EXPECT_FALSE(view.startButton()->isEnabled());
    // 0.55 s is half of the glide, so the shown width is the mean of both boards to within half a
    // pixel. The later 0.6 s makes 1.15 in total, past the end at about 1.1, and the shown board
    // then equals the target.
    frame(*screen, 0.55);
    const QRectF half = host.shownBoard();
    EXPECT_NEAR(half.width(), (from.width() + to.width()) / 2, 0.5) << "halfway at half time";
    frame(*screen, 0.6);
    EXPECT_EQ(host.shownBoard(), to);
    EXPECT_TRUE(view.startButton()->isEnabled());
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("PRZYGOTUJ SIĘ • ")));
}

// The range and the board are painted, and recoloured, once while a stage runs: a hole that lands or a board that
// glides to its next distance paints them again, and the screen shows the new hole.
TEST_F(QualificationScreenViews, theRangeIsPaintedAgainOnlyForANewHoleOrAGlidingBoard)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QualificationScreenView &view = screen->view();
    QualificationTargetLayer *layer = view.targetLayer();
    // The kept picture checked below exists for the recolouring, so the test has no meaning unless
    // the palette is recolouring.
    ASSERT_TRUE(view.scenePalette()->recolouring());
    startStage(*screen);
    frame(*screen, 0.5);
    // Grabbed before the counter is read, so that painting still due from the start of the stage
    // is not counted against the frames that follow.
    QImage shown = shell.grab().toImage();
    const int paints = layer->paints();
    // Four steps of 0.25 s move the clock from 0.5 to 1.5 s, still inside the stage. Each grab
    // renders the shell, so a layer that repainted with the clock would raise the counter.
    for (int k = 0; k < 4; ++k) {
        frame(*screen, 0.25);
        shown = shell.grab().toImage();
    }
    EXPECT_EQ(layer->paints(), paints) << "the stage clock runs, the range stands";
    EXPECT_TRUE(view.scenePalette()->holdsKeptPicture());

    // onBoard() answers in the view's coordinates but the picture is of the whole shell, so the
    // point is mapped before its pixel is read.
    const QPoint hole = view.mapTo(&shell, onBoard(*screen, boardCentre).toPoint());
    const int before = qGray(shown.pixel(hole));
    shoot(*screen, boardCentre);
    settle();
    shown = shell.grab().toImage();
    EXPECT_EQ(layer->paints(), paints + 1);
    // Grey runs from 0 to 255, and the pixel must darken by more than 60, which a slight change of
    // shade would not reach.
    EXPECT_LT(qGray(shown.pixel(hole)), before - 60) << "the hole shows";

    frame(*screen, 6);
    timers->advance(std::chrono::seconds(5));
    settle();
    QTest::mouseClick(view.nextButton(), Qt::LeftButton);
    settle();
    // Read after the click has settled, so only the two glide frames count. They reach 0.6 s,
    // before the glide ends, so the board is moving in both and each adds one paint.
    const int gliding = layer->paints();
    for (int k = 0; k < 2; ++k) {
        frame(*screen, 0.3);
        shell.grab();
    }
    EXPECT_EQ(layer->paints(), gliding + 2) << "each frame of the glide";
}

// Opens the history empty, then again after one stopped run, and finally opens a summary for a
// session that has no course map.
TEST_F(QualificationScreenViews, theHistoryDialogListsStoredRunsAndOpensTheirSummariesAlsoWithoutACourseMap)
{
    storeSettings(storedSettings());
    FbiQualificationScreen *screen = open();
    QTest::mouseClick(screen->view().historyButton(), Qt::LeftButton);
    settle();
    auto *dialog = topDialog<QualificationHistoryDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->emptyLine()->isHidden());
    EXPECT_EQ(dialog->emptyLine()->text(), QStringLiteral("Brak zapisanych przebiegów."));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->host().busy());

    // One stored run with its map, and one without.
    // A run stored before the course map was kept: the model's snapshot without it.
    Json stored = QualificationModel(storedSettings(), 1).snapshot().toJson();
    // The model has had no shot and no finished stage, which gives the title its 0/100 and the
    // subtitle its unfinished mark. The session lives only in memory, so it does not appear in the
    // list below.
    stored.erase("course");
    stored["startedAt"] = "2023-11-14T22:13:20.000";
    stored["id"] = "1700000000000000_fbi";
    const ArenaSession noMap = ArenaSession::fromJson(stored);
    ASSERT_FALSE(noMap.course());
    EXPECT_EQ(qualificationHistoryTitle(noMap), QStringLiteral("0/100 pkt • Pełny przebieg 2019"));
    EXPECT_TRUE(qualificationHistorySubtitle(noMap).endsWith(QStringLiteral(" • nieukończony")));

    startStage(*screen);
    frame(*screen, 0.5);
    // One hit in the centre is worth 2 points, the 2/100 expected in the list. Stopping early
    // still stores the run, marked as unfinished.
    tap(*screen, onBoard(*screen, boardCentre));
    QTest::mouseClick(screen->view().stopButton(), Qt::LeftButton);
    settle();
    shell.overlays().closeAll();
    settle();

    QTest::mouseClick(screen->view().historyButton(), Qt::LeftButton);
    settle();
    dialog = topDialog<QualificationHistoryDialog>();
    ASSERT_NE(dialog, nullptr);
    // Must hold before item(0) is used, as an empty list would return a null item.
    ASSERT_EQ(dialog->list()->count(), 1);
    EXPECT_TRUE(dialog->list()->item(0)->text().startsWith(QStringLiteral("2/100 pkt • Pełny przebieg 2019\n")));
    EXPECT_TRUE(dialog->list()->item(0)->text().contains(QStringLiteral(" • nieukończony")));
    snap(QStringLiteral("qualification_history"));

    // visualItemRect() is in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself.
    const QRect first = dialog->list()->visualItemRect(dialog->list()->item(0));
    QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    settle();
    ASSERT_NE(topDialog<QualificationReport>(), nullptr) << "choosing an entry opens its summary";
    shell.overlays().closeAll();
    settle();

    QualificationReport::open(shell.overlays(), noMap);
    settle();
    auto *report = topDialog<QualificationReport>();
    ASSERT_NE(report, nullptr) << "a session without a course map opens safely";
    EXPECT_EQ(report->session().id(), noMap.id());
}

// Every text the screen shows in English, from the briefing through a stage to the summary and the history: the
// texts it translates are English (none is Polish the catalogue knows, none has a Polish letter), and the texts it
// composes in Polish are shown as composed: a stage's instruction, the summary's stage rows, the status line, the
// points, the input line, the stages' practice entries, the restart button, the hints' messages and the history's
// entries.
TEST_F(QualificationScreenViews, inEnglishTranslatedTextsAreEnglishAndComposedOnesAsComposed)
{
    storeSettings(storedSettings());
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    FbiQualificationScreen *screen = open();
    QualificationScreenView &view = screen->view();
    // Pointers and not references, because the lambdas below read them at each call and the end of
    // the test turns them to a second screen.
    QualificationScreenView *shown = &view;
    const QualificationRunHost *host = &screen->host();
    const QRegularExpression polishLetters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    const QRegularExpression pieces(QStringLiteral("\\s*(?:•|/|:|—|\\n)\\s*"));
    const QRegularExpression words(QStringLiteral("[^\\w%?…]+"));
    const QRegularExpression numbers(QStringLiteral("[0-9.]+"));
    QStringList polish;
    // Collects a text as Polish if the catalogue would change it: as a whole, by piece, by piece
    // without its numbers, or by word. "SERIA 1 / 10" splits into "SERIA 1" and "10", and the
    // first is also looked up as "SERIA". Findings are gathered instead of asserted, so one run
    // reports all phases together.
    const auto check = [&](const QString &where, const QString &text) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return;
        bool known = localizedLiteral(trimmed) != trimmed;
        for (const QString &piece : trimmed.split(pieces, Qt::SkipEmptyParts)) {
            // A piece with a number in it ("Trening serii 3") is looked up without the number too.
            const QString withoutNumbers = QString(piece).remove(numbers).simplified();
            known = known || localizedLiteral(piece) != piece || localizedLiteral(withoutNumbers) != withoutNumbers;
            // Words of one or two letters are left out of the lookup, as they are too short to
            // tell the languages apart.
            for (const QString &word : piece.split(words, Qt::SkipEmptyParts))
                known = known || (word.size() > 2 && localizedLiteral(word) != word);
        }
        if (known || trimmed.contains(polishLetters))
            polish.append(where + QStringLiteral(": ") + trimmed);
    };
    // Checks the texts visible in the shell at this moment, with the phase's name put before each
    // finding. It settles first, so it may be called straight after a click or a timer step.
    const auto walk = [&](const QString &phase) {
        settle();
        const QList<const QWidget *> composed{shown->instructionLabel(), shown->statusLabel(), shown->pointsLabel(),
                                              shown->inputLabel(), shown->restartButton()};
        for (QWidget *widget : shell.findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(&shell) || composed.contains(widget))
                continue;
            bool asComposed = false;
            // Climbs through the parents, since a label inside a stage row does not know that it
            // belongs to one. In the history dialog only the list is passed over; its other texts
            // are still checked.
            for (QWidget *up = widget; up && !asComposed; up = up->parentWidget())
                asComposed = qobject_cast<QualificationStageRowView *>(up) != nullptr
                             || (qobject_cast<QualificationHistoryDialog *>(up) && qobject_cast<QListWidget *>(widget));
            if (asComposed)
                continue;
            // This label can mix translated and composed lines, so it is split and only the lines
            // equal to the start message or the run's error are skipped.
            if (widget == shown->hintLabel()) {
                // The hints' messages (the run's error, the start signal's message) are composed.
                for (const QString &line : shown->hintLabel()->text().split(QLatin1Char('\n'))) {
                    if (line != host->startController().message() && (!host->error() || line != *host->error()))
                        check(phase, line);
                }
                continue;
            }
            check(phase, widget->toolTip());
            if (auto *label = qobject_cast<QLabel *>(widget))
                check(phase, label->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                check(phase, button->text());
            else if (auto *choice = qobject_cast<QComboBox *>(widget)) {
                // The full course's entry; the stages' entries are composed.
                check(phase, choice->itemText(0));
            } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
                for (int i = 0; i < list->count(); ++i)
                    check(phase, list->item(i)->text());
            }
        }
        if (TrainingHud *hud = shown->hud(); hud->isVisible()) {
            for (TrainingHud::Row row : {TrainingHud::Row::firstShot, TrainingHud::Row::result,
                                         TrainingHud::Row::lastSplit, TrainingHud::Row::accuracy}) {
                check(phase + QStringLiteral(" results"), hud->rowLabel(row));
                check(phase + QStringLiteral(" results"), hud->rowValue(row));
            }
        }
    };

    walk(QStringLiteral("briefing"));
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("PRZYGOTUJ SIĘ • ")));
    EXPECT_EQ(view.inputLabel()->text(), QStringLiteral("Laser aktywny • traf w START, aby rozpocząć serię"));
    EXPECT_EQ(view.pointsLabel()->text(), QStringLiteral("0 / 100 pkt"));
    EXPECT_EQ(view.practiceChoice()->itemText(1), QStringLiteral("Trening serii 1"));
    EXPECT_EQ(view.practiceChoice()->itemText(0), localizedLiteral(QStringLiteral("Pełny egzamin")));
    startStage(*screen);
    frame(*screen, 1.8);
    shoot(*screen, boardCentre);
    shoot(*screen, {0.45, 0.4});
    walk(QStringLiteral("running"));
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("STRZELAJ • ")));
    frame(*screen, 6);
    timers->advance(std::chrono::seconds(5));
    walk(QStringLiteral("review"));
    EXPECT_TRUE(view.statusLabel()->text().startsWith(QStringLiteral("SERIA ZAKOŃCZONA • ")));
    snap(QStringLiteral("qualification_review_english"));
    QTest::mouseClick(view.nextButton(), Qt::LeftButton);
    // Longer than the glide, so stage 2 is walked with its board in place.
    frame(*screen, 1.2);
    walk(QStringLiteral("next stage"));
    QTest::mouseClick(view.stopButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(topDialog<QualificationReport>(), nullptr);
    walk(QStringLiteral("summary"));
    snap(QStringLiteral("qualification_summary_english"));
    shell.overlays().closeAll();
    walk(QStringLiteral("ended"));
    EXPECT_EQ(view.restartButton()->text(), QStringLiteral("NOWY EGZAMIN"));
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("PRZERWANO"));
    snap(QStringLiteral("qualification_ended_english"));
    QTest::mouseClick(view.historyButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(topDialog<QualificationHistoryDialog>(), nullptr);
    walk(QStringLiteral("history"));
    const QString entry = topDialog<QualificationHistoryDialog>()->list()->item(0)->text();
    EXPECT_TRUE(entry.contains(QStringLiteral(" pkt • Pełny przebieg 2019\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral(" • nieukończony"))) << entry.toStdString();
    snap(QStringLiteral("qualification_history_english"));
    shell.overlays().closeAll();

    // A practice run of one stage, its summary, and the hints of a screen without the laser.
    QTest::mouseClick(view.restartButton(), Qt::LeftButton);
    settle();
    QComboBox *practice = view.practiceChoice();
    practice->setFocus();
    QTest::keyClick(practice, Qt::Key_Home);
    QTest::keyClick(practice, Qt::Key_Down);
    walk(QStringLiteral("practice briefing"));
    startStage(*screen);
    // 7 seconds outlast stage 1's 6 without a shot, and a practice run ends after its single
    // stage.
    frame(*screen, 7);
    timers->advance(std::chrono::seconds(5));
    walk(QStringLiteral("practice ended"));
    QTest::mouseClick(view.summaryButton(), Qt::LeftButton);
    settle();
    walk(QStringLiteral("practice summary"));
    shell.overlays().closeAll();
    // The first screen is left and its page closed before the second opens, so walk() finds only
    // the new screen's widgets. From here on the earlier view must not be used.
    shell.navigator().popToHome();
    closeRemovedPages();
    // Stored before open(), so that the second screen loads the uncalibrated settings and shows
    // the hints that go with them.
    storeSettings(storedSettings(false));
    FbiQualificationScreen *uncalibrated = open(false);
    shown = &uncalibrated->view();
    host = &uncalibrated->host();
    walk(QStringLiteral("without laser or distance"));
    snap(QStringLiteral("qualification_briefing_english_uncalibrated"));

    // The one verdict for all the walks; on failure it prints every text found, one to a line,
    // with its phase.
    EXPECT_TRUE(polish.isEmpty()) << polish.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace velkor
