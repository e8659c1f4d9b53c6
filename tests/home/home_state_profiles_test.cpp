// The home state's shooter profiles: the first load of the profiles file, adding a profile through the name
// dialog, the backup import with its merge and its failures, and the summary of a stored run opened where the
// view says.

#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_stage_library.h"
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
#include "records/shooter_profiles_file.h"
#include "support/record_builders.h"
#include "support/scripted_file_dialogs.h"
#include "support/session_history_file_probe.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/widget_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velkor {
namespace {

using test::cameraListing;
using test::HomeServices;
using test::namesOf;
using test::oneHitRun;
using test::profile;
using test::ScriptedCameraPort;
using test::secondsAfterEpoch;

// Gives each record as "id/status", such as "mine/complete", in list order. One comparison then
// checks which version of a record won a merge and where it was sorted.
QStringList idStatuses(const QList<SessionRecord> &records)
{
    QStringList ids;
    for (const SessionRecord &made : records)
        ids.append(made.id + QLatin1Char('/') + made.status);
    return ids;
}

// Builds a backup from the records' own JSON form. Both lists are written even when empty, and the
// indented text has a blank after each colon. Several tests rely on that exact spelling when they
// search for pieces such as "sessions": [] and replace them with damaged ones.
QByteArray backupOf(const QList<ShooterProfile> &profiles, const QList<SessionRecord> &sessions)
{
    Json root = Json::object();
    root["version"] = 1;
    root["profiles"] = Json::array();
    for (const ShooterProfile &made : profiles)
        root["profiles"].push_back(made.toJson());
    root["sessions"] = Json::array();
    for (const SessionRecord &made : sessions)
        root["sessions"].push_back(made.toJson());
    return toIndentedJsonBytes(root);
}

// Runs a home state against scripted dialogs, a settable clock and real files. Tests usually write
// files, call start(), act through the record keeper, then compare three places: the lists in
// memory, the files read afresh and the messages shown. The files outlive the state, so resetting
// it and calling start() again plays the next run of the program.
class HomeStateProfilesTest : public ::testing::Test {
protected:
    // The notices are compared as the Polish user reads them, whatever the machine's language.
    HomeStateProfilesTest() : language(AppLanguage::selected().value())
    {
        // The selected language is shared by the whole process. The former one was saved in the
        // initializer list, before this line changes it, and the destructor puts it back.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        camera.answer("listDevices", cameraListing("authorized", {}));
        camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
        camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
    }

    ~HomeStateProfilesTest() override
    {
        // The state goes first because its dialog host reaches into the shell. Left to member
        // order, the shell, declared last, would be destroyed before the state.
        state.reset();
        shell.reset();
        AppLanguage::selected().setValue(language);
    }

    // Builds the state without starting it, so a test can change its records before initState()
    // runs.
    std::unique_ptr<TrainerHomeState> makeState()
    {
        TrainerHomeState::Services seams = services.services();
        seams.fileDialogs = dialogs;
        // Reads `now` at each call, so a test moves the state's clock just by changing the member.
        seams.wallClock = [this] { return now; };
        auto made = std::make_unique<TrainerHomeState>(std::move(seams));
        // Records the text with its button as " [label]" and keeps the action, so that a test can
        // press the button later by calling lastAction.
        made->setStickyMessages([this](const QString &text, const QString &actionLabel, std::function<void()> action) {
            messages.append(text + (actionLabel.isEmpty() ? QString() : QStringLiteral(" [") + actionLabel + "]"));
            lastAction = std::move(action);
            return true;
        });
        // Goes into the same list as the sticky messages, so an empty list means that neither kind
        // was shown.
        made->setTransientMessages([this](const QString &text) {
            messages.append(text);
            return true;
        });
        return made;
    }

    // Starts the state and lets its loads land.
    void start()
    {
        // The assignment destroys an earlier state only after the new one is built. Tests that
        // start more than once therefore reset the state first, so that two never share the files
        // and the camera.
        state = makeState();
        state->initState();
        test::settle();
    }

    // Needs an existing state, since the host is handed to it. A state made later has no host
    // until this is called again.
    void showDialogsInAWindow()
    {
        shell = std::make_unique<AppShell>();
        shell->resize(900, 700);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        // The host is looked up each time a dialog is wanted, through the fixture's current shell.
        state->setDialogHost([this] { return &shell->overlays(); });
    }

    // Adds a profile, answering the name dialog with `typed` (nothing: cancel).
    void addAnswering(std::optional<QString> typed)
    {
        // Started but not awaited: the operation cannot finish until the dialog is answered below.
        // Processing events gives it the chance to open the dialog.
        const std::shared_ptr<bool> done = test::start(state->recordKeeper().addShooterProfile());
        QCoreApplication::processEvents();
        QWidget *dialog = shell->overlays().topContent();
        ASSERT_TRUE(dialog) << "the name dialog opened";
        auto *field = dialog->findChild<QLineEdit *>("shooterNameField");
        // The proposed name counts from the length of the list, so a list of one profile proposes
        // "Strzelec 2".
        EXPECT_EQ(field->text(), QStringLiteral("Strzelec %1").arg(state->recordKeeper().records().shooterProfiles.size() + 1));
        if (typed) {
            // Typing is skipped when the wanted name is the proposal, so that case tests accepting
            // it untouched. Otherwise the field is emptied first, and an empty `typed` leaves it
            // empty.
            if (*typed != field->text()) {
                field->clear();
                QTest::keyClicks(field, *typed);
            }
            QTest::mouseClick(dialog->findChild<QPushButton *>("shooterNameAdd"), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton *>("shooterNameCancel"), Qt::LeftButton);
        }
        // Lets the write that follows the answer land, so callers can compare the file straight
        // away. The flag then shows that the operation came to its end on every kind of answer.
        test::settle();
        EXPECT_TRUE(*done);
    }

    // Runs a whole import from given bytes: writes them to a file, queues its path as the answer
    // of the open dialog and waits. Each call overwrites the same backup.json, which one test
    // reads back to see that the import left it alone.
    void import(const QByteArray &backup)
    {
        const QString path = test::testHome() + QStringLiteral("/backup.json");
        test::writeBytes(path, backup);
        dialogs->queueAnswer(path);
        test::await(state->recordKeeper().importProfilesAndHistory());
        test::settle();
    }

    const QList<ShooterProfile> &profiles() const { return state->recordKeeper().records().shooterProfiles; }
    // Reads the file anew instead of asking the state, so a test can tell what was stored from
    // what is merely in memory.
    QList<ShooterProfile> profilesInFile() const
    {
        return ShooterProfilesFile::readNow(HomeRecordKeeper::shooterProfilesFile()).profiles;
    }
    // The same for the history: what is on disk, independent of the state's merged list.
    QList<SessionRecord> sessionsInFile() const
    {
        return SessionHistoryFileProbe::readNow(HomeRecordKeeper::sessionStorageFile()).records;
    }

    // Copies of the profiles file kept beside it.
    static QStringList keptCopies() { return test::copiesKeptBeside(HomeRecordKeeper::shooterProfilesFile()); }

    // The time the state reads: each new profile takes it as its id.
    std::int64_t now = 1'765'710'123'456'789;
    QLocale language;
    ScriptedCameraPort camera;
    // Declared after the camera because it is built from the camera's port; members are
    // initialized in the order of their declaration.
    HomeServices services{camera.port()};
    // Shared with each state made, so the fixture can queue answers ahead and read the requests
    // afterwards.
    std::shared_ptr<test::ScriptedFileDialogs> dialogs = std::make_shared<test::ScriptedFileDialogs>();
    QStringList messages;
    std::function<void()> lastAction;
    std::unique_ptr<TrainerHomeState> state;
    std::unique_ptr<AppShell> shell;
};

// ---- load ------------------------------------------------------------------------------------------------------------

struct LoadCase {
    const char *name;
    const char *file; // nullptr: none
    // The names expected after the load, in the order of the list.
    QStringList names;
};

TEST_F(HomeStateProfilesTest, theFirstLoadTakesTheStoredProfilesOrKeepsTheDefault)
{
    // The profiles live in the same folder as the stage files; other tests list that folder to see
    // whether anything was written.
    EXPECT_EQ(HomeRecordKeeper::shooterProfilesFile(), HomeStageLibrary::stageStorageDirectoryPath() + "/shooter_profiles.json");
    // The stored list is taken whole or not at all when a profile is mistyped: the good Ala beside
    // the bad club is not kept. Blank or missing ids leave no usable profile, and the default
    // "Strzelec" stays then too.
    const std::vector<LoadCase> cases = {
        {"no file", nullptr, {"Strzelec"}},
        {"stored profiles", R"([{"id":"1","name":"Ala"},{"id":"2","name":"Ola"}])", {"Ala", "Ola"}},
        {"blank ids only", R"([{"id":"","name":"Ala"},{"name":"Ola"}])", {"Strzelec"}},
        {"not an array", R"({"id":"1","name":"Ala"})", {"Strzelec"}},
        {"a mistyped profile", R"([{"id":"1","name":"Ala"},{"id":"2","club":4}])", {"Strzelec"}},
        {"not JSON", "[{", {"Strzelec"}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file of the previous case must go, above all for a
        // case that has none.
        QFile::remove(HomeRecordKeeper::shooterProfilesFile());
        if (c.file)
            test::writeBytes(HomeRecordKeeper::shooterProfilesFile(), c.file);
        start();
        EXPECT_EQ(namesOf(profiles()), c.names);
        EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 0);
        EXPECT_TRUE(messages.isEmpty()) << "a load shows nothing";
        state.reset();
    }
}

TEST_F(HomeStateProfilesTest, aSelectionPastTheStoredListIsClampedToItsEnd)
{
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(), R"([{"id":"1","name":"Ala"},{"id":"2","name":"Ola"}])");
    state = makeState();
    // Has to be set between construction and initState(), as the clamping is done when the stored
    // list arrives. With two profiles, index 5 becomes 2 - 1 = 1.
    TrainerHomeStateProbe::records(*state).selectedShooterIndex = 5;
    state->initState();
    test::settle();
    EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 1);
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Ola");
}

// The shooter chosen (picked, added or kept through an import) is the one runs are recorded under for as long as the
// program runs; no file remembers it, so every start selects the first profile of the list.
TEST_F(HomeStateProfilesTest, theChosenShooterLivesInMemoryOnlyAndEveryStartSelectsTheFirstProfile)
{
    // Kept as bytes so that a rewrite with other content shows up, not only a changed list of
    // names.
    const QByteArray stored = ShooterProfilesFile::serialize({profile("1", "Ala"), profile("2", "Ola"), profile("3", "Ewa")});
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(), stored);
    // Compared again after choosing a shooter, to catch the choice being stored in some other file
    // of the folder.
    const QStringList filesBefore = QDir(HomeStageLibrary::stageStorageDirectoryPath()).entryList(QDir::Files);
    // Plays the end of the program and its next start. It leaves a running state behind, from
    // which the next part of the test goes on, but one without a dialog host.
    const auto expectTheNextStartSelectsAla = [this] {
        state.reset();
        start();
        EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 0);
        EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Ala");
    };

    start();
    // Index 2 is Ewa, the last of the three, so neither the default selection nor an off-by-one
    // would pass for her.
    state->recordKeeper().selectShooterProfile(2);
    test::settle();
    EXPECT_EQ(test::readBytes(HomeRecordKeeper::shooterProfilesFile()), stored);
    EXPECT_EQ(QDir(HomeStageLibrary::stageStorageDirectoryPath()).entryList(QDir::Files), filesBefore)
        << "choosing writes no file";
    state->recordKeeper().keepRunRecord(oneHitRun("run", secondsAfterEpoch(100)));
    EXPECT_EQ(state->recordKeeper().sessionsShown().value(0).shooterName, "Ewa")
        << "the run is recorded under the chosen shooter";
    expectTheNextStartSelectsAla();

    // The restart above made a new state, so it needs its host before the name dialog can open.
    showDialogsInAWindow();
    addAnswering(QStringLiteral("Iza"));
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Iza");
    // Adding Iza did rewrite the file, now with four profiles, yet the file carries no mark of who
    // was selected.
    expectTheNextStartSelectsAla();

    // The backup holds the active shooter under another id: she stays active until the program ends.
    state->recordKeeper().selectShooterProfile(1);
    import(backupOf({profile("b1", "Ala"), profile("b2", "Ola")}, {}));
    // Matched by name, as the ids differ: the stored Ola is "2" and the one in the backup is "b2".
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Ola");
    state.reset();
    // This start reads the imported list with the ids b1 and b2, and again takes its first
    // profile.
    start();
    EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 0);
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Ala");
}

// ---- add -------------------------------------------------------------------------------------------------------------

TEST_F(HomeStateProfilesTest, addingTheProposalOnAFreshStartSelectsStrzelec2AndWritesBoth)
{
    // With no file the list holds just the default profile, which makes the proposal "Strzelec 2"
    // and the new index 1.
    start();
    showDialogsInAWindow();
    addAnswering(QStringLiteral("Strzelec 2"));

    EXPECT_EQ(namesOf(profiles()), (QStringList{"Strzelec", "Strzelec 2"}));
    EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 1);
    const ShooterProfile &added = profiles()[1];
    // The id is the clock's value written in decimal, and createdAt holds the same value.
    EXPECT_EQ(added.id, "1765710123456789");
    EXPECT_EQ(added.club, "");
    EXPECT_EQ(added.createdAt, (Timestamp{1'765'710'123'456'789, false}));
    // Compares whole profiles, so the id, the club and the creation time must survive the trip
    // through the file as well.
    EXPECT_EQ(profilesInFile(), profiles());

    // The name is trimmed; names need not be unique.
    addAnswering(QStringLiteral("  Ala  "));
    addAnswering(QStringLiteral("Ala"));
    EXPECT_EQ(namesOf(profilesInFile()), (QStringList{"Strzelec", "Strzelec 2", "Ala", "Ala"}));
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Ala");
    // The index is needed here: two profiles are called Ala, and the name alone would not tell
    // that the newer one, at 3, is selected.
    EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 3);
}

TEST_F(HomeStateProfilesTest, aCancelledOrBlankNameAddsNothingAndWritesNothing)
{
    start();
    showDialogsInAWindow();
    // Three ways to give no name: the cancel button, a name of blanks that trimming empties, and
    // an empty field confirmed.
    addAnswering(std::nullopt);
    addAnswering(QStringLiteral("    "));
    addAnswering(QString());
    EXPECT_EQ(namesOf(profiles()), QStringList{"Strzelec"});
    // No file existed at the start, so its absence proves that none of the three answers caused a
    // write.
    EXPECT_FALSE(QFile::exists(HomeRecordKeeper::shooterProfilesFile()));

    // Without a place to show the dialog, nothing opens and nothing is added.
    state->setDialogHost({});
    // Awaited directly, unlike in addAnswering: without a host there is no dialog to wait for, so
    // the operation must end by itself.
    test::await(state->recordKeeper().addShooterProfile());
    EXPECT_EQ(shell->overlays().count(), 0);
    EXPECT_EQ(profiles().size(), 1);
}

TEST_F(HomeStateProfilesTest, aFailedWriteKeepsTheNewProfileSelectedAndOffersARetry)
{
    start();
    showDialogsInAWindow();
    {
        // Fails the step that would put the finished file in its place, so no profiles file
        // appears. The fault ends with this block, which lets the retry below succeed.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        addAnswering(QStringLiteral("Ola"));
    }
    EXPECT_EQ(namesOf(profiles()), (QStringList{"Strzelec", "Ola"}));
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Ola");
    EXPECT_FALSE(QFile::exists(HomeRecordKeeper::shooterProfilesFile()));
    // The failure comes as a message with a retry button; the profile itself is not taken back.
    ASSERT_EQ(messages, QStringList{HomeRecordKeeper::profilesWriteFailedText + " [PONÓW]"});

    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(lastAction);
    lastAction();
    test::settle();
    // The retry stores the list as it stands in memory, so the default profile is written along
    // with Ola.
    EXPECT_EQ(profilesInFile(), profiles());
}

// ---- import ----------------------------------------------------------------------------------------------------------

TEST_F(HomeStateProfilesTest, importedProfilesReplaceTheListAndRecordsMergeWithMemoryWinning)
{
    // Seeds a history with a record whose id also comes in the backup, under another time and
    // status, and one that the backup does not know.
    test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                     SessionHistoryFile::serialize({oneHitRun("mine", secondsAfterEpoch(300), "complete"),
                                                    oneHitRun("older", secondsAfterEpoch(100))}));
    start();
    TrainerHomeStateProbe::records(*state).selectedShooterIndex = 0;
    // The list runs from the newest to the oldest: 300 before 100.
    ASSERT_EQ(idStatuses(state->recordKeeper().sessionsShown()), (QStringList{"mine/complete", "older/complete"}));

    import(backupOf({profile("a", "Ala"), profile("b", "Ola")},
                    {oneHitRun("mine", secondsAfterEpoch(999), "interrupted"), oneHitRun("newest", secondsAfterEpoch(400)),
                     oneHitRun("oldest", secondsAfterEpoch(50)), SessionRecord{.id = "empty"}}));

    EXPECT_EQ(namesOf(profiles()), (QStringList{"Ala", "Ola"})) << "the default profile is replaced too";
    EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 0);
    // Sorted by time after the merge: 400, 300, 100, 50. "mine" keeps its own 300 and "complete";
    // had the backup's version won, its 999 would have put "mine/interrupted" first.
    EXPECT_EQ(idStatuses(state->recordKeeper().sessionsShown()),
              (QStringList{"newest/complete", "mine/complete", "older/complete", "oldest/complete"}))
        << "the record in memory wins; a record without shots is not taken";
    EXPECT_EQ(state->runControl().run().status, "import profili");
    EXPECT_EQ(profilesInFile(), profiles());
    // The file must hold the merged list in the same order, not just the records that came from
    // the backup.
    EXPECT_EQ(sessionsInFile(), state->recordKeeper().sessionsShown());
    EXPECT_EQ(messages, QStringList{HomeRecordKeeper::backupImportedText}) << "no profiles file: no copy";
    ASSERT_EQ(dialogs->openRequests().size(), 1);
    // The open dialog is offered a single kind of file, so its label and extension are part of
    // what the user sees.
    EXPECT_EQ(dialogs->openRequests()[0].typeGroups[0].label, "Profile i historia");
    EXPECT_EQ(dialogs->openRequests()[0].typeGroups[0].extensions, QStringList{"json"});
}

// Importing an older export used to drop the profiles added since without a trace and make the first imported
// profile the active shooter, saying nothing.
TEST_F(HomeStateProfilesTest, importingAnOlderExportKeepsTheReplacedFileTheActiveShooterAndSaysSo)
{
    start();
    showDialogsInAWindow();
    addAnswering(QStringLiteral("Jan Kowalski"));
    ASSERT_EQ(state->recordKeeper().selectedShooter().name, "Jan Kowalski");
    // Exported while the list holds Strzelec and Jan Kowalski only; this is the older export that
    // comes back below.
    test::await(state->recordKeeper().exportProfilesAndHistory());
    // The export's name is worked out from `now`, so the path has to be built before the clock
    // moves on.
    const QString exported = StoragePaths::join(HomeStageLibrary::stageStorageDirectoryPath(),
                                                sessionExportFileName(SessionExportKind::profilesBackup, now));
    ASSERT_TRUE(QFile::exists(exported));

    // Moves the clock so that Anna gets an id of her own; profiles take the current time as their
    // id.
    now += 60'000'000;
    addAnswering(QStringLiteral("Anna Nowak"));
    // Adding Anna selected her. Jan, at index 1, is chosen again because the test needs an active
    // shooter whom the older export also holds.
    state->recordKeeper().selectShooterProfile(1);
    // Taken just before the import, with Anna in it, to be looked for in the copy.
    const QByteArray replaced = test::readBytes(HomeRecordKeeper::shooterProfilesFile());
    ASSERT_EQ(namesOf(profilesInFile()), (QStringList{"Strzelec", "Jan Kowalski", "Anna Nowak"}));
    messages.clear();

    dialogs->queueAnswer(exported);
    test::await(state->recordKeeper().importProfilesAndHistory());
    test::settle();

    EXPECT_EQ(namesOf(profiles()), (QStringList{"Strzelec", "Jan Kowalski"})) << "the backup's list replaces ours";
    EXPECT_EQ(profilesInFile(), profiles());
    const QStringList copies = keptCopies();
    ASSERT_EQ(copies.size(), 1);
    // Asks that the copy contain the replaced bytes, not that it equal them.
    EXPECT_TRUE(test::readBytes(copies[0]).contains(replaced)) << "Anna is kept in the copy of the replaced file";
    EXPECT_EQ(state->recordKeeper().selectedShooter().name, "Jan Kowalski");
    EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 1);
    // The report joins the parts with single blanks and ends with the full path of the copy, which
    // is how the user finds it.
    EXPECT_EQ(messages, QStringList{HomeRecordKeeper::backupImportedText + " " +
                                    HomeRecordKeeper::replacedProfilesKeptText + " " + copies[0]});

    // The same backup again drops nothing more: no second copy, and the report names none.
    messages.clear();
    // The list in memory already equals the backup's, so nothing is lost and no copy is needed.
    dialogs->queueAnswer(exported);
    test::await(state->recordKeeper().importProfilesAndHistory());
    test::settle();
    EXPECT_EQ(keptCopies(), copies);
    EXPECT_EQ(messages, QStringList{HomeRecordKeeper::backupImportedText});

    // What the program kept, it takes back: the copy imports as a backup and brings Anna back.
    messages.clear();
    dialogs->queueAnswer(copies[0]);
    test::await(state->recordKeeper().importProfilesAndHistory());
    test::settle();
    EXPECT_EQ(namesOf(profiles()), (QStringList{"Strzelec", "Jan Kowalski", "Anna Nowak"}));
    EXPECT_EQ(profilesInFile(), profiles());
    // No copy is named this time either: the list grows from two profiles to three and none of the
    // replaced ones is missing.
    EXPECT_EQ(messages, QStringList{HomeRecordKeeper::backupImportedText});
}

TEST_F(HomeStateProfilesTest, theActiveShooterStaysActiveWhenTheBackupHoldsAProfileOfThatName)
{
    struct Case {
        const char *name;
        QList<ShooterProfile> backup;
        int selected;
    };
    // `selected` is the index expected after the import, counted in the backup's list. Jan is
    // active before it, so "Jan" at place 2 gives 2, two of that name at 1 and 2 give 1, and no
    // exact match falls back to 0.
    const std::vector<Case> cases = {
        {"at another place", {profile("a", "Ala"), profile("b", "Ola"), profile("j", "Jan")}, 2},
        {"twice: the first of them", {profile("a", "Ala"), profile("j1", "Jan"), profile("j2", "Jan")}, 1},
        {"not in the backup: the first profile", {profile("a", "Ala"), profile("b", "Ola")}, 0},
        {"a name that differs in case only is another shooter", {profile("a", "Ala"), profile("j", "jan")}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Jan is stored as "j0", an id that no backup here uses, so only his name can carry the
        // selection over.
        test::writeBytes(HomeRecordKeeper::shooterProfilesFile(),
                         ShooterProfilesFile::serialize({ShooterProfile::defaultProfile(), profile("j0", "Jan")}));
        start();
        state->recordKeeper().selectShooterProfile(1);
        import(backupOf(c.backup, {}));
        // The backup's profiles are taken as they are: the matched Jan gets the backup's id and
        // does not keep "j0".
        EXPECT_EQ(profiles(), c.backup);
        EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, c.selected);
        state.reset();
    }
}

TEST_F(HomeStateProfilesTest, aBackupWithoutProfilesKeepsThemWhileItsSessionsMerge)
{
    start();
    showDialogsInAWindow();
    addAnswering(QStringLiteral("Ola"));
    import(backupOf({}, {oneHitRun("r1", secondsAfterEpoch(100))}));
    // An empty list in the backup counts as nothing to replace with, not as an order to delete
    // every profile.
    EXPECT_EQ(namesOf(profiles()), (QStringList{"Strzelec", "Ola"}));
    EXPECT_EQ(state->recordKeeper().records().selectedShooterIndex, 1) << "kept profiles keep their selection";
    EXPECT_EQ(idStatuses(state->recordKeeper().sessionsShown()), QStringList{"r1/complete"});
    EXPECT_EQ(state->runControl().run().status, "import profili");
    EXPECT_EQ(namesOf(profilesInFile()), (QStringList{"Strzelec", "Ola"}));
    EXPECT_EQ(idStatuses(sessionsInFile()), QStringList{"r1/complete"});

    // A backup that brings nothing still rewrites both files.
    QFile::remove(HomeRecordKeeper::shooterProfilesFile());
    // Both files are removed so that their presence after the import can only come from a new
    // write.
    QFile::remove(HomeRecordKeeper::sessionStorageFile());
    import("{\"version\":1}");
    // This backup lacks both lists altogether. That is accepted like empty ones, and memory is
    // written out again.
    EXPECT_TRUE(QFile::exists(HomeRecordKeeper::shooterProfilesFile()));
    EXPECT_TRUE(QFile::exists(HomeRecordKeeper::sessionStorageFile()));
}

TEST_F(HomeStateProfilesTest, aDamagedBackupChangesNothingAndSaysSo)
{
    test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                     SessionHistoryFile::serialize({oneHitRun("kept", secondsAfterEpoch(100))}));
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(), ShooterProfilesFile::serialize({profile("1", "Ala")}));
    start();
    // Read after the start, so that the comparison covers only what the import does.
    const QByteArray profilesBefore = test::readBytes(HomeRecordKeeper::shooterProfilesFile());
    const QByteArray historyBefore = test::readBytes(HomeRecordKeeper::sessionStorageFile());
    const QString statusBefore = state->runControl().run().status;

    // Each case must be refused as a whole. The third has a good Ola before the bad profile and
    // the fourth a good Ola beside a bad record, and in neither may Ola get in. The fourth is made
    // by replacing the empty list in the indented text.
    const std::vector<std::pair<const char *, QByteArray>> damaged = {
        {"not JSON", "{\"profiles\": [{\"id\": \"b\""},
        {"an array", "[]"},
        {"a mistyped profile after a good one", R"({"profiles":[{"id":"b","name":"Ola"},{"id":"c","name":1}]})"},
        {"a mistyped record", backupOf({profile("b", "Ola")}, {}).replace("\"sessions\": []", "\"sessions\": [{\"id\": 5}]")},
    };
    for (const auto &[name, bytes] : damaged) {
        SCOPED_TRACE(name);
        // The messages add up over the loop; cleared here, each case must bring exactly one of its
        // own.
        messages.clear();
        import(bytes);
        EXPECT_EQ(namesOf(profiles()), QStringList{"Ala"});
        EXPECT_EQ(idStatuses(state->recordKeeper().sessionsShown()), QStringList{"kept/complete"});
        // A refused import must not show "import profili" either, so the status is compared with
        // the one from before.
        EXPECT_EQ(state->runControl().run().status, statusBefore);
        EXPECT_EQ(test::readBytes(HomeRecordKeeper::shooterProfilesFile()), profilesBefore);
        EXPECT_EQ(test::readBytes(HomeRecordKeeper::sessionStorageFile()), historyBefore);
        EXPECT_EQ(messages, QStringList{HomeRecordKeeper::backupUnreadableText});
    }
}

// A backup of 30,000 profiles used to be imported and written as a profiles file past its 4 MiB cap, which the
// next start refused: the profiles were lost from view.
TEST_F(HomeStateProfilesTest, aBackupWhoseProfilesTheirFileCouldNotHoldChangesNothingAndSaysSo)
{
    test::writeBytes(HomeRecordKeeper::sessionStorageFile(),
                     SessionHistoryFile::serialize({oneHitRun("kept", secondsAfterEpoch(100))}));
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(), ShooterProfilesFile::serialize({profile("1", "Ala")}));
    start();
    const QByteArray profilesBefore = test::readBytes(HomeRecordKeeper::shooterProfilesFile());
    const QByteArray historyBefore = test::readBytes(HomeRecordKeeper::sessionStorageFile());

    // A cap of 4 MiB is 4,194,304 bytes, which shared by 30,000 profiles leaves about 139 bytes
    // each. The long club name pushes the serialized profiles over that.
    QList<ShooterProfile> crowd;
    for (int i = 0; i < 30'000; ++i) {
        ShooterProfile member = profile(QString::number(i), QStringLiteral("Strzelec %1").arg(i));
        member.club = QStringLiteral("Klub Strzelecki Ligi Obrony Kraju, koło nr 12, sekcja strzelectwa dynamicznego");
        crowd.append(member);
    }
    // Guards the premise: if the written form ever became shorter or the cap larger, the test
    // would stop here instead of importing a list that fits.
    ASSERT_GT(ShooterProfilesFile::serialize(crowd).size(), file_size_limit::shooterProfiles);
    import(backupOf(crowd, {oneHitRun("r1", secondsAfterEpoch(200))}));

    EXPECT_EQ(messages, QStringList{localizedLiteral(HomeRecordKeeper::backupTooLargeText)});
    EXPECT_EQ(namesOf(profiles()), QStringList{"Ala"});
    // The record r1 is good and small, but it is not merged when the profiles are refused: the
    // backup is taken or left as one.
    EXPECT_EQ(idStatuses(state->recordKeeper().sessionsShown()), QStringList{"kept/complete"});
    EXPECT_NE(state->runControl().run().status, "import profili");
    EXPECT_EQ(test::readBytes(HomeRecordKeeper::shooterProfilesFile()), profilesBefore);
    EXPECT_EQ(test::readBytes(HomeRecordKeeper::sessionStorageFile()), historyBefore);
}

TEST_F(HomeStateProfilesTest, entriesThatAreNoProfileOrRecordArePassedOverAndTheUserIsTold)
{
    start();
    QByteArray backup = backupOf({profile("a", "Ala")}, {oneHitRun("r1", secondsAfterEpoch(100))});
    // A number among the profiles and a text among the sessions are not objects at all, and such
    // entries are skipped. That differs from an object with a mistyped member, which makes the
    // import refuse the whole backup.
    backup.replace("\"profiles\": [", "\"profiles\": [7, ").replace("\"sessions\": [", "\"sessions\": [\"x\", ");
    import(backup);
    EXPECT_EQ(namesOf(profilesInFile()), QStringList{"Ala"});
    EXPECT_EQ(idStatuses(sessionsInFile()), QStringList{"r1/complete"});
    EXPECT_EQ(state->runControl().run().status, "import profili");
    // Entries were skipped in both lists, yet the sentence about them appears once.
    EXPECT_EQ(messages, QStringList{HomeRecordKeeper::backupImportedText + " " +
                                    HomeRecordKeeper::backupSkippedEntriesText})
        << "told once, with the report";
}

// What the import takes only in part - a member of a profile or record it does not write, a list given twice -
// stays in the backup, which the import never changes, and the user is told so once, with the report.
TEST_F(HomeStateProfilesTest, whatTheImportTakesOnlyInPartStaysInTheUnchangedBackupAndTheUserIsTold)
{
    // `from` is a piece of the good backup's text and `to` is what takes its place, which allows
    // forms that a JSON object could not hold, such as a key given twice.
    struct Case {
        const char *name;
        QByteArray from;
        QByteArray to;
    };
    // In both cases with something given twice the later one counts: Ola comes first, Ala last,
    // and the checks below expect Ala alone.
    const Case cases[] = {
        {"a member of a profile", "\"name\": \"Ala\"", "\"name\": \"Ala\", \"licence\": \"PZSS 12\""},
        {"a member of a record", "\"score\": 5", "\"score\": 5, \"note\": \"wiatr\""},
        {"\"profiles\" given twice", "\"profiles\": [", "\"profiles\": [{\"id\": \"o\", \"name\": \"Ola\"}], \"profiles\": ["},
        {"a key of a profile given twice", "\"name\": \"Ala\"", "\"name\": \"Ola\", \"name\": \"Ala\""},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray backup = backupOf({profile("a", "Ala")}, {oneHitRun("r1", secondsAfterEpoch(100))});
        // Without this a change in the written form would make the replacement do nothing, and the
        // case would run on an ordinary backup.
        ASSERT_TRUE(backup.contains(c.from));
        backup.replace(c.from, c.to);
        messages.clear();
        import(backup);
        EXPECT_EQ(namesOf(profilesInFile()), QStringList{"Ala"});
        EXPECT_EQ(idStatuses(sessionsInFile()), QStringList{"r1/complete"});
        // The backup must stay byte for byte the same, as it is now the sole place that holds what
        // was left out.
        EXPECT_EQ(test::readBytes(test::testHome() + QStringLiteral("/backup.json")), backup);
        // No kept copy is reported in any round: the first starts without a profiles file, and the
        // later ones import the same Ala again.
        EXPECT_EQ(messages, QStringList{HomeRecordKeeper::backupImportedText + " " +
                                        HomeRecordKeeper::backupPartlyTakenText});
    }
}

TEST_F(HomeStateProfilesTest, theImportReportReadsInTheChosenLanguage)
{
    // Ala is not in the backup below, so the import drops her and the report has to name a copy.
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(), ShooterProfilesFile::serialize({profile("1", "Ala")}));
    start();
    // Switched after the start, so the texts must be translated when the report is made and not
    // when the state is built.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    import(backupOf({profile("b", "Ola")}, {}).replace("\"profiles\": [", "\"profiles\": [7, "));
    ASSERT_EQ(keptCopies().size(), 1);
    // Written out in full instead of through the constants, to check both the translation and the
    // order: imported, skipped entries, then the kept file with its path.
    EXPECT_EQ(messages, QStringList{"The backup of profiles and history was imported. Some entries of the backup were "
                                    "neither profiles nor results and were skipped. The backup file stays unchanged. "
                                    "The previous list of profiles was kept in the file: " + keptCopies()[0]});
}

// The copy's path has no blank to wrap at: on the window's message bar the report is shown whole all the same.
TEST_F(HomeStateProfilesTest, theImportReportIsShownWholeOnTheWindowsMessageBar)
{
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(),
                     ShooterProfilesFile::serialize({profile("1", "Ala"), profile("2", "Ola")}));
    start();
    showDialogsInAWindow();
    // Made smaller than the helper's 900 by 700, which leaves the long report less width to fit
    // in.
    shell->resize(640, 480);
    // Replaces the fixture's recorder, so this message goes to the real bar and not into
    // `messages`.
    state->setStickyMessages([this](const QString &text, const QString &actionLabel, std::function<void()> action) {
        shell->messages().showStickyMessage(text, {actionLabel, std::move(action)});
        return true;
    });
    import(backupOf({profile("b", "Ewa")}, {}));

    const MessageBar &bar = shell->messages();
    ASSERT_TRUE(bar.isShowingMessage());
    ASSERT_EQ(keptCopies().size(), 1);
    EXPECT_EQ(bar.text(), HomeRecordKeeper::backupImportedText + " " + HomeRecordKeeper::replacedProfilesKeptText +
                              " " + keptCopies()[0]);
    const auto *text = bar.findChild<QLabel *>("messageBarText");
    ASSERT_TRUE(text);
    // The minimum width of a wrapped label comes from its widest unbreakable piece, here possibly
    // the path. The next check compares the label's height with what the wrapped lines need at its
    // present width.
    EXPECT_LE(text->minimumSizeHint().width(), text->width()) << "no part of the path runs past the bar";
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line of it is shown";
    // Only saves a picture for people to look at; nothing is compared with it.
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("profiles_import_report"));
}

TEST_F(HomeStateProfilesTest, anImportWhoseScreenClosesOnTheWayStillKeepsTheReplacedFileAndShowsNothing)
{
    const QByteArray stored = ShooterProfilesFile::serialize({profile("1", "Ala"), profile("2", "Ola")});
    test::writeBytes(HomeRecordKeeper::shooterProfilesFile(), stored);
    start();
    const QString path = test::testHome() + QStringLiteral("/backup.json");
    test::writeBytes(path, backupOf({profile("b", "Ewa")}, {}));
    dialogs->queueAnswer(path);
    // Started without awaiting, so that dispose() falls while the import is still under way.
    const std::shared_ptr<bool> done = test::start(state->recordKeeper().importProfilesAndHistory());
    state->dispose();
    test::settle();

    EXPECT_TRUE(*done);
    // Closing the screen does not stop the writing: the new list is stored and the old one kept.
    // Giving up halfway could leave the replaced profiles without a copy.
    EXPECT_EQ(namesOf(profilesInFile()), QStringList{"Ewa"});
    ASSERT_EQ(keptCopies().size(), 1);
    EXPECT_TRUE(test::readBytes(keptCopies()[0]).contains(stored));
    // The fixture's recorder would still take a message, so an empty list shows that the disposed
    // state sent none.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeStateProfilesTest, aCancelledPickOrAVanishedFileEndsTheImportQuietly)
{
    start();
    dialogs->queueAnswer(std::nullopt);
    test::await(state->recordKeeper().importProfilesAndHistory());
    // This path is never created, as if the file had been deleted between the choice and the
    // reading.
    dialogs->queueAnswer(test::testHome() + QStringLiteral("/gone.json"));
    test::await(state->recordKeeper().importProfilesAndHistory());
    test::settle();
    EXPECT_NE(state->runControl().run().status, "import profili");
    // An import writes the profiles file even when it brings nothing, so a missing file shows that
    // neither attempt got that far.
    EXPECT_FALSE(QFile::exists(HomeRecordKeeper::shooterProfilesFile()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HomeStateProfilesTest, aFailedProfilesWriteStillWritesTheMergedHistory)
{
    start();
    {
        // Limits the fault to one file by the end of its path. The history goes through the same
        // kind of write and must not be hit, or the test could not show that the two are
        // independent.
        ScopedAtomicWriteFault fault([](AtomicWriteStep step, const QString &target) {
            return step == AtomicWriteStep::rename && target.endsWith(QLatin1String("shooter_profiles.json"));
        });
        import(backupOf({profile("a", "Ala")}, {oneHitRun("r1", secondsAfterEpoch(100))}));
    }
    EXPECT_EQ(namesOf(profiles()), QStringList{"Ala"}) << "the imported profiles stay in memory";
    EXPECT_FALSE(QFile::exists(HomeRecordKeeper::shooterProfilesFile()));
    EXPECT_EQ(idStatuses(sessionsInFile()), QStringList{"r1/complete"});
    // The failure is the only message: the import's success report is not shown beside it. The
    // button offers to write the profiles again.
    EXPECT_EQ(messages, QStringList{HomeRecordKeeper::profilesWriteFailedText + " [PONÓW]"});
}

// ---- summary ---------------------------------------------------------------------------------------------------------

TEST_F(HomeStateProfilesTest, theSummaryOpensOnTheHostTheViewHandsIn)
{
    start();
    state->recordKeeper().showSceneSession(oneHitRun("r1", secondsAfterEpoch(100))); // no host yet: nothing happens
    showDialogsInAWindow();
    state->recordKeeper().showSceneSession(oneHitRun("r1", secondsAfterEpoch(100)));
    QWidget *dialog = shell->overlays().topContent();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), "sessionSummaryDialog");
    // The name comes from the record itself; the state's own selected shooter is the default
    // "Strzelec".
    EXPECT_EQ(dialog->findChild<QLabel *>("sessionSummaryShooter")->text(), "Ala");
    // Just one dialog is open, so the earlier call without a host was dropped and not saved up
    // until a host came.
    EXPECT_EQ(shell->overlays().count(), 1);
}

} // namespace
} // namespace velkor
