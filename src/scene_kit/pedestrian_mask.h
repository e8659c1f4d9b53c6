#pragma once

// The alpha of a walker sheet: one picture of 4 × 4 equal cells, each a frame of a 16-frame walk cycle, numbered row
// by row from the top left. Every hit test on a walker reads its alpha here, from the very picture the painters
// draw (the mask keeps the decoded picture, not a copy of its pixels), so what is hit is what is drawn.

#include "scene_kit/alpha_picture.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace velkor {

class PedestrianMask {
public:
    static constexpr int columns = 4;
    static constexpr int rows = 4;
    static constexpr int frameCount = columns * rows;

    // An empty sheet: every alpha is 0.
    PedestrianMask() = default;
    // Shares `sheet` when it is already premultiplied ARGB32 (what the painters draw fastest); other formats are
    // converted once, and the mask keeps the converted picture (image()) in place of the given one.
    explicit PedestrianMask(QImage sheet) : m_sheet(std::move(sheet)) {}

    int width() const { return m_sheet.width(); }
    int height() const { return m_sheet.height(); }
    // The picture the mask reads, for painters that draw the sheet.
    const QImage &image() const { return m_sheet.image(); }

    // The alpha (0..255) of `frame` at (u, v) of its cell, u and v running from 0 (left, top) to 1 (right,
    // bottom), the cell half-open: 0 for a frame outside 0..15, for u or v outside [0, 1) and for a non-finite u
    // or v. Reads one byte, allocates nothing.
    int alphaAt(int frame, double u, double v) const
    {
        if (frame < 0 || frame >= frameCount || !(u >= 0 && u < 1) || !(v >= 0 && v < 1) || m_sheet.isNull())
            return 0;
        return pixelAlpha(pixelColumn(frame, u), pixelRow(frame, v));
    }

    // The picture column and row that alphaAt samples for `frame` at u (or v) in [0, 1). Near 1, the sum of the
    // cell index and the fraction rounds up to the next whole cell in doubles (3 + (1 − 2⁻⁵³) is 4.0), which would
    // read the neighbouring cell or past the picture: the index stays inside the frame's own cell.
    int pixelColumn(int frame, double u) const { return cellPixel(frame % columns, u, width(), columns); }
    int pixelRow(int frame, double v) const { return cellPixel(frame / columns, v, height(), rows); }

    // The picture pixel at `fraction` (in [0, 1)) of cell `cell` when `extent` pixels hold `cells` equal cells,
    // kept inside that cell; other sheet layouts read their cells through it too.
    static int cellPixel(int cell, double fraction, int extent, int cells)
    {
        const double size = double(extent) / cells;
        const int index = int(std::floor((cell + fraction) * size));
        const int last = std::min(int(std::ceil((cell + 1) * size)) - 1, extent - 1);
        return std::max(0, std::min(index, last));
    }

    // The alpha of picture pixel (x, y); both must lie inside the picture.
    int pixelAlpha(int x, int y) const { return m_sheet.alpha(x, y); }

private:
    AlphaPicture m_sheet;
};

} // namespace velkor
