#pragma once

// The alpha of the boar sheet: one picture of 4 × 2 equal cells, the eight frames of the walk cycle numbered row by
// row from the top left. The forest's hit test reads it from the very picture the targets painter draws (the mask
// keeps the decoded picture, not a copy of its pixels).

#include "scene_kit/alpha_picture.h"
#include "scene_kit/pedestrian_mask.h"

#include <QImage>
#include <QRectF>

namespace velkor {

class ForestMask {
public:
    static constexpr int columns = 4;
    static constexpr int rows = 2;
    static constexpr int frameCount = columns * rows;

    // An empty sheet: nothing is opaque.
    ForestMask() = default;
    // Shares `sheet` when it is already premultiplied ARGB32; other formats are converted once (image()).
    explicit ForestMask(QImage sheet) : m_sheet(std::move(sheet)) {}

    int width() const { return m_sheet.width(); }
    int height() const { return m_sheet.height(); }
    const QImage &image() const { return m_sheet.image(); }

    // Whether `frame` is opaque (alpha ≥ 128) at (u, v) of its cell, u and v from 0 (left, top) to 1 (right,
    // bottom), the cell half-open: false for a frame outside 0..7 and for a u or v outside [0, 1), a non-number
    // included. Near 1 the picture index stays in the frame's own cell (PedestrianMask::cellPixel). Reads one
    // byte, allocates nothing.
    bool contains(int frame, double u, double v) const
    {
        if (frame < 0 || frame >= frameCount || !(u >= 0 && u < 1) || !(v >= 0 && v < 1) || m_sheet.isNull())
            return false;
        const int x = PedestrianMask::cellPixel(frame % columns, u, width(), columns);
        const int y = PedestrianMask::cellPixel(frame / columns, v, height(), rows);
        return m_sheet.alpha(x, y) >= 128;
    }

    // Where frame `frame`'s cell lies in the picture (real pixels, the division not rounded).
    QRectF cellRect(int frame) const;

private:
    AlphaPicture m_sheet;
};

} // namespace velkor
