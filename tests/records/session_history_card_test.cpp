// The history card in a window: the scene sessions it reads in the background, what the list, the summary line
// and the empty states show while and after reading, the day filter, the export row, and what a tap opens.

#include "qstring_print.h"
#include "records/session_history_card.h"
#include "records_card_data.h"
#include "records_dialog_fixture.h"

#include "platform/navigator.h"
#include "scene_framework/arena_session_details_view.h"
#include "support/wait_limits.h"
#include "training/history_calendar_filter_view.h"
#include "training/history_calendar_layout_view.h"

#include <QCoroFuture>

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace velkor {
namespace {

using test::localTime;
using test::sceneSession;
using test::stageRecord;

// Takes the future by value, so the coroutine's own frame holds it while suspended and nothing of
// the caller has to stay alive until the result comes.
QCoro::Task<SceneSessionsScan> scanWhenGiven(QFuture<SceneSessionsScan> given)
{
    co_return co_await given;
}

// The scene sessions the card reads, handed over when the test says so; each read takes the next promise.
class ScriptedScans {
public:
    // The returned function holds a bare pointer to this object, so the object has to stay in
    // place for as long as a card may call it.
    std::function<QCoro::Task<SceneSessionsScan>()> loader()
    {
        // Not a coroutine itself: the promise is queued and the read counted during the call,
        // before the task is handed back, so a test can check `reads` without answering first.
        return [this] {
            auto promise = std::make_shared<QPromise<SceneSessionsScan>>();
            promise->start();
            // A QPromise destroyed unfinished cancels its future, so it is kept here until give()
            // answers it.
            m_pending.push_back(promise);
            ++reads;
            return scanWhenGiven(promise->future());
        };
    }
    // Answers the oldest read still waiting. With none waiting, the assertion records a failure
    // and leaves only this function; the calling test goes on.
    void give(SceneSessionsScan scan)
    {
        ASSERT_FALSE(m_pending.empty());
        std::shared_ptr<QPromise<SceneSessionsScan>> promise = m_pending.front();
        // Out of the queue before it finishes, so the queue holds nothing but unanswered reads;
        // the local pointer keeps the promise alive for the two calls below.
        m_pending.erase(m_pending.begin());
        promise->addResult(std::move(scan));
        promise->finish();
    }
    // Calls of the loader so far, answered or not: give() does not lower it, so an unchanged count
    // proves that no new read began.
    int reads = 0;

private:
    std::vector<std::shared_ptr<QPromise<SceneSessionsScan>>> m_pending;
};

// Shows the card as the home page of the fixture's shell, with scripted reads, and records what
// its callbacks receive. The card asks for its first read while makeCard() runs, so a test sees
// the loading state until it calls finishRead().
class SessionHistoryCardTest : public test::RecordsDialogTest {
protected:
    SessionHistoryCard &makeCard(QList<SessionRecord> records)
    {
        SessionHistoryCard::Inputs inputs;
        inputs.sessions = std::move(records);
        inputs.onExportSessionHistory = [this] { ++csvPresses; };
        inputs.onExportSessionReport = [this] { ++reportPresses; };
        inputs.onOpenRecord = [this](const SessionRecord &record) { opened << record.id; };
        inputs.loadSceneSessions = scans.loader();
        // The navigator owns the card once it is the home page and deletes it when another page
        // takes its place, so `card` is only a borrowed pointer.
        card = new SessionHistoryCard(std::move(inputs));
        shell->navigator().setHomePage(card);
        // Handles the events of the page change before a test looks at the window. The read cannot
        // end here, as its promise is still unanswered.
        QCoreApplication::processEvents();
        return *card;
    }
    void finishRead(SceneSessionsScan scan)
    {
        scans.give(std::move(scan));
        // The result reaches the card through the event loop, so the end of loading is waited for
        // and not checked at once.
        ASSERT_TRUE(test::waitFor([this] { return !card->loading(); }));
    }
    // Clicks the list row whose title is `title`.
    void clickRow(const QString &title)
    {
        QListView *list = card->list();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == title) {
                // visualRect() is relative to the viewport: for a row scrolled out of view its
                // centre would lie outside, and the click would miss.
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                return;
            }
        }
        // A missing title fails the test without stopping it, so the expectations after the click
        // still run and report.
        ADD_FAILURE() << "no row " << title.toStdString();
    }

    ScriptedScans scans;
    SessionHistoryCard *card = nullptr;
    int csvPresses = 0;
    int reportPresses = 0;
    QStringList opened;
};

TEST_F(SessionHistoryCardTest, emptyHistoryShowsLoadingThenNothingSavedAndNoExportRow)
{
    makeCard({});
    EXPECT_EQ(scans.reads, 1);
    EXPECT_TRUE(card->loading());
    EXPECT_FALSE(card->refreshButton()->isEnabled());
    EXPECT_TRUE(card->progressBar()->isVisible());
    // While nothing is listed, the loading text stands as the only line; after the read the empty
    // text takes its place.
    EXPECT_EQ(card->listLines(), QStringList{"Wczytywanie historii…"});
    EXPECT_EQ(card->summaryLabel()->text(), "0 serii • 0 strzałów • 0 trafień • 0.0 min");
    EXPECT_FALSE(card->exportRow()->isVisible());

    finishRead({});
    EXPECT_TRUE(card->refreshButton()->isEnabled());
    EXPECT_FALSE(card->progressBar()->isVisible());
    EXPECT_TRUE(card->emptyLabel()->isVisible());
    EXPECT_EQ(card->listLines(), QStringList{"Brak zapisanych treningów."});
    EXPECT_FALSE(card->noticeLabel()->isVisible());
    screenshot(QStringLiteral("session_history_card_empty"));
}

TEST_F(SessionHistoryCardTest, listsBothKindsUnderDayHeadingsWithTheirFigures)
{
    // This run and Ola's end two minutes apart on either side of midnight, so they must fall under
    // different day headings in local time.
    SessionRecord active = stageRecord("Ala", 45, 12.5, localTime(2026, 12, 14, 0, 1), 10, 8);
    active.status = QStringLiteral("active");
    makeCard({active, stageRecord("Ola", 30, 9.0, localTime(2026, 12, 13, 23, 59), 6, 6)});
    // Before the read ends the stage records are listed already.
    EXPECT_EQ(card->shownEntries().size(), 2u);

    SceneSessionsScan scan;
    // Handed over last but ended latest: it has to be sorted in above the 00:01 run, under the
    // same heading, and not appended.
    scan.sessions.push_back(sceneSession("scene-1", localTime(2026, 12, 14, 9, 15), 4, 20.0));
    finishRead(scan);

    const QStringList lines = card->listLines();
    // Two headings and three runs make five lines. Fatal, because the checks below index into the
    // list.
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "14.12.2026");
    EXPECT_TRUE(lines[1].startsWith("09:15 | Steel Arena | ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" | 4 strzały • 2 trafienia • 20.00 s")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "00:01 | IPSC Short | Ala • 45 pkt • Przerwana | 10 strzałów • 8 trafień • 12.50 s");
    EXPECT_EQ(lines[3], "13.12.2026");
    EXPECT_EQ(lines[4], "23:59 | IPSC Short | Ola • 30 pkt • Zakończona | 6 strzałów • 6 trafień • 9.00 s");
    // Both kinds count: 4 + 10 + 6 shots, 2 + 8 + 6 hits, and 20 + 12.5 + 9 = 41.5 s, which is
    // 0.69 min and shows as 0.7.
    EXPECT_EQ(card->summaryLabel()->text(), "3 serie • 20 strzałów • 16 trafień • 0.7 min");
    EXPECT_TRUE(card->exportRow()->isVisible());
    screenshot(QStringLiteral("session_history_card_list"));
}

TEST_F(SessionHistoryCardTest, choosingADayFiltersTheListButTheCalendarKeepsEveryDay)
{
    makeCard({stageRecord("Ala", 45, 60.0, localTime(2026, 12, 14, 10, 0), 10, 8),
              stageRecord("Ola", 30, 30.0, localTime(2026, 12, 10, 8, 0), 6, 6)});
    finishRead({});

    HistoryCalendarFilter *calendar = card->calendarLayout()->calendar();
    QAbstractButton *day = calendar->dayCell(QDate(2026, 12, 10));
    ASSERT_NE(day, nullptr);
    // The calendar is opened and its events handled before the click, so that the day cell has its
    // place on screen when the mouse aims at it.
    card->calendarLayout()->setExpanded(true);
    QCoreApplication::processEvents();
    QTest::mouseClick(day, Qt::LeftButton);
    ASSERT_EQ(card->selectedDay(), QDate(2026, 12, 10));
    EXPECT_EQ(card->calendarLayout()->title(), "Kalendarz • 10.12.2026");
    // Only Ola's run is counted: 6 shots and 30 s, half a minute. The list below has its day
    // heading and its one row.
    EXPECT_EQ(card->summaryLabel()->text(), "1 seria • 6 strzałów • 6 trafień • 0.5 min");
    EXPECT_EQ(card->listLines().size(), 2);

    // A day between the two with runs and without any itself. Its empty text differs from the one
    // for a history with nothing saved.
    card->selectDay(QDate(2026, 12, 12));
    EXPECT_EQ(card->listLines(), QStringList{"Brak treningów w wybranym dniu."});
    EXPECT_EQ(card->summaryLabel()->text(), "0 serii • 0 strzałów • 0 trafień • 0.0 min");
    // Both days with runs stay marked.
    EXPECT_TRUE(calendar->dayCell(QDate(2026, 12, 10))->toolTip().contains('1'));
    EXPECT_TRUE(calendar->dayCell(QDate(2026, 12, 14))->toolTip().contains('1'));
    // The exports act on every record whatever the day.
    EXPECT_TRUE(card->exportRow()->isVisible());
    screenshot(QStringLiteral("session_history_card_empty_day"));

    card->selectDay(std::nullopt);
    EXPECT_EQ(card->calendarLayout()->title(), "Kalendarz • wszystkie dni");
    EXPECT_EQ(card->shownEntries().size(), 2u);
}

// The stage records come from the card's inputs and the scene sessions from the read, so a refresh
// has no reason to empty the list while it waits.
TEST_F(SessionHistoryCardTest, refreshReadsAgainWhileTheRecordsStayListedAndShowsTheNotice)
{
    makeCard({stageRecord("Ala", 45, 12.0, localTime(2026, 12, 14, 10, 0))});
    finishRead({});

    QTest::mouseClick(card->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(scans.reads, 2);
    EXPECT_TRUE(card->loading());
    EXPECT_FALSE(card->refreshButton()->isEnabled());
    EXPECT_TRUE(card->progressBar()->isVisible());
    EXPECT_EQ(card->shownEntries().size(), 1u);
    card->refresh(); // ignored while reading
    EXPECT_EQ(scans.reads, 2);

    SceneSessionsScan scan;
    scan.sessions.push_back(sceneSession("scene-1", localTime(2026, 12, 14, 9, 0), 2, 5.0));
    // A notice comes along with the sessions that could be read: both are shown, one does not
    // replace the other.
    scan.notice = unreadSceneFilesNotice(3);
    finishRead(scan);
    EXPECT_TRUE(card->noticeLabel()->isVisible());
    EXPECT_EQ(card->noticeLabel()->text(), "Nie odczytano 3 plików historii. Oryginały pozostają zachowane.");
    EXPECT_EQ(card->shownEntries().size(), 2u);

    // New records from the panel do not read again.
    card->setSessions({});
    // setSessions() replaces the stage records alone. Of the two entries the scene session from
    // the last read stays, and the export row goes with the last stage record.
    EXPECT_EQ(scans.reads, 2);
    EXPECT_EQ(card->shownEntries().size(), 1u);
    EXPECT_FALSE(card->exportRow()->isVisible());
}

// The export row depends on the stage records, not on whether the list has entries.
TEST_F(SessionHistoryCardTest, sceneSessionsAloneShowNoExportRow)
{
    makeCard({});
    SceneSessionsScan scan;
    scan.sessions.push_back(sceneSession("scene-1", localTime(2026, 12, 14, 9, 0), 2, 5.0));
    finishRead(scan);
    EXPECT_EQ(card->shownEntries().size(), 1u);
    EXPECT_FALSE(card->exportRow()->isVisible());
}

TEST_F(SessionHistoryCardTest, exportButtonsAndTapsReachTheirTargets)
{
    makeCard({stageRecord("Ala", 45, 12.0, localTime(2026, 12, 14, 10, 0))});
    SceneSessionsScan scan;
    scan.sessions.push_back(sceneSession("scene-1", localTime(2026, 12, 14, 9, 0), 2, 5.0));
    finishRead(scan);

    EXPECT_EQ(card->csvButton()->text(), "CSV");
    EXPECT_EQ(card->reportButton()->text(), "RAPORT");
    QTest::mouseClick(card->csvButton(), Qt::LeftButton);
    QTest::mouseClick(card->reportButton(), Qt::LeftButton);
    EXPECT_EQ(csvPresses, 1);
    EXPECT_EQ(reportPresses, 1);

    clickRow(QStringLiteral("IPSC Short"));
    // The builder's record has its end time in ISO form as its id, which is how the test knows
    // which record the callback received.
    EXPECT_EQ(opened, QStringList{formatIsoLocal(localTime(2026, 12, 14, 10, 0).microsecondsSinceEpoch)});
    // A stage record is only passed to the callback; the card opens a dialog of its own just for a
    // scene session, as the next tap shows.
    EXPECT_EQ(host().count(), 0);

    clickRow(QStringLiteral("Steel Arena"));
    ASSERT_EQ(host().count(), 1);
    QWidget *dialog = host().topContent();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "sceneSessionDialog");
    // 85 % of the host's height with the fraction cut off: a host 801 high would give 680.85, so
    // 680.
    EXPECT_EQ(dialog->height(), static_cast<int>(host().height() * 0.85));
    EXPECT_EQ(child<QLabel *>("sceneSessionTitle")->text(), "Steel Arena");
    auto *details = child<ArenaSessionDetails *>("sceneSessionDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->session().id(), "scene-1");
    screenshot(QStringLiteral("session_history_card_scene_dialog"));

    auto *close = child<QToolButton *>("sceneSessionClose");
    EXPECT_EQ(close->toolTip(), "Zamknij szczegóły");
    QTest::mouseClick(close, Qt::LeftButton);
    // Waited for, since the dialog may leave the host some time after the click.
    EXPECT_TRUE(test::waitFor([this] { return host().count() == 0; }));
}

TEST_F(SessionHistoryCardTest, englishWordsFollowTheLanguage)
{
    // Set before the card is made, so its texts are built in English from the start, and kept
    // until the test ends.
    test::LanguageScope english(QLocale::English);
    makeCard({stageRecord("Ala", 45, 12.0, localTime(2026, 12, 14, 10, 0), 4, 3)});
    finishRead({});
    // One run takes the singular, and 12 s are 0.2 min.
    EXPECT_EQ(card->summaryLabel()->text(), "1 run • 4 shots • 3 hits • 0.2 min");
    EXPECT_TRUE(card->listLines()[1].contains("Ala • 45 pts • ")) << card->listLines()[1].toStdString();
    EXPECT_NE(card->refreshButton()->toolTip(), "Odśwież historię");
}

TEST_F(SessionHistoryCardTest, aReadThatEndsAfterTheCardIsGoneChangesNothing)
{
    makeCard({});
    shell->navigator().setHomePage(new QWidget); // deletes the card
    card = nullptr;
    // The promise belongs to `scans` and not to the card, so the read can still be answered after
    // the card is deleted.
    scans.give({});
    // Lets the waiting coroutine take the result. Getting past this without a crash is the whole
    // check, hence the bare SUCCEED().
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(SessionHistoryCardTest, aFailingReadLeavesTheFailureNotice)
{
    SessionHistoryCard::Inputs inputs;
    // The co_return is never reached, but it makes the lambda a coroutine: the exception then
    // travels in the task to whoever awaits it, where a plain function would throw out of the call
    // itself.
    inputs.loadSceneSessions = []() -> QCoro::Task<SceneSessionsScan> {
        throw std::runtime_error("disk gone");
        co_return SceneSessionsScan{};
    };
    // Built by hand because makeCard() would put in the scripted loader. The callbacks stay unset,
    // as nothing is tapped here.
    card = new SessionHistoryCard(std::move(inputs));
    shell->navigator().setHomePage(card);
    // A failed read has to end the loading state too; otherwise this wait runs out.
    ASSERT_TRUE(test::waitFor([this] { return !card->loading(); }));
    EXPECT_EQ(card->notice(), sceneHistoryFailedNotice);
    EXPECT_EQ(card->listLines(), QStringList{"Brak zapisanych treningów."});
}

} // namespace
} // namespace velkor
