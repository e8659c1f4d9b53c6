/*
 * Sets up an obstacle's pose and derives its shot-stopping outline. The constructor fills the
 * inherited fields, and silhouette() then works only from type, rect and opening, computing the
 * path afresh on each call.
 */
#include "journeys/journey_pose.h"

#include <QPolygonF>

namespace velkor {

JourneyObstacle::JourneyObstacle(int picture, QRectF rect, ObstacleType type, double depth, double open)
    : type(type), open(open)
{
    poseClass = PatrolPoseClass::journeyObstacle;
    this->picture = picture;
    this->rect = rect;
    this->depth = depth;
    sprite = obstacleSprite;
}

QPainterPath JourneyObstacle::silhouette() const
{
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const double o = open;
    QPainterPath path;
    switch (type) {
    case ObstacleType::gate: {
        // Each leaf is half the width less the opened share: 200 px at 0.25 open gives two leaves
        // of 75 px and a 50 px gap. Fully open, no leaf is added and the path stays empty.
        const double leaf = 0.5 * (r - l) * (1 - o);
        if (leaf > 0) {
            path.addRect(QRectF(QPointF(l, t), QPointF(l + leaf, b)));
            path.addRect(QRectF(QPointF(r - leaf, t), QPointF(r, b)));
        }
        break;
    }
    case ObstacleType::machine: {
        const double radius = 0.65 * (r - l) / 2;
        path.addRect(rect);
        path.addEllipse(QPointF((l + r) / 2, t), radius, radius);
        break;
    }
    case ObstacleType::door: {
        const double edge = l + (r - l) * o;
        path.addPolygon(QPolygonF({{l, b}, {l, t}, {edge, t + 0.1 * (b - t)}, {edge, b}}));
        path.closeSubpath();
        break;
    }
    case ObstacleType::hatch: {
        const double d = 0.1 * (r - l) * o;
        const double top = b - (b - t) * o;
        path.addPolygon(QPolygonF({{l, b}, {r, b}, {r + d, top}, {l + d, top}}));
        path.closeSubpath();
        break;
    }
    case ObstacleType::log: {
        const double radius = 0.4 * (b - t);
        path.addRoundedRect(rect, radius, radius);
        break;
    }
    }
    // The machine's circle overlaps its rectangle, and Qt's default odd-even rule would count the
    // shared part as outside.
    path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace velkor
