#pragma once

// Many short lines drawn in order, each with one of two pens. Changing the pen and starting a stroke cost the raster
// engine more than a short thin line itself, so the lines go out in runs, one call per pen for each run: a line joins
// the run only while no line already in it comes near, so the lines of a run touch no pixel in common and every
// pixel gets the very value of drawing the lines one by one.

#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <span>

class QPainter;

namespace velkor {

struct PenLine {
    QLineF line;
    int pen; // 0 or 1
};

// Draws each line with pens[line.pen], in order. Pens other than solid with flat or square caps, and transforms that
// rotate or shear, are drawn one line at a time.
void drawLinesWithTwoPens(QPainter &painter, std::span<const PenLine> lines, const std::array<QPen, 2> &pens);

// How far beyond its end points' box, in device pixels, a line drawn with `pen` under a transform scaling by `scale`
// may touch pixels: half its width, a square cap as long, and its antialiased edge.
double penLineReach(const QPen &pen, double scale);

// The box of device pixels `line` may touch, `reach` beyond its end points, under `toDevice`, which only scales and
// moves.
inline QRectF penLineBox(const QTransform &toDevice, const QLineF &line, double reach)
{
    const double x1 = line.x1() * toDevice.m11() + toDevice.dx();
    const double x2 = line.x2() * toDevice.m11() + toDevice.dx();
    const double y1 = line.y1() * toDevice.m22() + toDevice.dy();
    const double y2 = line.y2() * toDevice.m22() + toDevice.dy();
    return QRectF(QPointF(std::min(x1, x2) - reach, std::min(y1, y2) - reach),
                  QPointF(std::max(x1, x2) + reach, std::max(y1, y2) + reach));
}

} // namespace velkor
