/*
 * Scales zones from fractions of the picture to canvas pixels and draws them in list order, so a
 * later zone lies over an earlier one. The zone being dragged out follows, and the corners of the
 * unfinished polygon come last, on top of everything. The painter's state is saved and restored
 * around the whole pass, because paintZone leaves its own font and pen set.
 */
#include "stages/target_zone_painter.h"

#include "platform/app_palette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace velkor {

QColor TargetZonePainter::roleColor(CustomZoneRole role)
{
    switch (role) {
    case CustomZoneRole::score:
        return AppPalette::highlight;
    case CustomZoneRole::noShoot:
        return AppPalette::alert;
    case CustomZoneRole::obstacle:
        return AppPalette::neutral;
    }
    // Reached only by a value outside the enumerators.
    return Qt::white;
}

void TargetZonePainter::paint(QPainter &painter, QSizeF canvas) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < zones.size(); ++i)
        paintZone(painter, canvas, zones[i], i + 1, i == selected);
    // With three zones in the list, this one is labelled 4.
    if (provisional)
        paintZone(painter, canvas, *provisional, static_cast<int>(zones.size()) + 1, false);

    if (!polygon.isEmpty()) {
        QPolygonF line;
        for (const QPointF &point : polygon)
            line.append(QPointF(point.x() * canvas.width(), point.y() * canvas.height()));
        painter.setPen(QPen(Qt::white, 2.0));
        painter.setBrush(Qt::NoBrush);
        // A polyline stays open: the last corner is not joined to the first until the polygon has
        // become a zone. A single click shows as a dot alone.
        painter.drawPolyline(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for (const QPointF &corner : line)
            painter.drawEllipse(corner, 4.0, 4.0);
    }
    painter.restore();
}

void TargetZonePainter::paintZone(QPainter &painter, QSizeF canvas, const CustomTargetZone &zone, int position,
                                  bool chosen)
{
    const double w = canvas.width();
    const double h = canvas.height();
    // Places the label for every shape, so a polygon needs bounds that match its vertices too.
    const QRectF box(QPointF(zone.bounds.left * w, zone.bounds.top * h),
                     QPointF(zone.bounds.right * w, zone.bounds.bottom * h));
    QPainterPath path;
    switch (zone.shape) {
    case CustomZoneShape::polygon: {
        QPolygonF corners;
        for (const QPointF &vertex : zone.vertices)
            corners.append(QPointF(vertex.x() * w, vertex.y() * h));
        path.addPolygon(corners);
        path.closeSubpath();
        break;
    }
    case CustomZoneShape::ellipse:
        path.addEllipse(box);
        break;
    case CustomZoneShape::rectangle:
        path.addRect(box);
        break;
    }

    const QColor colour = roleColor(zone.role);
    QColor fill = colour;
    fill.setAlphaF(chosen ? 0.18f : 0.07f);
    painter.fillPath(path, fill);
    painter.strokePath(path, QPen(colour, chosen ? 3.0 : 1.5));

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    const QString label = QStringLiteral("%1. %2").arg(position).arg(zone.name);
    const QFontMetricsF metrics(font);
    // The label wraps at the canvas width, not the zone's, so a narrow zone does not break its
    // name into many lines.
    const QRectF text = metrics.boundingRect(QRectF(box.topLeft(), QSizeF(w, h)), Qt::TextWordWrap, label);
    painter.fillRect(text, QColor::fromRgba(0xC0000000));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(text, Qt::TextWordWrap, label);
}

} // namespace velkor
