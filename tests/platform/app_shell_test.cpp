/*
 * Runs a real shell window and checks how its layers share space and input: a stack of pages at
 * the bottom, dialogs and panels over it, the message bar, and an optional layer on top. The
 * fixture's window is 800 by 600, and the expected positions are worked out from that size. Pages
 * and dialogs hand back their results through futures, and click counters tell which layer a click
 * reached. The steps of a test build on one another, because the shell keeps its pages, overlays
 * and messages between them. The last two tests build a window of their own, for the order of
 * destruction and for the start-up look.
 */
#include "platform/app_shell.h"
#include "platform/message_bar.h"
#include "platform/message_bar_clearance.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "platform/app_theme.h"
#include "runner/main_window.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// A page that counts the clicks it receives, to tell which widget a click reached.
class ClickCountingPage : public QWidget {
public:
    int clicks = 0;

protected:
    // The base handler is not called, so the event stays accepted and is not passed on to the
    // parent: a click counts here or not at all.
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
};

// Where `widget` lies in its window.
QRect inWindow(const QWidget &widget)
{
    return {widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()};
}

// The fixed size keeps layouts from stretching the widget, so tests can state its exact geometry.
// It is returned without a parent; the tests hand it to the overlay host.
QWidget *fixedSizeWidget(QSize size, const QString &name)
{
    auto *widget = new QLabel(name);
    widget->setObjectName(name);
    widget->setFixedSize(size);
    widget->setAutoFillBackground(true);
    return widget;
}

// googletest builds a new fixture for each test, so the shell, its overlays and the click count
// start afresh every time.
class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.resize(800, 600);
        home = new ClickCountingPage;
        shell.navigator().setHomePage(home);
        shell.show();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to check
        // geometry or clicks in a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    AppShell shell;
    ClickCountingPage *home = nullptr;
};

// The future returned by push is finished by pop with the value given to it. The guard pointer
// turns null once the page is destroyed, which shows the deletion without touching the page.
TEST_F(AppShellTest, pushedPageCoversHomeAndPopDeliversResult)
{
    auto *page = new QWidget;
    QPointer<QWidget> guard(page);
    QFuture<QVariant> result = shell.navigator().push(page);

    EXPECT_EQ(shell.navigator().currentPage(), page);
    EXPECT_EQ(shell.navigator().depth(), 1);
    EXPECT_FALSE(home->isVisible());

    EXPECT_TRUE(shell.navigator().pop(QVariant(42)));
    // QFuture::result() waits for an unfinished future, so this has to be an assertion: without it
    // a result that never came would hang the test rather than fail it.
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.result().toInt(), 42);
    EXPECT_EQ(shell.navigator().currentPage(), home);
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(shell.navigator().pop()) << "the home page is never popped";

    // No event loop runs in this test, so a deletion put off with deleteLater() takes place only
    // when its event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "a popped page is deleted";
}

// Removing a covered page finishes that page's own future with the value given, while the upper
// page stays current. popToHome then clears what is left and brings the depth back to 0.
TEST_F(AppShellTest, removingAPageBelowTheTopKeepsTheTopShown)
{
    auto *lower = new QWidget;
    auto *upper = new QWidget;
    QFuture<QVariant> lowerResult = shell.navigator().push(lower);
    shell.navigator().push(upper);

    EXPECT_TRUE(shell.navigator().remove(lower, QStringLiteral("gone")));
    EXPECT_EQ(shell.navigator().currentPage(), upper);
    EXPECT_EQ(lowerResult.result().toString(), QStringLiteral("gone"));
    shell.navigator().popToHome();
    EXPECT_EQ(shell.navigator().depth(), 0);
}

TEST_F(AppShellTest, modalDialogBlocksThePageAndScrimClickDismisses)
{
    QFuture<QVariant> result = shell.overlays().showModal(fixedSizeWidget({200, 100}, "dialog"));
    // The dialog covers x 300 to 499 and y 250 to 349, so (20, 20) is well outside it.
    test::clickThroughWindow(shell, QPoint(20, 20));
    // The click landed on the scrim, not the page, and closed the dialog without a result.
    EXPECT_EQ(home->clicks, 0);
    ASSERT_TRUE(result.isFinished());
    // A dismissal still finishes the future, but with an invalid QVariant, which is how a caller
    // tells it from a dialog closed with a value.
    EXPECT_FALSE(result.result().isValid());
    EXPECT_EQ(shell.overlays().count(), 0);

    // The same point is clicked again, so the different outcome can only come from the overlay
    // having gone.
    test::clickThroughWindow(shell, QPoint(20, 20));
    EXPECT_EQ(home->clicks, 1) << "with no overlay the page takes clicks again";
}

TEST_F(AppShellTest, modalDialogIgnoresClicksInsideAndClosesOnEscape)
{
    QWidget *dialog = fixedSizeWidget({200, 100}, "dialog");
    QFuture<QVariant> result = shell.overlays().showModal(dialog);
    test::clickThroughWindow(shell, QPoint(400, 300));
    EXPECT_FALSE(result.isFinished());
    // Centred in 800 by 600: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
    EXPECT_EQ(dialog->geometry(), QRect(300, 250, 200, 100)) << "the dialog is centred";

    // The key goes to the dialog's parent, the scrim, and not to the dialog itself.
    QTest::keyClick(dialog->parentWidget(), Qt::Key_Escape);
    EXPECT_TRUE(result.isFinished());
}

TEST_F(AppShellTest, modalDialogCanRefuseDismissal)
{
    // With both ways of dismissal switched off, the click and the key leave the future unfinished,
    // and an explicit close with a value is what ends the dialog.
    ModalOptions options;
    options.dismissOnScrimClick = false;
    options.dismissOnEscape = false;
    QWidget *dialog = fixedSizeWidget({200, 100}, "dialog");
    QFuture<QVariant> result = shell.overlays().showModal(dialog, options);
    test::clickThroughWindow(shell, QPoint(20, 20));
    QTest::keyClick(dialog->parentWidget(), Qt::Key_Escape);
    EXPECT_FALSE(result.isFinished());
    EXPECT_TRUE(shell.overlays().close(dialog, QStringLiteral("ok")));
    EXPECT_EQ(result.result().toString(), QStringLiteral("ok"));
}

TEST_F(AppShellTest, panelLeavesThePageAroundItUsable)
{
    auto *panelButton = new QPushButton(QStringLiteral("panel"));
    panelButton->setFixedSize(150, 80);
    int panelClicks = 0;
    QObject::connect(panelButton, &QPushButton::clicked, [&] { ++panelClicks; });
    shell.overlays().showPanel(panelButton, Qt::AlignRight | Qt::AlignTop, QMargins(0, 10, 10, 0));

    // The right margin of 10 and the width of 150 put the left edge at 800 - 10 - 150 = 640, and
    // the top margin puts the upper edge at 10.
    EXPECT_EQ(panelButton->mapTo(&shell, QPoint(0, 0)), QPoint(800 - 10 - 150, 10));
    test::clickThroughWindow(shell, QPoint(20, 500));
    EXPECT_EQ(home->clicks, 1);
    // QTest::mouseClick sends the event to the widget it is given, whatever lies over it, so this
    // checks the button itself. The click through the window above is what checks the layers.
    QTest::mouseClick(panelButton, Qt::LeftButton);
    EXPECT_EQ(panelClicks, 1);
}

TEST_F(AppShellTest, messageBarShowsTextAndRunsItsActionOnce)
{
    int retries = 0;
    shell.messages().showMessage(QStringLiteral("Nie udało się zapisać."),
                                 {QStringLiteral("PONÓW"), [&] { ++retries; }});
    EXPECT_TRUE(shell.messages().isShowingMessage());
    EXPECT_EQ(shell.messages().actionLabel(), QStringLiteral("PONÓW"));
    // QRect::bottom() is the last row inside the rectangle, so a gap of 16 rows below the bar
    // gives 600 - 16 - 1 = 583.
    EXPECT_EQ(shell.messages().geometry().bottom(), 600 - 16 - 1);

    QTest::mouseClick(shell.messages().actionButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(shell.messages().isShowingMessage());
}

TEST_F(AppShellTest, messageBarDismissesItself)
{
    // The message lasts 20 ms. The 5000 is just the limit for waiting, generous so that a slow
    // machine does not fail the test.
    shell.messages().showMessage(QStringLiteral("Zapisano."), {}, 20);
    EXPECT_EQ(shell.messages().actionLabel(), QString());
    EXPECT_TRUE(test::waitFor([&] { return !shell.messages().isShowingMessage(); }, 5000));
}

// A message lies over the bottom of the page, often over the very button whose work it reports, and one that stays
// lies there for long: whatever it shows, a click beside its own buttons is the page's, and a button of the page
// beneath it is pressed and released as if the bar were not there.
TEST_F(AppShellTest, aClickBesideTheBarsButtonsReachesThePageBeneath)
{
    MessageBar &bar = shell.messages();
    auto *beneath = new QPushButton(QStringLiteral("CSV"), home);
    // The button covers rows 554 to 593 and the bar ends at row 583, so the two overlap. Both
    // click points lie in row 579: x 400 is on the button and x 120 is left of it, on the bare
    // page.
    beneath->setGeometry(300, 600 - 16 - 30, 200, 40);
    beneath->show();
    int pressed = 0;
    QObject::connect(beneath, &QPushButton::clicked, [&pressed] { ++pressed; });
    const QPoint onThePage(120, 600 - 16 - 5);
    const QPoint onTheButton(400, 600 - 16 - 5);
    // The cases differ in which buttons the bar carries, since a bar with buttons has to take
    // clicks for those and still let the others through.
    const struct {
        const char *name;
        std::function<void()> show;
        bool hasButtons;
    } cases[] = {
        {"plain", [&] { bar.showMessage(QStringLiteral("Zapisano CSV: /tmp/a.csv")); }, false},
        {"with an action", [&] { bar.showMessage(QStringLiteral("Nie zapisano."), {QStringLiteral("PONÓW"), [] {}}); },
         true},
        {"sticky", [&] { bar.showStickyMessage(QStringLiteral("Pominięto sceny.")); }, true},
        {"with its close button",
         [&] {
             bar.showMessage(QStringLiteral("Zapisano scenę."), {}, MessageBar::defaultDurationMs,
                             MessageBar::CloseButton::shown);
         },
         true},
    };
    for (const auto &shown : cases) {
        SCOPED_TRACE(shown.name);
        shown.show();
        // Should the bar be too narrow to cover a point, the click would reach the page without
        // passing the bar and prove nothing, hence the assertions before clicking.
        ASSERT_TRUE(bar.geometry().contains(onThePage));
        ASSERT_TRUE(bar.geometry().contains(onTheButton));
        // Both counters go back to 0 in each round, so the 1 expected below belongs to the message
        // of this round.
        home->clicks = 0;
        pressed = 0;
        test::clickThroughWindow(shell, onThePage);
        test::clickThroughWindow(shell, onTheButton);
        EXPECT_EQ(bar.takesClicks(), shown.hasButtons);
        EXPECT_EQ(home->clicks, 1);
        EXPECT_EQ(pressed, 1);
        EXPECT_TRUE(bar.isShowingMessage()) << "a click beside its buttons leaves it";
        EXPECT_EQ(home->geometry(), shell.rect()) << "the page keeps the whole window";
        bar.dismiss();
    }
}

// The page keeps the whole window whatever message shows: the bar lies over it, but stands above the page's marked
// controls that lie in its column while they show, wherever they move or grow, on the page shown; no marked control
// lies under it. Controls beside its column, hidden ones and those of pages not shown leave it at the bottom.
TEST_F(AppShellTest, theMessageLiesOverThePageAndStandsAboveTheControlsItsPageMarked)
{
    MessageBar &bar = shell.messages();
    // A child added to a parent that is already visible stays hidden until show() is called, and a
    // hidden control does not move the bar.
    const auto markedControl = [&](QRect area, const QString &name) {
        auto *control = new QPushButton(name, home);
        control->setGeometry(area);
        control->show();
        keepMessagesClearOf(control);
        return control;
    };
    // The control bar covers rows 516 to 575. The next control, at x 0 to 11, starts higher, at
    // row 416, and the hidden one at row 100, so the bar would stand visibly too high if either of
    // them counted.
    QPushButton *controlBar = markedControl(QRect(24, 600 - 24 - 60, 752, 60), QStringLiteral("START"));
    markedControl(QRect(0, 600 - 24 - 160, 12, 100), QStringLiteral("beside the column"));
    markedControl(QRect(300, 100, 200, 40), QStringLiteral("hidden"))->hide();
    int started = 0;
    QObject::connect(controlBar, &QPushButton::clicked, [&started] { ++started; });
    const int atTheBottom = shell.height() - MessageBar::edgeGap - 1;
    const auto expectAbove = [&](const QWidget *control, const char *when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(bar.isShowingMessage());
        EXPECT_EQ(home->geometry(), shell.rect()) << "the page keeps the whole window";
        const QRect area(control->mapTo(&shell, QPoint(0, 0)), control->size());
        // Between the bar's last row and the control's first row lie exactly edgeGap free rows.
        // For a control starting at row 516 the bar ends at row 515 - edgeGap.
        EXPECT_EQ(bar.geometry().bottom(), area.top() - MessageBar::edgeGap - 1) << "it stands just above";
        // Goes through the page's visible buttons, not just the one named, so a bar that clears
        // one control by lying on another is caught.
        for (const QPushButton *marked : home->findChildren<QPushButton *>()) {
            if (marked->isVisible())
                EXPECT_FALSE(bar.geometry().intersects(QRect(marked->mapTo(&shell, QPoint(0, 0)), marked->size())))
                    << marked->text().toStdString();
        }
        // Equal margins on both sides: as right() is the last column inside, width - 1 - right()
        // is the free space on the right.
        EXPECT_EQ(bar.geometry().left(), shell.width() - 1 - bar.geometry().right()) << "centred";
    };

    bar.showStickyMessage(QStringLiteral("Nie udało się zaimportować sceny. Sprawdź plik i wolne miejsce na dysku. "
                                         "Biblioteka nie została zmieniona."));
    expectAbove(controlBar, "a message that stays");
    EXPECT_EQ(bar.stayingArea(), bar.geometry());
    // The click goes through the window at the control's centre, so it would miss the control if
    // the message had stayed on top of it.
    test::clickThroughWindow(shell, inWindow(*controlBar).center());
    EXPECT_EQ(started, 1) << "the control works as without the message";

    // The bottom edge stays where it was and the top moves up from row 516 to 466, so the message
    // has to follow a change of geometry with no call made to it.
    controlBar->setGeometry(24, 600 - 24 - 110, 752, 110);
    expectAbove(controlBar, "the control bar wrapped onto a second row");
    // The new control starts at 466 - 50 = 416 and is 44 high, which leaves 6 rows above the
    // control bar. The message now has to clear the higher of the two.
    QPushButton *stacked = markedControl(QRect(500, controlBar->y() - 50, 200, 44), QStringLiteral("stacked"));
    expectAbove(stacked, "a second control stands on the first, in the column");
    // The control is destroyed without being unmarked first, so the message has to drop it by
    // itself and come down again.
    delete stacked;
    expectAbove(controlBar, "the second control gone");

    shell.resize(640, 600);
    // The page has no layout, so the control is fitted to the narrower window by hand: 640 - 48 =
    // 592 wide, with 24 on either side.
    controlBar->setGeometry(24, 600 - 24 - 110, 640 - 48, 110);
    expectAbove(controlBar, "the window made narrower, the text wraps onto more lines");

    controlBar->hide();
    EXPECT_EQ(bar.geometry().bottom(), atTheBottom) << "a hidden control leaves the bottom free";
    controlBar->show();
    expectAbove(controlBar, "shown again");

    auto *other = new QWidget;
    shell.navigator().push(other);
    EXPECT_EQ(bar.geometry().bottom(), atTheBottom) << "the controls of a page not shown count for nothing";
    shell.navigator().pop();
    expectAbove(controlBar, "its page shown again");

    // The timer can fire only from an event loop, and none runs before waitFor, so the checks in
    // between still see the passing message despite its 20 ms.
    bar.showMessage(QStringLiteral("Zapisano."), {}, 20);
    expectAbove(controlBar, "a message that goes by itself");
    EXPECT_EQ(bar.stayingArea(), bar.geometry()) << "the one that stays waits under it";
    ASSERT_TRUE(test::waitFor([&] { return bar.isSticky(); }, 5000));
    expectAbove(controlBar, "the one that stays is back");

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_TRUE(bar.stayingArea().isEmpty());
    EXPECT_EQ(home->geometry(), shell.rect());
}

// Dialogs and panels yield to a message that stays: the scrim still covers the whole window, but a dialog is
// centred above the message, which lies at the bottom while the page beneath cannot be used, and a panel in its
// column ends above it; one beside the column keeps its size. Closed, the message gives the room back. A message
// that goes by itself moves nothing.
TEST_F(AppShellTest, dialogsAndPanelsEndAboveAMessageThatStays)
{
    // A panel whose content scrolls: it takes what room it is given, down to its minimum.
    class ScrollingPanel : public QWidget {
    public:
        // The wished height of 560 is the window's 600 less the margins of 20 above and below, so
        // the panel fills its room exactly until a message takes some of it.
        QSize sizeHint() const override { return {200, 560}; }
    };
    MessageBar &bar = shell.messages();
    auto *controlBar = new QPushButton(QStringLiteral("START"), home);
    controlBar->setGeometry(24, 600 - 24 - 60, 752, 60);
    controlBar->show();
    keepMessagesClearOf(controlBar);
    auto *inColumn = new ScrollingPanel;
    // The small minimum lets the host shrink the panel below its size hint; the lower limit still
    // holds.
    inColumn->setMinimumSize(100, 100);
    auto *beside = new ScrollingPanel;
    beside->setMinimumSize(30, 100);
    // At most 30 wide and aligned left, this panel takes x 0 to 29 and so stays clear of the
    // message's column.
    beside->setMaximumWidth(30);
    shell.overlays().showPanel(inColumn, Qt::AlignRight | Qt::AlignTop, QMargins(0, 20, 100, 20));
    shell.overlays().showPanel(beside, Qt::AlignLeft | Qt::AlignTop, QMargins(0, 20, 0, 20));
    const QRect whole = inWindow(*inColumn);
    EXPECT_EQ(whole, QRect(800 - 100 - 200, 20, 200, 560));
    QWidget *dialog = fixedSizeWidget(QSize(300, 420), QStringLiteral("tall dialog"));

    // The duration of 60000 ms outlasts the test, so this message cannot run out while the panel
    // is being measured.
    bar.showMessage(QStringLiteral("Zapisano."), {}, 60000);
    EXPECT_EQ(inWindow(*inColumn), whole) << "a message that goes by itself moves nothing";
    bar.showStickyMessage(QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci."));
    const QRect message = bar.geometry();
    EXPECT_LT(message.bottom(), controlBar->y());
    // The panel keeps its top at 20 and gives up height only: it ends edgeGap rows above the
    // message, which leaves message.top() - edgeGap - 20 for its height.
    EXPECT_EQ(inWindow(*inColumn), QRect(whole.topLeft(), QSize(200, message.top() - MessageBar::edgeGap - 20)))
        << "the panel in the column ends above the message";
    EXPECT_EQ(inWindow(*beside).size(), QSize(30, 560)) << "the one beside it keeps its size";

    shell.overlays().showModal(dialog);
    // Positions are read only after settling, here and after the message is closed, so that
    // pending layout work is done first.
    test::settle();
    const QRect shown = inWindow(*dialog);
    EXPECT_EQ(bar.geometry().bottom(), shell.height() - MessageBar::edgeGap - 1)
        << "under a dialog the page's controls count for nothing: the message lies at the bottom";
    EXPECT_EQ(dialog->parentWidget()->geometry(), shell.rect()) << "the scrim covers the whole window";
    // bottom() is the last row of the dialog, so at least edgeGap free rows remain between it and
    // the first row of the message.
    EXPECT_LE(shown.bottom() + MessageBar::edgeGap, bar.geometry().top() - 1) << "the dialog ends above the message";
    EXPECT_EQ(shown.center().x(), bar.geometry().center().x());
    // The room above the message runs from row 0 to message top - edgeGap. Half of what the dialog
    // leaves free there is its top, rounded down by the integer division.
    EXPECT_EQ(shown.top(), (bar.geometry().top() - MessageBar::edgeGap - shown.height()) / 2)
        << "centred in the room above the message";

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    test::settle();
    // With the whole window free again: (800 - 300) / 2 = 250 and (600 - 420) / 2 = 90.
    EXPECT_EQ(inWindow(*dialog), QRect(250, 90, 300, 420)) << "the room given back, the dialog is centred in the window";
    shell.overlays().close(dialog);
    EXPECT_EQ(inWindow(*inColumn), whole);
    shell.overlays().closeAll();
}

// A drop-down's list is a window of its own: a dialog coming up over its panel, or the panel closing, takes it
// down, so that it neither floats over the dialog nor acts on the covered panel.
TEST_F(AppShellTest, aDialogOverAPanelOrThePanelClosingClosesItsOpenDropDown)
{
    // Both rounds open the same drop-down and differ in the event that has to take it down.
    for (const bool byDialog : {true, false}) {
        SCOPED_TRACE(byDialog ? "a dialog opens" : "the panel closes");
        auto *panel = new QWidget;
        auto *combo = new QComboBox(panel);
        combo->addItems({QStringLiteral("Czerwony laser / indoor"), QStringLiteral("Czerwony laser / outdoor")});
        (new QVBoxLayout(panel))->addWidget(combo);
        shell.overlays().showPanel(panel, Qt::AlignTop | Qt::AlignRight, QMargins(18, 82, 18, 18));
        test::settle();
        combo->showPopup();
        // Asserted first, because a list that never opened would meet the checks below without
        // anything having closed it.
        ASSERT_TRUE(combo->view()->isVisible());

        if (byDialog)
            shell.overlays().showModal(fixedSizeWidget(QSize(300, 200), QStringLiteral("statistics")));
        else
            shell.overlays().close(panel);
        test::settle();
        EXPECT_FALSE(combo->view()->isVisible());
        // While a popup is active Qt sends mouse input to it first, so one left behind would
        // swallow clicks meant for the dialog.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Clears the dialog and the panel of this round, as the next round uses the same shell.
        shell.overlays().closeAll();
        test::settle();
    }
}

// Follows one bar through a series of messages. At most one sticky message waits beneath a passing
// one, and closing or acting on the sticky one ends it for good.
TEST_F(AppShellTest, stickyMessageStaysWithACloseButtonUntilDismissed)
{
    MessageBar &bar = shell.messages();
    QSignalSpy dismissed(&bar, &MessageBar::dismissed);
    int retries = 0;
    bar.showStickyMessage(QStringLiteral("Nie udało się zapisać historii."), {QStringLiteral("PONÓW"), [&] { ++retries; }});
    EXPECT_TRUE(bar.isSticky());
    EXPECT_TRUE(bar.closeButton()->isVisible());
    // Looks up the bar's timer by type among its children, so a second timer in the bar would make
    // this check ambiguous.
    EXPECT_FALSE(bar.findChild<QTimer *>()->isActive()) << "nothing hides it on its own";

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.isShowingMessage());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(retries, 0) << "closing is not the action";

    // A plain message shown over a sticky one has no close button and goes by itself; the sticky one, not read to
    // its end perhaps, comes back with its action until it is dismissed.
    bar.showStickyMessage(QStringLiteral("a"), {QStringLiteral("PONÓW"), [&] { ++retries; }});
    bar.showMessage(QStringLiteral("b"), {}, 20);
    EXPECT_FALSE(bar.isSticky());
    EXPECT_FALSE(bar.closeButton()->isVisible());
    EXPECT_TRUE(test::waitFor([&] { return bar.text() == QStringLiteral("a"); }, 5000));
    EXPECT_TRUE(bar.isShowingMessage());
    EXPECT_TRUE(bar.isSticky());
    EXPECT_TRUE(bar.closeButton()->isVisible());
    QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(bar.isShowingMessage());

    // A sticky message replaces a sticky one for good, and a plain one that replaced it goes for good.
    bar.showStickyMessage(QStringLiteral("c"));
    // After c, d and e in a row, the end of e brings back d and not c. Once d is closed nothing
    // waits any more, so f leaves an empty bar.
    bar.showStickyMessage(QStringLiteral("d"));
    bar.showMessage(QStringLiteral("e"), {}, 20);
    EXPECT_TRUE(test::waitFor([&] { return bar.text() == QStringLiteral("d"); }, 5000));
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.isShowingMessage());
    bar.showMessage(QStringLiteral("f"), {}, 20);
    EXPECT_TRUE(test::waitFor([&] { return !bar.isShowingMessage(); }, 5000));
}

// A message that goes by itself may have a close button to end it before its time: pressing it ends that message
// alone, and one that stays, waiting beneath it, is back as it was.
TEST_F(AppShellTest, aPassingMessagesCloseButtonEndsItAndBringsBackTheOneThatStays)
{
    MessageBar &bar = shell.messages();
    QSignalSpy dismissed(&bar, &MessageBar::dismissed);
    int retries = 0;
    bar.showStickyMessage(QStringLiteral("Nie udało się zapisać historii."), {QStringLiteral("PONÓW"), [&] { ++retries; }});
    bar.showMessage(QStringLiteral("Zapisano scenę."), {}, MessageBar::defaultDurationMs, MessageBar::CloseButton::shown);
    EXPECT_FALSE(bar.isSticky());
    EXPECT_TRUE(bar.findChild<QTimer *>()->isActive()) << "it still goes by itself";
    ASSERT_TRUE(bar.closeButton()->isVisible());

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_TRUE(bar.isShowingMessage());
    EXPECT_EQ(bar.text(), QStringLiteral("Nie udało się zapisać historii."));
    EXPECT_TRUE(bar.isSticky());
    EXPECT_EQ(bar.actionLabel(), QStringLiteral("PONÓW"));
    // The signal stands for the end of the message that stays: closing the passing one over it
    // sends none, whereas closing a sticky message itself sends one.
    EXPECT_EQ(dismissed.count(), 0);
    QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    // Alone, it is simply gone.
    bar.showMessage(QStringLiteral("Dodano scenę."), {}, MessageBar::defaultDurationMs, MessageBar::CloseButton::shown);
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.isShowingMessage());
    EXPECT_FALSE(bar.findChild<QTimer *>()->isActive());
}

TEST_F(AppShellTest, topLayerStaysAboveOverlaysAndMessages)
{
    // The layer is set before the dialog and the message appear, so both come up later and would
    // cover it if the shell merely stacked widgets in the order they were shown.
    auto *layer = new ClickCountingPage;
    shell.setTopLayer(layer);
    EXPECT_EQ(layer->geometry(), shell.rect());

    shell.overlays().showModal(fixedSizeWidget({100, 100}, "dialog"));
    shell.messages().showMessage(QStringLiteral("x"));
    // childAt gives the topmost child at that point, which checks the stacking before the click
    // checks the input.
    EXPECT_EQ(shell.childAt(QPoint(20, 20)), layer);
    test::clickThroughWindow(shell, QPoint(20, 20));
    EXPECT_EQ(layer->clicks, 1);
    EXPECT_EQ(shell.overlays().count(), 1) << "the layer above took the click, not the scrim";
}

TEST_F(AppShellTest, widgetsFindTheShellTheyLieIn)
{
    // One widget lies in a page and one in a dialog, so the search has to succeed from both
    // branches of the shell. The label and the button are nested one level down, as real controls
    // are.
    auto *page = new QWidget;
    auto *inner = new QLabel(page);
    shell.navigator().push(page);
    auto *dialog = new QWidget;
    auto *dialogButton = new QPushButton(dialog);
    shell.overlays().showModal(dialog);

    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (const QWidget *widget : {static_cast<const QWidget *>(inner), static_cast<const QWidget *>(dialogButton)}) {
        EXPECT_EQ(AppShell::of(widget), &shell);
        EXPECT_EQ(overlayHostOf(widget), &shell.overlays());
        EXPECT_EQ(navigatorOf(widget), &shell.navigator());
        EXPECT_EQ(messageBarOf(widget), &shell.messages());
        EXPECT_EQ(viewKeysOf(widget), &shell.viewKeys());
        EXPECT_EQ(laserShotReceiversOf(widget), &shell.laserShots());
    }

    // A widget with no shell above it, and a null pointer, give null instead of failing, so
    // callers have to be ready for null.
    QWidget loose;
    auto *looseChild = new QLabel(&loose);
    EXPECT_EQ(AppShell::of(looseChild), nullptr);
    EXPECT_EQ(overlayHostOf(looseChild), nullptr);
    EXPECT_EQ(navigatorOf(nullptr), nullptr);
    EXPECT_EQ(viewKeysOf(looseChild), nullptr);
    EXPECT_EQ(laserShotReceiversOf(looseChild), nullptr);

    // A dialog over an overlay host of its own (no shell) still finds that host.
    QWidget window;
    // The host belongs to the local window and goes with it at the end of the test.
    auto *bareHost = new OverlayHost(&window);
    auto *bareDialog = new QWidget;
    auto *bareButton = new QPushButton(bareDialog);
    bareHost->showModal(bareDialog);
    EXPECT_EQ(overlayHostOf(bareButton), bareHost);
    EXPECT_EQ(navigatorOf(bareButton), nullptr);
}

// Two dialogs are opened over a panel and closed one after the other. The answer has to depend on
// the dialogs still open, not on the last one opened or closed, and the panel outlives both.
TEST_F(AppShellTest, onlyModalDialogsCountAsModal)
{
    auto *panel = fixedSizeWidget({120, 80}, "panel");
    shell.overlays().showPanel(panel, Qt::AlignRight | Qt::AlignTop);
    EXPECT_FALSE(shell.overlays().showsModal()) << "a panel leaves the page usable";

    auto *first = fixedSizeWidget({100, 100}, "first");
    auto *second = fixedSizeWidget({100, 100}, "second");
    shell.overlays().showModal(first);
    shell.overlays().showModal(second);
    EXPECT_TRUE(shell.overlays().showsModal());
    shell.overlays().close(second);
    EXPECT_TRUE(shell.overlays().showsModal()) << "the first dialog is still open under the closed one";
    shell.overlays().close(first);
    EXPECT_FALSE(shell.overlays().showsModal());
    EXPECT_TRUE(shell.overlays().isShowing(panel));
}

// Screens unregister their views as they go; the shell keeps its view keys until the last page is gone.
TEST(AppShellViewKeys, pagesUnregisterWhileTheShellIsDestroyed)
{
    // The page reaches back into the shell from its destructor. QWidget deletes its children in
    // its own destructor, which runs after the members of a derived class are gone, so the shell
    // has to delete its pages earlier, while the view keys still exist.
    class KeyedPage : public QWidget {
    public:
        explicit KeyedPage(AppShell &shell) : m_shell(shell) {}
        ~KeyedPage() override { m_shell.viewKeys().unregisterView(QStringLiteral("page")); }

    private:
        AppShell &m_shell;
    };
    // Held by pointer so that reset() destroys the shell at a chosen point, with the page still
    // pushed and registered.
    auto shell = std::make_unique<AppShell>();
    auto *page = new KeyedPage(*shell);
    shell->navigator().push(page);
    shell->viewKeys().registerView(QStringLiteral("page"), page);
    EXPECT_EQ(shell->viewKeys().view(QStringLiteral("page")), page);
    shell.reset(); // would touch a destroyed registry if the members went before the pages
}

TEST(MainWindow, opensTitledDarkWindowAtItsPlace)
{
    // The theme is applied to the application before the window is built, so the picture taken
    // below shows the window with it.
    applyAppTheme(*qApp);
    MainWindow window({QStringLiteral("--ignored")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("velkor"));
    EXPECT_EQ(window.geometry().size(), QSize(1280, 720));
    EXPECT_EQ(window.entryArguments(), QStringList{QStringLiteral("--ignored")});

    const QImage image = test::renderWidget(window);
    test::saveScreenshot(image, QStringLiteral("main_window"));
    // The pixel near the corner stands for the window's background. Lightness runs from 0 to 255,
    // so a value below 60 is clearly dark without tying the test to one colour.
    const QColor corner = test::pixelAt(image, {5, 5});
    EXPECT_LT(corner.lightness(), 60) << "dark theme";
    // QFontInfo names the font really used, not the one asked for, so this shows that a request
    // for Arial is met by Liberation Sans.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
}

} // namespace
