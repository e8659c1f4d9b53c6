// The home's messages on the window's bar of the shown home screen at 1280x720, where the bottom of the window holds
// the history card's CSV and RAPORT buttons: a finished export's success goes by itself, lying over them for its
// while and letting their clicks through; a failure or a report stays until the user closes it. The home keeps the
// whole window whatever shows (the projected targets neither shrink nor move for a message), and no button of the
// centre, the stage, the panel or a dialog lies under a message that stays at any window size: it stands above the
// stage's control bar, and the panel's section window, the centre's cards and dialogs end above it.

#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_scene_transfer.h"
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
#include "records/profiles_backup.h"
#include "records/session_export_files.h"
#include "records/session_history_card.h"
#include "records/session_history_file.h"
#include "records/shooter_profiles_file.h"
#include "sharing/scene_package_format.h"
#include "sharing/scene_transfer_prompts.h"
#include "sharing/scene_transfer_texts.h"
#include "stage_view/placed_stage_target.h"
#include "stages/custom_target_prompts.h"
#include "stages/library_image_import.h"
#include "stage_view/projection_stage_view.h"
#include "stage_view/scene_control_bar_view.h"
#include "training/native_timer_audio.h"
#include "shown_home_screen.h"
#include "support/fake_channel.h"
#include "support/record_builders.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/widget_probe.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velkor {
namespace {

using namespace std::chrono_literals;
using test::cameraListing;
using test::HomeServices;
using test::ScriptedCameraPort;

constexpr std::int64_t barTestNow = 1'765'710'123'456'789;

// Exports the stage the export dialog starts at, without a dialog.
class ExportTheSelectedStage final : public SceneTransferPrompts {
public:
    QCoro::Task<std::optional<QString>> askImportName(ImportNameRequest request) override
    {
        co_return request.proposal;
    }
    QCoro::Task<std::optional<int>> askExportStage(ExportStageRequest request) override
    {
        co_return request.selectedIndex;
    }
};

// Names a picture as proposed and gives it one scoring zone in the editor.
class AcceptEveryCustomTarget final : public CustomTargetPrompts {
public:
    QCoro::Task<std::optional<QString>> askImageName(LibraryImageKind, QString suggestion) override
    {
        co_return suggestion;
    }
    QCoro::Task<std::optional<TargetTypeDefinition>> editCustomTarget(TargetTypeDefinition type) override
    {
        type.name += QStringLiteral(" — własna");
        CustomTargetRules rules;
        rules.zones = {CustomTargetZone{QStringLiteral("A"), CustomZoneShape::rectangle, CustomZoneRole::score, 5,
                                        {0.1, 0.1, 0.5, 0.5}, {}}};
        type.customRules = rules;
        co_return type;
    }
};

class HomeMessageBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        SessionRecord stored;
        stored.id = QStringLiteral("s1");
        stored.status = QStringLiteral("complete");
        stored.scenarioName = QStringLiteral("IPSC Short");
        stored.shooterName = QStringLiteral("Ala");
        stored.finishedAt = Timestamp{barTestNow - 60'000'000, false};
        stored.totalTime = 5.0;
        stored.score = 20;
        stored.shots = {ShotRow{.number = 1, .time = 1.5, .split = 1.5, .points = 20, .zone = "A", .isHit = true}};
        test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                         "[" + QByteArray::fromStdString(stored.toJson().dump()) + "]");
        camera.answer("listDevices", cameraListing("authorized", {}));
        camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
        camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            timerPlayer.answer(QString::fromLatin1(method), ChannelReply::success(true));
        TrainerHomeState::Services seams = services.services();
        // A run's start signal sounds, so that a run started here goes on.
        seams.timerAudio = NativeTimerAudio(timerPlayer.channel(), [](const QString &asset) { return asset.toUtf8(); });
        seams.wallClock = [this] { return nextStamp(); };
        seams.fileDialogs = dialogs;
        seams.sceneTransferPrompts = std::make_shared<ExportTheSelectedStage>();
        seams.customTargetPrompts = std::make_shared<AcceptEveryCustomTarget>();
        // The editor gives the stage back as it was given: the edit is applied all the same.
        seams.editScene = [](StageConfiguration stage, QList<TargetTypeDefinition>, QList<double>,
                             int) -> QCoro::Task<std::optional<StageConfiguration>> { co_return stage; };
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(std::move(seams)), QSize(1280, 720));
        ASSERT_NE(screen, nullptr);
        home().openPanelFromCenter(PanelSectionId::history);
        test::settle();
        ASSERT_NE(historyCard(), nullptr);
    }
    void TearDown() override
    {
        shell->overlays().closeAll();
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(m_languageBefore);
    }

    TrainerHomeState &home() const { return screen->state(); }
    MessageBar &bar() const { return shell->messages(); }
    SessionHistoryCard *historyCard() const
    {
        for (QWidget *card : screen->projectionPanel().sectionCards()) {
            if (auto *history = qobject_cast<SessionHistoryCard *>(card))
                return history;
        }
        return nullptr;
    }

    // Each export stamps its file with a time of its own.
    std::int64_t nextStamp() { return barTestNow + 1000 * ++m_stamps; }
    std::int64_t upcomingStamp() const { return barTestNow + 1000 * (m_stamps + 1); }
    static int filesLike(const QString &pattern)
    {
        return QDir(HomeStageLibrary::stageStorageDirectoryPath()).entryList({pattern}, QDir::Files).size();
    }

    // `elapsed` passes for the bar: a message whose time is up by then goes, as its timer would let it.
    void letTimePass(std::chrono::milliseconds elapsed)
    {
        auto *timer = bar().findChild<QTimer *>();
        ASSERT_NE(timer, nullptr);
        if (timer->isActive() && timer->interval() <= elapsed.count()) {
            QTimerEvent due(timer->timerId());
            QCoreApplication::sendEvent(timer, &due);
        }
        test::settle();
    }

    QList<QAbstractButton *> historyExports() const
    {
        return {historyCard()->csvButton(), historyCard()->reportButton()};
    }
    // The history's export buttons at the bottom of its card, scrolled into view as the user would.
    QList<QAbstractButton *> historyExportsInView() const
    {
        screen->projectionPanel().sectionScroll()->ensureWidgetVisible(historyCard()->csvButton(), 0, 0);
        test::settle();
        return historyExports();
    }

    // The part of `widget` shown in the window (what its parents do not cut off), in window coordinates.
    QRect shownPart(const QWidget *widget) const
    {
        const QRect visible = widget->visibleRegion().boundingRect();
        return QRect(widget->mapTo(shell.get(), visible.topLeft()), visible.size());
    }
    // Every button of the window shown at least in part, but the bar's own.
    QList<QAbstractButton *> shownButtons() const
    {
        QList<QAbstractButton *> shown;
        for (QAbstractButton *button : shell->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && !bar().isAncestorOf(button) && !shownPart(button).isEmpty())
                shown.append(button);
        }
        return shown;
    }
    static std::string nameOf(const QAbstractButton *button)
    {
        const QString name = !button->text().isEmpty() ? button->text() : button->toolTip();
        return (name.isEmpty() ? button->objectName() : name).toStdString();
    }

    // A message that stays lies over the page, which keeps the whole window, and over none of its buttons: no
    // button of the window (of `under` when given: a dialog's, over a page that cannot be used) lies under the bar
    // or is drawn otherwise for it (the window drawn with and without the bar is the same on every button), and each
    // of `wholly` is in view from edge to edge and is what a click on its middle reaches.
    void expectNoButtonUnderTheBar(const QList<QAbstractButton *> &wholly, const QWidget *under = nullptr)
    {
        ASSERT_TRUE(bar().isShowingMessage());
        ASSERT_TRUE(bar().isSticky());
        const QRect barArea = bar().geometry();
        EXPECT_EQ(shell->navigator().geometry(), shell->rect()) << "the page keeps the whole window";
        const QImage withBar = test::renderWidget(*shell);
        bar().QWidget::hide();
        const QImage withoutBar = test::renderWidget(*shell);
        bar().QWidget::show();
        QList<QAbstractButton *> shown = shownButtons();
        if (under)
            shown.removeIf([under](const QAbstractButton *button) { return !under->isAncestorOf(button); });
        ASSERT_FALSE(shown.isEmpty());
        for (QAbstractButton *button : shown) {
            const QRect part = shownPart(button);
            EXPECT_FALSE(part.intersects(barArea)) << nameOf(button);
            EXPECT_EQ(withBar.copy(part), withoutBar.copy(part)) << nameOf(button) << " is drawn as without the bar";
        }
        for (QAbstractButton *button : wholly) {
            ASSERT_TRUE(shown.contains(button)) << nameOf(button);
            const QRect whole(button->mapTo(shell.get(), QPoint(0, 0)), button->size());
            EXPECT_EQ(shownPart(button), whole) << nameOf(button) << " is in view from edge to edge";
            const QWidget *reached = shell->childAt(whole.center());
            EXPECT_TRUE(reached == button || button->isAncestorOf(reached)) << nameOf(button);
        }
    }

    // Clicks CSV and RAPORT, in view, on their middle through the window; each writes its file.
    void expectTheHistoryExportsWork(const char *when)
    {
        SCOPED_TRACE(when);
        const QString shownBefore = bar().text();
        for (QAbstractButton *button : historyExportsInView()) {
            const bool csv = button == historyCard()->csvButton();
            const QString pattern = csv ? QStringLiteral("session_export_*.csv") : QStringLiteral("session_report_*.html");
            const int before = filesLike(pattern);
            test::clickThroughWindow(*shell, QRect(button->mapTo(shell.get(), QPoint(0, 0)), button->size()).center());
            test::settle();
            EXPECT_EQ(filesLike(pattern), before + 1) << nameOf(button);
        }
        // The exports' own messages went by; the one that was shown is back.
        letTimePass(4s);
        EXPECT_TRUE(bar().isShowingMessage());
        EXPECT_EQ(bar().text(), shownBefore);
    }

    // A scene import of a file that is no package: its failure is a message that stays.
    void importAFileThatIsNoPackage()
    {
        const QString notAPackage = StoragePaths::join(test::testHome(), QStringLiteral("zdjecie.vkscene"));
        test::writeBytes(notAPackage, "to nie jest paczka");
        dialogs->queueAnswer(notAPackage);
        test::await(home().sceneTransfer().importTrainingLibrary());
        test::settle();
    }

    // The message shown stays (ten seconds on, after clicks on the buttons it would lie over at the bottom of the
    // window), the section window ending above it, until its close button, which gives the room back.
    void expectItStaysUntilClosed(const QString &text, const QString &screenshot)
    {
        ASSERT_TRUE(bar().isShowingMessage());
        EXPECT_EQ(bar().text(), text);
        EXPECT_TRUE(bar().isSticky());
        ASSERT_TRUE(bar().closeButton()->isVisible());
        letTimePass(10s);
        EXPECT_TRUE(bar().isShowingMessage()) << "still there ten seconds on";
        expectNoButtonUnderTheBar(historyExportsInView());
        test::saveScreenshot(test::renderWidget(*shell), screenshot);
        expectTheHistoryExportsWork("under a message that stays");
        EXPECT_TRUE(bar().isSticky());
        const int windowHeight = screen->projectionPanel().sectionWindow()->height();
        QTest::mouseClick(bar().closeButton(), Qt::LeftButton);
        test::settle();
        EXPECT_FALSE(bar().isShowingMessage());
        EXPECT_GT(screen->projectionPanel().sectionWindow()->height(), windowHeight) << "the room is given back";
    }

    QLocale m_languageBefore = AppLanguage::selected().value();
    int m_stamps = 0;
    ScriptedCameraPort camera;
    test::FakeChannel timerPlayer{ChannelRegistry(), QStringLiteral("velkor/timer")};
    HomeServices services{camera.port()};
    std::shared_ptr<test::ScriptedFileDialogs> dialogs = std::make_shared<test::ScriptedFileDialogs>();
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(HomeMessageBar, aFinishedExportsSuccessGoesAfterFourSecondsAndLetsTheButtonsBeneathWork)
{
    const struct {
        const char *name;
        std::function<void()> exportNow;
        QString saved;
    } exports[] = {
        {"report", [this] { test::await(home().recordKeeper().exportLatestSessionReport()); },
         localizedLiteral(HomeRecordKeeper::reportExportedText)},
        {"scene package",
         [this] {
             dialogs->queueAnswer(StoragePaths::join(test::testHome(), QStringLiteral("IPSC Short.vkscene")));
             test::await(home().sceneTransfer().exportTrainingLibrary());
         },
         QStringLiteral("Zapisano scenę „IPSC Short”")},
    };
    for (const auto &made : exports) {
        SCOPED_TRACE(made.name);
        made.exportNow();
        test::settle();
        ASSERT_TRUE(bar().isShowingMessage());
        EXPECT_TRUE(bar().text().startsWith(made.saved)) << bar().text().toStdString();
        EXPECT_FALSE(bar().isSticky());
        EXPECT_TRUE(bar().closeButton()->isVisible()) << "it can be closed before its time";
        EXPECT_EQ(shell->navigator().geometry(), shell->rect()) << "the page keeps the whole window";
        letTimePass(3s);
        EXPECT_TRUE(bar().isShowingMessage()) << "shown for its while";
        const int csvBefore = filesLike(QStringLiteral("session_export_*.csv"));
        const QRect csv(historyCard()->csvButton()->mapTo(shell.get(), QPoint(0, 0)), historyCard()->csvButton()->size());
        ASSERT_FALSE(csv.intersected(bar().geometry()).isEmpty()) << "the bar lies over CSV at this size";
        test::clickThroughWindow(*shell, csv.intersected(bar().geometry()).center());
        test::settle();
        EXPECT_EQ(filesLike(QStringLiteral("session_export_*.csv")), csvBefore + 1);
        letTimePass(4s);
        EXPECT_FALSE(bar().isShowingMessage()) << "gone by itself";
    }
}

// Each text the home tells on the bar, made the way the user makes it: a success or a notice goes by itself after
// the bar's while, with a close button to end it sooner; a failure, a format error, a folder to check, the profiles
// import's report and the history's failed write stay until the user closes them.
TEST_F(HomeMessageBar, successesAndNoticesGoAfterTheirWhileAndFailuresAndReportsStay)
{
    struct Shown {
        QString text;
        bool sticky = false;
        bool closable = false;
        int durationMs = 0; // the while of one that goes by itself, 0 for one that stays
    };
    QList<Shown> shown;
    QObject recording;
    QObject::connect(&bar(), &MessageBar::shown, &recording, [&] {
        const auto *timer = bar().findChild<QTimer *>();
        shown.append({bar().text(), bar().isSticky(), bar().closeButton()->isVisible(),
                      timer->isActive() ? timer->interval() : 0});
    });

    const QString package = StoragePaths::join(test::testHome(), QStringLiteral("IPSC Short.vkscene"));
    const QString picture = StoragePaths::join(test::testHome(), QStringLiteral("obrazy/tarcza.png"));
    QImage target(QSize(16, 12), QImage::Format_RGB32);
    target.fill(Qt::white);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).path()));
    ASSERT_TRUE(target.save(picture));
    // A folder named as a picture: picked, it cannot be read to be copied.
    const QString folderAsPicture = StoragePaths::join(test::testHome(), QStringLiteral("obrazy/folder.png"));
    ASSERT_TRUE(QDir().mkpath(folderAsPicture));
    SessionRecord imported = test::bareRecord(QStringLiteral("s2"), barTestNow / 1'000'000 - 120);
    imported.scenarioName = QStringLiteral("IPSC Short");
    imported.shooterName = QStringLiteral("Ewa");
    const QByteArray backupWithARun =
        R"({"version":1,"profiles":[{"id":"b","name":"Ewa","club":"","createdAt":null}],"sessions":[)" +
        QByteArray::fromStdString(imported.toJson().dump()) + "]}";

    enum Fate { goes, stays };
    struct Told {
        QString text; // what the message starts with
        Fate fate;
    };
    const struct {
        const char *name;
        std::function<void()> make;
        QList<Told> told; // in the order shown
    } rows[] = {
        {"a scene export",
         [&] {
             dialogs->queueAnswer(package);
             test::await(home().sceneTransfer().exportTrainingLibrary());
         },
         {{QString::fromUtf8(scene_transfer::preparingExportText), goes},
          {scene_transfer::exportedText(QStringLiteral("IPSC Short"), package), goes}}},
        {"the import of that package",
         [&] {
             dialogs->queueAnswer(package);
             test::await(home().sceneTransfer().importTrainingLibrary());
         },
         {{scene_transfer::importedText(QStringLiteral("IPSC Short (import 2)")), goes}}},
        {"a scene edit", [&] { test::await(home().stageBuilder().editCurrentScene()); },
         {{HomeStageBuilder::sceneEditAppliedText, goes}}},
        {"a custom target saved",
         [&] {
             dialogs->queueAnswer(picture);
             test::await(home().stageBuilder().importTargetFromPath());
         },
         {{HomeStageBuilder::customTargetSavedText, goes}}},
        {"a CSV export", [&] { test::await(home().recordKeeper().exportSessionHistory()); },
         {{localizedLiteral(HomeRecordKeeper::csvExportedText), goes}}},
        {"the import of a file that is no package", [&] { importAFileThatIsNoPackage(); },
         {{scene_package::cannotOpenText(), stays}}},
        {"a picture that cannot be copied",
         [&] {
             dialogs->queueAnswer(folderAsPicture);
             test::await(home().stageBuilder().importTargetFromPath());
         },
         {{library_image::copyFailedText(), stays}}},
        {"a report export where a folder stands",
         [&] {
             ASSERT_TRUE(QDir().mkpath(StoragePaths::join(
                 StoragePaths::homeDocumentsFolder(),
                 sessionExportFileName(SessionExportKind::latestReport, upcomingStamp()))));
             test::await(home().recordKeeper().exportLatestSessionReport());
         },
         {{localizedLiteral(HomeRecordKeeper::exportWriteFailedText), stays}}},
        {"a profiles import whose history write fails",
         [&] {
             const QString backup = StoragePaths::join(test::testHome(), QStringLiteral("backup.json"));
             test::writeBytes(backup, backupWithARun);
             dialogs->queueAnswer(backup);
             const QString history = QFileInfo(HomeRecordKeeper::sessionStorageFile()).fileName();
             const ScopedAtomicWriteFault fault([history](AtomicWriteStep step, const QString &target) {
                 return step == AtomicWriteStep::rename && target.endsWith(history);
             });
             test::await(home().recordKeeper().importProfilesAndHistory());
         },
         {{localizedLiteral(HomeRecordKeeper::backupImportedText), stays},
          {localizedLiteral(SessionHistoryFile::writeFailedText), stays}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        bar().dismiss();
        shown.clear();
        row.make();
        test::settle();
        ASSERT_EQ(shown.size(), row.told.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i].text.toStdString());
            EXPECT_TRUE(shown[i].text.startsWith(row.told[i].text));
            EXPECT_EQ(shown[i].sticky, row.told[i].fate == stays);
            EXPECT_TRUE(shown[i].closable) << "it can be closed";
            EXPECT_EQ(shown[i].durationMs, row.told[i].fate == goes ? MessageBar::defaultDurationMs : 0);
        }
        if (std::string_view(row.name) == "a scene edit")
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_message_passing_with_close"));
        letTimePass(4s);
        EXPECT_EQ(bar().isShowingMessage(), row.told.last().fate == stays) << "four seconds on";
        if (bar().isShowingMessage())
            EXPECT_EQ(bar().text(), shown.last().text);
    }
}

TEST_F(HomeMessageBar, aFailedExportStaysUntilClosedAndTheButtonsBeneathItWork)
{
    // A folder where the report should go: the write cannot replace it.
    const QString reportPath = StoragePaths::join(StoragePaths::homeDocumentsFolder(),
                                                  sessionExportFileName(SessionExportKind::latestReport, upcomingStamp()));
    ASSERT_TRUE(QDir().mkpath(reportPath));
    test::await(home().recordKeeper().exportLatestSessionReport());
    test::settle();
    expectItStaysUntilClosed(localizedLiteral(HomeRecordKeeper::exportWriteFailedText) + u' ' +
                                 HomeStageLibrary::stageStorageDirectoryPath(),
                             QStringLiteral("home_message_export_failed"));
}

TEST_F(HomeMessageBar, aSceneImportsFailureStaysUntilClosedAndTheButtonsBeneathItWork)
{
    importAFileThatIsNoPackage();
    expectItStaysUntilClosed(scene_package::cannotOpenText(), QStringLiteral("home_message_scene_import_failed"));
}

TEST_F(HomeMessageBar, theProfilesImportsReportAndRefusalStayUntilClosedAndTheButtonsBeneathThemWork)
{
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(),
                     ShooterProfilesFile::serialize({ShooterProfile{QStringLiteral("1"), QStringLiteral("Ala"), {}, {}},
                                                     ShooterProfile{QStringLiteral("2"), QStringLiteral("Ola"), {}, {}}}));
    const QString backup = StoragePaths::join(test::testHome(), QStringLiteral("backup.json"));
    const auto importBackup = [&](const QByteArray &bytes) {
        test::writeBytes(backup, bytes);
        dialogs->queueAnswer(backup);
        test::await(home().recordKeeper().importProfilesAndHistory());
        test::settle();
    };

    importBackup(R"({"version":1,"profiles":[{"id":"b","name":"Ewa","club":"","createdAt":null}],"sessions":[]})");
    const QStringList kept = test::copiesKeptBeside(HomeRecordKeeper::shooterProfilesFile());
    ASSERT_EQ(kept.size(), 1);
    expectItStaysUntilClosed(localizedLiteral(HomeRecordKeeper::backupImportedText) + u' ' +
                                 localizedLiteral(HomeRecordKeeper::replacedProfilesKeptText) + u' ' + kept[0],
                             QStringLiteral("home_message_profiles_import_report"));

    importBackup("[{");
    expectItStaysUntilClosed(localizedLiteral(HomeRecordKeeper::backupUnreadableText),
                             QStringLiteral("home_message_profiles_import_refused"));
}

// A message that stays lies over the stage at 1280x720, which keeps the whole window: the picture is the same but
// for the message itself, and shown and closed in the middle of a run it moves no target nor changes its size, lays
// nothing out again and stops nothing.
TEST_F(HomeMessageBar, aMessageShownAndClosedDuringAStageRunMovesNoTargetAndStopsNothing)
{
    home().closeProjectionPanel();
    test::settle();
    ProjectionStageView &stage = screen->projectionStage();
    const auto boxes = [&stage] {
        QList<QRectF> drawn;
        for (const PlacedStageTarget &target : stage.placedTargets())
            drawn.append(target.box);
        return drawn;
    };
    const QList<QRectF> targets = boxes();
    ASSERT_FALSE(targets.isEmpty());
    const QImage without = test::renderWidget(*shell);
    test::saveScreenshot(without, QStringLiteral("home_stage_without_message"));

    importAFileThatIsNoPackage();
    ASSERT_TRUE(bar().isSticky());
    const QImage with = test::renderWidget(*shell);
    test::saveScreenshot(with, QStringLiteral("home_stage_with_message"));
    EXPECT_EQ(stage.geometry(), shell->rect());
    EXPECT_EQ(boxes(), targets);
    // The two pictures, the message's place blotted out of both, are one.
    const auto blotted = [this](QImage image) {
        QPainter(&image).fillRect(bar().geometry(), Qt::black);
        return image;
    };
    EXPECT_EQ(blotted(with), blotted(without)) << "nothing of the stage moved for the message";

    const QRect start(stage.controlBar()->controlButton()->mapTo(shell.get(), QPoint(0, 0)),
                      stage.controlBar()->controlButton()->size());
    test::clickThroughWindow(*shell, start.center());
    ASSERT_TRUE(test::waitFor([this] { return home().runControl().run().running; }, 5000));
    test::settle();
    const QList<QRectF> running = boxes();
    const int passes = stage.layoutPasses();
    const auto expectNothingMoved = [&](const char *when) {
        SCOPED_TRACE(when);
        test::settle();
        EXPECT_EQ(stage.geometry(), shell->rect());
        EXPECT_EQ(boxes(), running);
        EXPECT_EQ(stage.layoutPasses(), passes) << "the stage was not laid out again";
        EXPECT_TRUE(home().runControl().run().running) << "the run goes on";
    };
    QTest::mouseClick(bar().closeButton(), Qt::LeftButton);
    ASSERT_FALSE(bar().isShowingMessage());
    expectNothingMoved("the message closed mid-run");
    importAFileThatIsNoPackage();
    ASSERT_TRUE(bar().isSticky());
    expectNothingMoved("another shown mid-run");
    QTest::mouseClick(bar().closeButton(), Qt::LeftButton);
    expectNothingMoved("that one closed too");
    home().runControl().resetTraining();
    test::settle();
}

// Wherever the window shows the home, at each size, a message that stays lies over none of its buttons: it stands
// above the stage's control bar (in as many rows as its width needs), whose START still starts and whose TIMER /
// SPLITY opens its dialog above the message; the history's exports can be scrolled into view above it and still
// export; the centre's cards end above it.
TEST_F(HomeMessageBar, aMessageThatStaysLiesOverNoButtonOfTheCentreTheStageOrThePanelAtAnySize)
{
    importAFileThatIsNoPackage();
    ASSERT_EQ(bar().text(), scene_package::cannotOpenText());

    for (const QSize size : {QSize(1280, 720), QSize(1000, 720), QSize(1920, 1080)}) {
        const std::string sizeName = std::to_string(size.width()) + "x" + std::to_string(size.height());
        SCOPED_TRACE(sizeName);
        shell->resize(size);
        home().openPanelFromCenter(PanelSectionId::history);
        test::settle();
        {
            SCOPED_TRACE("the history section");
            expectNoButtonUnderTheBar(historyExportsInView());
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_sticky_message_history_%1")
                                                                 .arg(QString::fromStdString(sizeName)));
            expectTheHistoryExportsWork("above the message");
        }

        home().closeProjectionPanel();
        test::settle();
        {
            SCOPED_TRACE("the stage");
            SceneControlBar *controls = screen->projectionStage().controlBar();
            expectNoButtonUnderTheBar({controls->splitsButton(), controls->resetButton(), controls->controlButton()});
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_sticky_message_stage_%1")
                                                                 .arg(QString::fromStdString(sizeName)));
            const QRect start(controls->controlButton()->mapTo(shell.get(), QPoint(0, 0)),
                              controls->controlButton()->size());
            test::clickThroughWindow(*shell, start.center());
            EXPECT_TRUE(test::waitFor([this] { return home().runControl().run().running; }, 5000))
                << "START above the message starts the run";
            home().runControl().resetTraining();
            test::settle();

            const QRect splits(controls->splitsButton()->mapTo(shell.get(), QPoint(0, 0)),
                               controls->splitsButton()->size());
            test::clickThroughWindow(*shell, splits.center());
            ASSERT_TRUE(test::waitFor([this] { return shell->overlays().showsModal(); }, 5000))
                << "TIMER / SPLITY above the message opens its dialog";
            test::settle();
            expectNoButtonUnderTheBar({}, shell->overlays().topContent());
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_sticky_message_dialog_%1")
                                                                 .arg(QString::fromStdString(sizeName)));
            shell->overlays().closeAll();
            test::settle();
        }

        home().openTrainingCenter();
        test::settle();
        {
            SCOPED_TRACE("the centre");
            expectNoButtonUnderTheBar({});
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_sticky_message_centre_%1")
                                                                 .arg(QString::fromStdString(sizeName)));
        }
        ASSERT_TRUE(bar().isShowingMessage()) << "nothing of this closed it";
    }
}

} // namespace
} // namespace velkor
