/*
 * Starts file dialog flows, acts on them with keys as a user would, and checks what each one
 * answers. A flow comes back as a task that is not ready yet; a test turns the event loop until
 * the dialog shows under the parent window, closes it, and only then waits for the task. Waiting
 * earlier would leave nobody to close the dialog. The answer is a path, or nullopt on a cancel or
 * when the window goes. Scripted dialogs are held to the same answers with no window at all.
 */
#include "platform/file_dialogs.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_environment.h"
#include "support/widget_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velkor;

namespace {

// Waits until the dialog of a started flow is on screen.
QFileDialog *openDialogOf(QWidget &parent)
{
    // Bounded, so a dialog that never shows gives null for the caller to assert on instead of a
    // hang. The child is looked up anew on each turn, since the flow may not have created it yet.
    for (int turn = 0; turn < 100; ++turn) {
        if (auto *dialog = parent.findChild<QFileDialog *>(); dialog && dialog->isVisible())
            return dialog;
        QCoreApplication::processEvents();
    }
    return nullptr;
}

class SystemFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        folder = test::testHome();
        // The open dialog takes existing files only, so the name typed later must be in the
        // folder. Its content is no real picture.
        QFile file(folder + "/cel.png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }

    QWidget window;
    // Declared after the window it points to, so it is destroyed first.
    SystemFileDialogs dialogs{&window};
    QString folder;
};

} // namespace

TEST(FileDialogs, typeGroupsBecomeNameFilters)
{
    // One filter per group, in order: the label, then each extension as a `*.` pattern, parted by
    // spaces within brackets.
    EXPECT_EQ(SystemFileDialogs::nameFilters({{QStringLiteral("Obrazy celów"), {"jpg", "jpeg", "png", "webp"}}}),
              (QStringList{QStringLiteral("Obrazy celów (*.jpg *.jpeg *.png *.webp)")}));
    EXPECT_EQ(SystemFileDialogs::nameFilters({{"Sceny Velkor", {"vkscene"}}, {"JSON", {"json"}}}),
              (QStringList{"Sceny Velkor (*.vkscene)", "JSON (*.json)"}));
    EXPECT_TRUE(SystemFileDialogs::nameFilters({}).isEmpty());
}

TEST_F(SystemFileDialogsTest, openAnswersTheChosenFile)
{
    auto result = dialogs.openFile(
        OpenFileRequest({QStringLiteral("Obrazy celów"), {"jpg", "jpeg", "png", "webp"}}, "Wybierz obraz", folder));
    QFileDialog *dialog = openDialogOf(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(result.isReady()); // the flow waits, no nested event loop blocks the caller
    EXPECT_EQ(dialog->windowTitle(), "Wybierz obraz");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("Obrazy celów (*.jpg *.jpeg *.png *.webp)")}));
    test::saveScreenshot(test::renderWidget(*dialog), "file_dialogs_open");

    // Typed into the file name field and confirmed with Enter, as a user would.
    auto *nameField = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(nameField, nullptr);
    // Keys are added to what the field holds, so it is emptied first.
    nameField->clear();
    QTest::keyClicks(nameField, "cel.png");
    QTest::keyClick(nameField, Qt::Key_Return);
    // A bare name was typed; the answer is the full path within the folder of the request.
    EXPECT_EQ(QCoro::waitFor(result), std::optional<QString>(folder + "/cel.png"));
}

TEST_F(SystemFileDialogsTest, cancelAnswersNothing)
{
    auto result = dialogs.openFile(OpenFileRequest({"Profile i historia", {"json"}}, {}, folder));
    QFileDialog *dialog = openDialogOf(window);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(result), std::nullopt);
}

TEST_F(SystemFileDialogsTest, saveLocationSuggestsTheNameAndAnswersThePath)
{
    SaveLocationRequest request(QStringLiteral("Scena ąę_1.vkscene"), {}, folder);
    request.typeGroups << FileTypeGroup("Sceny Velkor", {"vkscene"});
    auto result = dialogs.saveLocation(request);
    QFileDialog *dialog = openDialogOf(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Read before any key is pressed, so the name can only come from the request.
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_TRUE(dialog->selectedFiles().first().endsWith(QStringLiteral("/Scena ąę_1.vkscene")));
    test::saveScreenshot(test::renderWidget(*dialog), "file_dialogs_save");

    // Nothing is typed: Enter alone accepts the suggested name, its Polish letters intact.
    QTest::keyClick(dialog->findChild<QLineEdit *>("fileNameEdit"), Qt::Key_Return);
    EXPECT_EQ(QCoro::waitFor(result), std::optional<QString>(folder + QStringLiteral("/Scena ąę_1.vkscene")));
}

TEST(SystemFileDialogs, dialogGoneWithItsWindowCountsAsCancelled)
{
    auto window = std::make_unique<QWidget>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    SystemFileDialogs dialogs(window.get());
    auto result = dialogs.openFile(OpenFileRequest());
    // The dialog must be up before its window goes, or the flow would not be interrupted in its
    // wait.
    ASSERT_NE(openDialogOf(*window), nullptr);

    window.reset(); // takes the dialog along
    EXPECT_EQ(QCoro::waitFor(result), std::nullopt);
}

TEST(ScriptedFileDialogs, answersQueuedPathsOrStaysOpenUntilFinished)
{
    test::ScriptedFileDialogs dialogs;
    // Open and save requests draw on one queue in order: the path goes to the first open, the
    // nullopt to the save. A queued nullopt is a cancel, while an empty queue leaves the dialog
    // open.
    dialogs.queueAnswer(QStringLiteral("/data/a.vkscene"));
    dialogs.queueAnswer(std::nullopt);

    auto first = dialogs.openFile(OpenFileRequest({"Sceny Velkor", {"vkscene"}}));
    EXPECT_FALSE(first.isReady()); // answered on a later turn, like a real dialog
    EXPECT_EQ(QCoro::waitFor(first), std::optional<QString>("/data/a.vkscene"));
    EXPECT_EQ(QCoro::waitFor(dialogs.saveLocation(SaveLocationRequest("x.vkscene"))), std::nullopt);

    auto open = dialogs.openFile(OpenFileRequest());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.openDialogCount(), 1);
    EXPECT_FALSE(open.isReady());
    EXPECT_TRUE(dialogs.finishOpenDialog(QStringLiteral("/data/b.json")));
    EXPECT_EQ(QCoro::waitFor(open), std::optional<QString>("/data/b.json"));
    // The one open dialog was finished above, so there is none left to answer.
    EXPECT_FALSE(dialogs.finishOpenDialog(std::nullopt));

    EXPECT_EQ(dialogs.openRequests().size(), 2);
    EXPECT_EQ(dialogs.openRequests().first().typeGroups.first().extensions, QStringList{"vkscene"});
    EXPECT_EQ(dialogs.saveRequests().first().suggestedName, "x.vkscene");
}
