#include "platform/painter_pixels.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velkor {
namespace {

// A widget that asks for its painter's pixels in its paint event, after `setUp` has set the painter up.
class AskingWidget : public QWidget {
public:
    using SetUp = std::function<void(QPainter &)>;
    explicit AskingWidget(QWidget *parent = nullptr) : QWidget(parent) {}

    SetUp setUp;
    std::optional<PainterPixels> pixels;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (setUp)
            setUp(painter);
        pixels = painterPixels(painter);
        ++paints;
    }
};

// A widget's painter is redirected into the picture it is rendered into: its pixels are that picture's, from the
// widget's place in it, within the part rendered.
TEST(PainterPixels, aWidgetsPainterGivesThePixelsOfThePictureItIsRenderedInto)
{
    QWidget window;
    window.resize(300, 200);
    auto *child = new AskingWidget(&window);
    child->setGeometry(40, 30, 200, 120);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(int(format));
        QImage picture(320, 220, format);
        picture.fill(0);
        const QPoint offset(7, 5);
        window.render(&picture, offset);
        ASSERT_GT(child->paints, 0);
        ASSERT_TRUE(child->pixels.has_value());
        EXPECT_EQ(child->pixels->bits, picture.constBits());
        EXPECT_EQ(child->pixels->bytesPerLine, picture.bytesPerLine());
        EXPECT_EQ(child->pixels->origin, offset + QPoint(40, 30));
        EXPECT_EQ(child->pixels->writable, QRegion(QRect(offset + QPoint(40, 30), QSize(200, 120))));

        // Only a part of the window rendered: the child's pixels within it.
        const QRegion part = QRegion(0, 0, 100, 60) | QRegion(200, 100, 100, 100);
        window.render(&picture, QPoint(), part);
        ASSERT_TRUE(child->pixels.has_value());
        EXPECT_EQ(child->pixels->origin, QPoint(40, 30));
        EXPECT_EQ(child->pixels->writable, part & QRect(40, 30, 200, 120));
    }
}

// Shown, a widget repaints into the window's backing store: its painter gives those pixels, from the widget's place,
// within its own rectangle.
TEST(PainterPixels, aShownWidgetsRepaintGivesTheBackingStoresPixels)
{
    QWidget window;
    window.resize(300, 200);
    auto *child = new AskingWidget(&window);
    child->setGeometry(40, 30, 200, 120);
    window.show();
    QCoreApplication::processEvents();
    child->repaint();
    ASSERT_GT(child->paints, 0);
    ASSERT_TRUE(child->pixels.has_value());
    EXPECT_NE(child->pixels->bits, nullptr);
    EXPECT_EQ(child->pixels->origin, QPoint(40, 30));
    EXPECT_EQ(child->pixels->writable, QRegion(40, 30, 200, 120));
}

// A painter that would not lay a picture's pixels one to one onto those given gets none.
TEST(PainterPixels, aPainterThatDoesNotLayPixelsOneToOneGetsNone)
{
    const struct {
        const char *what;
        QImage::Format format;
        AskingWidget::SetUp setUp;
    } cases[] = {
        {"plain", QImage::Format_ARGB32_Premultiplied, nullptr},
        {"into a picture of another format", QImage::Format_RGBA8888, nullptr},
        {"scaled", QImage::Format_ARGB32_Premultiplied, [](QPainter &p) { p.scale(0.5, 0.5); }},
        {"moved by part of a pixel", QImage::Format_ARGB32_Premultiplied, [](QPainter &p) { p.translate(0.5, 0); }},
        {"at an opacity", QImage::Format_ARGB32_Premultiplied, [](QPainter &p) { p.setOpacity(0.5); }},
        {"in another mode", QImage::Format_ARGB32_Premultiplied,
         [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"clipped", QImage::Format_ARGB32_Premultiplied, [](QPainter &p) { p.setClipRect(0, 0, 10, 10); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AskingWidget widget;
        widget.resize(64, 48);
        widget.setUp = c.setUp;
        QImage picture(64, 48, c.format);
        picture.fill(0);
        widget.render(&picture);
        ASSERT_EQ(widget.paints, 1);
        EXPECT_EQ(widget.pixels.has_value(), c.setUp == nullptr && c.format != QImage::Format_RGBA8888);
    }
}

} // namespace
} // namespace velkor
