#include "platform/eliding_picker.h"
#include "platform/widget_wheel_guard.h"
#include "support/widget_probe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::wheelThroughWindow;

namespace {

// One kind of control: how to make it in its starting state, and how to read what the user set.
struct WheelGuardCase {
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<double(QWidget *)> value;
};

QComboBox *threeChoices(QComboBox *box)
{
    box->addItems({QStringLiteral("jeden"), QStringLiteral("dwa"), QStringLiteral("trzy")});
    box->setCurrentIndex(1);
    return box;
}

const WheelGuardCase wheelGuardCases[] = {
    {"drop-down", [](QWidget *parent) -> QWidget * { return threeChoices(new QComboBox(parent)); },
     [](QWidget *w) { return double(static_cast<QComboBox *>(w)->currentIndex()); }},
    {"editable drop-down",
     [](QWidget *parent) -> QWidget * {
         QComboBox *box = threeChoices(new QComboBox(parent));
         box->setEditable(true);
         return box;
     },
     [](QWidget *w) { return double(static_cast<QComboBox *>(w)->currentIndex()); }},
    {"slider",
     [](QWidget *parent) -> QWidget * {
         auto *slider = new QSlider(Qt::Horizontal, parent);
         slider->setRange(0, 100);
         slider->setValue(80);
         return slider;
     },
     [](QWidget *w) { return double(static_cast<QSlider *>(w)->value()); }},
    {"spin box",
     [](QWidget *parent) -> QWidget * {
         auto *spin = new QSpinBox(parent);
         spin->setRange(0, 100);
         spin->setValue(50);
         return spin;
     },
     [](QWidget *w) { return double(static_cast<QSpinBox *>(w)->value()); }},
    {"decimal spin box",
     [](QWidget *parent) -> QWidget * {
         auto *spin = new QDoubleSpinBox(parent);
         spin->setRange(0, 10);
         spin->setValue(5);
         return spin;
     },
     [](QWidget *w) { return static_cast<QDoubleSpinBox *>(w)->value(); }},
};

// A scrolling section, as the program's section windows are: one control near the top of a column much taller
// than the window, so the wheel over the control can scroll the section.
struct ScrollingSection {
    QScrollArea area;
    QWidget *control = nullptr;

    ScrollingSection(const WheelGuardCase &kind, bool guarded)
    {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        // The shown window focuses its first control; in the program that is rarely the one under the pointer.
        layout->addWidget(new QPushButton(QStringLiteral("dalej"), column));
        control = kind.make(column);
        control->setFixedWidth(200);
        layout->addWidget(control);
        layout->addSpacing(2000);
        area.setWidget(column);
        area.setWidgetResizable(true);
        area.resize(300, 240);
        if (guarded)
            installWheelGuard(control);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    void activate()
    {
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }
    void wheelOverControl(int notches) { wheelThroughWindow(*control, control->rect().center(), notches); }
};

TEST(WheelGuard, anIdleControlKeepsItsValueAndTheSectionScrolls)
{
    for (const WheelGuardCase &kind : wheelGuardCases) {
        SCOPED_TRACE(kind.name);
        ScrollingSection section(kind, true);
        const double before = kind.value(section.control);
        std::optional<QSignalSpy> activated;
        if (auto *box = qobject_cast<QComboBox *>(section.control))
            activated.emplace(box, &QComboBox::activated);

        section.wheelOverControl(-1);
        section.wheelOverControl(-1);

        EXPECT_EQ(kind.value(section.control), before);
        if (activated)
            EXPECT_EQ(activated->count(), 0);
        EXPECT_GT(section.scrolled(), 0) << "the ignored notches must scroll the section";
        EXPECT_FALSE(section.control->hasFocus()) << "the wheel must not focus the control";
    }
}

// The same fixture without the guard: Qt's own controls take the notch, so the test above really shows the guard.
TEST(WheelGuard, withoutTheGuardTheControlTakesTheWheelAndTheSectionStays)
{
    for (const WheelGuardCase &kind : wheelGuardCases) {
        SCOPED_TRACE(kind.name);
        ScrollingSection section(kind, false);
        const double before = kind.value(section.control);

        section.wheelOverControl(-1);

        EXPECT_NE(kind.value(section.control), before);
        EXPECT_EQ(section.scrolled(), 0);
    }
}

// Focus that comes by itself does not count: a shown window focuses its first control, and a focused button that
// hides (the menu button that opens a section) hands the focus down the tab chain with the reason of a Tab.
TEST(WheelGuard, aControlTakesTheWheelOnlyOnceTheUserClickedIntoIt)
{
    for (const WheelGuardCase &kind : wheelGuardCases) {
        SCOPED_TRACE(kind.name);
        ScrollingSection section(kind, true);
        section.activate();
        const double before = kind.value(section.control);

        section.control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(section.control->hasFocus());
        section.wheelOverControl(-1);
        EXPECT_EQ(kind.value(section.control), before);
        EXPECT_GT(section.scrolled(), 0);

        section.area.verticalScrollBar()->setValue(0);
        section.control->clearFocus();
        section.control->setFocus(Qt::MouseFocusReason);
        section.wheelOverControl(-1);
        EXPECT_NE(kind.value(section.control), before);
        EXPECT_EQ(section.scrolled(), 0);
    }
}

TEST(WheelGuard, keysAndClicksStillChoose)
{
    ScrollingSection section(wheelGuardCases[0], true);
    auto *box = static_cast<QComboBox *>(section.control);
    QSignalSpy activated(box, &QComboBox::activated);
    section.activate();
    box->setFocus(Qt::TabFocusReason);

    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentIndex(), 2);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 2);

    // A click opens the list as before; closing it without a choice changes nothing.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_TRUE(box->view()->isVisible());
    box->hidePopup();
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(activated.count(), 1);
}

TEST(WheelGuard, theElidingPickerIsGuarded)
{
    ElidingPicker picker;
    EXPECT_TRUE(hasWheelGuard(&picker));
}

} // namespace
