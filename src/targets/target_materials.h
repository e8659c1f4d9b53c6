#pragma once

// Materials shared by the target painters and the scenes that draw targets of their own: paper grain, the wooden
// stand under a mounted target, the clips on a sheet's top edge, and the blurred shadows of shapes. Each routine
// draws in the painter's current coordinates and leaves its state as it found it.

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace velkor {

// 450 short strokes spread evenly over the path's bounds, clipped to the path; cardboard strokes are browner.
void drawPaperGrain(QPainter &painter, const QPainterPath &path, bool cardboard = false);

// Two wooden posts from the target down to the ground line, each with its foot and a soft shadow.
void drawTargetStand(QPainter &painter, const QRectF &targetRect, double groundY);

// Two clips on the top edge of a sheet.
void drawPaperClips(QPainter &painter, const QRectF &rect);

// `path` moved by `offset`, filled with `color` and blurred with a Gaussian of `sigma` (in the painter's units).
void drawBlurredShape(QPainter &painter, const QPainterPath &path, QPointF offset, double sigma, QColor color);

// The shadow a shape casts when lifted `elevation` units above the surface: a black, softened copy a little below.
void drawElevationShadow(QPainter &painter, const QPainterPath &path, double elevation);

// Shadows of the figure painters: black at 35 % opacity.
inline constexpr QColor figureShadowColor{0, 0, 0, 89};

} // namespace velkor
