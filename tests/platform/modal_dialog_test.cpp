/*
 * Opens a NameProbeDialog in an OverlayHost with askModal or showModalUntilClosed and checks what
 * ends the wait and with what result. The fixture owns the window and the pending answer: ask
 * opens the dialog and stores the wait, the test then ends it by click, key, endModal, closing or
 * deletion, and answerOf runs the event loop until the result is there. An empty optional means
 * that the dialog ended without an answer, which is different from an answer with an empty text.
 */
#include "platform/modal_dialog.h"

#include "modal_dialog_probe.h"
#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "support/task_result.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace velkor {
namespace {

using test::NameProbeDialog;

// Keeps one shown window and one pending answer for each test.
class ModalDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.resize(800, 600);
        shell.show();
        // Clicks, keys and focus need a window that is really on screen; a failure here keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    OverlayHost &host() { return shell.overlays(); }

    // Asks the probe for a name: its OK answers, its Cancel dismisses.
    NameProbeDialog *ask(ModalDialogOptions options = {})
    {
        // Created without a parent, because the host takes the dialog over and deletes it after
        // closing.
        auto *dialog = new NameProbeDialog;
        options.answerOn(&NameProbeDialog::answered);
        options.dismissOn(&NameProbeDialog::cancelled);
        // The options are a copy, so a test's own settings are kept and the two signals are added
        // to them.
        answer = askModal<QString>(host(), dialog, options);
        return dialog;
    }

    // The answer once the wait has ended; fails the test when it does not end.
    std::optional<QString> answerOf()
    {
        EXPECT_TRUE(test::waitFor([this] { return answer.isFinished(); }));
        // The placeholder text matches no expected value, so a wait that hangs cannot pass for a
        // dismissal, and result() is not asked of an unfinished task.
        return answer.isFinished() ? answer.result() : std::optional<QString>(QStringLiteral("<still waiting>"));
    }

    // Declared before the answer and so destroyed after it: a wait still open at the end goes
    // while the window and its host exist.
    AppShell shell;
    test::TaskResult<std::optional<QString>> answer;
};

TEST_F(ModalDialogTest, answersWithWhatTheDialogGaveAndNothingWhenDismissed)
{
    struct Case {
        const char *name;
        std::function<void(AppShell &, NameProbeDialog &)> end;
        // std::nullopt stands for a dismissal; QString() stands for OK with an empty field, as Qt
        // compares null and empty strings as equal.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"OK answers with the text",
         [](AppShell &, NameProbeDialog &dialog) {
             QTest::keyClicks(dialog.field(), QStringLiteral("Ala"));
             QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
         },
         QStringLiteral("Ala")},
        {"an empty text is an answer too",
         [](AppShell &, NameProbeDialog &dialog) { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); },
         QString()},
        {"Cancel dismisses",
         [](AppShell &, NameProbeDialog &dialog) { QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton); },
         std::nullopt},
        {"Escape dismisses",
         [](AppShell &, NameProbeDialog &dialog) { QTest::keyClick(dialog.field(), Qt::Key_Escape); },
         std::nullopt},
        {"a click beside dismisses",
         [](AppShell &window, NameProbeDialog &) { test::clickThroughWindow(window, QPoint(10, 10)); },
         std::nullopt},
        {"the dialog ends itself with an answer",
         [](AppShell &, NameProbeDialog &dialog) { endModal(dialog, QStringLiteral("from inside")); },
         QStringLiteral("from inside")},
        {"the dialog ends itself without one",
         [](AppShell &, NameProbeDialog &dialog) { endModal(dialog); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NameProbeDialog *dialog = ask();
        QPointer<NameProbeDialog> guard(dialog);
        ASSERT_EQ(host().topContent(), dialog);
        c.end(shell, *dialog);
        // The dialog leaves the host within the click or key itself; the answer and the deletion
        // may need further turns of the loop, hence the waits below.
        EXPECT_EQ(host().count(), 0);
        EXPECT_EQ(answerOf(), c.expected);
        EXPECT_TRUE(test::waitFor([&] { return guard.isNull(); })) << "the host deletes the dialog";
    }
}

TEST_F(ModalDialogTest, refusedDismissalsAndABusyDialogStayOpen)
{
    bool busy = true;
    ModalDialogOptions options;
    options.dismissOnScrimClick = false;
    // Asked again at each attempt to dismiss, so changing the captured flag takes effect on the
    // open dialog.
    options.holdWhile = [&busy] { return busy; };
    NameProbeDialog *dialog = ask(options);

    test::clickThroughWindow(shell, QPoint(10, 10));
    QTest::keyClick(dialog->field(), Qt::Key_Escape);
    EXPECT_EQ(host().count(), 1) << "neither the click beside nor Escape while busy";

    // With the hold gone, only the scrim setting still applies: it refuses the click beside but
    // not Escape.
    busy = false;
    test::clickThroughWindow(shell, QPoint(10, 10));
    EXPECT_EQ(host().count(), 1) << "a click beside stays refused once the save is over";
    QTest::keyClick(dialog->field(), Qt::Key_Escape);
    EXPECT_EQ(host().count(), 0);
    EXPECT_EQ(answerOf(), std::nullopt);
}

TEST_F(ModalDialogTest, keepsClearOfTheWindowEdgesAndFocusesTheGivenWidget)
{
    struct Case {
        bool keepClear;
        int margin;
        int windowHeight;
    };
    for (const Case c : {Case{false, 24, 600}, Case{true, 24, 600}, Case{true, 100, 600}, Case{true, 24, 500}}) {
        SCOPED_TRACE(testing::Message() << c.keepClear << " " << c.margin << " " << c.windowHeight);
        // Undoes the height of the row before, so that each dialog opens in a window 600 high and
        // is resized only afterwards.
        shell.resize(800, 600);
        auto *dialog = new NameProbeDialog;
        // Higher than any window here, so the limit and not the content decides the height.
        dialog->setPreferredHeight(2000);
        ModalDialogOptions options;
        options.keepClearOfEdges = c.keepClear;
        options.edgeMargin = c.margin;
        options.focus = dialog->field();
        answer = askModal<QString>(host(), dialog, options);
        shell.resize(800, c.windowHeight); // the limit follows the window
        QCoreApplication::processEvents();
        const int room = host().height();
        // In a room of 600, a margin of 24 leaves 552 and a margin of 100 leaves 400; without the
        // option the dialog may fill the whole height.
        EXPECT_EQ(dialog->height(), c.keepClear ? room - 2 * c.margin : room);
        EXPECT_EQ(QApplication::focusWidget(), dialog->field());
        // Closing from the host's side counts as a dismissal.
        host().closeAll();
        EXPECT_EQ(answerOf(), std::nullopt);
    }
}

// The answer comes on a later turn of the event loop, after the hook.
TEST_F(ModalDialogTest, whenClosedRunsAsTheDialogClosesBeforeTheAnswerArrives)
{
    QPointer<NameProbeDialog> dialog;
    // Both flags start at the opposite of what is expected, so a hook that never ran would fail
    // the test.
    bool dialogAlive = false;
    bool answered = true;
    ModalDialogOptions options;
    options.whenClosed = [&] {
        dialogAlive = !dialog.isNull();
        answered = answer.isFinished();
    };
    // The hook reads this guard by reference, so it must be set before the click closes the
    // dialog.
    dialog = ask(options);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogAlive);
    EXPECT_FALSE(answered);
    EXPECT_EQ(answerOf(), QString());
}

TEST_F(ModalDialogTest, aDialogWithNothingToAnswerEndsItsWaitWhenClosed)
{
    auto *dialog = new NameProbeDialog;
    ModalDialogOptions options;
    // The answered signal is left unnamed on purpose, so OK emits it without closing anything.
    options.dismissOn(&NameProbeDialog::cancelled);
    test::TaskResult<void> closed = showModalUntilClosed(host(), dialog, options);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // Gives a wrongly ended wait the chance to show before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(closed.isFinished()) << "only the signals named close it";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(test::waitFor([&] { return closed.isFinished(); }));
}

// The host or the dialog going first ends the wait with nothing; the sanitized build checks that nothing freed is
// touched on the way.
TEST_F(ModalDialogTest, hostOrDialogDestroyedWhileWaitingEndsTheWaitWithNothing)
{
    for (const bool hostGoesFirst : {true, false}) {
        SCOPED_TRACE(hostGoesFirst ? "host" : "dialog");
        QWidget window;
        window.resize(400, 300);
        // A host outside the app shell, so it can be deleted on its own; it also has to be sized
        // by hand.
        auto *bareHost = new OverlayHost(&window);
        bareHost->resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        auto *dialog = new NameProbeDialog;
        QPointer<NameProbeDialog> guard(dialog);
        bool closedHookRan = false;
        ModalDialogOptions options;
        options.answerOn(&NameProbeDialog::answered);
        // Reads the dialog through a plain pointer, so asking it after the deletion would touch
        // freed memory. The field stays empty, so the dialog counts as busy, and the wait must end
        // all the same.
        options.holdWhile = [dialog] { return dialog->field()->text().isEmpty(); };
        options.keepClearOfEdges = true;
        options.whenClosed = [&closedHookRan] { closedHookRan = true; };
        answer = askModal<QString>(*bareHost, dialog, options);
        if (hostGoesFirst)
            delete bareHost;
        else
            delete dialog;
        // Deleting the host takes the dialog with it, so the guard is null in both rounds.
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(answerOf(), std::nullopt);
        EXPECT_EQ(closedHookRan, hostGoesFirst) << "the hook runs when the dialog closes, not when it is deleted";
    }
}

} // namespace
} // namespace velkor
