#pragma once

// One cover picture of the forest patrol (a pine, a birch, a shrub) with the bounds of its opaque pixels. Poses are
// sized by those bounds and hit tests read the alpha inside them, so the transparent margin around a cut-out
// neither widens a cover nor stops a shot.

#include <QImage>
#include <QRect>
#include <QString>

namespace velkor {

class PatrolSprite {
public:
    // Pixels with alpha up to this count as transparent; from the next value up they widen the bounds.
    static constexpr int transparentAlpha = 7;
    // At least this share of a cover's pixels must be transparent.
    static constexpr double minimumTransparentShare = 0.10;
    static constexpr auto transparencyFailure = "Element lasu nie ma przezroczystego tła";

    // A null sprite: no bounds, every alpha 0.
    PatrolSprite() = default;

    // The sprite of a decoded cover picture. Throws std::runtime_error with transparencyFailure when under 10 % of
    // its pixels are transparent, or when its opaque pixels do not span at least two columns and two rows.
    static PatrolSprite fromPicture(const QImage &picture);

    // The picture, premultiplied ARGB32 (what painters draw fastest; its alpha is the picture's own).
    const QImage &image() const { return m_image; }
    // The bounds of the pixels with alpha 8 or more; right and bottom one past the last opaque column and row.
    QRect bounds() const { return m_bounds; }
    // Bounds width / bounds height.
    double aspect() const;

    // The alpha (0..255) of the bounds' pixel at (u, v), u and v running from 0 (left, top) towards 1; 0 when u or
    // v is not finite, negative or 1 or more. Reads one byte, allocates nothing.
    int alpha(double u, double v) const
    {
        if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1) || m_bits == nullptr)
            return 0;
        const int x = boundedIndex(m_bounds.left(), u, m_bounds.width());
        const int y = boundedIndex(m_bounds.top(), v, m_bounds.height());
        return qAlpha(reinterpret_cast<const QRgb *>(m_bits + qsizetype(y) * m_bytesPerLine)[x]);
    }

private:
    // start + floor(fraction × extent), kept inside the bounds: a fraction just below 1 can round up to the
    // bounds' far edge in doubles, which lies one past the last pixel.
    static int boundedIndex(int start, double fraction, int extent)
    {
        const int index = start + static_cast<int>(fraction * extent);
        return index < start + extent ? index : start + extent - 1;
    }

    QImage m_image;
    QRect m_bounds;
    const uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
};

} // namespace velkor
