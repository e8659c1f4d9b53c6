#pragma once

// Helpers for tests of a painter's paintedArea(): the host repaints only inside that area, so a painter painted
// into a transparent image must leave every pixel outside it untouched, and the area must stay a part of the
// screen for the narrowed repaint to be worth having.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSizeF>
#include <QtGlobal>

namespace velkor::test {

// How many pixels `image` draws (alpha above zero) outside `area`.
inline int pixelsDrawnOutside(const QImage &image, const QRegion &area)
{
    const QImage drawn = image.format() == QImage::Format_ARGB32_Premultiplied
                             ? image
                             : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A mask of the area, so each pixel is one look-up rather than a search of the region's rectangles.
    QImage inside(drawn.size(), QImage::Format_Grayscale8);
    inside.fill(0);
    {
        QPainter mask(&inside);
        for (const QRect &rect : area)
            mask.fillRect(rect, Qt::white);
    }
    int outside = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        const uchar *in = inside.constScanLine(y);
        for (int x = 0; x < drawn.width(); ++x)
            outside += qAlpha(row[x]) != 0 && in[x] == 0;
    }
    return outside;
}

// How many pixels `area` covers (a region's rectangles never overlap).
inline qint64 coveredPixels(const QRegion &area)
{
    qint64 covered = 0;
    for (const QRect &rect : area)
        covered += qint64(rect.width()) * rect.height();
    return covered;
}

// How many pixels of what lay under a layer still show through it once `paint(QPainter &)` has painted it at `size`
// and pixel ratio `ratio` (a layer that says it covers every pixel is not cleared first). Painted over `under` and
// over its opposite colour, a covering layer comes out the same and opaque everywhere.
template <typename Paint>
int pixelsShowingThrough(QSizeF size, double ratio, QRgb under, Paint &&paint)
{
    const auto paintOver = [&](QRgb colour) {
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(colour);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        paint(canvas);
        return image;
    };
    const QImage overFirst = paintOver(under);
    const QImage overSecond = paintOver(under ^ 0x00FFFFFF);
    int showing = 0;
    for (int y = 0; y < overFirst.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(overFirst.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(overSecond.constScanLine(y));
        for (int x = 0; x < overFirst.width(); ++x)
            showing += a[x] != b[x] || qAlpha(a[x]) != 255;
    }
    return showing;
}

} // namespace velkor::test
