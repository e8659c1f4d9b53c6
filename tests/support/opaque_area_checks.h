#pragma once

// A helper for tests of a painter's opaqueArea(): nothing of a layer under it may show there, so every pixel of that
// area must come out of the painter opaque and the same whatever lay under it.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSizeF>

namespace velkor::test {

// How many device pixels of `area` (in layer pixels) show something of what lay under a layer once
// `paint(QPainter &)` has painted it at `size` and pixel ratio `ratio`: painted over black and over white, each must
// come out opaque and the same.
template <typename Paint>
int pixelsSeenThroughOpaqueArea(QSizeF size, double ratio, const QRegion &area, Paint &&paint)
{
    const auto paintOver = [&](QColor under) {
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(under);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        paint(canvas);
        return image;
    };
    const QImage overBlack = paintOver(Qt::black);
    const QImage overWhite = paintOver(Qt::white);
    int seen = 0;
    for (const QRect &rect : area) {
        const QRect pixels = QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toRect()
                             & overBlack.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const auto *black = reinterpret_cast<const QRgb *>(overBlack.constScanLine(y));
            const auto *white = reinterpret_cast<const QRgb *>(overWhite.constScanLine(y));
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                seen += black[x] != white[x] || qAlpha(black[x]) != 255;
        }
    }
    return seen;
}

} // namespace velkor::test
