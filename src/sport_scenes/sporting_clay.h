#pragma once

// A clay of the sporting clays scene. Three launchers on the lake shore throw four kinds of flight over the clay
// range's record: 0 crosses from the left launcher to the right, 1 from the right to the left, 2 is a high arc from
// the middle launcher (drifting by its launch vx), 3 is the rabbit, rolling along the ground from the left, upright
// and spinning. The flight does not start at the clay range's launcher; positions are fractions of the scene.

#include "clay_range/flying_clay.h"

namespace velkor {

class SportingClay : public FlyingClay {
public:
    static constexpr int kinds = 4;
    static constexpr int rabbit = 3;
    static constexpr double flightLength = 3.8;

    SportingClay(int index, double launch, double vx, double vy, double speed, int kind);

    int kind() const { return m_kind; }

    double maxFlight() const override;
    QPointF position(QSizeF size, double t) const override;
    // The rabbit keeps its size; the others shrink to 65 % by their flight end.
    double radius(QSizeF size, double t, double scale) const override;
    // The rabbit spins without end; the others wobble as a clay range clay.
    double tilt(double t) const override;
    // The rabbit is seen edge-on as a full disc, so it is hit inside a circle.
    double aspectRatio() const override;

private:
    int m_kind;
};

} // namespace velkor
