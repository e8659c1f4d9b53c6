#pragma once

// What the walker sheets of walker_pictures.cpp share with other walker pictures: the 4 × 4 walk-cycle layout
// and the standing figures drawn with the city walkers' look.

#include "asset_recipe.h"

#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace velkor::forge {

// Draws one frame of a walk into `cell` at walk phase `phase` (radians, one stride pair per turn).
using CellDrawing = std::function<void(QPainter &p, QRectF cell, double phase)>;

// Sixteen frames of one walk cycle, row by row, each clipped a little inside its cell, so every cell corner stays
// transparent.
Drawing walkCycle(CellDrawing drawCell);

// Where the feet of a figure stand in `cell`, `x` across it (0..1), near its bottom edge.
QPointF feetAt(QRectF cell, double x);

// The city's armed man (cap, dark clothes, pistol held low), standing, `height` pixels tall, facing the viewer.
void drawArmedStander(QPainter &p, QPointF feet, double height);

} // namespace velkor::forge
