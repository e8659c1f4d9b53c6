/*
 * Paints the barricade from back to front: blurred shadow, dark side face, wooden panel, plank
 * lines, stripes, then the lettered plate. Later layers lie over earlier ones, so the order of the
 * calls shapes the picture. The panel, the side and the plate's width follow the given size, while
 * pen widths, corner radii, stripe spacing and text keep fixed units.
 */
#include "targets/obstacle_target_painter.h"

#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "targets/target_materials.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace velkor {

void ObstacleTargetPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const QRectF panel(0.1 * w, 0.04 * h, 0.8 * w, 0.9 * h);
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 6, 6);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawBlurredShape(painter, panelPath, QPointF(10, 12), 12, figureShadowColor);

    QPainterPath side;
    side.addPolygon(QPolygonF{QPointF(panel.right(), panel.top() + 8), QPointF(0.96 * w, 0.13 * h),
                              QPointF(0.96 * w, 0.88 * h), QPointF(panel.right(), panel.bottom() - 8)});
    side.closeSubpath();
    painter.fillPath(side, QColor::fromRgba(0xFF1C252A));

    QLinearGradient wood(panel.topLeft(), panel.bottomRight());
    wood.setColorAt(0, QColor::fromRgba(0xFF3B3024));
    wood.setColorAt(1, QColor::fromRgba(0xFF151D21));
    painter.fillPath(panelPath, wood);
    painter.strokePath(panelPath, QPen(QColor::fromRgba(0xFF9CAAB0), 3));

    QPen plank(AppPalette::withAlpha(AppPalette::hudEdge, 0x55), 2);
    plank.setCapStyle(Qt::FlatCap);
    painter.setPen(plank);
    // Five lines at sixths of the height make six equal planks; in a panel 180 high they lie 30
    // apart.
    for (int i = 1; i <= 5; ++i) {
        const double y = panel.top() + panel.height() * i / 6.0;
        painter.drawLine(QPointF(panel.left(), y), QPointF(panel.right(), y));
    }
    for (int i = 1; i <= 2; ++i) {
        const double x = panel.left() + panel.width() * i / 3.0;
        painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }

    // The inner save and restore confine the clip to the stripes; otherwise it would stay in force
    // for the plate.
    painter.save();
    painter.setClipPath(panelPath, Qt::IntersectClip);
    QPen stripe(AppPalette::withAlpha(AppPalette::accent, 0xBB), 5);
    stripe.setCapStyle(Qt::SquareCap);
    painter.setPen(stripe);
    // Each stripe goes 42 right and 42 down, from 28 above the foot to 14 below it, so it meets
    // the bottom edge 28 units right of its start. The clip trims what falls outside the panel.
    for (double t = panel.left() - panel.height(); t < panel.right(); t += 34)
        painter.drawLine(QPointF(t, panel.bottom() - 28), QPointF(t + 42, panel.bottom() + 14));
    painter.restore();

    const double plateWidth = 0.62 * panel.width();
    const QRectF plate(panel.center().x() - plateWidth / 2, panel.top() + 0.42 * panel.height() - 17, plateWidth, 34);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::withAlpha(AppPalette::stagePlate, 0xBB));
    painter.drawRoundedRect(plate, 4, 4);
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(13);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(AppPalette::accent);
    painter.drawText(plate, Qt::AlignCenter, QStringLiteral("COVER"));
    painter.restore();
}

} // namespace velkor
