#pragma once

// A panel filling a widget: a rounded rectangle with a one-pixel border, antialiased, as
// QPainter::drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius) draws it with a pen of
// width 1 in `border` and a brush of `fill`, pixel for pixel. Only the corners and the border rows and columns go
// through the antialiasing rasteriser; the inside is filled as plain rectangles, several times faster for a wide
// bar repainted under every frame of a scene.

#include <QColor>
#include <QRect>

class QPainter;

namespace velkor {

void paintOutlinedPanel(QPainter &painter, const QRect &rect, double radius, const QColor &border,
                        const QColor &fill);

} // namespace velkor
