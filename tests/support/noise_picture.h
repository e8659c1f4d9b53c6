#pragma once

// A backdrop of opaque pixels of scattered colours, the same for the same seed: under it, a drawing that is laid
// again over other pixels, or cut short, shows in every byte.

#include <QImage>
#include <QSize>
#include <QtGlobal>

namespace velkor::test {

inline QImage opaqueNoise(QSize size, quint32 seed, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = qRgba(int(seed >> 24), int(seed >> 16) & 0xff, int(seed >> 8) & 0xff, 255);
        }
    }
    return format == image.format() ? image : image.convertToFormat(format);
}

} // namespace velkor::test
