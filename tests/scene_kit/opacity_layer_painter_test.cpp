/*
 * Paints two overlapping squares through an opacity layer onto black canvases and checks the
 * resulting pixels. The cases cover a shifted fade, opacities of zero, below zero, NaN and one,
 * and a single layer used for two frames. Painters sit in inner scopes or are ended by hand, so
 * painting is over before a canvas is read.
 */
#include "scene_kit/opacity_layer_painter.h"

#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velkor {
namespace {

const QSize canvasSize(200, 100);

QImage blackCanvas()
{
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    return canvas;
}

// Two overlapping white squares: drawn one over the other at half opacity each, their overlap would be brighter.
void twoSquares(QPainter &painter)
{
    painter.fillRect(QRectF(20, 20, 40, 40), Qt::white);
    painter.fillRect(QRectF(40, 20, 40, 40), Qt::white);
}

TEST(OpacityLayerPainter, theDrawingFadesAsOneLayerShiftedByTheOffset)
{
    OpacityLayerPainter layer;
    QImage canvas = blackCanvas();
    {
        QPainter painter(&canvas);
        layer.paint(painter, canvasSize, 0.5, QPointF(100, 10), twoSquares);
    }
    // The offset puts the squares at x 120 to 160 and 140 to 180, so x 125 lies under one and x
    // 150 under both. Half-opaque white over black gives about 128; fading each square separately
    // would give about 191 in the overlap.
    const QColor single = test::pixelAt(canvas, QPoint(125, 45));
    const QColor overlap = test::pixelAt(canvas, QPoint(150, 45));
    EXPECT_TRUE(test::colorNear(single, QColor(128, 128, 128), 2));
    EXPECT_EQ(overlap, single);
    EXPECT_EQ(test::pixelAt(canvas, QPoint(30, 45)), QColor(Qt::black)); // not at the unshifted place
}

TEST(OpacityLayerPainter, noOpacityDrawsNothingAndFullOpacityDrawsStraight)
{
    OpacityLayerPainter layer;
    // NaN compares false with every number, so a plain "opacity <= 0" check would let it through.
    for (const double opacity : {0.0, -1.0, std::nan("")}) {
        QImage canvas = blackCanvas();
        QPainter painter(&canvas);
        layer.paint(painter, canvasSize, opacity, {}, twoSquares);
        painter.end();
        EXPECT_EQ(canvas, blackCanvas());
    }
    QImage layered = blackCanvas();
    QImage direct = blackCanvas();
    {
        QPainter painter(&layered);
        layer.paint(painter, canvasSize, 1.0, QPointF(-10, 5), twoSquares);
        QPainter straight(&direct);
        straight.translate(-10, 5);
        twoSquares(straight);
    }
    EXPECT_EQ(layered, direct);
}

TEST(OpacityLayerPainter, aReusedLayerKeepsNothingOfTheFrameBefore)
{
    OpacityLayerPainter layer;
    QImage first = blackCanvas();
    {
        QPainter painter(&first);
        layer.paint(painter, canvasSize, 0.5, {}, [](QPainter &p) { p.fillRect(QRectF(0, 0, 200, 100), Qt::white); });
    }
    QImage second = blackCanvas();
    {
        QPainter painter(&second);
        layer.paint(painter, canvasSize, 0.5, {}, twoSquares, QRectF(0, 0, 100, 100));
    }
    // (10, 90) is inside the rectangle passed for the second frame and (150, 50) outside it, both
    // clear of the squares, so white left from the first frame and drawn there would break the
    // match with black.
    EXPECT_EQ(test::pixelAt(second, QPoint(10, 90)), QColor(Qt::black));
    EXPECT_EQ(test::pixelAt(second, QPoint(150, 50)), QColor(Qt::black));
    EXPECT_TRUE(test::colorNear(test::pixelAt(second, QPoint(50, 40)), QColor(128, 128, 128), 2));
}

} // namespace
} // namespace velkor
