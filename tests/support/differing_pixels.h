#pragma once

// How many pixels two pictures of one size show differently: the measure of "the same pixels" that the painters'
// exactness tests share.

#include <QImage>
#include <QRect>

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

} // namespace velkor::test
