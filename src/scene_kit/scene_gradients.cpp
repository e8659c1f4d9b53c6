/*
 * Builds a vertical gradient for the haze or the vignette and passes it to paintInRowBands as a
 * callback that fills the whole rectangle.
 */
#include "scene_kit/scene_gradients.h"

#include "scene_kit/row_bands.h"

#include <QLinearGradient>
#include <QPainter>

namespace velkor {

void fillHorizonHaze(QPainter &painter, const QRectF &band, QRgb colour, double peak)
{
    // The clear ends keep the haze's own colour, so that the gradient fades its alpha alone.
    QColor clear = QColor::fromRgba(colour);
    clear.setAlpha(0);
    // The axis runs straight down the left edge, so the colour changes with height alone.
    QLinearGradient haze(band.topLeft(), band.bottomLeft());
    haze.setColorAt(0, clear);
    haze.setColorAt(peak, QColor::fromRgba(colour));
    haze.setColorAt(1, clear);
    paintInRowBands(painter, band, [&](QPainter &p) { p.fillRect(band, haze); });
}

void fillVignette(QPainter &painter, const QRectF &area, QRgb top, QRgb bottom)
{
    QLinearGradient vignette(area.topLeft(), area.bottomLeft());
    vignette.setColorAt(0, QColor::fromRgba(top));
    // In an area 400 high starting at y = 0 this stop lies at y = 180.
    vignette.setColorAt(0.45, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor::fromRgba(bottom));
    paintInRowBands(painter, area, [&](QPainter &p) { p.fillRect(area, vignette); });
}

} // namespace velkor
