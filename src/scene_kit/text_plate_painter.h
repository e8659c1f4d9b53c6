#pragma once

// A line of text on a rounded plate centred on a point: the warnings and no-shoot labels the scenes lay over their
// figures. The plate follows the text: `padding` is added to the text's width and height, and the text sits
// `textInset` from the plate's corner, so the scenes' painters and their hit tests agree on where a label lies.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace velkor {

struct TextPlateStyle {
    QFont font;
    QSizeF padding;
    QPointF textInset;
    double radius = 0;
    QColor fill;
    int rowBand = 0; // device rows a band of the plate's fill holds (row_bands.h); 0 fills it at once
};

// The plate `paintTextPlate` draws for `text` centred on `centre`.
QRectF textPlateRect(const TextPlateStyle &style, const QString &text, QPointF centre);
void paintTextPlate(QPainter &painter, const TextPlateStyle &style, const QString &text, QPointF centre,
                    const QColor &textColour);

} // namespace velkor
