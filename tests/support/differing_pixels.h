#pragma once

// How many pixels two pictures of one size show differently: the measure of "the same pixels" that the painters'
// exactness tests share; and, byte for byte, how two pictures differ.

#include <QImage>
#include <QRect>

#include <string>

namespace velkor::test {

inline int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

inline int differingPixels(const QImage &a, const QImage &b)
{
    return differingPixels(a, b, a.rect());
}

// How many bytes differ, and where the first of them lies; empty when none does.
inline std::string bytesDiffering(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return "the pictures differ in size or format";
    int count = 0;
    std::string first;
    for (int y = 0; y < actual.height(); ++y) {
        const uchar *a = actual.constScanLine(y);
        const uchar *e = expected.constScanLine(y);
        for (int x = 0; x < actual.width() * actual.depth() / 8; ++x) {
            if (a[x] != e[x] && count++ == 0)
                first = " first in row " + std::to_string(y) + ", byte " + std::to_string(x);
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " bytes differ," + first;
}

} // namespace velkor::test
