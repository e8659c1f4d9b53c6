#pragma once

// The program's logo, a gun sight: a ring, an outer arc, four ticks, a diagonal and a centre dot. It is drawn at
// 82 × 82 in the intro's title card and at 24 × 24 in the brand headers; every length scales with the width
// except the stroke widths and the ticks, which stay crisp at the small size.

#include <QSizeF>

class QPainter;

namespace velkor {

class SightLogoPainter {
public:
    // Angles on screen, growing clockwise from three o'clock: the arc starts just right of straight up.
    static constexpr double arcStartDegrees = -86.4;
    static constexpr double arcSweepDegrees = 129.6;

    static void paint(QPainter &painter, QSizeF size);
};

} // namespace velkor
