#pragma once

// The forest's foreground: two tree trunks (at 0.34 and 0.72 of the width) with seven fern fronds at the foot of
// each, every frond a thin stem with nine pairs of leaflets. The fronds sway with the scene time `t` (seconds);
// the trunks stand still. The targets painter draws these paths over the boars and the hit test refuses any shot
// inside one of them (non-zero winding), so what hides a boar also stops the shot.

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <vector>

namespace velkor {

struct ForestFrond {
    QPointF base;    // B, at the trunk's foot
    QPointF control; // C
    QPointF tip;     // T

    // The frond's quadratic curve at u in [0, 1], before the sway.
    QPointF along(double u) const
    {
        const double a = (1 - u) * (1 - u);
        const double b = 2 * (1 - u) * u;
        const double c = u * u;
        return {a * base.x() + b * control.x() + c * tip.x(), a * base.y() + b * control.y() + c * tip.y()};
    }
};

inline constexpr std::array<double, 2> forestTrunks{0.34, 0.72};
inline constexpr int forestFrondsPerTrunk = 7;
inline constexpr int forestLeafletsPerFrond = 18;
inline constexpr int forestPathsPerTrunk = 1 + forestFrondsPerTrunk * (1 + forestLeafletsPerFrond);
inline constexpr int forestCoverPathCount = int(forestTrunks.size()) * forestPathsPerTrunk; // 268

// Frond `f` (0..6, left to right) at the foot of the trunk whose centre is at `trunk` of the width.
ForestFrond forestFrond(QSizeF size, double trunk, int f);
// The sideways lean of the fronds of `trunk` at time t: a point h pixels above the foot moves h × lean.
double forestFrondLean(double trunk, double t);

// Per trunk: the trunk, then frond by frond its stem and its 18 leaflets; 268 closed paths.
std::vector<QPainterPath> forestCover(QSizeF size, double t);

} // namespace velkor
