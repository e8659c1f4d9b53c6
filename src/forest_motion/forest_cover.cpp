/*
 * Builds the outlines of the trunks and ferns for one scene size and time, with almost all
 * measures as fractions of that size. forestCover goes trunk by trunk: trunkPath gives the still
 * trunk, forestFrond the resting curve of each frond, and a shear by forestFrondLean moves stems
 * and leaflets sideways. No state is kept between calls, and ForestTargetsPainter::coverArea
 * relies on the order of the paths.
 */
#include "forest_motion/forest_cover.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr int edgeSteps = 24;

QPainterPath trunkPath(QSizeF size, double v)
{
    const double w = size.width();
    const double h = size.height();
    // Side −1 is walked from the top down and side 1 back up, so the two runs join into one
    // outline. b is 0 at the top (y = −0.03h, above the scene) and 1 at 0.81h; the half width
    // grows from about 0.011w to 0.021w on the way.
    const auto edgePoint = [&](int k, int side) {
        const double b = side < 0 ? double(k) / edgeSteps : double(edgeSteps - k) / edgeSteps;
        const double half = 0.011 + 0.01 * b + 0.0008 * std::sin(2.7 * k + v);
        return QPointF((v + 0.004 * std::sin(5 * b) + side * half) * w, (0.84 * b - 0.03) * h);
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(edgePoint(0, -1));
    for (int k = 1; k <= edgeSteps; ++k)
        path.lineTo(edgePoint(k, -1));
    // The root flare between the two edges.
    path.lineTo((v - 0.049) * w, 0.852 * h);
    path.quadTo((v - 0.008) * w, 0.828 * h, (v + 0.05) * w, 0.853 * h);
    path.lineTo((v + 0.023) * w, 0.81 * h);
    for (int k = 0; k <= edgeSteps; ++k)
        path.lineTo(edgePoint(k, 1));
    path.closeSubpath();
    return path;
}

} // namespace

ForestFrond forestFrond(QSizeF size, double trunk, int f)
{
    const double w = size.width();
    const double h = size.height();
    const QPointF base(trunk * w, 0.835 * h);
    const double q = (f - 3) / 3.0;
    // The middle frond (f = 3, q = 0) rises 0.105h straight up; the outermost (q = ±1) reach
    // 0.068w sideways but only 0.062h up.
    const QPointF tip(base.x() + 0.068 * w * q, base.y() - (0.105 - 0.043 * std::abs(q)) * h);
    const QPointF control(base.x() + 0.18 * (tip.x() - base.x()), base.y() + 0.95 * (tip.y() - base.y()));
    return {base, control, tip};
}

double forestFrondLean(double trunk, double t)
{
    return 0.075 * std::sin(9 * trunk + 0.85 * t) + 0.025 * std::sin(4 * trunk + 1.7 * t);
}

std::vector<QPainterPath> forestCover(QSizeF size, double t)
{
    const double w = size.width();
    const double h = size.height();
    std::vector<QPainterPath> paths;
    paths.reserve(forestCoverPathCount);
    for (const double v : forestTrunks) {
        paths.push_back(trunkPath(size, v));
        const double lean = forestFrondLean(v, t);
        // Must equal the base height in forestFrond: the shear is zero there, so the stems stay
        // rooted while they sway.
        const double footY = 0.835 * h;
        // A shear that grows with the height above the foot.
        const auto sway = [lean, footY](QPointF p) { return QPointF(p.x() + (footY - p.y()) * lean, p.y()); };
        for (int f = 0; f < forestFrondsPerTrunk; ++f) {
            const ForestFrond frond = forestFrond(size, v, f);
            const QPointF b = frond.base;
            const QPointF c = sway(frond.control);
            QPainterPath stem;
            stem.setFillRule(Qt::WindingFill);
            stem.moveTo(b.x() - 0.6, b.y());
            stem.quadTo(c.x() - 0.7, frond.control.y(), sway(frond.tip).x(), sway(frond.tip).y());
            stem.quadTo(c.x() + 0.7, frond.control.y(), b.x() + 0.6, b.y());
            stem.closeSubpath();
            paths.push_back(std::move(stem));

            for (int step = 1; step <= 9; ++step) {
                const double u = step / 10.0;
                const QPointF p = frond.along(u);
                const QPointF q = frond.along(std::min(u + 0.01, 1.0));
                const double length = std::hypot(q.x() - p.x(), q.y() - p.y());
                // With an empty size both points coincide; the fixed direction avoids a division
                // by zero.
                const QPointF tangent = length > 0 ? (q - p) / length : QPointF(1, 0);
                const QPointF normal(-tangent.y(), tangent.x());
                const QPointF next = frond.along(u + 0.045);
                for (const int side : {-1, 1}) {
                    // Leaflets shorten towards the frond's tip: 0.0117w at u = 0.1, 0.0013w at u =
                    // 0.9.
                    const double reach = 0.013 * w * (1 - u) * side;
                    const QPointF control = p + 0.65 * reach * normal + QPointF(0, 0.0018 * h);
                    const QPointF tip = sway(p + reach * normal - QPointF(0, 0.008 * h));
                    QPainterPath leaflet;
                    leaflet.setFillRule(Qt::WindingFill);
                    leaflet.moveTo(sway(p));
                    leaflet.quadTo(sway(control), tip);
                    // next.y() needs no sway, since the shear changes x only.
                    leaflet.quadTo(QPointF(tip.x(), next.y()), sway(next));
                    leaflet.closeSubpath();
                    paths.push_back(std::move(leaflet));
                }
            }
        }
    }
    return paths;
}

} // namespace velkor
