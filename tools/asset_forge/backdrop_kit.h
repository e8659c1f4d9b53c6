#pragma once

#include "paint_kit.h"

#include <vector>

namespace velkor::forge {

// A simple one-point perspective for range scenes: x runs across (-1 left wall, 1 right wall at the picture
// plane), y up from the floor in room heights, z into the picture (1 at the picture plane).
struct Perspective {
    QSizeF size;
    double horizon = 0.45; // vanishing point height, fraction of the picture
    double eye = 0.45;     // eye height in room heights
    double lateral = 1.0;  // widens or narrows the room

    double k() const { return (1.0 - horizon) / eye; }
    QPointF at(double x, double y, double z) const
    {
        return {size.width() * (0.5 + 0.5 * x * lateral / z), size.height() * (horizon + (eye - y) * k() / z)};
    }
    // Pixels per room unit at depth z (vertical).
    double scaleAt(double z) const { return size.height() * k() / z; }
    QPainterPath quad(std::initializer_list<QVector3D> corners) const;
};

// A tree standing at `base` (pixels), `height` pixels tall.
enum class TreeKind { pine, spruce, broadleaf, birch };
void drawTree(QPainter &painter, QPointF base, double height, TreeKind kind, const QColor &foliage, Dice &dice,
              double haze = 0.0, const QColor &hazeColour = QColor(190, 200, 200));

// A wavy band of distant hills or treetops from `y` (pixels) down to the horizon `bottom`.
void drawSkyline(QPainter &painter, QSizeF size, double y, double bottom, double roughness, const QColor &colour,
                 uint32_t seed, bool treeTops);

// Sky from `top` to `horizon` with soft clouds.
void drawSky(QPainter &painter, QSizeF size, double horizon, const QColor &top, const QColor &bottom, int clouds,
             uint32_t seed, const QColor &cloud = QColor(255, 255, 255, 150));

// Darkened corners, as a lens and the room's falloff give them.
void vignette(QPainter &painter, QSizeF size, int strength);

// A paper target on a stick or carrier, `height` pixels tall, feet at `base`.
void drawPaperTarget(QPainter &painter, QPointF base, double height, bool onStand);

// A steel plate on a post, `radius` pixels.
void drawSteelPlate(QPainter &painter, QPointF centre, double radius, double postLength, bool round = true);

// A parked car seen from behind at an angle, `width` pixels wide at `base` (ground contact, centre).
void drawParkedCar(QPainter &painter, QPointF base, double width, const QColor &paint, bool fromFront);

} // namespace velkor::forge
