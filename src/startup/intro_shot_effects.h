#pragma once

// The shots of the intro's two plates: a muzzle flash with its streak, sparks and a puff of smoke at each shot
// time. Drawn over a plate in the plate's own pixels; a pure function of the intro time, so the same time always
// gives the same picture (the sparks come from fixed seeds).

#include <QPointF>
#include <QSizeF>

#include <span>

class QPainter;

namespace velkor {

class IntroShotEffects {
public:
    double time = 0;
    bool steelPlate = false;

    void paint(QPainter &painter, QSizeF size) const;

    struct Shot {
        double time;
        QPointF point; // as fractions of the plate's width and height
        unsigned seed; // of the sparks
    };
    // The shooter plate's one shot, or the steel plate's two hits.
    static std::span<const Shot> shots(bool steelPlate);

    // An effect lasts this long after its shot.
    static constexpr double effectSeconds = 1.4;
};

} // namespace velkor
