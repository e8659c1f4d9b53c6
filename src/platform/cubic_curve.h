#pragma once

namespace velkor {

// A timing curve for animations: the cubic Bézier from (0, 0) to (1, 1) through the control points (x1, y1) and
// (x2, y2), read as progress out over progress in. x1 and x2 lie in [0, 1], so every input has one output; the
// output may leave [0, 1] in between (an overshoot). Inputs of exactly 0 and 1 come back unchanged, and inputs
// outside [0, 1] are clamped first.
class CubicCurve {
public:
    constexpr CubicCurve(double x1, double y1, double x2, double y2)
        : m_x1(x1)
        , m_y1(y1)
        , m_x2(x2)
        , m_y2(y2)
    {
    }

    double transform(double t) const;

private:
    double m_x1;
    double m_y1;
    double m_x2;
    double m_y2;
};

// Eases in and out: 3x² − 2x³, from 0 at x = 0 to 1 at x = 1 with a flat start and end. For x in [0, 1].
constexpr double smoothstep(double x)
{
    return x * x * (3 - 2 * x);
}

// Starts slowly and ends fast: something that gives way and then drops.
inline constexpr CubicCurve easeInCubic{0.55, 0.055, 0.675, 0.19};
// Ends slowly after passing its end a little: something that springs up and settles.
inline constexpr CubicCurve easeOutBack{0.175, 0.885, 0.32, 1.275};

} // namespace velkor
