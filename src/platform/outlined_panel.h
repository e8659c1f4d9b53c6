#pragma once

// A rounded panel filling a widget, repainted under every frame of a scene, drawn pixel for pixel as Qt's
// antialiasing rasteriser draws it, but several times faster:
//   - paint(): QPainter::drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius) with a pen
//     of width 1 in `border` and a brush of `fill`;
//   - paintFill(): QPainter::fillPath of a QPainterPath::addRoundedRect(QRectF(rect), radius, radius) in `fill`.
// Only the corners and the rows and columns along the sides hold antialiased pixels. The panel keeps what the
// rasteriser leaves there on transparent pictures, one for the fill and one for the border's straight sides (per
// place, size, radius, colours and pixel ratio), and copies them over what lies beneath: a solid colour laid with
// a coverage and a picture pixel of that colour times the coverage blend alike. The border's arcs, where a thin pen
// may lay a pixel twice, are drawn as they are within their corners. The inside is filled as plain rectangles, in
// bands of fewer rows than make Qt hand the fill to its worker threads and wait for them.
//
// Under a painter that turns, scales other than by its device's pixel ratio, lands the panel between device
// pixels, fades or composes other than over, the shape is drawn as it is; where its pixels can be kept
// (platform/drawn_over_pixels.h), the last such result is written again while the panel, its place and the pixels
// beneath it stay.

#include "platform/drawn_over_pixels.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>

class QPainter;

namespace velkor {

class OutlinedPanel {
public:
    void paint(QPainter &painter, const QRect &rect, double radius, const QColor &border, const QColor &fill);
    void paintFill(QPainter &painter, const QRect &rect, double radius, const QColor &fill);

    // How often the kept pictures were drawn again (a new size, radius, colour or pixel ratio), and how many paints
    // at another scale wrote the result kept with the pixels beneath.
    int pictureDraws() const { return m_pictureDraws; }
    int laidPaints() const { return m_laidPaints; }

private:
    struct Key {
        QRect rect;
        double radius = 0;
        QColor border; // invalid: none
        QColor fill;
        bool outlined = false;
        double ratio = 0;
        bool operator==(const Key &) const = default;
    };
    void paintKept(QPainter &painter, const QRect &rect, Key key);

    Key m_key;
    QImage m_fill;   // the fill's pixels over transparency
    QImage m_border; // the border's pixels over transparency; null for a panel without one
    int m_pictureDraws = 0;
    std::optional<Key> m_overKey; // the last paint's drawn as it is, and its result
    DrawnOverPixels m_over;
    int m_laidPaints = 0;
};

} // namespace velkor
