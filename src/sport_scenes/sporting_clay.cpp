/*
 * Turns a clay's time into its place, size and tilt for four kinds of flight. The elapsed part
 * comes from FlyingClay, and position and radius divide it by flightLength, so path and shrinking
 * keep the same pace. Places are fractions of the scene with y growing downwards, so rising means
 * a smaller y.
 */
#include "sport_scenes/sporting_clay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

SportingClay::SportingClay(int index, double launch, double vx, double vy, double speed, int kind)
    : FlyingClay(index, launch, vx, vy, speed), m_kind(kind)
{
}

double SportingClay::maxFlight() const
{
    return flightLength;
}

QPointF SportingClay::position(QSizeF, double t) const
{
    const double q = clampedProgress(t);
    const double c = q / flightLength;
    const double arc = std::sin(std::numbers::pi * c);
    double x = 0;
    double y = 0;
    switch (m_kind) {
    case 0:
        x = 0.08 + 0.84 * c;
        y = 0.75 - 0.38 * arc;
        break;
    case 1:
        x = 0.92 - 0.84 * c;
        y = 0.75 - 0.30 * arc;
        break;
    case 2:
        x = 0.5 + 0.35 * vx() * q;
        // Highest near c = 0.53, at y of about 0.36, then it sinks to 0.67 at c = 1, still above
        // its start at 0.77.
        y = 0.77 - 1.55 * c + 1.45 * c * c;
        break;
    default:
        x = 0.08 + 0.84 * c;
        // Ten low hops over the flight.
        y = 0.78 - 0.018 * std::abs(std::sin(10 * std::numbers::pi * c));
        break;
    }
    // The two clays of a pair fly apart vertically.
    y += (index() % 2 != 0 ? 0.035 : -0.035) * arc;
    return QPointF(x, y);
}

double SportingClay::radius(QSizeF size, double t, double scale) const
{
    const double r = std::min(size.width(), size.height()) * 0.026 * scale;
    if (m_kind == rabbit)
        return r;
    return r * (1 - 0.35 * clampedProgress(t) / flightLength);
}

double SportingClay::tilt(double t) const
{
    const double flown = progress(t);
    if (m_kind == rabbit)
        return 10 * flown;
    return 0.36 * std::sin(4 * flown + index());
}

double SportingClay::aspectRatio() const
{
    return m_kind == rabbit ? 1.0 : 0.42;
}

} // namespace velkor
