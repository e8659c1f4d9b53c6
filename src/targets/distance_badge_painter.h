#pragma once

// The plate over a placed target that tells its distance ("25 m"): gold text on a dark rounded plate.

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace velkor {

inline constexpr QSizeF distanceBadgeSize{108, 32};

// Whole metres followed by " m"; a non-finite distance reads 0.
QString distanceBadgeText(double metres);

void paintDistanceBadge(QPainter &painter, const QRectF &plate, const QString &text);

} // namespace velkor
