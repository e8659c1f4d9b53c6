/*
 * Registers widgets under string keys and checks the rectangles the registry reports for them in
 * the coordinates of their window. The fixture nests a button-sized widget in a panel in a window,
 * each in its own colour, so that a rendered picture can confirm the numbers. A key gives no
 * rectangle when its widget is unknown, not visible or gone.
 */
#include "platform/view_key_registry.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace velkor;

namespace {

class ViewKeyRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.setStyleSheet("background: #202020");
        panel = new QWidget(&window);
        panel->setGeometry(100, 50, 200, 150);
        panel->setStyleSheet("background: #3050a0");
        start = new QWidget(panel);
        start->setGeometry(10, 20, 80, 30);
        start->setStyleSheet("background: #e0c020");
        registry.registerView("scene", panel);
        registry.registerView("start", start);
        registry.registerView("window", &window);
        window.show();
        // A rectangle is reported only for a visible widget, so the window must be on screen
        // before the tests ask.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Owns the panel and, through it, the start widget. The registry is declared later and so
    // destroyed first, while the widgets still exist.
    QWidget window;
    QWidget *panel = nullptr;
    QWidget *start = nullptr;
    ViewKeyRegistry registry;
};

} // namespace

TEST_F(ViewKeyRegistryTest, answersRectanglesInWindowCoordinates)
{
    EXPECT_EQ(registry.rectInWindow("scene"), QRect(100, 50, 200, 150));
    EXPECT_EQ(registry.rectInWindow("start"), QRect(110, 70, 80, 30)); // nested: offsets add up
    EXPECT_EQ(registry.rectInWindow("window"), QRect(0, 0, 400, 300));
    EXPECT_EQ(registry.view("start"), start);

    // The rectangle is where the widget really is on screen: its colour fills it.
    const QImage shot = test::renderWidget(window);
    test::saveScreenshot(shot, "view_key_registry");
    const QRect rect = *registry.rectInWindow("start");
    EXPECT_TRUE(test::colorNear(test::pixelAt(shot, rect.topLeft()), QColor("#e0c020")));
    // QRect's bottom right is the last pixel inside, here (189, 99), so one step further must show
    // the panel's colour.
    EXPECT_TRUE(test::colorNear(test::pixelAt(shot, rect.bottomRight()), QColor("#e0c020")));
    EXPECT_TRUE(test::colorNear(test::pixelAt(shot, rect.bottomRight() + QPoint(1, 1)), QColor("#3050a0")));

    // Layout changes are followed, nothing is cached.
    panel->move(20, 30);
    // The panel's new place (20, 30) plus the child's own offset (10, 20).
    EXPECT_EQ(registry.rectInWindow("start"), QRect(30, 50, 80, 30));
}

TEST_F(ViewKeyRegistryTest, absentWhenUnknownHiddenOrDestroyed)
{
    EXPECT_EQ(registry.rectInWindow("missing"), std::nullopt);

    panel->hide(); // hiding a parent hides the child too
    EXPECT_EQ(registry.rectInWindow("start"), std::nullopt);
    panel->show();
    EXPECT_TRUE(registry.rectInWindow("start").has_value());

    // Deleted without being unregistered: the registry has to notice by itself and must not hand
    // out the dangling pointer.
    delete start;
    EXPECT_EQ(registry.view("start"), nullptr);
    EXPECT_EQ(registry.rectInWindow("start"), std::nullopt);

    // The panel is still visible, so its rectangle is absent only because the key was removed.
    registry.unregisterView("scene");
    EXPECT_EQ(registry.rectInWindow("scene"), std::nullopt);
}

TEST_F(ViewKeyRegistryTest, laterRegistrationReplacesTheEarlierWidget)
{
    auto *other = new QWidget(&window);
    other->setGeometry(5, 6, 7, 8);
    // A child added to a window already shown stays hidden until it is shown itself, and would
    // have no rectangle.
    other->show();
    registry.registerView("start", other);
    EXPECT_EQ(registry.rectInWindow("start"), QRect(5, 6, 7, 8));
}

TEST(ViewKeyRegistry, widgetOfAWindowNotShownIsAbsent)
{
    // The child is not hidden explicitly, but it cannot be visible while its window is not shown.
    QWidget window;
    auto *child = new QWidget(&window);
    ViewKeyRegistry registry;
    registry.registerView("child", child);
    EXPECT_EQ(registry.rectInWindow("child"), std::nullopt);
}
