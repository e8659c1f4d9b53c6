#pragma once

// Helpers for tests of a painter's paintedArea(): the host repaints only inside that area, so a painter painted
// into a transparent image must leave every pixel outside it untouched, and the area must stay a part of the
// screen for the narrowed repaint to be worth having.

#include <QImage>
#include <QPainter>
#include <QRegion>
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

} // namespace velkor::test
