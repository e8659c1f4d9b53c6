#include "platform/image_blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkor {

namespace {

constexpr int kindBox = 0;
constexpr int kindGaussian = 1;
// Keeps box sums below 2^24 (exact in float); a blur this wide has long since flattened any picture.
constexpr int maxRadius = 4096;
constexpr double maxSigma = 2000.0;

QImage blurSource(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
        return image;
    default:
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

// Rows of 4-byte pixels.
struct Plane {
    const uchar *bits;
    qsizetype bytesPerLine;
    int width;
    int height;
    const uchar *line(int y) const { return bits + bytesPerLine * std::clamp(y, 0, height - 1); }
};

Plane planeOf(const QImage &image)
{
    return Plane{image.constBits(), image.bytesPerLine(), image.width(), image.height()};
}

// One vertical box pass: a running sum per byte column, moving down the rows, so memory is read in
// order and the inner loops are plain array arithmetic the compiler vectorises. Horizontal passes run
// the same code on the transposed picture. Dividing by the odd box width in float is exact here: sums
// stay below 2^24 and a quotient never lies on .5, so a run of equal values keeps its value.
void verticalPass(const Plane &in, QImage &out, int radius, std::vector<qint32> &sums)
{
    const int rowBytes = in.width * 4;
    const float inverse = 1.0f / static_cast<float>(2 * radius + 1);
    sums.assign(rowBytes, 0);
    qint32 *sum = sums.data();
    for (int y = -radius; y <= radius; ++y) {
        const uchar *row = in.line(y);
        for (int i = 0; i < rowBytes; ++i)
            sum[i] += row[i];
    }
    uchar *target = out.bits();
    const qsizetype targetStride = out.bytesPerLine();
    for (int y = 0; y < in.height; ++y) {
        uchar *row = target + targetStride * y;
        for (int i = 0; i < rowBytes; ++i)
            row[i] = static_cast<uchar>(static_cast<float>(sum[i]) * inverse + 0.5f);
        const uchar *enter = in.line(y + radius + 1);
        const uchar *leave = in.line(y - radius);
        for (int i = 0; i < rowBytes; ++i)
            sum[i] += qint32(enter[i]) - qint32(leave[i]);
    }
}

// Swaps rows and columns of 4-byte pixels, in tiles that stay in cache.
void transpose(const QImage &in, QImage &out)
{
    constexpr int tile = 32;
    const int width = in.width();
    const int height = in.height();
    const uchar *source = in.constBits();
    const qsizetype sourceStride = in.bytesPerLine();
    uchar *target = out.bits();
    const qsizetype targetStride = out.bytesPerLine();
    for (int y0 = 0; y0 < height; y0 += tile) {
        const int y1 = std::min(height, y0 + tile);
        for (int x0 = 0; x0 < width; x0 += tile) {
            const int x1 = std::min(width, x0 + tile);
            for (int y = y0; y < y1; ++y) {
                const auto *row = reinterpret_cast<const quint32 *>(source + sourceStride * y);
                for (int x = x0; x < x1; ++x)
                    reinterpret_cast<quint32 *>(target + targetStride * x)[y] = row[x];
            }
        }
    }
}

// Vertical passes of `radii` over `image`, ping-ponging between two buffers of its size.
QImage verticalPasses(const QImage &image, const std::vector<int> &radii, std::vector<qint32> &sums)
{
    QImage buffers[2] = {QImage(image.size(), image.format()), QImage(image.size(), image.format())};
    if (buffers[0].isNull() || buffers[1].isNull())
        return {};
    const QImage *input = &image;
    int next = 0;
    for (const int radius : radii) {
        verticalPass(planeOf(*input), buffers[next], radius, sums);
        input = &buffers[next];
        next = 1 - next;
    }
    return *input;
}

QImage blurWithRadii(const QImage &image, const std::vector<int> &radii)
{
    const QImage source = blurSource(image);
    if (source.isNull() || radii.empty())
        return source;
    std::vector<qint32> sums;
    const QImage vertical = verticalPasses(source, radii, sums);
    QImage transposed(source.height(), source.width(), source.format());
    if (vertical.isNull() || transposed.isNull())
        return source;
    transpose(vertical, transposed);
    const QImage horizontal = verticalPasses(transposed, radii, sums);
    QImage result(source.size(), source.format());
    if (horizontal.isNull() || result.isNull())
        return source;
    transpose(horizontal, result);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

} // namespace

std::array<int, 3> gaussianBoxRadii(double sigma)
{
    // Three box widths whose variances add up to sigma²: the lower odd width w and w + 2, with m of the
    // three passes at the lower one.
    constexpr int passes = 3;
    if (!(sigma > 0.0))
        return {0, 0, 0};
    sigma = std::min(sigma, maxSigma);
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
        / (-4.0 * lower - 4.0);
    const int atLower = std::clamp(static_cast<int>(std::lround(m)), 0, passes);
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[i] = ((i < atLower ? lower : upper) - 1) / 2;
    return radii;
}

QImage boxBlur(const QImage &image, int radius)
{
    if (radius <= 0)
        return blurSource(image);
    return blurWithRadii(image, {std::min(radius, maxRadius)});
}

QImage gaussianBlur(const QImage &image, double sigma)
{
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        return blurSource(image);
    std::vector<int> radii;
    for (const int radius : gaussianBoxRadii(sigma)) {
        if (radius > 0)
            radii.push_back(radius);
    }
    return blurWithRadii(image, radii);
}

QImage blurredEllipse(double width, double height, double sigma, QColor colour)
{
    const QSize size(int(std::ceil(width + 6 * sigma)), int(std::ceil(height + 6 * sigma)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), width / 2, height / 2);
    }
    return gaussianBlur(image, sigma);
}

ImageBlur::ImageBlur(qsizetype maxBytes) : m_cache(maxBytes) {}

template <typename Blur>
QImage ImageBlur::cached(const Key &key, Blur &&blur)
{
    if (const QImage *hit = m_cache.object(key))
        return *hit;
    QImage result = blur();
    m_cache.insert(key, new QImage(result), std::max<qsizetype>(1, result.sizeInBytes()));
    return result;
}

QImage ImageBlur::box(const QImage &image, int radius)
{
    return cached(Key{image.cacheKey(), kindBox, static_cast<double>(radius)},
                  [&] { return boxBlur(image, radius); });
}

QImage ImageBlur::gaussian(const QImage &image, double sigma)
{
    return cached(Key{image.cacheKey(), kindGaussian, sigma}, [&] { return gaussianBlur(image, sigma); });
}

void ImageBlur::clear()
{
    m_cache.clear();
}

} // namespace velkor
