#pragma once

// The intro's air over the whole frame: gold dust drifting right and up, and, once the title card enters, a
// widening light ring and a blurred flare line across the frame. A pure function of its fields.

#include <QSizeF>

class QPainter;

namespace velkor {

class IntroAtmospherePainter {
public:
    double time = 0;
    // How far the title card has come in, 0..1 (eased).
    double logoReveal = 0;
    // Still frames: the dust is fainter.
    bool reducedMotion = false;

    void paint(QPainter &painter, QSizeF size) const;
};

} // namespace velkor
