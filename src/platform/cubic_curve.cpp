#include "platform/cubic_curve.h"

#include <cmath>

namespace velkor {

namespace {

// One coordinate of the Bézier with end points 0 and 1 and control coordinates a, b at parameter s.
double bezier(double a, double b, double s)
{
    const double r = 1 - s;
    return 3 * a * r * r * s + 3 * b * r * s * s + s * s * s;
}

} // namespace

double CubicCurve::transform(double t) const
{
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    // x(s) rises monotonically from 0 to 1, so halving the parameter interval finds the one s with x(s) = t; 40
    // halvings put s within 1e-12, far below anything a painter or a test can see.
    double low = 0;
    double high = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (low + high);
        if (bezier(m_x1, m_x2, mid) < t)
            low = mid;
        else
            high = mid;
    }
    return bezier(m_y1, m_y2, 0.5 * (low + high));
}

} // namespace velkor
