#pragma once

#include <QCache>
#include <QColor>
#include <QImage>

#include <array>

namespace velkor {

// Blurs work on premultiplied colour, so transparent surroundings do not bleed black into a shape's edge.
// ARGB32_Premultiplied, RGBA8888_Premultiplied, RGB32 and RGBX8888 keep their format; any other format
// comes back as ARGB32_Premultiplied. Beyond the picture's edges the edge pixels continue, so a uniform
// picture stays as it is. The loops are AVX2 ones where cpuPath() allows them, else plain ones: the same bytes.

// A box blur of 2 × radius + 1 pixels, horizontally then vertically. Radius 0 or less: unchanged.
QImage boxBlur(const QImage &image, int radius);

// A Gaussian blur of standard deviation `sigma` pixels, approximated by three box blurs. Sigma 0 or less
// (or not a number): unchanged.
QImage gaussianBlur(const QImage &image, double sigma);

// A filled ellipse of `width` × `height` pixels in `colour`, blurred by `sigma`, centred in a premultiplied picture
// with room for the blur (6 sigma) around it: the soft shadows and pools that painters scale into place.
QImage blurredEllipse(double width, double height, double sigma, QColor colour);

// The three box radii whose sequence approximates a Gaussian of `sigma`.
std::array<int, 3> gaussianBoxRadii(double sigma);

// Blurs with a small cache of results, keyed by the picture's cacheKey and the blur amount: repainting
// the same layer reuses the blurred picture, and a changed picture (new cacheKey) is blurred afresh.
class ImageBlur {
public:
    // The most memory the cached results may take, in bytes.
    explicit ImageBlur(qsizetype maxBytes = 64 * 1024 * 1024);

    QImage box(const QImage &image, int radius);
    QImage gaussian(const QImage &image, double sigma);
    void clear();

private:
    struct Key {
        qint64 image;
        int kind;
        double amount;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.image, key.kind, key.amount);
        }
    };
    template <typename Blur>
    QImage cached(const Key &key, Blur &&blur);

    QCache<Key, QImage> m_cache;
};

} // namespace velkor
