// The name dialog of a new shooter profile: what it shows, and what each way of closing it answers.

#include "qstring_print.h"
#include "records/shooter_name_dialog.h"
#include "records_dialog_fixture.h"
#include "support/task_result.h"
#include "support/wait_limits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <vector>

namespace velkor {
namespace {

// Asks for a name through the real dialog and checks what the caller gets back. Each test opens it
// with a proposed name, processes pending events so that the field is built and focused, then
// closes it and reads the result through answerOf. A submitted text, even an empty one, comes back
// as a value, while every way of cancelling tried here gives nullopt. The host must be empty again
// afterwards.
class ShooterNameDialogTest : public test::RecordsDialogTest {
protected:
    std::optional<QString> answerOf(const test::TaskResult<std::optional<QString>> &future)
    {
        EXPECT_TRUE(test::waitFor([&] { return future.isFinished(); }, 5000));
        // The result is read only once it is finished. Otherwise this text is returned, which
        // matches no expected answer, so a dialog that stays open fails the comparison.
        return future.isFinished() ? future.result() : std::optional<QString>(QStringLiteral("<still open>"));
    }
};

TEST_F(ShooterNameDialogTest, opensWithTheProposalFocusedAndAddGivesTheTextAsEntered)
{
    test::TaskResult<std::optional<QString>> answer = askForShooterName(host(), QStringLiteral("Strzelec 2"));
    QCoreApplication::processEvents();
    auto *field = child<QLineEdit *>("shooterNameField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Strzelec 2");
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(child<QPushButton *>("shooterNameCancel")->text(), "ANULUJ");
    EXPECT_EQ(child<QPushButton *>("shooterNameAdd")->text(), "DODAJ");
    // The two captions are found by their text among all the labels, so their order and nesting
    // don't matter.
    const QList<QLabel *> labels = host().topContent()->findChildren<QLabel *>();
    QStringList texts;
    for (const QLabel *label : labels)
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("Nowy profil strzelca"));
    EXPECT_TRUE(texts.contains("Nazwa profilu"));

    // Removes the proposal first, so that the answer consists of the typed keys alone.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("  Ola "));
    screenshot(QStringLiteral("shooter_name_dialog"));
    QTest::mouseClick(child<QPushButton *>("shooterNameAdd"), Qt::LeftButton);
    EXPECT_EQ(answerOf(answer), QStringLiteral("  Ola ")) << "the dialog does not trim";
    EXPECT_EQ(host().count(), 0);
}

TEST_F(ShooterNameDialogTest, eachWayOfClosingGivesItsAnswer)
{
    // The optional keeps "" apart from nullopt: an emptied field was submitted, a cancelled dialog
    // was not.
    struct Case {
        const char *name;
        std::function<void()> close;
        std::optional<QString> answer;
    };
    // Looks the field up when a case runs, not when the table is built, because each round of the
    // loop opens a new dialog with a new field.
    const auto field = [] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); };
    const std::vector<Case> cases = {
        {"Enter submits the field", [field] { QTest::keyClick(field(), Qt::Key_Return); }, "Strzelec 3"},
        {"an emptied field is still an answer",
         [field] {
             field()->clear();
             // Key_Enter is the key of the number pad and Key_Return the main one, so the two
             // submitting cases cover both.
             QTest::keyClick(field(), Qt::Key_Enter);
         },
         ""},
        {"ANULUJ", [this] { QTest::mouseClick(child<QPushButton *>("shooterNameCancel"), Qt::LeftButton); }, std::nullopt},
        {"Escape", [field] { QTest::keyClick(field(), Qt::Key_Escape); }, std::nullopt},
        {"a click beside it", [this] { test::clickThroughWindow(*shell, QPoint(10, 10)); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TaskResult<std::optional<QString>> answer = askForShooterName(host(), QStringLiteral("Strzelec 3"));
        QCoreApplication::processEvents();
        // The keyboard cases use the focused field without a null check, so the round must stop
        // here if there is none.
        ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        c.close();
        EXPECT_EQ(answerOf(answer), c.answer);
        // Also makes sure that the next round starts without a leftover dialog.
        EXPECT_EQ(host().count(), 0);
    }
}

} // namespace
} // namespace velkor
