/*
 * Scales a series of numbers into a box and draws it as a polyline over a faint horizontal line.
 * The point calculation is static and needs no painter; painting calls it with the stored values
 * and skips the polyline when it returns nothing, so a short series still shows the baseline.
 */
#include "home_panel/sparkline_painter.h"

#include "platform/app_palette.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace velkor {

namespace {

const QColor baselineColour = AppPalette::withAlpha(AppPalette::hudEdge, 0x33);

} // namespace

QList<QPointF> SparklinePainter::points(const QList<double> &values, QSizeF size)
{
    QList<QPointF> result;
    if (values.size() < 2) {
        return result;
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    double range = *hi - *lo;
    // Avoids dividing by zero, or blowing tiny differences up to full height, when the values are
    // almost equal.
    if (range < 0.0001) {
        range = 1;
    }
    const double w = size.width();
    const double h = size.height();
    const auto last = double(values.size() - 1);
    result.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // y grows downwards, hence the subtraction. Values 10, 20, 15 in a 100 by 40 box give (0,
        // 36), (50, 4) and (100, 20).
        result.append({w * double(i) / last, h - 4 - (values[i] - *lo) / range * (h - 8)});
    }
    return result;
}

void SparklinePainter::paint(QPainter &painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(baselineColour, 1));
    // One pixel below the lowest point of the series, which lies at height - 4.
    const double baseline = size.height() - 3;
    painter.drawLine(QPointF(0, baseline), QPointF(size.width(), baseline));

    const QList<QPointF> line = points(values, size);
    if (!line.isEmpty()) {
        QPen pen(AppPalette::accent, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF(line));
    }
    painter.restore();
}

} // namespace velkor
