#pragma once

// The parts of a scene's layer that stand still while others move (a gantry, a stand, a cover panel), kept as one
// picture per scene size and copied on every frame instead of being filled anew.
//
// The picture is drawn in device pixels for the painter's scale and its offset within a pixel, so a copy lands
// pixel for pixel where the shapes would have been drawn: the result matches drawing them directly up to rounding.
// Only the parts of the picture that hold something are copied, in strips one tile high, so a tall thin shape
// costs its own pixels rather than its bounding box; and the raster engine, which hands a fill of many rows to
// its worker threads (a hand-over that costs more than these fills), copies each strip on the painting thread.
// A new size, scale or sub-pixel offset draws the picture again; under a rotating or shearing transform the shapes
// are drawn directly. Two pictures are kept, the last two painted: the screen's and that of the light guard's small
// copy of the window, which paints the layer at its own scale between two screen frames and must not make the next
// screen frame draw the screen's picture again.
//
//     m_stand.paint(painter, size, standBounds, [&](QPainter &p) { p.drawLine(…); });

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace velkor {

class StaticLayerPicture {
public:
    // Paints what `draw` draws, in the painter's coordinates, for a scene of `size`; `bounds` (the same
    // coordinates) holds everything it draws, antialiased edges included. `draw` is called only when the picture
    // is made again, on a painter with the same render hints.
    void paint(QPainter &painter, QSizeF size, const QRectF &bounds, const std::function<void(QPainter &)> &draw);
    // The shapes changed: the next paint draws them again, into the same picture where its size stays.
    void redraw();

private:
    struct Kept {
        QImage picture;            // device pixels
        std::vector<QRect> strips; // the parts of picture that hold something
        QSizeF size;
        QTransform device;    // the device transform the picture was drawn under
        QPoint origin;        // where the picture's top left sat in device pixels under device
        bool current = false; // picture shows what draw draws now

        bool sameScale(QSizeF newSize, const QTransform &newDevice) const;
        bool fits(QSizeF newSize, const QTransform &newDevice) const;
        void make(const QPainter &painter, QSizeF newSize, const QRectF &bounds, const QTransform &newDevice,
                  const std::function<void(QPainter &)> &draw);
    };
    // The picture to copy under `device` for `size`, made again where none fits; from then on the first.
    const Kept &keptFor(const QPainter &painter, QSizeF size, const QRectF &bounds, const QTransform &device,
                        const std::function<void(QPainter &)> &draw);

    std::array<Kept, 2> m_kept; // the most recently painted first
};

} // namespace velkor
