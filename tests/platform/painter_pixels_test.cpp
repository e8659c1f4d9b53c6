/*
 * Checks what painterPixels reports about a QPainter against what Qt really paints. A small widget
 * asks from inside its own paint event, so the tests can reach painters that Qt redirects into a
 * picture or a backing store. The first two tests compare the answer with positions worked out by
 * hand. The last runs a table of painter states: each row sets up a painter, asks for its pixels,
 * floods everything it reaches with white, and compares the changed pixels with the region
 * reported as writable. The asking has to come before the flood and after the set-up, since it is
 * that state of the painter the answer describes.
 */
#include "platform/painter_pixels.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velkor {
namespace {

// A widget that asks for its painter's pixels in its paint event, after `setUp` has set the painter up, and then
// runs `then`.
class AskingWidget : public QWidget {
public:
    using SetUp = std::function<void(QPainter &)>;
    explicit AskingWidget(QWidget *parent = nullptr) : QWidget(parent) {}

    SetUp setUp;
    PixelMapping mapping = PixelMapping::wholePixelShift;
    SetUp then;
    // The answer from the latest paint only: each paint event overwrites it, and it stays empty
    // when painterPixels gives nothing.
    std::optional<PainterPixels> pixels;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (setUp)
            setUp(painter);
        pixels = painterPixels(painter, mapping);
        // Runs while the painter is still open and in the state that was asked about, so what it
        // draws can be held against the answer.
        if (then)
            then(painter);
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
        // The child sits at (40, 30) in the window and the window at (7, 5) in the picture, so its
        // origin is (47, 35).
        EXPECT_EQ(child->pixels->origin, offset + QPoint(40, 30));
        EXPECT_EQ(child->pixels->writable, QRegion(QRect(offset + QPoint(40, 30), QSize(200, 120))));

        // Only a part of the window rendered: the child's pixels within it.
        const QRegion part = QRegion(0, 0, 100, 60) | QRegion(200, 100, 100, 100);
        // The part's bounding box starts at (0, 0), so rendering it to QPoint() leaves window and
        // picture coordinates equal. Of the child, 40 to 239 across and 30 to 149 down, two pieces
        // remain: 60 by 30 at (40, 30) and 40 by 50 at (200, 100). The origin stays the child's
        // corner whatever part is rendered.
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
    // Repaints at once instead of waiting for an event, so the answer read below comes from an
    // ordinary repaint of the child.
    child->repaint();
    ASSERT_GT(child->paints, 0);
    ASSERT_TRUE(child->pixels.has_value());
    EXPECT_NE(child->pixels->bits, nullptr);
    EXPECT_EQ(child->pixels->origin, QPoint(40, 30));
    EXPECT_EQ(child->pixels->writable, QRegion(40, 30, 200, 120));
}

// How a row's painter is made.
enum class Painted {
    // The order of these values matters: the table test compares them with >=, taking onPixmap and
    // later as redirected, and widgetShifted and later as painted through the widget. A new value
    // has to go in the right group.
    onPicture,        // a painter of its own on the picture
    onPixmap,         // a painter on a pixmap, whose pixels a picture holds
    recorded,         // a painter recording into a QPicture
    widgetShifted,    // a widget's painter, the widget rendered into the picture at an offset
    widgetPart,       // the same, only a part of the widget rendered
    widgetScaled,     // a widget's painter, the widget rendered through a painter that scales (the light guard's copy)
};

// The pixels of `after` that differ from `before`.
QRegion changedPixels(const QImage &before, const QImage &after)
{
    QRegion changed;
    for (int y = 0; y < after.height(); ++y) {
        // Rows are compared as 32-bit pixels, so both images need the same size and a format of
        // four bytes a pixel, as those in the table are.
        const auto *was = reinterpret_cast<const quint32 *>(before.constScanLine(y));
        const auto *is = reinterpret_cast<const quint32 *>(after.constScanLine(y));
        for (int x = 0; x < after.width();) {
            if (was[x] == is[x]) {
                ++x;
                continue;
            }
            // Gathers a run of changed pixels into one rectangle: with pixels 3 to 6 changed,
            // first is 3 and x stops at 7, giving a width of 4. The region joins the runs of all
            // rows, so it can be compared with one built from a few large rectangles.
            const int first = x;
            while (x < after.width() && was[x] != is[x])
                ++x;
            changed += QRect(first, y, x - first, 1);
        }
    }
    return changed;
}

// Every row asks for the pixels and then fills everything its painter reaches: where pixels are given, the pixels the
// engine filled are exactly those said writable, so a clip, a transform, a pixel ratio or a redirection read wrongly
// shows as pixels written where the painter would not draw, or left out where it would.
TEST(PainterPixels, givesThePixelsTheEngineItselfFills)
{
    // The returned function holds its own copy of the rectangle, as it runs long after this call.
    // The rectangle is in the painter's coordinates at the time it is applied.
    const auto clip = [](QRectF rect) { return [rect](QPainter &p) { p.setClipRect(rect); }; };
    const struct Case {
        const char *what;
        PixelMapping mapping = PixelMapping::wholePixelShift;
        std::function<void(QPainter &)> setUp = nullptr;
        Painted painted = Painted::onPicture;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        double ratio = 1;
        // Whether an answer is expected at all. A row that names only `what` stands for an
        // untouched painter on a premultiplied picture, which must get one.
        bool given = true;
    } cases[] = {
        {.what = "a plain painter"},
        {.what = "on an RGB32 picture", .format = QImage::Format_RGB32},
        {.what = "on a picture of other rows (the caller's to refuse)", .format = QImage::Format_RGBA8888},
        {.what = "moved by whole pixels", .setUp = [](QPainter &p) { p.translate(7, -3); }},
        {.what = "moved by part of a pixel", .setUp = [](QPainter &p) { p.translate(0.5, 0); }, .given = false},
        {.what = "moved by part of a pixel, for a caller that scales",
         .mapping = PixelMapping::scale,
         .setUp = [](QPainter &p) { p.translate(0.5, 0); }},
        {.what = "scaled", .setUp = [](QPainter &p) { p.scale(0.5, 0.5); }, .given = false},
        {.what = "scaled, for a caller that scales",
         .mapping = PixelMapping::scale,
         .setUp = [](QPainter &p) { p.scale(0.5, 0.5); }},
        {.what = "turned, for a caller that scales",
         .mapping = PixelMapping::scale,
         .setUp = [](QPainter &p) { p.rotate(10); },
         .given = false},
        {.what = "turned, for a caller in the picture's pixels",
         .mapping = PixelMapping::any,
         .setUp = [](QPainter &p) { p.rotate(10); }},
        {.what = "turned and clipped",
         .mapping = PixelMapping::any,
         .setUp =
             [](QPainter &p) {
                 // Turning alone is accepted for this mapping, but a clip set after the turn has
                 // slanted edges, which no region of whole pixels can describe.
                 p.rotate(10);
                 p.setClipRect(10, 10, 40, 30);
             },
         .given = false},
        {.what = "clipped to a rectangle of whole pixels", .setUp = clip(QRectF(10, 5, 30, 20))},
        {.what = "clipped, then moved",
         .setUp =
             [](QPainter &p) {
                 // A clip stays where it was set: the later move shifts the origin to (3, 4) but
                 // leaves the clip at (10, 5).
                 p.setClipRect(10, 5, 30, 20);
                 p.translate(3, 4);
             }},
        {.what = "moved, then clipped",
         .setUp =
             [](QPainter &p) {
                 // Here the clip is set in moved coordinates, so on the picture it starts at (13,
                 // 9).
                 p.translate(3, 4);
                 p.setClipRect(10, 5, 30, 20);
             }},
        {.what = "clipped in device rows taken back through a transform of fractions",
         .setUp =
             [](QPainter &p) {
                 // The clip goes back through the inverse, to about (-0.1, 63.3), and forward
                 // again to row 64, perhaps with a tiny rounding error. That error must not pass
                 // for an edge across part of a pixel. Resetting the transform then leaves a
                 // whole-pixel shift of nothing.
                 p.translate(0.1, 0.7);
                 p.setClipRect(p.deviceTransform().inverted().mapRect(QRectF(0, 64, 160, 33)));
                 p.resetTransform();
             }},
        {.what = "clipped across part of a pixel", .setUp = clip(QRectF(10.5, 5, 30, 20.25)), .given = false},
        {.what = "clipped across part of a pixel, antialiased",
         .setUp =
             [](QPainter &p) {
                 p.setRenderHint(QPainter::Antialiasing);
                 p.setClipRect(QRectF(10.5, 5, 30, 20.25));
             },
         .given = false},
        {.what = "scaled, clipped in its own whole pixels",
         .mapping = PixelMapping::scale,
         .setUp =
             [](QPainter &p) {
                 // On the picture the clip runs from 10.5 to 53.2 across and from 4.05 to 25.2
                 // down. Under a scale such edges are accepted, and the writable region must round
                 // them as the engine does.
                 p.scale(0.7, 0.45);
                 p.setClipRect(15, 9, 61, 47);
             }},
        {.what = "scaled, clipped across part of a pixel",
         .mapping = PixelMapping::scale,
         .setUp =
             [](QPainter &p) {
                 p.scale(1.5, 1.25);
                 p.setClipRect(QRectF(10.3, 5.7, 30.4, 20.2));
             }},
        {.what = "scaled to put a clip's edges on pixel centres",
         .mapping = PixelMapping::scale,
         .setUp =
             [](QPainter &p) {
                 // The clip's left and top edges land on 5.5 and 3.5, exactly on pixel centres,
                 // where the rounding rule alone decides whether a pixel belongs. The right and
                 // bottom edges land on 21 and 15, between pixels.
                 p.scale(0.5, 0.5);
                 p.setClipRect(QRect(11, 7, 31, 23));
             }},
        {.what = "clipped to two rectangles",
         .setUp = [](QPainter &p) { p.setClipRegion(QRegion(0, 0, 10, 10) | QRegion(40, 30, 10, 10)); },
         .given = false},
        {.what = "clipped to a path",
         .setUp =
             [](QPainter &p) {
                 QPainterPath ellipse;
                 ellipse.addEllipse(10, 10, 50, 30);
                 p.setClipPath(ellipse);
             },
         .given = false},
        {.what = "clipped to nothing", .setUp = clip(QRectF())},
        {.what = "at an opacity", .setUp = [](QPainter &p) { p.setOpacity(0.5); }, .given = false},
        {.what = "in another mode",
         .setUp = [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); },
         .given = false},
        {.what = "on a picture of pixel ratio 2", .ratio = 2, .given = false},
        {.what = "on a picture of pixel ratio 2, scaled back to its pixels",
         .setUp = [](QPainter &p) { p.scale(0.5, 0.5); },
         .ratio = 2,
         .given = false},
        {.what = "on a pixmap", .painted = Painted::onPixmap},
        {.what = "recording", .mapping = PixelMapping::any, .painted = Painted::recorded, .given = false},
        {.what = "a widget rendered at an offset", .painted = Painted::widgetShifted},
        {.what = "a widget rendered at an offset, moved by part of a pixel",
         .setUp = [](QPainter &p) { p.translate(0, 0.5); },
         .painted = Painted::widgetShifted,
         .given = false},
        {.what = "a part of a widget rendered", .painted = Painted::widgetPart},
        {.what = "a part of a widget rendered, clipped", .setUp = clip(QRectF(30, 8, 50, 40)),
         .painted = Painted::widgetPart},
        {.what = "a widget rendered through a painter that scales", .painted = Painted::widgetScaled, .given = false},
        {.what = "a widget rendered through a painter that scales, for a caller that scales",
         .mapping = PixelMapping::scale,
         .painted = Painted::widgetScaled},
        // A clip in the widget's whole pixels: its edges fall between the picture's pixels, where a whole-pixel
        // shift would not let them.
        {.what = "a widget rendered through a painter that scales, clipped in its own whole pixels",
         .mapping = PixelMapping::scale,
         .setUp = clip(QRectF(13, 9, 41, 29)),
         .painted = Painted::widgetScaled},
        {.what = "a widget rendered at an offset, clipped across part of a pixel",
         .setUp = clip(QRectF(13, 9.5, 41, 29)),
         .painted = Painted::widgetShifted,
         .given = false},
    };
    const QSize size(160, 120);
    const QPoint offset(17, 11); // where a widget is rendered into the picture
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture(size * c.ratio, c.format);
        picture.fill(0);
        picture.setDevicePixelRatio(c.ratio);
        // A deep copy, not a shared one: drawing on a shared picture would detach it and move its
        // pixels away from the address kept in `bits`.
        const QImage before = picture.copy();
        std::optional<PainterPixels> pixels;
        QTransform toDevice;
        const auto fill = [&](QPainter &painter) {
            toDevice = painter.deviceTransform();
            // The rectangle is chosen in device pixels and mapped back, so under any of the
            // transforms it covers the whole picture, at most 320 by 240. Only the clip, the
            // widget's bounds or the picture's edge can then limit the fill. Under a turn mapRect
            // gives the bounding box, which still covers it.
            painter.fillRect(toDevice.inverted().mapRect(QRectF(-8, -8, 400, 300)), Qt::white);
        };
        const auto ask = [&](QPainter &painter) {
            if (c.setUp)
                c.setUp(painter);
            pixels = painterPixels(painter, c.mapping);
            fill(painter);
        };
        const uchar *bits = picture.constBits();
        const bool redirected = c.painted >= Painted::onPixmap;
        AskingWidget widget;
        widget.resize(120, 80);
        widget.setUp = c.setUp;
        widget.mapping = c.mapping;
        // The widget's copy of `fill` still refers to this row's `toDevice`, so painting through
        // the widget records its transform here too.
        widget.then = fill;
        switch (c.painted) {
        case Painted::onPicture: {
            QPainter painter(&picture);
            // Read again with the painter open, since opening one detaches a shared image.
            bits = picture.constBits();
            ask(painter);
            break;
        }
        case Painted::onPixmap: {
            QPixmap pixmap = QPixmap::fromImage(picture);
            QPainter painter(&pixmap);
            ask(painter);
            // The painter has to finish before the pixmap's content is read back.
            painter.end();
            bits = nullptr; // the pixmap's own
            // Brought back to the row's format so that it can be compared with `before` pixel for
            // pixel.
            picture = pixmap.toImage().convertToFormat(c.format);
            break;
        }
        case Painted::recorded: {
            QPicture record;
            QPainter painter(&record);
            ask(painter);
            break;
        }
        case Painted::widgetShifted:
            // Empty flags leave out the window background, which the default would draw. Otherwise
            // pixels outside the widget's own clip would change as well and spoil the comparison.
            widget.render(&picture, offset, QRegion(), QWidget::RenderFlags());
            break;
        case Painted::widgetPart:
            // The two rectangles overlap into a stepped shape. The corner of their bounding box,
            // (10, 5), lands at the offset (17, 11), so the widget's origin on the picture is (7,
            // 6).
            widget.render(&picture, offset, QRegion(10, 5, 60, 30) | QRegion(50, 20, 60, 50),
                          QWidget::RenderFlags());
            break;
        case Painted::widgetScaled: {
            QPainter scaling(&picture);
            scaling.translate(5, 3);
            // The 120 by 80 widget shrinks to 32 by about 36.3 pixels, from (5, 3), so its bottom
            // edge falls inside a pixel row.
            scaling.scale(512.0 / 1920, 512.0 / 1920 * 1.7);
            widget.render(&scaling, QPoint(), QRegion(), QWidget::RenderFlags());
            break;
        }
        }
        if (c.painted >= Painted::widgetShifted)
            pixels = widget.pixels;
        // A mismatch ends the whole test here, so the rows after it are not tried.
        ASSERT_EQ(pixels.has_value(), c.given);
        if (!pixels)
            continue;
        // Both too much and too little fail. With an empty clip an answer is still due, and both
        // regions are empty.
        EXPECT_EQ(pixels->writable, changedPixels(before, picture));
        EXPECT_EQ(pixels->toDevice, toDevice);
        EXPECT_EQ(pixels->redirected, redirected);
        // Pixels are given for RGBA8888 too; this is how a caller learns that it has to refuse
        // them.
        EXPECT_EQ(pixels->premultipliedRows(), c.format != QImage::Format_RGBA8888);
        if (bits != nullptr)
            EXPECT_EQ(pixels->bits, bits);
        // Only a whole-pixel shift is fully described by an origin. It is where the painter's (0,
        // 0) falls, which may lie outside the picture: a move by (7, -3) gives (7, -3).
        if (c.mapping == PixelMapping::wholePixelShift)
            EXPECT_EQ(pixels->origin, toDevice.map(QPoint()));
    }
}

} // namespace
} // namespace velkor
