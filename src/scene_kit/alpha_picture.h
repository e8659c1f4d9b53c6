#pragma once

// A decoded picture whose alpha the hit tests read: kept as premultiplied ARGB32 (what the painters draw fastest),
// shared with the caller when it already is, else converted once. The picture is kept itself, not a copy of its
// pixels, so what a hit test reads is what the painters draw; reading never detaches it and allocates nothing.

#include <QImage>

namespace velkor {

class AlphaPicture {
public:
    // An empty picture: no pixel to read.
    AlphaPicture() = default;
    explicit AlphaPicture(QImage picture);

    bool isNull() const { return m_bits == nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const QImage &image() const { return m_image; }

    // The alpha (0..255) of pixel (x, y), which must lie inside the picture.
    int alpha(int x, int y) const
    {
        return qAlpha(reinterpret_cast<const QRgb *>(m_bits + qsizetype(y) * m_bytesPerLine)[x]);
    }

private:
    QImage m_image;
    const uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace velkor
