// The stage name dialog as the user meets it: the proposed name in a focused field, the hint, and the ways out.

#include "stages/stage_name_dialog.h"

#include "../training/dialog_test_support.h"
#include "l10n/tr_text_view.h"
#include "platform/navigator.h"
#include "support/task_runner.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace velkor {
namespace {

class StageNameDialogTest : public test::DialogTest {
protected:
    // Starts the dialog without waiting for its answer, which stays in `future` for the test to
    // read after acting. The failed check here does not end the test, so a caller that uses the
    // returned pointer has to assert it first.
    StageNameDialog *open(const QString &initialName)
    {
        future = showStageNameDialog(host(), initialName);
        // The queued work runs in a bounded number of rounds; waiting for the answer here would
        // never end, as nobody has acted yet.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        auto *dialog = qobject_cast<StageNameDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // The answer of the latest open(); each new open() replaces it, so read it before opening
    // again. std::nullopt means the dialog was left without saving.
    test::TaskResult<std::optional<QString>> future;
};

TEST_F(StageNameDialogTest, showsTheProposedNameFocusedWithItsLabelHintAndActions)
{
    StageNameDialog *dialog = open(QStringLiteral("Stage 20"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameField()->text(), "Stage 20");
    EXPECT_TRUE(dialog->nameField()->hasFocus());
    EXPECT_EQ(dialog->fieldLabel()->text(), "Nazwa konfiguracji");
    EXPECT_EQ(dialog->nameField()->placeholderText(), "np. IPSC rozgrzewka 15 m");
    EXPECT_EQ(dialog->cancelButton()->text(), "ANULUJ");
    EXPECT_EQ(dialog->saveButton()->text(), "ZAPISZ");
    EXPECT_EQ(dialog->nameField()->maxLength(), 32767); // no limit of its own: the save tells a long name
    const QList<TrText *> texts = dialog->findChildren<TrText *>();
    // The title is looked up among the child texts by its wording and bold font.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](TrText *text) {
        return text->text() == "Zapisz stage" && text->font().bold();
    }));
    screenshot(QStringLiteral("stages_stage_name_pl"));

    // The language changes while the dialog is open, so the same widgets must take the new texts
    // without being reopened.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(dialog->fieldLabel()->text(), "Configuration name");
    EXPECT_EQ(dialog->saveButton()->text(), "SAVE");
    // A placeholder shows only in an empty field.
    dialog->nameField()->clear();
    screenshot(QStringLiteral("stages_stage_name_hint_en"));
}

TEST_F(StageNameDialogTest, typedTextIsSubmittedByEnterOrTheSaveButtonUntrimmed)
{
    StageNameDialog *dialog = open(QStringLiteral("Stage 20"));
    ASSERT_NE(dialog, nullptr);
    // With everything selected, typing replaces the proposal instead of adding to it.
    dialog->nameField()->selectAll();
    QTest::keyClicks(dialog->nameField(), QStringLiteral(" Rozgrzewka 7 m "));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    EXPECT_EQ(resultOf(future), std::optional<QString>(" Rozgrzewka 7 m "));
    EXPECT_EQ(host().count(), 0);

    dialog = open(QStringLiteral("Stage 21"));
    ASSERT_NE(dialog, nullptr);
    // Nothing is selected first this time: " B" lands after "Stage 21", so the cursor must start
    // at the end with no selection.
    QTest::keyClicks(dialog->nameField(), QStringLiteral(" B"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::optional<QString>("Stage 21 B"));
}

TEST_F(StageNameDialogTest, cancelEscapeAndAClickBesideGiveNoName)
{
    StageNameDialog *dialog = open(QStringLiteral("Stage 20"));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);

    open(QStringLiteral("Stage 20"));
    pressEscape();
    EXPECT_EQ(resultOf(future), std::nullopt);

    open(QStringLiteral("Stage 20"));
    // A point in the window's corner, beside the dialog.
    test::clickThroughWindow(*shell, QPoint(10, 10));
    EXPECT_EQ(resultOf(future), std::nullopt);
}

TEST_F(StageNameDialogTest, theHomeStateQuestionFindsTheHostOfItsPageAndCancelsWithoutOne)
{
    auto *page = new QWidget;
    shell->navigator().setHomePage(page);
    // The user saves the proposal as soon as the dialog is up.
    QTimer::singleShot(0, shell.get(), [this] {
        auto *dialog = qobject_cast<StageNameDialog *>(host().topContent());
        ASSERT_NE(dialog, nullptr);
        // The keypad's Enter, where the typing test above presses Return.
        QTest::keyClick(dialog->nameField(), Qt::Key_Enter);
    });
    // Waits here until the dialog is answered, so the key press had to be queued beforehand.
    EXPECT_EQ(test::await(stageNameDialogOver(page)(QStringLiteral("Stage 20"))), std::optional<QString>("Stage 20"));

    // A widget with no parent has no host above it, so the answer comes at once with no user
    // action.
    QWidget loose;
    EXPECT_EQ(test::await(stageNameDialogOver(&loose)(QStringLiteral("Stage 20"))), std::nullopt);
}

} // namespace
} // namespace velkor
