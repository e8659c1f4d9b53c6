#pragma once

// One frame of the 8.4-second start-up film for an intro time t: two photographic plates (a shooter, then a steel
// target) with their shots, drifting dust, a tagline, the title card with the logo, and letterbox bars. It holds
// no clock: the splash paints it again on every tick, and the same (t, size, reduced motion) always gives the same
// pixels. With reduced motion the film is one still title card, the frame at 6.9 s.

#include <QImage>
#include <QSizeF>

#include <functional>

class QPainter;

namespace velkor {

class CinematicIntroFrame {
public:
    using LogoPaint = std::function<void(QPainter &painter, QSizeF size)>;

    double time = 0;
    bool reducedMotion = false;
    // Paints the logo into the title card's 82 × 82 box; empty: the card has no logo.
    LogoPaint logo;
    // The plates' pictures; a null picture shows a dark box in its place.
    QImage shooterPlate;
    QImage steelPlate;

    void paint(QPainter &painter, QSizeF size) const;

    // The plates as the film was shot: both pictures are this size and are cropped to cover the frame.
    static constexpr QSizeF canvasSize{1672, 941};
    static constexpr double duration = 8.4;
    // The still frame shown when animations are reduced.
    static constexpr double stillTime = 6.9;

    // The time the frame is drawn for.
    static double drawingTime(double t, bool reducedMotion) { return reducedMotion ? stillTime : t; }
    // Narrow frames set the tagline smaller and closer to the edge.
    static bool isCompact(double width) { return width < 650; }
    // The title's type size, grown with the width between 28 and 82.
    static double titleSize(double width);

    // The bundled plate pictures, decoded on first use and kept; a null picture when one cannot be read.
    static QImage bundledPlate(bool steel);
    static const char *plateAsset(bool steel);
};

} // namespace velkor
