/*
 * Measures a line of text, centres a padded plate on a point and paints both. textPlateRect and
 * paintTextPlate go through the same two helpers, so a rectangle asked for beforehand equals the
 * one painted.
 */
#include "scene_kit/text_plate_painter.h"

#include "scene_kit/row_bands.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velkor {

namespace {

// The height comes from the font, not from the glyphs, so plates of one style are equally tall
// whatever they say.
QSizeF plateTextSize(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

// Text of 100 by 20 with padding 24 by 12 around (200, 100) gives a plate of 124 by 32 from (138,
// 84).
QRectF plateAround(const TextPlateStyle &style, QSizeF textSize, QPointF centre)
{
    const QSizeF plate = textSize + style.padding;
    return QRectF(centre.x() - plate.width() / 2, centre.y() - plate.height() / 2, plate.width(), plate.height());
}

} // namespace

QRectF textPlateRect(const TextPlateStyle &style, const QString &text, QPointF centre)
{
    return plateAround(style, plateTextSize(style.font, text), centre);
}

void paintTextPlate(QPainter &painter, const TextPlateStyle &style, const QString &text, QPointF centre,
                    const QColor &textColour)
{
    const QSizeF textSize = plateTextSize(style.font, text);
    const QRectF plate = plateAround(style, textSize, centre);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.fill);
    if (style.rowBand > 0)
        paintInRowBands(painter, plate, style.rowBand,
                        [&](QPainter &p) { p.drawRoundedRect(plate, style.radius, style.radius); });
    else
        painter.drawRoundedRect(plate, style.radius, style.radius);
    painter.setFont(style.font);
    painter.setPen(textColour);
    // Under a right-to-left layout AlignLeft would be mirrored, so the direction is fixed.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(QRectF(plate.topLeft() + style.textInset, textSize),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace velkor
