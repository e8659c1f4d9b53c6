#pragma once

// A small line chart of one series over a faint baseline, oldest value on the left. The progress card draws one
// for each of its metrics.

#include <QList>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace velkor {

class SparklinePainter {
public:
    QList<double> values;

    void paint(QPainter &painter, QSizeF size) const;

    // The line's points: evenly spread over the width, the lowest value 4 pixels above the bottom and the highest
    // 4 below the top. A flat series lies at the bottom. Fewer than two values give no line.
    static QList<QPointF> points(const QList<double> &values, QSizeF size);
};

} // namespace velkor
