#include "platform/kept_widget_look.h"
#include "support/noise_picture.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

namespace velkor {
namespace {

const QString textButtonSheet = QStringLiteral(
    "QPushButton { color: #f1f1f1; background: rgba(255,255,255,16); border: 1px solid rgba(255,255,255,36);"
    " border-radius: 8px; padding: 0 12px; min-height: 36px; font-size: 12px; font-weight: 700;"
    " letter-spacing: 1px; }"
    "QPushButton:hover { background: rgba(255,255,255,34); }"
    "QPushButton:checked { color: #101010; background: #2ec4b6; border-color: #2ec4b6; }"
    "QPushButton:disabled { background: #555555; color: #999999; }");
const QString iconButtonSheet = QStringLiteral(
    "QToolButton { background: rgba(255,255,255,16); border: 1px solid rgba(255,255,255,36);"
    " border-radius: 8px; min-width: 36px; min-height: 36px; }"
    "QToolButton:hover { background: rgba(255,255,255,34); }");

QIcon crossIcon()
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 240, 240), 1.6));
    painter.drawLine(QPointF(3, 3), QPointF(15, 15));
    painter.drawLine(QPointF(15, 3), QPointF(3, 15));
    return QIcon(pixmap);
}

// Two identical widgets in one window, the one with its looks kept: each paint renders the window's children over
// noise that lies alike under both, and gives the two widgets' pictures.
template <typename Widget>
struct KeptAndOwn {
    static constexpr int gap = 300;

    explicit KeptAndOwn(const std::function<void(Widget &)> &setUp)
    {
        window.resize(2 * gap, 80);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        kept = new Widget(&window);
        own = new Widget(&window);
        for (Widget *widget : {kept, own})
            setUp(*widget);
        kept->move(7, 9);
        own->move(7 + gap, 9);
        keeper = KeptWidgetLook::keep(kept);
        window.show();
    }
    void change(const std::function<void(Widget &)> &change)
    {
        change(*kept);
        change(*own);
    }
    std::pair<QImage, QImage> paint(std::uint32_t seed = 7)
    {
        const QImage beneath = test::opaqueNoise(QSize(gap, window.height()), seed);
        QImage frame(window.size(), format);
        {
            QPainter painter(&frame);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, beneath);
            painter.drawImage(gap, 0, beneath);
        }
        window.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        return {frame.copy(0, 0, gap, window.height()), frame.copy(gap, 0, gap, window.height())};
    }

    QImage::Format format = QImage::Format_ARGB32_Premultiplied; // of the picture painted into
    QWidget window;
    Widget *kept;
    Widget *own;
    KeptWidgetLook *keeper;
};

// Paints both widgets a few times (a look is recorded after it showed twice) and compares every paint.
template <typename Widget>
void expectSamePixels(KeptAndOwn<Widget> &pair, const char *state)
{
    for (int round = 0; round < 4; ++round) {
        const auto [kept, own] = pair.paint(std::uint32_t(round * 31 + 5));
        ASSERT_EQ(kept, own) << state << ", paint " << round;
    }
}

// Every state of a style-sheet button, each recorded anew: a copy of a stale look (the text or state before)
// would differ from the button's own painting. Painted into pictures of the formats a window or a test paints
// into, whose blending differs.
class KeptWidgetLookFormats : public testing::TestWithParam<QImage::Format> {};

TEST_P(KeptWidgetLookFormats, styledTextButtonCopiesItsOwnPixelsInEveryState)
{
    KeptAndOwn<QPushButton> buttons([](QPushButton &button) {
        button.setStyleSheet(textButtonSheet);
        button.setText(QStringLiteral("TIMER / SPLITY"));
        button.setCheckable(true);
        button.setFocusPolicy(Qt::StrongFocus);
        button.resize(button.sizeHint());
    });
    buttons.format = GetParam();
    struct Step {
        const char *state;
        std::function<void(QPushButton &)> change;
    };
    const Step steps[] = {
        {"normal", [](QPushButton &) {}},
        {"hovered", [](QPushButton &b) { b.setAttribute(Qt::WA_UnderMouse, true); }},
        {"pressed", [](QPushButton &b) { b.setDown(true); }},
        {"released", [](QPushButton &b) { b.setDown(false); b.setAttribute(Qt::WA_UnderMouse, false); }},
        {"checked", [](QPushButton &b) { b.setChecked(true); }},
        {"new text", [](QPushButton &b) { b.setText(QStringLiteral("Przejdź do treningu")); }},
        {"unchecked", [](QPushButton &b) { b.setChecked(false); }},
        {"disabled", [](QPushButton &b) { b.setEnabled(false); }},
        {"enabled, wider", [](QPushButton &b) { b.setEnabled(true); b.resize(b.width() + 23, b.height()); }},
        {"focused", [](QPushButton &b) { b.setFocus(); }},
        {"back to normal", [](QPushButton &b) { b.setText(QStringLiteral("TIMER / SPLITY")); b.clearFocus(); }},
    };
    for (const Step &step : steps) {
        buttons.change(step.change);
        expectSamePixels(buttons, step.state);
    }
    // Nine looks: released and back to normal show the first one again, copied from what was kept.
    EXPECT_EQ(buttons.keeper->recorded(), 9);
    if (GetParam() != QImage::Format_RGBA8888) {
        // The formats a window paints into: every look is kept. Into unpremultiplied pixels glyphs blend otherwise,
        // and the check keeps the button painting as before.
        EXPECT_EQ(buttons.keeper->matched(), 9);
        EXPECT_GE(buttons.keeper->copiedPaints(), 2 * 11);
    }
}

INSTANTIATE_TEST_SUITE_P(KeptWidgetLook, KeptWidgetLookFormats, testing::Values(QImage::Format_ARGB32_Premultiplied,
                                                                                 QImage::Format_RGB32,
                                                                                 QImage::Format_RGBA8888));

TEST(KeptWidgetLook, iconButtonAndLabelCopyTheirOwnPixels)
{
    KeptAndOwn<QToolButton> icons([](QToolButton &button) {
        button.setStyleSheet(iconButtonSheet);
        button.setIcon(crossIcon());
        button.setIconSize(QSize(18, 18));
        button.resize(button.sizeHint());
    });
    expectSamePixels(icons, "icon");
    icons.change([](QToolButton &b) { b.setAttribute(Qt::WA_UnderMouse, true); });
    expectSamePixels(icons, "icon hovered");
    EXPECT_EQ(icons.keeper->matched(), 2);

    KeptAndOwn<QLabel> labels([](QLabel &label) {
        label.setStyleSheet(QStringLiteral("color: rgba(241,241,241,190); font-size: 14px;"));
        label.setText(QStringLiteral("Stalowa arena — seria 3 / 10"));
        label.setAlignment(Qt::AlignHCenter);
        label.resize(240, 30);
    });
    expectSamePixels(labels, "label");
    labels.change([](QLabel &l) { l.setText(QStringLiteral("Celność 100 %")); });
    expectSamePixels(labels, "label, new text");
    EXPECT_EQ(labels.keeper->matched(), 2);
}

// A label with a styled background, as a badge with a rounded border and a tint: the background is painted under
// the paint event on every paint and only the text is kept, which must give the label's own pixels over it, in
// every format a window paints into.
TEST(KeptWidgetLook, labelWithAStyledBackgroundCopiesItsOwnPixels)
{
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(int(format));
        KeptAndOwn<QLabel> badges([](QLabel &label) {
            label.setStyleSheet(QStringLiteral(
                "color: #2ec4b6; background: rgba(46,196,182,30); border: 1px solid rgba(46,196,182,120);"
                " border-radius: 6px; padding: 4px 10px; font-size: 11px; font-weight: 700; letter-spacing: 2px;"));
            label.setText(QStringLiteral("SYTUACYJNE"));
            label.resize(label.sizeHint());
        });
        badges.format = format;
        ASSERT_TRUE(badges.kept->testAttribute(Qt::WA_StyledBackground));
        expectSamePixels(badges, "badge");
        badges.change([](QLabel &l) {
            l.setText(QStringLiteral("PRECYZJA"));
            l.resize(l.width() + 17, l.height());
        });
        expectSamePixels(badges, "badge, new text and width");
        EXPECT_EQ(badges.keeper->matched(), 2);
        EXPECT_GE(badges.keeper->copiedPaints(), 2 * 2);
        // The recording leaves the label's styled background as the style sheet set it.
        EXPECT_TRUE(badges.kept->testAttribute(Qt::WA_StyledBackground));
    }
}

// A button that strokes in a row in states of their own: thin antialiased arcs alike, one clipped, one aliased, one
// moved, and a wide pen of another colour, between two fills.
class StrokingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(4, 4, 30, 20), QColor(40, 160, 220, 150));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        for (int corner = 0; corner < 4; ++corner)
            p.drawArc(QRectF(2.5 + corner * 20, 2.5, 16, 16), corner * 90 * 16, 90 * 16);
        p.save();
        p.setClipRect(QRect(10, 0, 25, 40));
        p.drawEllipse(QRectF(6.5, 6.5, 28, 28));
        p.restore();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(QPoint(0, 30), QPoint(90, 36));
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(40, 12);
        p.drawRoundedRect(QRectF(0.5, 0.5, 30, 16), 6, 6);
        p.resetTransform();
        p.setPen(QPen(QColor(250, 120, 30, 200), 3.5));
        p.drawArc(QRectF(60.5, 10.5, 24, 24), 0, 270 * 16);
        p.fillRect(QRect(70, 30, 20, 8), QColor(255, 255, 255, 60));
    }
};

// Strokes in a row, drawn as one step from the kept look, still give the pixels each stroke drawn alone in its own
// state gives.
TEST(KeptWidgetLook, strokesInARowCopyTheirOwnPixels)
{
    KeptAndOwn<StrokingButton> buttons([](StrokingButton &button) { button.resize(96, 44); });
    expectSamePixels(buttons, "strokes");
    EXPECT_EQ(buttons.keeper->recorded(), 1);
    EXPECT_EQ(buttons.keeper->matched(), 1);
    EXPECT_GE(buttons.keeper->copiedPaints(), 2);
}

// A text that changes on every paint costs no recording: it is painted as before.
TEST(KeptWidgetLook, lookChangingOnEveryPaintIsNeverRecorded)
{
    KeptAndOwn<QLabel> labels([](QLabel &label) {
        label.setStyleSheet(QStringLiteral("color: #f1f1f1;"));
        label.resize(120, 24);
    });
    for (int frame = 0; frame < 6; ++frame) {
        labels.change([frame](QLabel &l) { l.setText(QString::number(frame * 0.016, 'f', 2)); });
        const auto [kept, own] = labels.paint();
        ASSERT_EQ(kept, own);
    }
    EXPECT_EQ(labels.keeper->recorded(), 0);
    EXPECT_EQ(labels.keeper->copiedPaints(), 0);
}

// A widget with its looks kept and the same widget without, each alone at the same place of a window of its own,
// both rendered at the light guard's scale (a fraction of a pixel a unit) over the same noise.
template <typename Widget>
struct ScaledKeptAndOwn {
    static constexpr double ratio = 512.0 / 1920.0;

    explicit ScaledKeptAndOwn(const std::function<void(Widget &)> &setUp)
    {
        for (QWidget *window : {&keptWindow, &ownWindow}) {
            window->resize(300, 80);
            window->setAttribute(Qt::WA_DontShowOnScreen);
        }
        kept = new Widget(&keptWindow);
        own = new Widget(&ownWindow);
        change(setUp);
        change([](Widget &widget) { widget.move(11, 9); });
        keeper = KeptWidgetLook::keep(kept);
        keptWindow.show();
        ownWindow.show();
    }
    void change(const std::function<void(Widget &)> &change)
    {
        change(*kept);
        change(*own);
    }
    std::pair<QImage, QImage> paint(std::uint32_t seed)
    {
        const QSize size(int(std::ceil(300 * ratio)), int(std::ceil(80 * ratio)));
        const QImage beneath = test::opaqueNoise(size, seed, format);
        std::pair<QImage, QImage> frames{beneath.copy(), beneath.copy()};
        for (auto [window, frame] : {std::pair{&keptWindow, &frames.first}, std::pair{&ownWindow, &frames.second}}) {
            QPainter painter(frame);
            painter.scale(ratio, ratio);
            window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return frames;
    }

    QImage::Format format = QImage::Format_RGBA8888;
    QWidget keptWindow;
    QWidget ownWindow;
    Widget *kept;
    Widget *own;
    KeptWidgetLook *keeper;
};

// At the guard's scale, into its pixel format (where glyphs blend otherwise than into a window's) and a window's,
// a kept widget shows its own pixels on every paint: the result kept over the same pixels is written again, and
// whatever changes the widget's look, its place or the pixels beneath it is painted anew.
TEST(KeptWidgetLook, atAnotherScaleShowsItsOwnPixelsAndLaysWhatItKeptOverTheSamePixels)
{
    for (const QImage::Format format : {QImage::Format_RGBA8888, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(int(format));
        ScaledKeptAndOwn<QPushButton> buttons([](QPushButton &button) {
            button.setStyleSheet(textButtonSheet);
            button.setText(QStringLiteral("TIMER / SPLITY"));
            button.setCheckable(true);
            button.resize(button.sizeHint());
        });
        buttons.format = format;
        struct Step {
            const char *state;
            std::function<void(QPushButton &)> change;
            std::uint32_t seed = 5;
        };
        const Step steps[] = {
            {"normal", [](QPushButton &) {}},
            {"hovered", [](QPushButton &b) { b.setAttribute(Qt::WA_UnderMouse, true); }},
            {"pressed", [](QPushButton &b) { b.setDown(true); }},
            {"checked", [](QPushButton &b) { b.setDown(false); b.setChecked(true); }},
            {"new text", [](QPushButton &b) { b.setText(QStringLiteral("Przejdź do treningu")); }},
            {"disabled", [](QPushButton &b) { b.setEnabled(false); }},
            {"enabled, wider", [](QPushButton &b) { b.setEnabled(true); b.resize(b.width() + 23, b.height()); }},
            {"new style", [](QPushButton &b) { b.setStyleSheet(textButtonSheet + QStringLiteral("QPushButton { color: #ff5a36; }")); }},
            {"moved by a pixel", [](QPushButton &b) { b.move(b.x() + 1, b.y()); }},
            {"other pixels beneath", [](QPushButton &) {}, 77},
        };
        int laid = 0;
        for (const Step &step : steps) {
            buttons.change(step.change);
            for (int round = 0; round < 3; ++round) {
                const auto [kept, own] = buttons.paint(step.seed);
                ASSERT_EQ(kept, own) << step.state << ", paint " << round;
            }
            // The first paint of each new look, place or backdrop is the widget's own, the next two are laid.
            laid += 2;
            EXPECT_EQ(buttons.keeper->laidPaints(), laid) << step.state;
        }
        EXPECT_EQ(buttons.keeper->copiedPaints(), 0);
    }
}

// An icon button and a label, kept at one pixel a unit on a window's frames, are painted at the guard's scale from
// what they show there, not from the pictures kept for the window: those would be shrunk copies.
TEST(KeptWidgetLook, looksKeptForTheWindowAreNotShrunkForAnotherScale)
{
    ScaledKeptAndOwn<QToolButton> icons([](QToolButton &button) {
        button.setStyleSheet(iconButtonSheet);
        button.setIcon(crossIcon());
        button.setIconSize(QSize(18, 18));
        button.resize(button.sizeHint());
    });
    icons.format = QImage::Format_ARGB32_Premultiplied;
    for (int round = 0; round < 4; ++round) {
        QImage window(icons.keptWindow.size(), QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::black);
        icons.keptWindow.render(&window, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto [kept, own] = icons.paint(9);
        ASSERT_EQ(kept, own) << "paint " << round;
    }
    EXPECT_GE(icons.keeper->copiedPaints(), 1);
    EXPECT_GE(icons.keeper->laidPaints(), 3);
}

} // namespace
} // namespace velkor
