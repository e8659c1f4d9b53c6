#pragma once

// The vertical gradient fills the walking scenes lay over their ground: haze along the horizon and a vignette.

#include <QColor>
#include <QRectF>

class QPainter;

namespace velkor {

// Fills `band` from clear at its top to `colour` (opaque) at `peak` (a share of its height) and clear again at its
// bottom: haze along a horizon, thickest where the ground meets the backdrop.
void fillHorizonHaze(QPainter &painter, const QRectF &band, QRgb colour, double peak);

// Fills `area` from `top` at its top edge to clear at 45 % of its height and on to `bottom` at its bottom edge.
void fillVignette(QPainter &painter, const QRectF &area, QRgb top, QRgb bottom);

} // namespace velkor
