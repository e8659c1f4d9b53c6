#pragma once

#include <QColor>
#include <QImage>

#include <array>
#include <span>

namespace velkor {

// A 4 × 5 colour matrix, the usual 2D-canvas colour filter. Rows give the new red, green, blue and alpha
// as a weighted sum of the old red, green, blue and alpha plus the fifth column, an offset on the 0..255
// scale. The matrix works on straight (not premultiplied) colour: a premultiplied image is
// un-premultiplied, filtered, clamped to 0..255 and premultiplied again with the new alpha, so the filter
// gives the same colours whichever form the picture is in. The pixel loops are the widest cpuPath() allows (plain,
// SSE2, AVX2 or AVX-512); every one gives the same bytes.
class ColorMatrixFilter {
public:
    using Matrix = std::array<double, 20>; // row-major: R row, G row, B row, A row

    // The identity filter.
    ColorMatrixFilter();
    explicit ColorMatrixFilter(const Matrix &matrix);

    static ColorMatrixFilter identity();

    const Matrix &matrix() const { return m_matrix; }
    bool isIdentity() const;

    // One filter doing this one and then `next`. A composed matrix does not clamp between the two steps,
    // so it differs from applying both only where the first step leaves 0..255.
    ColorMatrixFilter then(const ColorMatrixFilter &next) const;

    QColor apply(const QColor &color) const;

    // The filtered picture. ARGB32, RGBA8888 and their premultiplied forms keep their format; any other
    // format comes back as ARGB32_Premultiplied. The identity returns the picture as it is.
    QImage apply(const QImage &image) const;
    // The same in place; `image` changes format only when it is not one of the four above.
    void applyInPlace(QImage &image) const;
    // Filters `source` into `target`, which has its size and format, one of the four above; the two may share
    // their pixels (a picture filtered in place). Says whether every pixel written is opaque, so that a caller
    // drawing the result need not read it all again to learn it can copy rather than blend it.
    bool applyInto(const QImage &source, QImage &target) const;
    // The same over `parts` of the pictures only, rectangles of their pixels that share none: each is filtered
    // from `source` into the same place of `target`, the rows of all of them shared among threads as one job.
    // Says whether every pixel written is opaque (true for no pixel).
    bool applyIntoParts(const QImage &source, QImage &target, std::span<const QRect> parts) const;

    // The filter's pixel loop for pictures of one format (one of the four above), for a caller that shares rows
    // among threads itself and does more with each band once it is filtered (lays it where it goes while the
    // thread that filtered it still has it in its cache). Made on one thread, run from any.
    class RowPass {
    public:
        RowPass(const ColorMatrixFilter &filter, QImage::Format format);
        // Filters `height` rows of `width` pixels from `source` into `target` (which may be `source` itself), the
        // same bytes applyInto writes there, and says whether every pixel written is opaque (true for none).
        bool apply(const uchar *source, qsizetype sourceBytesPerLine, uchar *target, qsizetype targetBytesPerLine,
                   int width, int height) const;

    private:
        Matrix m_matrix;
        QImage::Format m_format;
        bool m_identity;
    };

    friend bool operator==(const ColorMatrixFilter &a, const ColorMatrixFilter &b) = default;

private:
    Matrix m_matrix;
};

} // namespace velkor
