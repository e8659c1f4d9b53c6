#include "platform/app_shell.h"
#include "platform/message_bar.h"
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
    void mousePressEvent(QMouseEvent *) override { ++clicks; }
};

QWidget *fixedSizeWidget(QSize size, const QString &name)
{
    auto *widget = new QLabel(name);
    widget->setObjectName(name);
    widget->setFixedSize(size);
    widget->setAutoFillBackground(true);
    return widget;
}

class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.resize(800, 600);
        home = new ClickCountingPage;
        shell.navigator().setHomePage(home);
        shell.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    AppShell shell;
    ClickCountingPage *home = nullptr;
};

TEST_F(AppShellTest, pushedPageCoversHomeAndPopDeliversResult)
{
    auto *page = new QWidget;
    QPointer<QWidget> guard(page);
    QFuture<QVariant> result = shell.navigator().push(page);

    EXPECT_EQ(shell.navigator().currentPage(), page);
    EXPECT_EQ(shell.navigator().depth(), 1);
    EXPECT_FALSE(home->isVisible());

    EXPECT_TRUE(shell.navigator().pop(QVariant(42)));
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.result().toInt(), 42);
    EXPECT_EQ(shell.navigator().currentPage(), home);
    EXPECT_TRUE(home->isVisible());
    EXPECT_FALSE(shell.navigator().pop()) << "the home page is never popped";

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "a popped page is deleted";
}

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
    test::clickThroughWindow(shell, QPoint(20, 20));
    // The click landed on the scrim, not the page, and closed the dialog without a result.
    EXPECT_EQ(home->clicks, 0);
    ASSERT_TRUE(result.isFinished());
    EXPECT_FALSE(result.result().isValid());
    EXPECT_EQ(shell.overlays().count(), 0);

    test::clickThroughWindow(shell, QPoint(20, 20));
    EXPECT_EQ(home->clicks, 1) << "with no overlay the page takes clicks again";
}

TEST_F(AppShellTest, modalDialogIgnoresClicksInsideAndClosesOnEscape)
{
    QWidget *dialog = fixedSizeWidget({200, 100}, "dialog");
    QFuture<QVariant> result = shell.overlays().showModal(dialog);
    test::clickThroughWindow(shell, QPoint(400, 300));
    EXPECT_FALSE(result.isFinished());
    EXPECT_EQ(dialog->geometry(), QRect(300, 250, 200, 100)) << "the dialog is centred";

    QTest::keyClick(dialog->parentWidget(), Qt::Key_Escape);
    EXPECT_TRUE(result.isFinished());
}

TEST_F(AppShellTest, modalDialogCanRefuseDismissal)
{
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

    EXPECT_EQ(panelButton->mapTo(&shell, QPoint(0, 0)), QPoint(800 - 10 - 150, 10));
    test::clickThroughWindow(shell, QPoint(20, 500));
    EXPECT_EQ(home->clicks, 1);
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
    EXPECT_EQ(shell.messages().geometry().bottom(), 600 - 16 - 1);

    QTest::mouseClick(shell.messages().actionButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(shell.messages().isShowingMessage());
}

TEST_F(AppShellTest, messageBarDismissesItself)
{
    shell.messages().showMessage(QStringLiteral("Zapisano."), {}, 20);
    EXPECT_EQ(shell.messages().actionLabel(), QString());
    EXPECT_TRUE(test::waitFor([&] { return !shell.messages().isShowingMessage(); }, 5000));
}

// A message that goes by itself lies over the bottom of the page, often over the very button whose work it reports:
// with or without an action, a click beside its own buttons is the page's, and a button of the page beneath it is
// pressed and released as if the bar were not there.
TEST_F(AppShellTest, aClickBesideTheBarsButtonsReachesThePageBeneath)
{
    MessageBar &bar = shell.messages();
    auto *beneath = new QPushButton(QStringLiteral("CSV"), home);
    beneath->setGeometry(300, 600 - 16 - 30, 200, 40);
    beneath->show();
    int pressed = 0;
    QObject::connect(beneath, &QPushButton::clicked, [&pressed] { ++pressed; });
    const QPoint onThePage(120, 600 - 16 - 5);
    const QPoint onTheButton(400, 600 - 16 - 5);
    const struct {
        const char *name;
        std::function<void()> show;
        bool hasButtons;
    } cases[] = {
        {"plain", [&] { bar.showMessage(QStringLiteral("Zapisano CSV: /tmp/a.csv")); }, false},
        {"with an action", [&] { bar.showMessage(QStringLiteral("Nie zapisano."), {QStringLiteral("PONÓW"), [] {}}); },
         true},
    };
    for (const auto &shown : cases) {
        SCOPED_TRACE(shown.name);
        shown.show();
        ASSERT_TRUE(bar.geometry().contains(onThePage));
        ASSERT_TRUE(bar.geometry().contains(onTheButton));
        home->clicks = 0;
        pressed = 0;
        test::clickThroughWindow(shell, onThePage);
        test::clickThroughWindow(shell, onTheButton);
        EXPECT_EQ(bar.takesClicks(), shown.hasButtons);
        EXPECT_EQ(home->clicks, 1);
        EXPECT_EQ(pressed, 1);
        EXPECT_TRUE(bar.isShowingMessage()) << "a click beside its buttons leaves it";
        EXPECT_EQ(home->geometry(), shell.rect()) << "it holds no room of its own";
        bar.dismiss();
    }
}

// A message that stays would hide the bottom of the page for as long as it is left there: while it shows, and
// while it waits under one that goes by itself, pages and dialogs are laid out above it and nothing lies under it;
// closed, it gives its room back.
TEST_F(AppShellTest, aMessageThatStaysHoldsARoomAtTheBottomThatPagesAndDialogsLeaveFree)
{
    MessageBar &bar = shell.messages();
    auto *dialog = fixedSizeWidget(QSize(300, 480), QStringLiteral("tall dialog"));
    shell.overlays().showModal(dialog);
    QSignalSpy roomChanges(&bar, &MessageBar::heldRoomChanged);
    const auto expectRoomHeld = [&](const char *when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(bar.isShowingMessage());
        EXPECT_EQ(bar.geometry().bottom(), shell.height() - MessageBar::edgeGap - 1);
        EXPECT_EQ(bar.heldRoom(), bar.height() + 2 * MessageBar::edgeGap);
        const QRect above(0, 0, shell.width(), shell.height() - bar.heldRoom());
        EXPECT_EQ(home->geometry(), above);
        EXPECT_EQ(shell.overlays().geometry(), above);
        EXPECT_EQ(shell.childAt(QPoint(5, above.bottom() + 1)), nullptr) << "beside the bar, the room is empty";
        const QRect dialogInShell(dialog->mapTo(&shell, QPoint(0, 0)), dialog->size());
        EXPECT_FALSE(dialogInShell.intersects(bar.geometry()));
        EXPECT_TRUE(above.contains(dialogInShell)) << "the dialog is centred above the room";
    };

    bar.showStickyMessage(QStringLiteral("Nie udało się zaimportować sceny. Sprawdź plik i wolne miejsce na dysku. "
                                         "Biblioteka nie została zmieniona."));
    expectRoomHeld("a message that stays");
    EXPECT_EQ(roomChanges.count(), 1);

    shell.resize(640, 600);
    expectRoomHeld("the window made narrower, the text wraps onto more lines");

    bar.showMessage(QStringLiteral("Zapisano."), {}, 20);
    expectRoomHeld("one that goes by itself shows in the room of the one waiting under it");
    ASSERT_TRUE(test::waitFor([&] { return bar.isSticky(); }, 5000));
    expectRoomHeld("the one that stays is back");

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_EQ(bar.heldRoom(), 0);
    EXPECT_EQ(home->geometry(), shell.rect());
    EXPECT_EQ(shell.overlays().geometry(), shell.rect());
    shell.overlays().closeAll();
}

// A drop-down's list is a window of its own: a dialog coming up over its panel, or the panel closing, takes it
// down, so that it neither floats over the dialog nor acts on the covered panel.
TEST_F(AppShellTest, aDialogOverAPanelOrThePanelClosingClosesItsOpenDropDown)
{
    for (const bool byDialog : {true, false}) {
        SCOPED_TRACE(byDialog ? "a dialog opens" : "the panel closes");
        auto *panel = new QWidget;
        auto *combo = new QComboBox(panel);
        combo->addItems({QStringLiteral("Czerwony laser / indoor"), QStringLiteral("Czerwony laser / outdoor")});
        (new QVBoxLayout(panel))->addWidget(combo);
        shell.overlays().showPanel(panel, Qt::AlignTop | Qt::AlignRight, QMargins(18, 82, 18, 18));
        test::settle();
        combo->showPopup();
        ASSERT_TRUE(combo->view()->isVisible());

        if (byDialog)
            shell.overlays().showModal(fixedSizeWidget(QSize(300, 200), QStringLiteral("statistics")));
        else
            shell.overlays().close(panel);
        test::settle();
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        shell.overlays().closeAll();
        test::settle();
    }
}

TEST_F(AppShellTest, stickyMessageStaysWithACloseButtonUntilDismissed)
{
    MessageBar &bar = shell.messages();
    QSignalSpy dismissed(&bar, &MessageBar::dismissed);
    int retries = 0;
    bar.showStickyMessage(QStringLiteral("Nie udało się zapisać historii."), {QStringLiteral("PONÓW"), [&] { ++retries; }});
    EXPECT_TRUE(bar.isSticky());
    EXPECT_TRUE(bar.closeButton()->isVisible());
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
    bar.showStickyMessage(QStringLiteral("d"));
    bar.showMessage(QStringLiteral("e"), {}, 20);
    EXPECT_TRUE(test::waitFor([&] { return bar.text() == QStringLiteral("d"); }, 5000));
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.isShowingMessage());
    bar.showMessage(QStringLiteral("f"), {}, 20);
    EXPECT_TRUE(test::waitFor([&] { return !bar.isShowingMessage(); }, 5000));
}

TEST_F(AppShellTest, topLayerStaysAboveOverlaysAndMessages)
{
    auto *layer = new ClickCountingPage;
    shell.setTopLayer(layer);
    EXPECT_EQ(layer->geometry(), shell.rect());

    shell.overlays().showModal(fixedSizeWidget({100, 100}, "dialog"));
    shell.messages().showMessage(QStringLiteral("x"));
    EXPECT_EQ(shell.childAt(QPoint(20, 20)), layer);
    test::clickThroughWindow(shell, QPoint(20, 20));
    EXPECT_EQ(layer->clicks, 1);
    EXPECT_EQ(shell.overlays().count(), 1) << "the layer above took the click, not the scrim";
}

TEST_F(AppShellTest, widgetsFindTheShellTheyLieIn)
{
    auto *page = new QWidget;
    auto *inner = new QLabel(page);
    shell.navigator().push(page);
    auto *dialog = new QWidget;
    auto *dialogButton = new QPushButton(dialog);
    shell.overlays().showModal(dialog);

    for (const QWidget *widget : {static_cast<const QWidget *>(inner), static_cast<const QWidget *>(dialogButton)}) {
        EXPECT_EQ(AppShell::of(widget), &shell);
        EXPECT_EQ(overlayHostOf(widget), &shell.overlays());
        EXPECT_EQ(navigatorOf(widget), &shell.navigator());
        EXPECT_EQ(messageBarOf(widget), &shell.messages());
        EXPECT_EQ(viewKeysOf(widget), &shell.viewKeys());
        EXPECT_EQ(laserShotReceiversOf(widget), &shell.laserShots());
    }

    QWidget loose;
    auto *looseChild = new QLabel(&loose);
    EXPECT_EQ(AppShell::of(looseChild), nullptr);
    EXPECT_EQ(overlayHostOf(looseChild), nullptr);
    EXPECT_EQ(navigatorOf(nullptr), nullptr);
    EXPECT_EQ(viewKeysOf(looseChild), nullptr);
    EXPECT_EQ(laserShotReceiversOf(looseChild), nullptr);

    // A dialog over an overlay host of its own (no shell) still finds that host.
    QWidget window;
    auto *bareHost = new OverlayHost(&window);
    auto *bareDialog = new QWidget;
    auto *bareButton = new QPushButton(bareDialog);
    bareHost->showModal(bareDialog);
    EXPECT_EQ(overlayHostOf(bareButton), bareHost);
    EXPECT_EQ(navigatorOf(bareButton), nullptr);
}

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
    class KeyedPage : public QWidget {
    public:
        explicit KeyedPage(AppShell &shell) : m_shell(shell) {}
        ~KeyedPage() override { m_shell.viewKeys().unregisterView(QStringLiteral("page")); }

    private:
        AppShell &m_shell;
    };
    auto shell = std::make_unique<AppShell>();
    auto *page = new KeyedPage(*shell);
    shell->navigator().push(page);
    shell->viewKeys().registerView(QStringLiteral("page"), page);
    EXPECT_EQ(shell->viewKeys().view(QStringLiteral("page")), page);
    shell.reset(); // would touch a destroyed registry if the members went before the pages
}

TEST(MainWindow, opensTitledDarkWindowAtItsPlace)
{
    applyAppTheme(*qApp);
    MainWindow window({QStringLiteral("--ignored")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("velkor"));
    EXPECT_EQ(window.geometry().size(), QSize(1280, 720));
    EXPECT_EQ(window.entryArguments(), QStringList{QStringLiteral("--ignored")});

    const QImage image = test::renderWidget(window);
    test::saveScreenshot(image, QStringLiteral("main_window"));
    const QColor corner = test::pixelAt(image, {5, 5});
    EXPECT_LT(corner.lightness(), 60) << "dark theme";
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
}

} // namespace
