/*
 * Formats a distance and draws it centred on a rounded plate, restoring the painter's state
 * afterwards. The text is passed in ready-made, so the painting does no formatting.
 */
#include "targets/distance_badge_painter.h"

#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "platform/number_format.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace velkor {

QString distanceBadgeText(double metres)
{
    return formatFixed(std::isfinite(metres) ? metres : 0.0, 0) + QStringLiteral(" m");
}

void paintDistanceBadge(QPainter &painter, const QRectF &plate, const QString &text)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::withAlpha(AppPalette::stagePlate, 0xCC));
    painter.drawRoundedRect(plate, 4, 4);
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(16);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    // Text is drawn with the pen, which was switched off for the borderless plate and must be set
    // again.
    painter.setPen(AppPalette::accent);
    painter.drawText(plate, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace velkor
