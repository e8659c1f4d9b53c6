#pragma once

// The alpha of the parking opponent's picture, read where a shot lands on the drawn board. The mask keeps the
// decoded picture itself (not a copy of its pixels), so the hit test reads exactly what the painter draws.

#include "scene_kit/alpha_picture.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace velkor {

class SilhouetteMask {
public:
    // An empty picture: nothing is opaque.
    SilhouetteMask() = default;
    // Shares `picture` when it is premultiplied ARGB32 already, else keeps a converted copy.
    explicit SilhouetteMask(QImage picture) : m_picture(std::move(picture)) {}

    int width() const { return m_picture.width(); }
    int height() const { return m_picture.height(); }
    const QImage &image() const { return m_picture.image(); }

    // Whether the pixel at (u, v) of the picture, both running from 0 (left, top) to 1 (right, bottom), has an
    // alpha of at least 128. False for a non-finite u or v and outside [0, 1). Near 1 the product with the size can
    // round up to the size itself, so the index is held on the last pixel.
    bool contains(double u, double v) const
    {
        if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1) || m_picture.isNull())
            return false;
        const int x = std::min(int(std::floor(u * width())), width() - 1);
        const int y = std::min(int(std::floor(v * height())), height() - 1);
        return m_picture.alpha(x, y) >= 128;
    }

private:
    AlphaPicture m_picture;
};

} // namespace velkor
