// The scene import and export dialogs, shown in the window as the program shows them and driven with the mouse and
// keyboard.

#include "sharing/scene_transfer_dialogs.h"

#include "../training/dialog_test_support.h"
#include "l10n/tr_text_view.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace velkor {
namespace {

// Holds what a dialog's task gave. The done flag is separate from value because an empty value is
// a real answer, given when the dialog is cancelled, and must not look like a dialog still open.
template <typename T>
struct Answer {
    bool done = false;
    std::optional<T> value;
};

// Starts waiting for the task and returns at once with a holder that fills in when the dialog is
// answered. The coroutine and the test share ownership of the holder, so it survives whichever
// lets go first.
template <typename T>
std::shared_ptr<Answer<T>> collect(QCoro::Task<std::optional<T>> task)
{
    auto answer = std::make_shared<Answer<T>>();
    // The task and the holder go in as parameters, not captures: parameters are moved into the
    // coroutine's frame, while captures would die with this temporary lambda at the end of the
    // statement.
    [](QCoro::Task<std::optional<T>> task, std::shared_ptr<Answer<T>> answer) -> QCoro::Task<> {
        // The value is written before the flag, so a test that sees done finds the value already
        // in place.
        answer->value = co_await task;
        answer->done = true;
    }(std::move(task), answer);
    return answer;
}

// Opens either dialog over the test's host and keeps the latest answer of each sort, so a test can
// drive the returned dialog and then wait on importAnswer or exportAnswer.
class SceneTransferDialogsTest : public test::DialogTest {
protected:
    const QStringList library{"Poranek", "Poranek (import 2)", "Strzelnica"};

    // The prompts object is gone when this returns, while the dialog is still open, so the pending
    // answer must not depend on it. A top content of another type records a failure and returns
    // null, which callers assert against before using the dialog.
    SceneImportDialog *openImport(const QString &package, const QString &proposal)
    {
        OverlaySceneTransferPrompts prompts(host());
        importAnswer = collect(prompts.askImportName(ImportNameRequest(package, proposal, library)));
        // A QCoro task runs as soon as it is called, up to its first real wait, so the dialog is
        // already on top here without a turn of the event loop.
        auto *dialog = qobject_cast<SceneImportDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    SceneExportDialog *openExport(const QStringList &stages, int selected)
    {
        OverlaySceneTransferPrompts prompts(host());
        exportAnswer = collect(prompts.askExportStage(ExportStageRequest(stages, selected)));
        auto *dialog = qobject_cast<SceneExportDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Clears the field with the keyboard before typing, since typed keys would otherwise be added
    // to the proposed name.
    void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    std::shared_ptr<Answer<QString>> importAnswer;
    std::shared_ptr<Answer<int>> exportAnswer;
};

TEST_F(SceneTransferDialogsTest, importNameIsRefusedWhileTakenInAnyCaseOrBlank)
{
    SceneImportDialog *dialog = openImport("Poranek", "Poranek (import 3)");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->field()->text(), "Poranek (import 3)");
    EXPECT_TRUE(dialog->packageText()->text().startsWith("Scena z pliku: Poranek. Tło i własne cele"));
    EXPECT_TRUE(dialog->importButton()->isEnabled());
    EXPECT_FALSE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->field()->maxLength(), 160);

    // accepted and takenShown are separate because a blank name is refused without the message
    // about a taken one.
    struct Case {
        const char *typed;
        bool accepted;
        bool takenShown;
    };
    // The first two names match library entries once case and outer spaces are ignored: "
    // STRZELNICA " counts as "Strzelnica". The last only begins with a taken name, which is
    // allowed.
    for (const Case c : {Case{"  STRZELNICA ", false, true}, Case{"poranek (IMPORT 2)", false, true},
                         Case{"   ", false, false}, Case{"Strzelnica nocna", true, false}}) {
        SCOPED_TRACE(c.typed);
        retype(dialog->field(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog->importButton()->isEnabled(), c.accepted);
        EXPECT_EQ(dialog->errorLabel()->isVisible(), c.takenShown);
        if (c.takenShown)
            EXPECT_EQ(dialog->errorLabel()->text(), "Ta nazwa już istnieje. Podaj inną.");
    }
    retype(dialog->field(), "Strzelnica");
    screenshot("sharing_scene_import_name_taken");
    // Enter on a taken name does nothing; the dialog stays.
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    // Lets pending events run first, so that a close set off by Enter would have shown up before
    // the answer is checked.
    test::settle();
    EXPECT_FALSE(importAnswer->done);

    // The outer spaces typed here must be missing from the answer below.
    retype(dialog->field(), "  Strzelnica nocna  ");
    screenshot("sharing_scene_import_name");
    QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return importAnswer->done; }, 5000));
    EXPECT_EQ(importAnswer->value, "Strzelnica nocna");
    // An answered dialog must also leave the host, not just deliver its name.
    EXPECT_EQ(host().count(), 0);
}

TEST_F(SceneTransferDialogsTest, importCancelledOrDismissedGivesNothing)
{
    SceneImportDialog *dialog = openImport("Poranek", "Poranek (import 3)");
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return importAnswer->done; }, 5000));
    EXPECT_FALSE(importAnswer->value);

    // Opening again puts a fresh holder in importAnswer, so the wait below cannot be met by the
    // first dialog's answer.
    openImport("Poranek", "Poranek (import 3)");
    pressEscape();
    ASSERT_TRUE(test::waitFor([this] { return importAnswer->done; }, 5000));
    EXPECT_FALSE(importAnswer->value);

    // A host that is gone answers nothing without showing anything.
    auto prompts = std::make_unique<OverlaySceneTransferPrompts>(host());
    // The prompts are built while the host still exists, and then the shell goes, so only the
    // asking itself meets the missing host.
    shell.reset();
    const auto answer = collect(prompts->askImportName(ImportNameRequest("Poranek", "Poranek", {})));
    // Checked without waiting: with no host the task has to be finished by the time collect
    // returns.
    EXPECT_TRUE(answer->done);
    EXPECT_FALSE(answer->value);
}

TEST_F(SceneTransferDialogsTest, importTextFollowsTheLanguage)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    SceneImportDialog *dialog = openImport("Morning", "Morning");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->packageText()->text(),
              "Scene from file: Morning. The background and custom targets will be copied to the app library. "
              "Existing scenes will be kept.");
    EXPECT_EQ(dialog->importButton()->text(), "IMPORT");
    // Differs from the library's "Strzelnica" only in case, so the message about a taken name has
    // to appear.
    retype(dialog->field(), "strzelnica");
    EXPECT_EQ(dialog->errorLabel()->text(), "This name already exists. Enter another one.");
    screenshot("sharing_scene_import_name_en");
}

TEST_F(SceneTransferDialogsTest, exportStartsAtTheSelectedStageAndGivesTheChosenIndex)
{
    const QStringList stages{"Poranek", "Strzelnica",
                             "Bardzo długa nazwa sceny, która nie mieści się w polu wyboru i zostaje ucięta",
                             "Wieczór"};
    // Starts at index 2, the overlong name, so the width check below is made with that name
    // showing.
    SceneExportDialog *dialog = openExport(stages, 2);
    ASSERT_NE(dialog, nullptr);
    QComboBox *choice = dialog->stageChoice();
    ASSERT_EQ(choice->count(), 4);
    EXPECT_EQ(choice->itemText(3), "Wieczór");
    EXPECT_EQ(choice->currentIndex(), 2);
    EXPECT_LE(choice->width(), dialog->width());
    screenshot("sharing_scene_export");

    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(choice->currentIndex(), 3);
    QTest::mouseClick(dialog->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return exportAnswer->done; }, 5000));
    // The answer is the position in the list given, not the stage's name.
    EXPECT_EQ(exportAnswer->value, 3);

    // A selection past the list starts at its last stage; cancelling gives nothing.
    dialog = openExport(stages, 9);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->stageChoice()->currentIndex(), 3);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return exportAnswer->done; }, 5000));
    EXPECT_FALSE(exportAnswer->value);
}

TEST_F(SceneTransferDialogsTest, exportTextsFollowTheLanguage)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    SceneExportDialog *dialog = openExport({"Poranek"}, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->chooseButton()->text(), "CHOOSE SAVE LOCATION");
    EXPECT_EQ(dialog->cancelButton()->text(), "CANCEL");
    screenshot("sharing_scene_export_en");
}

} // namespace
} // namespace velkor
