#include "platform/image_blur.h"

#include "platform/cpu_features.h"

#include <QPainter>

// The blur's loops are built for AVX2 whatever the build targets, and used only where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_BLUR_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace velkor {

namespace {

// The pixel loops, slowest first; both give the same bytes.
enum class BlurKernel { Plain, Avx2 };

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

// The rows a pass or a transpose writes.
struct TargetPlane {
    uchar *bits;
    qsizetype bytesPerLine;
    uchar *line(int y) const { return bits + bytesPerLine * y; }
};

// One vertical box pass: a running sum per byte column, moving down the rows, so memory is read in
// order and the inner loops are plain array arithmetic. Horizontal passes run the same code on the
// transposed picture. Dividing by the odd box width in float is exact here: sums stay below 2^24 and a
// quotient never lies on .5, so a run of equal values keeps its value.
void verticalPass(const Plane &in, const TargetPlane &out, int radius, std::vector<qint32> &sums)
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
    for (int y = 0; y < in.height; ++y) {
        uchar *row = out.line(y);
        for (int i = 0; i < rowBytes; ++i)
            row[i] = static_cast<uchar>(static_cast<float>(sum[i]) * inverse + 0.5f);
        const uchar *enter = in.line(y + radius + 1);
        const uchar *leave = in.line(y - radius);
        for (int i = 0; i < rowBytes; ++i)
            sum[i] += qint32(enter[i]) - qint32(leave[i]);
    }
}

// Swaps rows and columns of 4-byte pixels within the tile [x0, x1) × [y0, y1).
void transposeTile(const Plane &in, const TargetPlane &out, int x0, int x1, int y0, int y1)
{
    for (int y = y0; y < y1; ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(in.bits + in.bytesPerLine * y);
        for (int x = x0; x < x1; ++x)
            reinterpret_cast<quint32 *>(out.line(x))[y] = row[x];
    }
}

#if defined(VELKOR_BLUR_AVX2)

// The pass's bytes for eight sums: the same float arithmetic as the plain loop (multiply, add a half, truncate).
__attribute__((target("avx2"))) inline __m256i boxQuotientsAvx2(__m256i sums, __m256 scale, __m256 half)
{
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(sums), scale), half));
}

// Eight sums moved on by a row: the bytes entering the window added, those leaving it taken away.
__attribute__((target("avx2"))) inline __m256i boxMovedAvx2(__m256i sums, const uchar *enter, const uchar *leave)
{
    const __m256i in = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(enter)));
    const __m256i out = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(leave)));
    return _mm256_add_epi32(sums, _mm256_sub_epi32(in, out));
}

// Writes a row of the pass from the running sums and moves the sums on by a row, 32 bytes at a time and then 8.
// Returns how many bytes it did.
__attribute__((target("avx2"))) int boxRowAvx2(qint32 *sum, uchar *out, const uchar *enter, const uchar *leave,
                                              int count, float inverse)
{
    const __m256 scale = _mm256_set1_ps(inverse);
    const __m256 half = _mm256_set1_ps(0.5f);
    // Packing works within 128-bit lanes: this puts the four quarters of eight bytes back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i sums[4];
        __m256i values[4];
        for (int k = 0; k < 4; ++k) {
            sums[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sum + i + 8 * k));
            values[k] = boxQuotientsAvx2(sums[k], scale, half);
        }
        const __m256i low = _mm256_packs_epi32(values[0], values[1]);
        const __m256i high = _mm256_packs_epi32(values[2], values[3]);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), bytes);
        for (int k = 0; k < 4; ++k) {
            const int at = i + 8 * k;
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(sum + at), boxMovedAvx2(sums[k], enter + at, leave + at));
        }
    }
    for (; i + 8 <= count; i += 8) {
        const __m256i sums = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sum + i));
        const __m256i values = boxQuotientsAvx2(sums, scale, half);
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(words, words));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(sum + i), boxMovedAvx2(sums, enter + i, leave + i));
    }
    return i;
}

// sum[i] += times × row[i], eight at a time. Returns how many it did.
__attribute__((target("avx2"))) int addRowTimesAvx2(qint32 *sum, const uchar *row, int count, int times)
{
    const __m256i factor = _mm256_set1_epi32(times);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i bytes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + i)));
        const __m256i sums = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sum + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(sum + i),
                            _mm256_add_epi32(sums, _mm256_mullo_epi32(bytes, factor)));
    }
    return i;
}

// Swaps rows and columns of an 8 × 8 block of 4-byte pixels.
__attribute__((target("avx2"))) void transposeBlockAvx2(const uchar *from, qsizetype fromStride, uchar *to,
                                                       qsizetype toStride)
{
    __m256i rows[8];
    for (int k = 0; k < 8; ++k)
        rows[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + fromStride * k));
    // Pairs of rows interleaved, then pairs of pairs: each 128-bit lane then holds four rows' pixels of one
    // column, columns 0-3 in the low lanes and 4-7 in the high ones.
    __m256i pairs[8];
    for (int k = 0; k < 8; k += 2) {
        pairs[k] = _mm256_unpacklo_epi32(rows[k], rows[k + 1]);
        pairs[k + 1] = _mm256_unpackhi_epi32(rows[k], rows[k + 1]);
    }
    __m256i quads[8];
    for (int k = 0; k < 8; k += 4) {
        quads[k] = _mm256_unpacklo_epi64(pairs[k], pairs[k + 2]);
        quads[k + 1] = _mm256_unpackhi_epi64(pairs[k], pairs[k + 2]);
        quads[k + 2] = _mm256_unpacklo_epi64(pairs[k + 1], pairs[k + 3]);
        quads[k + 3] = _mm256_unpackhi_epi64(pairs[k + 1], pairs[k + 3]);
    }
    for (int k = 0; k < 4; ++k) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + toStride * k),
                            _mm256_permute2x128_si256(quads[k], quads[k + 4], 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + toStride * (k + 4)),
                            _mm256_permute2x128_si256(quads[k], quads[k + 4], 0x31));
    }
}

#endif

// The vertical pass with AVX2 rows, the same bytes as verticalPass. The first window's rows beyond an edge all
// repeat the edge row, so each row the window holds is added once, times the rows it stands for.
void verticalPassAvx2(const Plane &in, const TargetPlane &out, int radius, std::vector<qint32> &sums)
{
#if defined(VELKOR_BLUR_AVX2)
    const int rowBytes = in.width * 4;
    const float inverse = 1.0f / static_cast<float>(2 * radius + 1);
    sums.assign(rowBytes, 0);
    qint32 *sum = sums.data();
    const int last = in.height - 1;
    for (int y = -radius; y <= radius;) {
        const int source = std::clamp(y, 0, last);
        const int end = source == last ? radius + 1 : source + 1;
        const int times = end - y;
        const uchar *row = in.line(source);
        for (int i = addRowTimesAvx2(sum, row, rowBytes, times); i < rowBytes; ++i)
            sum[i] += times * qint32(row[i]);
        y = end;
    }
    for (int y = 0; y < in.height; ++y) {
        uchar *row = out.line(y);
        const uchar *enter = in.line(y + radius + 1);
        const uchar *leave = in.line(y - radius);
        for (int i = boxRowAvx2(sum, row, enter, leave, rowBytes, inverse); i < rowBytes; ++i) {
            row[i] = static_cast<uchar>(static_cast<float>(sum[i]) * inverse + 0.5f);
            sum[i] += qint32(enter[i]) - qint32(leave[i]);
        }
    }
#else
    verticalPass(in, out, radius, sums);
#endif
}

// Swaps rows and columns of 4-byte pixels, in tiles that stay in cache.
void transpose(const Plane &in, const TargetPlane &out, BlurKernel kernel)
{
    constexpr int tile = 32;
    for (int y0 = 0; y0 < in.height; y0 += tile) {
        const int y1 = std::min(in.height, y0 + tile);
        for (int x0 = 0; x0 < in.width; x0 += tile) {
            const int x1 = std::min(in.width, x0 + tile);
            if (kernel == BlurKernel::Plain) {
                transposeTile(in, out, x0, x1, y0, y1);
                continue;
            }
#if defined(VELKOR_BLUR_AVX2)
            // Whole 8 × 8 blocks at once, the tile's ragged right and bottom edges pixel by pixel.
            const int blockX1 = x0 + (x1 - x0) / 8 * 8;
            const int blockY1 = y0 + (y1 - y0) / 8 * 8;
            for (int y = y0; y < blockY1; y += 8) {
                for (int x = x0; x < blockX1; x += 8)
                    transposeBlockAvx2(in.bits + in.bytesPerLine * y + qsizetype(x) * 4, in.bytesPerLine,
                                       out.line(x) + qsizetype(y) * 4, out.bytesPerLine);
            }
            transposeTile(in, out, blockX1, x1, y0, blockY1);
            transposeTile(in, out, x0, x1, blockY1, y1);
#endif
        }
    }
}

// Pictures a blur works through, kept by each thread from one blur to the next: a shadow blurred anew on every
// frame then takes no memory from the system and touches no fresh pages. Those of a large picture go after its
// blur.
class BlurScratch {
public:
    // The most one of the two may take and still be kept: a 512 × 512 picture.
    static constexpr std::size_t keptBytes = std::size_t(1) << 20;

    // Room for two pictures of `bytes` each; false when memory ran out.
    bool reserve(std::size_t bytes)
    {
        if (bytes <= m_bytes)
            return true;
        release();
        for (auto &plane : m_planes) {
            plane.reset(new (std::nothrow) uchar[bytes]);
            if (!plane) {
                release();
                return false;
            }
        }
        m_bytes = bytes;
        return true;
    }
    uchar *plane(int index) { return m_planes[index].get(); }
    std::vector<qint32> &sums() { return m_sums; }
    void releaseIfLarge()
    {
        if (m_bytes > keptBytes)
            release();
    }

private:
    void release()
    {
        for (auto &plane : m_planes)
            plane.reset();
        m_bytes = 0;
        if (m_sums.capacity() > keptBytes / sizeof(qint32))
            std::vector<qint32>().swap(m_sums);
    }

    std::unique_ptr<uchar[]> m_planes[2];
    std::size_t m_bytes = 0;
    std::vector<qint32> m_sums;
};

BlurKernel fastestBlurKernel()
{
#if defined(VELKOR_BLUR_AVX2)
    if (cpuRuns(CpuPath::avx2))
        return BlurKernel::Avx2;
#endif
    return BlurKernel::Plain;
}

QImage blurWithRadii(const QImage &image, std::span<const int> radii, BlurKernel kernel)
{
    const QImage source = blurSource(image);
    if (source.isNull() || radii.empty())
        return source;
    thread_local BlurScratch scratch;
    QImage result(source.size(), source.format());
    if (result.isNull() || !scratch.reserve(std::size_t(source.width()) * std::size_t(source.height()) * 4))
        return source;
    // The passes ping-pong between the two kept pictures: the vertical ones from the source, then the horizontal
    // ones over the picture turned on its side, which turns back into the result.
    int next = 0;
    const auto passes = [&](Plane input) {
        for (const int radius : radii) {
            const TargetPlane out{scratch.plane(next), qsizetype(input.width) * 4};
            if (kernel == BlurKernel::Plain)
                verticalPass(input, out, radius, scratch.sums());
            else
                verticalPassAvx2(input, out, radius, scratch.sums());
            input = Plane{out.bits, out.bytesPerLine, input.width, input.height};
            next = 1 - next;
        }
        return input;
    };
    const Plane vertical = passes(planeOf(source));
    const TargetPlane turned{scratch.plane(next), qsizetype(source.height()) * 4};
    transpose(vertical, turned, kernel);
    next = 1 - next;
    const Plane horizontal = passes(Plane{turned.bits, turned.bytesPerLine, source.height(), source.width()});
    transpose(horizontal, TargetPlane{result.bits(), result.bytesPerLine()}, kernel);
    result.setDevicePixelRatio(image.devicePixelRatio());
    scratch.releaseIfLarge();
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
    const int radii[] = {std::min(radius, maxRadius)};
    return blurWithRadii(image, radii, fastestBlurKernel());
}

QImage gaussianBlur(const QImage &image, double sigma)
{
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        return blurSource(image);
    std::array<int, 3> radii{};
    std::size_t count = 0;
    for (const int radius : gaussianBoxRadii(sigma)) {
        if (radius > 0)
            radii[count++] = radius;
    }
    return blurWithRadii(image, std::span(radii.data(), count), fastestBlurKernel());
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

// The files batched after this one into the same unit start without it.
#undef VELKOR_BLUR_AVX2
