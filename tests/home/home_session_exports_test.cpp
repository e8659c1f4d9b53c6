// The home state's exports - CSV, HTML report and backup, each in its own stamped file in the documents folder,
// with the run status and a message after the write - and the choice of the active shooter profile.

#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_run_records.h"
#include "home/home_stage_library.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_shell.h"
#include "platform/atomic_file.h"
#include "platform/message_bar.h"
#include "platform/overlay_host.h"
#include "platform/storage_paths.h"
#include "platform/time_format.h"
#include "records/profiles_backup.h"
#include "records/session_csv_export.h"
#include "records/session_export_files.h"
#include "records/session_history_card.h"
#include "records/session_history_file.h"
#include "shown_home_screen.h"
#include "support/record_builders.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/widget_probe.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace velkor {
namespace {

using test::cameraListing;
using test::HomeServices;
using test::ScriptedCameraPort;

// Counted in microseconds: storedRun() takes one minute off as 60'000'000. The uneven last digits
// matter, because the file stamp is expected to carry them: the 456'789 microseconds past the full
// second end the stamp as "-456789".
constexpr std::int64_t exportTime = 1'765'710'123'456'789;

// A run stored a minute before the export, its one hit 1.5 s in.
SessionRecord storedRun(const QString &id, int score, double totalTime)
{
    return test::oneHitRun(id, Timestamp{exportTime - 60'000'000, false}, QStringLiteral("complete"), score, totalTime,
                           1.5);
}

// Runs the state without a window. The clock stands still at exportTime, so a test can work out
// the path of an export beforehand, and sticky and timed messages land in one list in the order
// they came.
class HomeSessionExportsTest : public ::testing::Test {
protected:
    // The member initialisers have run by the time this body starts: m_languageBefore already
    // holds the language found before the test, and the camera port and the services exist for the
    // state to be built on.
    HomeSessionExportsTest()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        // The answers are in place before initState() runs. They describe a permitted camera list
        // with no device in it, no displays and a detector that is not running, so the tests do
        // not depend on hardware.
        camera.answer("listDevices", cameraListing("authorized", {}));
        camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
        camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
        TrainerHomeState::Services seams = services.services();
        // The clock has to be replaced before the services are moved into the state. With a
        // running clock the stamp in the file name could not be predicted by exportPath().
        seams.wallClock = [] { return exportTime; };
        state = std::make_unique<TrainerHomeState>(std::move(seams));
        state->setStickyMessages([this](const QString &text, const QString &, std::function<void()>) {
            messages.append(text);
            return true;
        });
        // Timed messages go into the same list as sticky ones, so a check of `messages` cannot
        // tell which way a text came. That the export message is a timed one is checked on the
        // shown screen below.
        state->setTransientMessages([this](const QString &text) {
            messages.append(text);
            return true;
        });
        state->initState();
        test::settle();
    }

    ~HomeSessionExportsTest() override { AppLanguage::selected().setValue(m_languageBefore); }

    // The path depends on the kind and the fixed time alone, so two exports of one kind within a
    // test would share one file.
    static QString exportPath(SessionExportKind kind)
    {
        return StoragePaths::join(HomeStageLibrary::stageStorageDirectoryPath(),
                                  sessionExportFileName(kind, exportTime));
    }
    HomeRecords &records() { return TrainerHomeStateProbe::records(*state); }
    HomeRun &run() { return TrainerHomeStateProbe::run(*state); }

    QLocale m_languageBefore = AppLanguage::selected().value();
    ScriptedCameraPort camera;
    HomeServices services{camera.port()};
    QStringList messages; // the messages shown, as the scene transfers show theirs
    // Declared last and therefore destroyed first: its message handlers append to `messages`, and
    // its services come from the members above.
    std::unique_ptr<TrainerHomeState> state;
};

TEST_F(HomeSessionExportsTest, eachExportWritesItsStampedFileAndSetsTheStatus)
{
    EXPECT_EQ(sessionExportFileName(SessionExportKind::historyCsv, exportTime),
              QStringLiteral("session_export_") + fileNameStamp(exportTime) + QStringLiteral(".csv"));
    EXPECT_TRUE(fileNameStamp(exportTime).endsWith(QStringLiteral("-456789")));
    // The list is newest first, so "s2" with 30 points is the latest session and "s1" is the one
    // it is compared with.
    TrainerHomeStateProbe::setStoredRuns(*state, {storedRun("s2", 30, 6.0), storedRun("s1", 20, 5.0)});
    records().shooterProfiles = {ShooterProfile::defaultProfile(),
                                 ShooterProfile{QStringLiteral("p2"), QStringLiteral("Ola"), {}, std::nullopt}};
    QDir(HomeStageLibrary::stageStorageDirectoryPath()).removeRecursively(); // made again by the export

    QSignalSpy changes(state.get(), &TrainerHomeState::changed);
    test::await(state->recordKeeper().exportSessionHistory());
    EXPECT_EQ(readFileBytes(exportPath(SessionExportKind::historyCsv)),
              sessionHistoryCsv(state->recordKeeper().sessionsShown(), false));
    EXPECT_EQ(state->runControl().run().status, QStringLiteral("eksport CSV"));
    // One signal for the whole export, status included. The count reaches 3 after the third export
    // below, so each of them announces itself once.
    EXPECT_EQ(changes.count(), 1);
    // The constant can be compared as it stands because the interface is Polish here; the English
    // test spells out the translated text instead.
    EXPECT_EQ(messages.value(0), HomeRecordKeeper::csvExportedText + " " + exportPath(SessionExportKind::historyCsv));

    test::await(state->recordKeeper().exportLatestSessionReport());
    const QString report = QString::fromUtf8(readFileBytes(exportPath(SessionExportKind::latestReport)).value_or(""));
    EXPECT_TRUE(report.startsWith(QStringLiteral("<!doctype html>\n<html lang=\"pl\">")));
    // The newest record, compared with the one before it.
    EXPECT_TRUE(report.contains(QStringLiteral("<div class=\"value\">30</div>")));
    // The points differ by 30 - 20 = 10. The second figure is points per second: 30 / 6.0 = 5.00
    // against 20 / 5.0 = 4.00, which gives +1.00.
    EXPECT_TRUE(report.contains(QStringLiteral("Zmiana względem poprzedniej: +10 pkt, +1.00 wsp.")));
    EXPECT_EQ(state->runControl().run().status, QStringLiteral("raport zapisany"));
    EXPECT_EQ(messages.value(1),
              HomeRecordKeeper::reportExportedText + " " + exportPath(SessionExportKind::latestReport));

    test::await(state->recordKeeper().exportProfilesAndHistory());
    const std::optional<QByteArray> backup = readFileBytes(exportPath(SessionExportKind::profilesBackup));
    ASSERT_TRUE(backup);
    // The backup is read back through its own parser, so the checks cover the round trip of
    // profiles and sessions and not the layout of the file.
    const std::optional<ProfilesBackup> read = ProfilesBackup::parse(*backup);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->profiles, records().shooterProfiles);
    EXPECT_EQ(read->sessions, state->recordKeeper().sessionsShown());
    EXPECT_EQ(state->runControl().run().status, QStringLiteral("eksport profili"));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(messages.value(2),
              HomeRecordKeeper::backupExportedText + " " + exportPath(SessionExportKind::profilesBackup));
    EXPECT_EQ(messages.size(), 3);
}

TEST_F(HomeSessionExportsTest, englishInterfaceWritesTheEnglishHeaderAndReport)
{
    // The state was initialised in Polish and the language changes only now, so the exports have
    // to look it up when they run. A text fixed at initState() would fail here.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    TrainerHomeStateProbe::setStoredRuns(*state, {storedRun("s1", 20, 5.0)});
    test::await(state->recordKeeper().exportSessionHistory());
    test::await(state->recordKeeper().exportLatestSessionReport());

    EXPECT_TRUE(readFileBytes(exportPath(SessionExportKind::historyCsv)).value_or("").startsWith("session_id,"));
    const QString report = QString::fromUtf8(readFileBytes(exportPath(SessionExportKind::latestReport)).value_or(""));
    EXPECT_TRUE(report.contains(QStringLiteral("<html lang=\"en\">")));
    // With a single stored run there is no earlier one to compare, so the report has to print its
    // fallback sentence.
    EXPECT_TRUE(report.contains(QStringLiteral("No earlier session for this scenario to compare.")));
    EXPECT_EQ(messages.value(0), "CSV export saved: " + exportPath(SessionExportKind::historyCsv));
}

TEST_F(HomeSessionExportsTest, reportOfALiveRunWithoutStoredRecords)
{
    // The rows are newest first, as the run keeps them, while the report has to turn them round.
    // They are put in directly, so no shot handling adds up the points: the score of 10 + 8 = 18
    // is set by hand below.
    TrainerHomeStateProbe::run(*state).shotRows = {
        ShotRow{.number = 2, .time = 2.5, .split = 1.0, .points = 8, .zone = "C", .isHit = true},
        ShotRow{.number = 1, .time = 1.5, .split = 1.5, .points = 10, .zone = "A", .isHit = true},
    };
    run().score = 18;
    test::await(state->recordKeeper().exportLatestSessionReport());

    const QString report = QString::fromUtf8(readFileBytes(exportPath(SessionExportKind::latestReport)).value_or(""));
    EXPECT_TRUE(report.contains(QStringLiteral("<div class=\"value\">18</div>")));
    EXPECT_TRUE(report.contains(QStringLiteral("<div>Strzały</div><div class=\"value\">2</div>")));
    EXPECT_TRUE(report.contains(QStringLiteral("Brak poprzedniej sesji tego scenariusza do porównania.")));
    // With no history to compare, the live run's own 18 points count as the scenario's record.
    EXPECT_TRUE(report.contains(QStringLiteral("Rekord scenariusza: 18 pkt")));
    // First shot first in the table.
    EXPECT_LT(report.indexOf(QStringLiteral("<tr><td>1</td>")), report.indexOf(QStringLiteral("<tr><td>2</td>")));
    EXPECT_TRUE(state->recordKeeper().sessionsShown().isEmpty()) << "the report stores nothing";
}

// With neither a stored run nor a shot there is nothing to report, and the export leaves early: no
// file, no status and no change signal. The status is still the one from the start.
TEST_F(HomeSessionExportsTest, reportWithoutRecordsOrShotsDoesNothing)
{
    QSignalSpy changes(state.get(), &TrainerHomeState::changed);
    test::await(state->recordKeeper().exportLatestSessionReport());
    EXPECT_FALSE(QFileInfo::exists(exportPath(SessionExportKind::latestReport)));
    EXPECT_EQ(state->runControl().run().status, QStringLiteral("gotowy"));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(HomeSessionExportsTest, aFailedWriteSaysSoInTheStatusAndAMessageNamingTheFolder)
{
    // The stored run is needed for the report's round: without a record or a shot that export
    // would return before it tried to write, and no failure would be seen.
    TrainerHomeStateProbe::setStoredRuns(*state, {storedRun("s1", 20, 5.0)});
    // Each kind is paired with the member function that writes it, so the same checks run for all
    // three. The functions are called through `.*`, which needs the extra brackets around the
    // call's left side.
    const std::vector<std::pair<SessionExportKind, QCoro::Task<> (HomeRecordKeeper::*)()>> exports = {
        {SessionExportKind::historyCsv, &HomeRecordKeeper::exportSessionHistory},
        {SessionExportKind::latestReport, &HomeRecordKeeper::exportLatestSessionReport},
        {SessionExportKind::profilesBackup, &HomeRecordKeeper::exportProfilesAndHistory},
    };
    for (const auto &[kind, run] : exports) {
        SCOPED_TRACE(exportPath(kind).toStdString());
        messages.clear();
        // A folder where the file should go: the write cannot replace it.
        ASSERT_TRUE(QDir().mkpath(exportPath(kind)));
        test::await((state->recordKeeper().*run)());
        EXPECT_EQ(state->runControl().run().status, HomeRecordKeeper::exportFailedText);
        EXPECT_EQ(messages, QStringList{HomeRecordKeeper::exportWriteFailedText + " " +
                                        HomeStageLibrary::stageStorageDirectoryPath()});
        // The folder in the way must survive the failed write: an export may not clear an obstacle
        // by deleting it.
        EXPECT_TRUE(QFileInfo(exportPath(kind)).isDir());
    }
}

TEST_F(HomeSessionExportsTest, aWriteThatEndsAfterTheScreenClosedStillLandsButSetsNoStatus)
{
    TrainerHomeStateProbe::setStoredRuns(*state, {storedRun("s1", 20, 5.0)});
    // The task is started but not awaited, so the screen is closed while the export is still under
    // way. dispose() leaves the state object itself alive, which is why its status can still be
    // read afterwards.
    const std::shared_ptr<bool> done = test::start(state->recordKeeper().exportProfilesAndHistory());
    state->dispose();
    test::settle();
    EXPECT_TRUE(*done);
    EXPECT_TRUE(QFileInfo::exists(exportPath(SessionExportKind::profilesBackup)));
    EXPECT_EQ(state->runControl().run().status, QStringLiteral("gotowy"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeSessionExportsTest, profileSelectionIsClampedToTheListAndLeavesTheProfilesFileAlone)
{
    records().shooterProfiles = {ShooterProfile::defaultProfile(),
                                 ShooterProfile{QStringLiteral("p2"), QStringLiteral("Ola"), {}, std::nullopt},
                                 ShooterProfile{QStringLiteral("p3"), QStringLiteral("Ela"), {}, std::nullopt}};
    QFile::remove(HomeRecordKeeper::shooterProfilesFile());
    QSignalSpy changes(state.get(), &TrainerHomeState::changed);

    // Pairs of the index asked for and the index expected. Of three profiles the last is 2, so 7
    // becomes 2 and -1 becomes 0. Each pick lands on another profile than the pick before it, so
    // the four signals say nothing about choosing the same one twice.
    const std::vector<std::pair<int, int>> picks = {{1, 1}, {7, 2}, {-1, 0}, {2, 2}};
    for (const auto &[index, selected] : picks) {
        state->recordKeeper().selectShooterProfile(index);
        EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, selected) << index;
    }
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, QStringLiteral("Ela"));
    EXPECT_EQ(changes.count(), 4);
    test::settle();
    // The file was removed before the picks, so its absence after settling shows that choosing a
    // profile did not write it, not even with a delay.
    EXPECT_FALSE(QFileInfo::exists(HomeRecordKeeper::shooterProfilesFile()));
}

// The exports on the shown home screen: the history card's CSV lies under the message bar at 1280x720, and the
// message of the export it started let the next click on CSV go nowhere and stayed until its close button was found.
class HomeSessionExportsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        // The history goes to disk before the screen is built, because here the state loads its
        // records itself instead of getting them through the probe.
        test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                         "[" + QByteArray::fromStdString(storedRun("s1", 20, 5.0).toJson().dump()) + "]");
        camera.answer("listDevices", cameraListing("authorized", {}));
        camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
        camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
        TrainerHomeState::Services seams = services.services();
        // The counter goes up with each reading of the clock, by 1000 microseconds: the first
        // reading ends in 457'789, the next in 458'789. With a fixed time the second export would
        // replace the first file and csvFiles() would stay at 1.
        seams.wallClock = [this] { return exportTime + 1000 * ++m_clicks; }; // a stamp of its own for each export
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(std::move(seams)), QSize(1280, 720));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        shell->overlays().closeAll();
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(m_languageBefore);
    }

    SessionHistoryCard *historyCard() const
    {
        for (QWidget *card : screen->projectionPanel().sectionCards()) {
            if (auto *history = qobject_cast<SessionHistoryCard *>(card))
                return history;
        }
        return nullptr;
    }
    // Files are counted by pattern, since the moving clock makes the exact stamp awkward to
    // foretell.
    static int csvFiles()
    {
        return QDir(HomeStageLibrary::stageStorageDirectoryPath())
            .entryList({QStringLiteral("session_export_*.csv")}, QDir::Files)
            .size();
    }
    // The bar's time runs out, as its timer would after the while it was started for.
    static void letTheMessageTimeOut(MessageBar &bar)
    {
        auto *timer = bar.findChild<QTimer *>();
        ASSERT_TRUE(timer && timer->isActive());
        // QTimer emits its timeout when it receives an event carrying its own timer id, so the
        // event is handed to it directly. The test thus goes through the bar's real timeout path
        // without waiting out the interval.
        QTimerEvent due(timer->timerId());
        QCoreApplication::sendEvent(timer, &due);
        test::settle();
    }

    QLocale m_languageBefore = AppLanguage::selected().value();
    int m_clicks = 0;
    ScriptedCameraPort camera;
    HomeServices services{camera.port()};
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(HomeSessionExportsOnScreen, theExportsMessageGoesByItselfAndAClickOnTheButtonBeneathItReachesTheButton)
{
    screen->state().openPanelFromCenter(PanelSectionId::history);
    test::settle();
    SessionHistoryCard *card = historyCard();
    ASSERT_NE(card, nullptr);
    QPushButton *csv = card->csvButton();
    ASSERT_TRUE(csv->isVisible());

    test::clickThroughWindow(*csv, csv->rect().center());
    test::settle();
    ASSERT_EQ(csvFiles(), 1);
    MessageBar &bar = shell->messages();
    ASSERT_TRUE(bar.isShowingMessage());
    EXPECT_TRUE(bar.text().startsWith(localizedLiteral(HomeRecordKeeper::csvExportedText))) << bar.text().toStdString();
    EXPECT_FALSE(bar.isSticky());
    EXPECT_TRUE(bar.closeButton()->isVisible()) << "it can be closed before its time";
    EXPECT_EQ(bar.findChild<QTimer *>()->interval(), MessageBar::defaultDurationMs);
    // The button's rectangle is mapped into the shell's coordinates so that it can be intersected
    // with the bar's, and so that the click can be aimed through the shell.
    const QRect csvInShell(csv->mapTo(shell.get(), QPoint(0, 0)), csv->size());
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_export_message_over_csv"));

    // The second click, where CSV and the bar meet, is the button's.
    const QRect shared = csvInShell.intersected(bar.geometry());
    ASSERT_FALSE(shared.isEmpty()) << "the bar lies over the button at this size";
    // The click is sent to the shell at a point and not to the button, so that the window decides
    // who receives it. A click given to the button itself would arrive even if the bar swallowed
    // real ones.
    test::clickThroughWindow(*shell, shared.center());
    test::settle();
    EXPECT_EQ(csvFiles(), 2);

    letTheMessageTimeOut(bar);
    EXPECT_FALSE(bar.isShowingMessage());
}

} // namespace
} // namespace velkor
