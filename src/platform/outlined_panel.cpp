#include "platform/outlined_panel.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace velkor {

void paintOutlinedPanel(QPainter &painter, const QRect &rect, double radius, const QColor &border,
                        const QColor &fill)
{
    const QRectF outline = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // Each corner's arc stays within `corner` pixels of its sides, the border and its antialiased edge within
    // `edge` pixels of the rectangle's sides: everything else is the fill alone.
    const int corner = static_cast<int>(std::ceil(radius)) + 2;
    const int edge = 2;
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    if (w < 2 * corner || h < 2 * corner) {
        painter.drawRoundedRect(outline, radius, radius);
        painter.restore();
        return;
    }
    const Qt::ClipOperation clipping = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    const QRect edges[] = {
        QRect(x, y, corner, corner),
        QRect(x + w - corner, y, corner, corner),
        QRect(x, y + h - corner, corner, corner),
        QRect(x + w - corner, y + h - corner, corner, corner),
        QRect(x + corner, y, w - 2 * corner, edge),
        QRect(x + corner, y + h - edge, w - 2 * corner, edge),
        QRect(x, y + corner, edge, h - 2 * corner),
        QRect(x + w - edge, y + corner, edge, h - 2 * corner),
    };
    for (const QRect &part : edges) {
        painter.save();
        painter.setClipRect(part, clipping);
        painter.drawRoundedRect(outline, radius, radius);
        painter.restore();
    }
    painter.fillRect(QRect(x + corner, y + edge, w - 2 * corner, h - 2 * edge), fill);
    painter.fillRect(QRect(x + edge, y + corner, corner - edge, h - 2 * corner), fill);
    painter.fillRect(QRect(x + w - corner, y + corner, corner - edge, h - 2 * corner), fill);
    painter.restore();
}

} // namespace velkor
