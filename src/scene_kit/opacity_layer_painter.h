#pragma once

// A drawing composited as one layer with an opacity and shifted by an offset: overlapping parts of the drawing
// fade together instead of showing through each other (a field station sliding out while it fades). The layer's
// picture is kept between frames, so a frame allocates nothing while the size stays the same.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace velkor {

class OpacityLayerPainter {
public:
    // Draws `draw` (in the canvas's coordinates, before the shift) into a layer of `size` and composites it onto
    // `painter` with `opacity`, shifted by `offset`. Nothing at an opacity of 0 or below (or not a number); at 1
    // or above the drawing goes straight onto the canvas, shifted. `bounds`, when given, is where the drawing
    // stays: only that part of the layer is cleared and composited.
    void paint(QPainter &painter, QSizeF size, double opacity, QPointF offset,
               const std::function<void(QPainter &)> &draw, const QRectF &bounds = QRectF());

private:
    QImage m_layer;
};

} // namespace velkor
