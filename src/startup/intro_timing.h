#pragma once

// The two timing functions of the start-up intro: every element of a frame is placed by them from the intro time.

#include "platform/cubic_curve.h"

#include <algorithm>

namespace velkor {

// The intro's ease-in-out curve: a slow start, a quick middle and a slow landing.
inline constexpr CubicCurve introEaseCurve{0.645, 0.045, 0.355, 1};

// Progress from a to b: 0 before a, 1 after b, linear between.
inline double introRamp(double t, double a, double b)
{
    return std::clamp((t - a) / (b - a), 0.0, 1.0);
}

// The same progress, eased.
inline double introEase(double t, double a, double b)
{
    return introEaseCurve.transform(introRamp(t, a, b));
}

} // namespace velkor
