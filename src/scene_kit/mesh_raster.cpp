#include "scene_kit/mesh_raster.h"

#include <QPainter>
#include <QPaintDevice>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkor {

namespace {

// floor and ceil without a library call (the baseline instruction set has no rounding instruction), for the
// values the rasteriser meets; very large ones, infinities and NaN take the library's way.
inline double floorOf(double value)
{
    if (!(std::abs(value) < 4.5e15))
        return std::floor(value);
    const auto whole = double(qint64(value));
    return whole > value ? whole - 1 : whole;
}

inline double ceilOf(double value)
{
    return -floorOf(-value);
}

// An attribute that changes linearly over a triangle: its value at a point is base + dx × x + dy × y.
struct Plane {
    double base = 0;
    double dx = 0;
    double dy = 0;

    double at(double x, double y) const { return base + dx * x + dy * y; }
};

// The plane through the values v0, v1, v2 at the corners p0, p1, p2 (twice the signed area given).
Plane planeThrough(const QPointF (&p)[3], double v0, double v1, double v2, double area2)
{
    const double ex1 = p[1].x() - p[0].x(), ey1 = p[1].y() - p[0].y();
    const double ex2 = p[2].x() - p[0].x(), ey2 = p[2].y() - p[0].y();
    Plane plane;
    plane.dx = ((v1 - v0) * ey2 - (v2 - v0) * ey1) / area2;
    plane.dy = ((v2 - v0) * ex1 - (v1 - v0) * ex2) / area2;
    plane.base = v0 - plane.dx * p[0].x() - plane.dy * p[0].y();
    return plane;
}

// One edge of a triangle for finding where rows cross it. The end points are put in one fixed order first, so the
// two triangles that share an edge get the very same crossing and meet without a gap or an overlap.
struct Edge {
    double x = 0;     // the upper end point
    double y = 0;
    double bottom = 0;
    double slope = 0; // x per row
    bool flat = true;

    Edge() = default;
    Edge(QPointF a, QPointF b)
    {
        if (b.y() < a.y() || (b.y() == a.y() && b.x() < a.x()))
            std::swap(a, b);
        x = a.x();
        y = a.y();
        bottom = b.y();
        flat = a.y() == b.y();
        if (!flat)
            slope = (b.x() - a.x()) / (b.y() - a.y());
    }

    bool crosses(double row) const { return !flat && row >= y && row < bottom; }
    double crossing(double row) const { return x + (row - y) * slope; }
};

// A texture coordinate in 1/65536 of a texel, wrapped into [0, size), and its step from pixel to pixel. Pictures
// whose sides are powers of two wrap by a mask.
template <bool PowerOfTwo>
inline qint64 advanced(qint64 at, qint64 step, qint64 wrap)
{
    if constexpr (PowerOfTwo) {
        return (at + step) & (wrap - 1);
    } else {
        at += step;
        return at >= wrap ? at - wrap : (at < 0 ? at + wrap : at);
    }
}

template <bool PowerOfTwo>
inline int following(int texel, int size)
{
    if constexpr (PowerOfTwo)
        return (texel + 1) & (size - 1);
    else
        return texel + 1 == size ? 0 : texel + 1;
}

// A premultiplied picture read with bilinear filtering, repeated without end in both directions. Coordinates
// are in 1/65536 of a texel, already wrapped into the picture; the filter resolves them to a sixteenth of a texel.
struct RepeatingTexture : MeshPicture {
    bool powerOfTwo = false; // both sides

    explicit RepeatingTexture(const MeshPicture &picture)
        : MeshPicture(picture),
          powerOfTwo((width & (width - 1)) == 0 && (height & (height - 1)) == 0)
    {
    }

    qint64 wrapX() const { return qint64(width) << 16; }
    qint64 wrapY() const { return qint64(height) << 16; }
    const quint32 *row(int y) const { return reinterpret_cast<const quint32 *>(bits + y * stride); }

    // `value` (texels) moved into [0, size) and turned into fixed point.
    static qint64 wrapped(double value, int size)
    {
        double inside = value - floorOf(value / size) * size;
        auto fixed = static_cast<qint64>(floorOf(inside * 65536.0));
        const qint64 wrap = qint64(size) << 16;
        if (fixed >= wrap)
            fixed -= wrap;
        return std::max<qint64>(0, fixed);
    }
    // A step per pixel (texels), shortened by whole pictures to less than one picture.
    static qint64 step(double value, int size)
    {
        return static_cast<qint64>(std::llround(std::fmod(value, double(size)) * 65536.0));
    }

    template <bool PowerOfTwo>
    quint32 sample(qint64 u, qint64 v) const
    {
        const int x0 = int(u >> 16);
        const int y0 = int(v >> 16);
        const int x1 = following<PowerOfTwo>(x0, width);
        const int y1 = following<PowerOfTwo>(y0, height);
        // Weights in sixteenths: each product of a channel and its weight stays within its 16-bit lane, so two
        // channels mix in one multiplication.
        const auto fx = quint32((u >> 12) & 0xF);
        const auto fy = quint32((v >> 12) & 0xF);
        const quint32 *top = row(y0);
        const quint32 *bottom = row(y1);
        const quint32 wbr = fx * fy;
        const quint32 wtr = 16 * fx - wbr;
        const quint32 wbl = 16 * fy - wbr;
        const quint32 wtl = 256 - wtr - wbl - wbr;
        const quint32 tl = top[x0], tr = top[x1], bl = bottom[x0], br = bottom[x1];
        const quint32 redBlue = ((tl & 0x00FF00FFu) * wtl + (tr & 0x00FF00FFu) * wtr + (bl & 0x00FF00FFu) * wbl
                                 + (br & 0x00FF00FFu) * wbr) >> 8;
        const quint32 alphaGreen = ((tl >> 8) & 0x00FF00FFu) * wtl + ((tr >> 8) & 0x00FF00FFu) * wtr
                                   + ((bl >> 8) & 0x00FF00FFu) * wbl + ((br >> 8) & 0x00FF00FFu) * wbr;
        return (redBlue & 0x00FF00FFu) | (alphaGreen & 0xFF00FF00u);
    }
};

// Where a mesh is rasterised: premultiplied pixel rows whose pixel (0, 0) is the device pixel `origin`, and which
// of those rows this pass fills. Rows are dealt in bands of eight to the passes in turn (bands spread the work
// evenly over a mesh that widens downwards), so passes that run at once on other threads write disjoint rows and
// every pixel still gets the triangles in their order.
struct Target {
    uchar *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    QPoint origin;
    int pass = 0;
    int passes = 1;
    std::vector<quint16> *scratch = nullptr; // this pass's own room for a mixed texture row

    static constexpr int bandShift = 3;

    quint32 *row(int y) const { return reinterpret_cast<quint32 *>(bits + qsizetype(y - origin.y()) * stride); }
    bool owns(int y) const { return passes == 1 || ((y - origin.y()) >> bandShift) % passes == pass; }
    // The row after the band that holds y.
    int bandEnd(int y) const { return origin.y() + ((((y - origin.y()) >> bandShift) + 1) << bandShift); }
};

// A span's texture walk: where it starts and how far each pixel moves, in 1/65536 of a texel.
struct TextureWalk {
    qint64 u = 0, v = 0;
    qint64 du = 0, dv = 0;
};

// The colour over a span, premultiplied, channels in the pixel value's order (blue, green, red, alpha), in
// 1/65536 of a level on 0..255.
struct ColourWalk {
    qint32 at[4] = {};
    qint32 step[4] = {};
};

// Where each channel sits in a pixel's 32-bit value: blue, green, red, alpha.
constexpr int storedShift[4] = {0, 8, 16, 24};
constexpr int alphaLane = 3;

inline quint32 level(qint32 value)
{
    return quint32(std::clamp(value >> 16, 0, 255));
}

// x / 255 rounded, for x up to 255 × 255.
inline quint32 divide255(quint32 x)
{
    return (x + (x >> 8) + 0x80) >> 8;
}

#if defined(__SSE2__)

// The four bilinear weights for each of the 16 × 16 places between texels, laid out for one multiplication of a
// texel pair: the upper row's left and right texels in one register, the lower row's in the other.
struct alignas(16) BilinearWeights {
    qint16 top[8];
    qint16 bottom[8];
};

const std::array<BilinearWeights, 256> &bilinearWeights()
{
    static const std::array<BilinearWeights, 256> table = [] {
        std::array<BilinearWeights, 256> all{};
        for (int fy = 0; fy < 16; ++fy)
            for (int fx = 0; fx < 16; ++fx) {
                BilinearWeights &w = all[std::size_t(fy * 16 + fx)];
                for (int k = 0; k < 4; ++k) {
                    w.top[k] = qint16((16 - fx) * (16 - fy));
                    w.top[k + 4] = qint16(fx * (16 - fy));
                    w.bottom[k] = qint16((16 - fx) * fy);
                    w.bottom[k + 4] = qint16(fx * fy);
                }
            }
        return all;
    }();
    return table;
}

// The texel between x0 and x1 (its right neighbour, wrapped) on the rows `top` and `bottom`, filtered with `w`, as
// four 16-bit channels (blue, green, red, alpha) in the low half: the same sums as the scalar filter.
inline __m128i filteredLanes(const quint32 *top, const quint32 *bottom, int x0, int x1, const BilinearWeights &w)
{
    __m128i upper, lower;
    if (x1 == x0 + 1) {
        upper = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(top + x0));
        lower = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bottom + x0));
    } else {
        upper = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(top[x0])), _mm_cvtsi32_si128(int(top[x1])));
        lower = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(bottom[x0])), _mm_cvtsi32_si128(int(bottom[x1])));
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_add_epi16(
        _mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), _mm_load_si128(reinterpret_cast<const __m128i *>(w.top))),
        _mm_mullo_epi16(_mm_unpacklo_epi8(lower, zero), _mm_load_si128(reinterpret_cast<const __m128i *>(w.bottom))));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    return _mm_srli_epi16(sum, 8);
}

template <bool PowerOfTwo>
inline __m128i sampleLanes(const RepeatingTexture &texture, const BilinearWeights *weights, qint64 u, qint64 v)
{
    const int x0 = int(u >> 16);
    const int y0 = int(v >> 16);
    return filteredLanes(texture.row(y0), texture.row(following<PowerOfTwo>(y0, texture.height)), x0,
                         following<PowerOfTwo>(x0, texture.width), weights[((v >> 8) & 0xF0) | ((u >> 12) & 0xF)]);
}

// x / 255 rounded in every 16-bit lane, for x up to 255 × 255.
inline __m128i divide255Lanes(__m128i x)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(0x80)), 8);
}

// Calls `fill` with a function that gives the filtered texel under the current pixel (as sampleLanes does) and walks
// on to the next pixel. Along a level row of the texture (a ground's rows and a picture's run level on the screen)
// the two texel rows and the vertical weights hold for the whole span.
template <bool PowerOfTwo, typename Fill>
void walkTexels(const RepeatingTexture &texture, TextureWalk &walk, Fill &&fill)
{
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
    const BilinearWeights *weights = bilinearWeights().data();
    if (walk.dv == 0) {
        const int y0 = int(walk.v >> 16);
        const quint32 *top = texture.row(y0);
        const quint32 *bottom = texture.row(following<PowerOfTwo>(y0, texture.height));
        const BilinearWeights *row = weights + ((walk.v >> 8) & 0xF0);
        fill([&] {
            const int x0 = int(walk.u >> 16);
            const __m128i texel = filteredLanes(top, bottom, x0, following<PowerOfTwo>(x0, texture.width),
                                                row[(walk.u >> 12) & 0xF]);
            walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
            return texel;
        });
    } else {
        fill([&] {
            const __m128i texel = sampleLanes<PowerOfTwo>(texture, weights, walk.u, walk.v);
            walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
            walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
            return texel;
        });
    }
}

#endif

// An opaque texture under one opaque colour: every pixel is stored, the texel scaled by the colour.
template <bool PowerOfTwo>
void tintedSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, const quint32 (&tint)[4])
{
#if defined(__SSE2__)
    // Factors on 0..256; alpha keeps its 255.
    alignas(16) qint16 factors[8] = {};
    for (int k = 0; k < 4; ++k)
        factors[k] = qint16(k == alphaLane ? 256 : tint[k] + (tint[k] >> 7));
    const __m128i factor = _mm_load_si128(reinterpret_cast<const __m128i *>(factors));
    // Four pixels to a store; `next` gives the filtered texel of one pixel and walks on.
    const auto fill = [&](auto &&next) {
        const auto tinted = [&] { return _mm_srli_epi16(_mm_mullo_epi16(next(), factor), 8); };
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; end - out >= 4; out += 4) {
            const __m128i a = tinted();
            const __m128i b = tinted();
            const __m128i c = tinted();
            const __m128i d = tinted();
            const __m128i four = _mm_packus_epi16(_mm_unpacklo_epi64(a, b), _mm_unpacklo_epi64(c, d));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_or_si128(four, opaque));
        }
        for (; out != end; ++out) {
            const __m128i one = tinted();
            *out = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(one, one))) | 0xFF000000u;
        }
    };
    walkTexels<PowerOfTwo>(texture, walk, fill);
#else
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
    quint32 factor[4];
    for (int k = 0; k < 4; ++k)
        factor[k] = tint[k] + (tint[k] >> 7);
    for (; out != end; ++out) {
        const quint32 texel = texture.sample<PowerOfTwo>(walk.u, walk.v);
        quint32 pixel = 0xFF000000u;
        for (int k = 0; k < 4; ++k)
            if (k != alphaLane)
                pixel |= (((texel >> storedShift[k]) & 0xFF) * factor[k] >> 8) << storedShift[k];
        *out = pixel;
        walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
        walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
    }
#endif
}

// Any texture under a colour that may change along the span: the texel times the colour, laid source-over.
template <bool PowerOfTwo>
void blendedSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, ColourWalk colour)
{
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
#if defined(__SSE2__)
    const BilinearWeights *weights = bilinearWeights().data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi16(255);
    __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colour.at));
    const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colour.step));
    // `texelHere` gives the filtered texel under the current pixel, `walkOn` moves to the next one.
    const auto fill = [&](auto &&texelHere, auto &&walkOn) {
        for (; out != end; ++out, walkOn()) {
            __m128i levels = _mm_srai_epi32(at, 16);
            levels = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(levels, levels), zero), top);
            at = _mm_add_epi32(at, step);
            // A colour with no alpha adds nothing: the texel is not even read.
            if (_mm_extract_epi16(levels, alphaLane) == 0)
                continue;
            const __m128i source = divide255Lanes(_mm_mullo_epi16(texelHere(), levels));
            const int alpha = _mm_extract_epi16(source, alphaLane);
            if (alpha == 255) {
                *out = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(source, source)));
            } else if (alpha != 0) {
                const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*out)), zero);
                const __m128i kept = divide255Lanes(_mm_mullo_epi16(under, _mm_set1_epi16(qint16(255 - alpha))));
                const __m128i sum = _mm_add_epi16(source, kept);
                *out = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
            }
        }
    };
    if (walk.dv == 0) {
        // A level row of the texture, as in tintedSpan.
        const int y0 = int(walk.v >> 16);
        const quint32 *upper = texture.row(y0);
        const quint32 *lower = texture.row(following<PowerOfTwo>(y0, texture.height));
        const BilinearWeights *row = weights + ((walk.v >> 8) & 0xF0);
        fill(
            [&] {
                const int x0 = int(walk.u >> 16);
                return filteredLanes(upper, lower, x0, following<PowerOfTwo>(x0, texture.width),
                                     row[(walk.u >> 12) & 0xF]);
            },
            [&] { walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX); });
    } else {
        fill([&] { return sampleLanes<PowerOfTwo>(texture, weights, walk.u, walk.v); },
             [&] {
                 walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
                 walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
             });
    }
#else
    for (; out != end; ++out) {
        quint32 levels[4];
        for (int k = 0; k < 4; ++k) {
            levels[k] = level(colour.at[k]);
            colour.at[k] += colour.step[k];
        }
        if (levels[alphaLane] != 0) {
            const quint32 texel = texture.sample<PowerOfTwo>(walk.u, walk.v);
            quint32 source[4];
            for (int k = 0; k < 4; ++k)
                source[k] = divide255(((texel >> storedShift[k]) & 0xFF) * levels[k]);
            const quint32 alpha = source[alphaLane];
            if (alpha != 0) {
                const quint32 under = *out;
                quint32 pixel = 0;
                for (int k = 0; k < 4; ++k) {
                    const quint32 kept = alpha == 255 ? 0 : divide255(((under >> storedShift[k]) & 0xFF) * (255 - alpha));
                    pixel |= std::min<quint32>(source[k] + kept, 255) << storedShift[k];
                }
                *out = pixel;
            }
        }
        walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
        walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
    }
#endif
}

#if defined(__SSE2__)

struct alignas(16) PairWeights {
    qint16 lanes[8];
};

// The horizontal bilinear weights for a sixteenth fx, laid out for a pair of neighbouring texels of a mixed row:
// 16 − fx on the left texel's four channels, fx on the right's.
const std::array<PairWeights, 16> &horizontalWeights()
{
    static const std::array<PairWeights, 16> table = [] {
        std::array<PairWeights, 16> all{};
        for (int fx = 0; fx < 16; ++fx)
            for (int k = 0; k < 4; ++k) {
                all[std::size_t(fx)].lanes[k] = qint16(16 - fx);
                all[std::size_t(fx)].lanes[k + 4] = qint16(fx);
            }
        return all;
    }();
    return table;
}

// The texels first … first + count − 1 (wrapped into the row) of two texture rows mixed by the vertical weight fy
// (sixteenths), as four 16-bit channels each: upper × (16 − fy) + lower × fy, at most 255 × 16. Mixed once per
// span, then weighted by 16 − fx and fx and shifted by 8, a pair gives the very sums of the four-texel filter. The
// row is made in `mixed`.
const quint16 *mixedRow(std::vector<quint16> &mixed, const quint32 *upper, const quint32 *lower, int first, int count,
                        int width, quint16 fy)
{
    mixed.resize(std::size_t(count) * 4 + 8);
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi16(qint16(16 - fy));
    const __m128i bottom = _mm_set1_epi16(qint16(fy));
    int done = 0;
    // Two texels at a time while they lie in the row without wrapping.
    for (; done + 2 <= count && first + done + 2 <= width; done += 2) {
        const auto pair = [&](const quint32 *row) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + first + done)), zero);
        };
        const __m128i a = pair(upper);
        const __m128i b = pair(lower);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(mixed.data() + 4 * done),
                         _mm_add_epi16(_mm_mullo_epi16(a, top), _mm_mullo_epi16(b, bottom)));
    }
    for (; done < count; ++done) {
        int x = (first + done) % width;
        if (x < 0)
            x += width;
        const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(upper[x])), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(lower[x])), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(mixed.data() + 4 * done),
                         _mm_add_epi16(_mm_mullo_epi16(a, top), _mm_mullo_epi16(b, bottom)));
    }
    return mixed.data();
}

#endif

// Any texture under one colour along the span (a picture at an opacity, a strip's inner part): the texel times the
// premultiplied colour, laid source-over four pixels at a time; runs of four that come out wholly opaque are
// stored and wholly clear ones skipped.
template <bool PowerOfTwo>
void overSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk,
              const quint32 (&colour)[4], std::vector<quint16> &scratch, const MeshFog &fog = {},
              const TextureWalk *second = nullptr, int share = 0)
{
#if defined(__SSE2__)
    const qint64 wrapX = texture.wrapX();
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    // Factors on 0..256 in the pixel's channel order, for two pixels.
    alignas(16) qint16 factors[8] = {};
    bool scaled = false;
    for (int k = 0; k < 4; ++k) {
        factors[k] = factors[k + 4] = qint16(colour[k] + (colour[k] >> 7));
        scaled = scaled || colour[k] < 255;
    }
    const __m128i factor = _mm_load_si128(reinterpret_cast<const __m128i *>(factors));
    // The fog colour at full alpha and its share, for two pixels.
    const bool fogged = fog.amount > 0;
    const __m128i fogColour = _mm_unpacklo_epi8(_mm_set1_epi32(int(fog.colour | 0xFF000000u)), zero);
    const __m128i fogShare = _mm_set1_epi16(qint16(fog.amount));
    const __m128i texelShare = _mm_set1_epi16(qint16(256 - fog.amount));
    // Filtered texels (16-bit channels, one or two pixels) mixed towards the fog, keeping their alpha, then
    // times the colour.
    const auto treat = [&](__m128i texels) {
        if (fogged) {
            const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texels, _MM_SHUFFLE(3, 3, 3, 3)),
                                                       _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i veil = divide255Lanes(_mm_mullo_epi16(fogColour, alphas));
            texels = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(texels, texelShare), _mm_mullo_epi16(veil, fogShare)), 8);
        }
        if (scaled)
            texels = _mm_srli_epi16(_mm_mullo_epi16(texels, factor), 8);
        return texels;
    };
    const auto pair = [&](auto &&next) {
        const __m128i first = next();
        return treat(_mm_unpacklo_epi64(first, next()));
    };
    // Source-over of two premultiplied pixels (16-bit channels) onto the two stored at `under`.
    const auto over = [&](__m128i source, __m128i under) {
        const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                   _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(source, divide255Lanes(_mm_mullo_epi16(under, _mm_sub_epi16(full, alphas))));
    };
    const auto fill = [&](auto &&next) {
        for (; end - out >= 4; out += 4) {
            const __m128i low = pair(next);
            const __m128i high = pair(next);
            const __m128i four = _mm_packus_epi16(low, high);
            const __m128i alphas = _mm_and_si128(four, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), four);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF)
                continue;
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out));
            const __m128i blended = _mm_packus_epi16(over(low, _mm_unpacklo_epi8(under, zero)),
                                                     over(high, _mm_unpackhi_epi8(under, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), blended);
        }
        for (; out != end; ++out) {
            const __m128i one = treat(next());
            const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*out)), zero);
            const __m128i result = over(one, under);
            *out = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(result, result)));
        }
    };
    const qint64 lastU = walk.u + walk.du * (end - out - 1);
    if (second != nullptr) {
        // Two parts of the picture mixed by their shares (as adding them at those opacities would), then laid as one.
        const qint64 wrapY = texture.wrapY();
        const BilinearWeights *weights = bilinearWeights().data();
        TextureWalk other = *second;
        const __m128i keep = _mm_set1_epi16(qint16(256 - share));
        const __m128i take = _mm_set1_epi16(qint16(share));
        fill([&] {
            const __m128i a = sampleLanes<PowerOfTwo>(texture, weights, walk.u, walk.v);
            const __m128i b = sampleLanes<PowerOfTwo>(texture, weights, other.u, other.v);
            walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
            walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
            other.u = advanced<PowerOfTwo>(other.u, other.du, wrapX);
            other.v = advanced<PowerOfTwo>(other.v, other.dv, wrapY);
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), 8);
        });
    } else if (walk.dv == 0 && std::abs(walk.du) < 3 * 65536 / 4 && lastU >= 0 && lastU < wrapX) {
        // A level row of the texture, magnified, that the span walks without wrapping: its two texel rows are
        // mixed once by the vertical weight over the texels the span reads, then each pixel only mixes two
        // neighbours of that (each texel serves more than one pixel).
        const int y0 = int(walk.v >> 16);
        const int first = int(std::min(walk.u, lastU) >> 16);
        const int count = int(std::max(walk.u, lastU) >> 16) - first + 2;
        const PairWeights *across = horizontalWeights().data();
        const quint32 *upper = texture.row(y0);
        const quint32 *lower = texture.row(following<PowerOfTwo>(y0, texture.height));
        const quint16 *mixed =
            mixedRow(scratch, upper, lower, first, count, texture.width, quint16((walk.v >> 12) & 0xF));
        fill([&] {
            const int at = int(walk.u >> 16) - first;
            const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mixed + 4 * at));
            __m128i sum = _mm_mullo_epi16(
                pair, _mm_load_si128(reinterpret_cast<const __m128i *>(across[(walk.u >> 12) & 0xF].lanes)));
            sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
            walk.u += walk.du;
            return _mm_srli_epi16(sum, 8);
        });
    } else {
        walkTexels<PowerOfTwo>(texture, walk, fill);
    }
#else
    ColourWalk shade;
    for (int k = 0; k < 4; ++k)
        shade.at[k] = qint32(colour[k] << 16);
    Q_UNUSED(scratch);
    // Without SSE2 neither fog nor a second part is drawn.
    Q_UNUSED(fog);
    Q_UNUSED(second);
    Q_UNUSED(share);
    blendedSpan<PowerOfTwo>(out, end, texture, walk, shade);
#endif
}

// Black at a filtered alpha scaled by `alpha`, laid source-over (a soft shadow): only the texels' alpha is read, and
// along a level row that the span walks without wrapping; else as overSpan.
template <bool PowerOfTwo>
void shadowSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, quint32 alpha,
                std::vector<quint16> &scratch)
{
    const qint64 lastU = walk.u + walk.du * (end - out - 1);
    if (walk.dv != 0 || lastU < 0 || lastU >= texture.wrapX()) {
        const quint32 white[4] = {alpha, alpha, alpha, alpha};
        overSpan<PowerOfTwo>(out, end, texture, walk, white, scratch);
        return;
    }
    // The two texel rows' alphas mixed by the vertical weight over the texels the span reads, as in mixedRow.
    const int y0 = int(walk.v >> 16);
    const auto *upper = reinterpret_cast<const uchar *>(texture.row(y0));
    const auto *lower = reinterpret_cast<const uchar *>(texture.row(following<PowerOfTwo>(y0, texture.height)));
    const quint32 fy = quint32((walk.v >> 12) & 0xF);
    const int first = int(std::min(walk.u, lastU) >> 16);
    const int count = int(std::max(walk.u, lastU) >> 16) - first + 2;
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const int x = first + i < texture.width ? first + i : first + i - texture.width;
        scratch[std::size_t(i)] = quint16(upper[4 * x + 3] * (16 - fy) + lower[4 * x + 3] * fy);
    }
    const quint16 *mixed = scratch.data();
    const quint32 factor = alpha + (alpha >> 7); // 0..256
    // The filtered alpha under the current pixel, scaled; the same sums as the four-texel filter.
    const auto next = [&] {
        const int at = int(walk.u >> 16) - first;
        const quint32 fx = quint32((walk.u >> 12) & 0xF);
        walk.u += walk.du;
        const quint32 filtered = (mixed[at] * (16 - fx) + mixed[at + 1] * fx) >> 8;
        return (filtered * factor) >> 8;
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    // Two pixels: each channel kept by 255 − a, and a added to the alpha.
    const auto darken = [&](__m128i under, quint32 a0, quint32 a1) {
        const __m128i cover = _mm_set_epi16(qint16(a1), 0, 0, 0, qint16(a0), 0, 0, 0);
        const __m128i spread =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(cover, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i keep = _mm_sub_epi16(full, spread);
        return _mm_add_epi16(cover, divide255Lanes(_mm_mullo_epi16(under, keep)));
    };
    for (; end - out >= 4; out += 4) {
        const quint32 a0 = next(), a1 = next(), a2 = next(), a3 = next();
        if ((a0 | a1 | a2 | a3) == 0)
            continue;
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out));
        const __m128i result = _mm_packus_epi16(darken(_mm_unpacklo_epi8(under, zero), a0, a1),
                                                darken(_mm_unpackhi_epi8(under, zero), a2, a3));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), result);
    }
#endif
    for (; out != end; ++out) {
        const quint32 a = next();
        if (a == 0)
            continue;
        const quint32 under = *out;
        quint32 pixel = 0;
        for (int k = 0; k < 4; ++k) {
            const quint32 kept = divide255(((under >> storedShift[k]) & 0xFF) * (255 - a));
            pixel |= std::min<quint32>(kept + (k == alphaLane ? a : 0), 255) << storedShift[k];
        }
        *out = pixel;
    }
}

// Narrows the columns [first, end) of a row along which the texture row stays level (its v does not change) to
// those that read any texel with alpha, by the picture's row spans; false when none does. Only done while the
// row stays within one repeat of the picture; one column more is kept at each end for the fixed-point walk.
bool narrowToRowSpan(const RepeatingTexture &texture, const Plane &u, double perColumn, double v, double yc,
                     int &first, int &end)
{
    if (first >= end)
        return false;
    const double start = u.at(first + 0.5, yc);
    const double last = start + u.dx * (end - 1 - first);
    const double repeat = floorOf(std::min(start, last) / texture.width);
    if (!std::isfinite(repeat) || floorOf(std::max(start, last) / texture.width) != repeat)
        return true;
    const int y0 = int(RepeatingTexture::wrapped(v, texture.height) >> 16);
    const int y1 = y0 + 1 == texture.height ? 0 : y0 + 1;
    const MeshRowSpan a = texture.rows[y0], b = texture.rows[y1];
    const bool aEmpty = a.first >= a.end, bEmpty = b.first >= b.end;
    if (aEmpty && bEmpty)
        return false;
    const qint32 from = aEmpty ? b.first : (bEmpty ? a.first : std::min(a.first, b.first));
    const qint32 to = aEmpty ? b.end : (bEmpty ? a.end : std::max(a.end, b.end));
    // A pixel at u reads the texels floor(u) and the one after: something shows for u in [from - 1, to).
    const double low = repeat * texture.width + from - 1;
    const double high = repeat * texture.width + to;
    double kFirst = 0, kEnd = end - first;
    if (u.dx > 0) {
        kFirst = ceilOf((low - start) * perColumn) - 1;
        kEnd = ceilOf((high - start) * perColumn) + 1;
    } else if (u.dx < 0) {
        kFirst = floorOf((high - start) * perColumn);
        kEnd = floorOf((low - start) * perColumn) + 2;
    } else if (start < low || start >= high) {
        return false;
    }
    const int span = end - first;
    const int newFirst = first + int(std::clamp(kFirst, 0.0, double(span)));
    end = first + int(std::clamp(kEnd, 0.0, double(span)));
    first = newFirst;
    return first < end;
}

// One triangle, modulated by its corner colours, laid source-over into the target's rows. Pixels whose centre
// lies inside are filled: left edges and top rows in, right edges and bottom rows out. A fourth corner makes it a
// parallelogram (the two triangles of a picture drawn whole, which share one affine map and one colour): filled in
// one go, one span to a row.
template <bool PowerOfTwo>
void rasterise(const Target &target, const RepeatingTexture &texture, std::span<const QPointF> corners,
               const QPointF (&t)[3], const QRgb (&c)[3], const MeshFog &fog = {},
               const MeshCrossFade &crossFade = {})
{
    const QPointF p[3] = {corners[0], corners[1], corners[2]};
    double top = std::min({p[0].y(), p[1].y(), p[2].y()});
    double bottom = std::max({p[0].y(), p[1].y(), p[2].y()});
    if (corners.size() == 4) {
        top = std::min(top, corners[3].y());
        bottom = std::max(bottom, corners[3].y());
    }
    const int firstRow = std::max(target.origin.y(), int(std::ceil(top - 0.5)));
    const int endRow = std::min(target.origin.y() + target.height, int(std::ceil(bottom - 0.5)));
    if (!(firstRow < endRow)) // also when a corner is not finite
        return;
    const double area2 = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y())
                         - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (!std::isfinite(area2) || std::abs(area2) < 1e-9)
        return;
    const Plane u = planeThrough(p, t[0].x() - 0.5, t[1].x() - 0.5, t[2].x() - 0.5, area2);
    const Plane v = planeThrough(p, t[0].y() - 0.5, t[1].y() - 0.5, t[2].y() - 0.5, area2);
    const bool fading = crossFade.share > 0;
    const QPointF(&t2)[3] = crossFade.texture;
    const Plane u2 = fading ? planeThrough(p, t2[0].x() - 0.5, t2[1].x() - 0.5, t2[2].x() - 0.5, area2) : Plane();
    const Plane v2 = fading ? planeThrough(p, t2[0].y() - 0.5, t2[1].y() - 0.5, t2[2].y() - 0.5, area2) : Plane();
    // Premultiplied colour channels (blue, green, red, alpha), on 0..255.
    Plane colour[4];
    for (int k = 0; k < 4; ++k) {
        double value[3];
        for (int i = 0; i < 3; ++i) {
            const double alpha = qAlpha(c[i]);
            value[i] = k == alphaLane ? alpha : ((c[i] >> storedShift[k]) & 0xFF) * alpha / 255.0;
        }
        colour[k] = planeThrough(p, value[0], value[1], value[2], area2);
    }
    // Fixed point for levels held in 32 bits; a colour far off its range only comes from a degenerate triangle.
    const auto fixed = [](double value) { return qint32(std::llround(std::clamp(value, -32768.0, 32767.0) * 65536.0)); };

    Edge edges[4];
    const std::size_t edgeCount = corners.size();
    for (std::size_t i = 0; i < edgeCount; ++i)
        edges[i] = Edge(corners[i], corners[(i + 1) % edgeCount]);
    const int targetRight = target.origin.x() + target.width;
    TextureWalk walk;
    walk.du = RepeatingTexture::step(u.dx, texture.width);
    walk.dv = RepeatingTexture::step(v.dx, texture.height);
    ColourWalk shade;
    for (int k = 0; k < 4; ++k)
        shade.step[k] = fixed(colour[k].dx);
    // One colour at all three corners (a picture at an opacity) holds everywhere: worked out once, not per row.
    const bool uniform = c[0] == c[1] && c[1] == c[2];
    if (uniform) {
        for (int k = 0; k < 4; ++k) {
            const double alpha = qAlpha(c[0]);
            shade.at[k] = fixed(k == alphaLane ? alpha : ((c[0] >> storedShift[k]) & 0xFF) * alpha / 255.0);
            shade.step[k] = 0;
        }
    }
    const double perColumn = u.dx != 0 ? 1 / u.dx : 0;

    for (int y = firstRow; y < endRow; ++y) {
        if (!target.owns(y)) {
            // Past the rest of this band, which another pass fills.
            y = target.bandEnd(y) - 1;
            continue;
        }
        const double yc = y + 0.5;
        double left = 0, right = 0;
        int found = 0;
        for (std::size_t i = 0; i < edgeCount; ++i) {
            const Edge &edge = edges[i];
            if (!edge.crosses(yc))
                continue;
            const double x = edge.crossing(yc);
            if (found == 0) {
                left = right = x;
            } else {
                left = std::min(left, x);
                right = std::max(right, x);
            }
            ++found;
        }
        if (found < 2)
            continue;
        int firstColumn = std::max(target.origin.x(), int(ceilOf(left - 0.5)));
        int endColumn = std::min(targetRight, int(ceilOf(right - 0.5)));
        // A cross-fade reads a second part of the picture, whose transparent ends lie elsewhere.
        if (texture.rows != nullptr && walk.dv == 0 && !fading
            && !narrowToRowSpan(texture, u, perColumn, v.at(firstColumn + 0.5, yc), yc, firstColumn, endColumn))
            continue;
        if (firstColumn >= endColumn)
            continue;
        const double xc = firstColumn + 0.5;
        const qint64 span = endColumn - firstColumn;
        // A colour that changes by less than a step over the span is taken as constant.
        bool constant = uniform;
        if (!uniform) {
            constant = true;
            for (int k = 0; k < 4; ++k) {
                shade.at[k] = fixed(colour[k].at(xc, yc));
                constant = constant && std::abs(qint64(shade.step[k]) * span) < 32768;
            }
        }
        // No alpha from one end of the span to the other: nothing to draw.
        const qint64 lastAlpha = shade.at[alphaLane] + shade.step[alphaLane] * (span - 1);
        if (level(shade.at[alphaLane]) == 0 && (lastAlpha >> 16) <= 0)
            continue;
        walk.u = RepeatingTexture::wrapped(u.at(xc, yc), texture.width);
        walk.v = RepeatingTexture::wrapped(v.at(xc, yc), texture.height);
        quint32 *out = target.row(y) + (firstColumn - target.origin.x());
        quint32 *const end = out + span;
        quint32 tint[4];
        for (int k = 0; k < 4; ++k)
            tint[k] = level(shade.at[k]);
        const quint32 alpha = tint[alphaLane];
        if (constant && fading) {
            TextureWalk second = walk;
            second.u = RepeatingTexture::wrapped(u2.at(xc, yc), texture.width);
            second.v = RepeatingTexture::wrapped(v2.at(xc, yc), texture.height);
            second.du = RepeatingTexture::step(u2.dx, texture.width);
            second.dv = RepeatingTexture::step(v2.dx, texture.height);
            overSpan<PowerOfTwo>(out, end, texture, walk, tint, *target.scratch, fog, &second, crossFade.share);
        } else if (constant && fog.amount > 0) {
            overSpan<PowerOfTwo>(out, end, texture, walk, tint, *target.scratch, fog);
        } else if (constant && texture.opaque && alpha == 255) {
            // An opaque texture under an opaque colour is simply stored: the common case of a ground.
            tintedSpan<PowerOfTwo>(out, end, texture, walk, tint);
        } else if (constant && texture.shadowOnly && tint[0] == alpha && tint[1] == alpha && tint[2] == alpha) {
            shadowSpan<PowerOfTwo>(out, end, texture, walk, alpha, *target.scratch);
        } else if (constant) {
            overSpan<PowerOfTwo>(out, end, texture, walk, tint, *target.scratch);
        } else {
            blendedSpan<PowerOfTwo>(out, end, texture, walk, shade);
        }
    }
}


// The painter's picture when the triangles may be written straight into it over `box` (device pixels): premultiplied
// ARGB32 or RGB32 not shared with a copy, painted source-over at full opacity with no scaling, and clipped, if at
// all, to one rectangle that holds the box. Else nothing.
QImage *directTarget(QPainter &painter, QRect &box)
{
    QPaintDevice *device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        || !image->isDetached() || image->devicePixelRatio() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1
        || painter.combinedTransform().type() > QTransform::TxTranslate)
        return nullptr;
    QRect inside = box.intersected(image->rect());
    if (painter.hasClipping()) {
        const QRegion clip = painter.combinedTransform().map(painter.clipRegion());
        if (clip.rectCount() != 1)
            return nullptr;
        inside = inside.intersected(clip.boundingRect());
    }
    box = inside; // empty: nothing of the mesh shows
    return image;
}

// across a full screen), one where starting a thread costs more than it saves.
int passesFor(qsizetype pixels)
{
    constexpr qsizetype pixelsPerPass = 192 * 1024;
    if (pixels < 2 * pixelsPerPass || QThread::idealThreadCount() < 2
        || QThreadPool::globalInstance()->contains(QThread::currentThread()))
        return 1;
    return 2;
}

// Runs pass 0 on the calling thread and the others on the global pool; a pass that finds no free thread runs on
// the caller, so a busy pool never stalls a repaint. Passes write disjoint rows: the result is the same either way.
template <typename Work>
void runPasses(int passes, Work &&work)
{
    QSemaphore finished;
    int started = 0;
    for (int pass = 1; pass < passes; ++pass) {
        if (QThreadPool::globalInstance()->tryStart([&work, &finished, pass] {
                work(pass);
                finished.release();
            }))
            ++started;
        else
            work(pass);
    }
    work(0);
    finished.acquire(started);
}

// The four device corners of a piece that is one parallelogram under one colour, split along its diagonal into
// the triangles 0 1 2 and 0 2 3 (a picture drawn whole, as TexturedMeshBatch::addPicture queues it) whose texture
// points make a parallelogram too: one affine map then holds for both halves. Else none.
std::optional<std::array<QPointF, 4>> parallelogram(const MeshPiece &piece, const QPointF *device)
{
    constexpr TexturedMesh::Triangle upperHalf{0, 1, 2}, lowerHalf{0, 2, 3};
    if (piece.vertices.size() != 4 || piece.triangles.size() != 2 || piece.triangles[0] != upperHalf
        || piece.triangles[1] != lowerHalf)
        return std::nullopt;
    const auto &v = piece.vertices;
    if (v[0].colour != v[1].colour || v[0].colour != v[2].colour || v[0].colour != v[3].colour)
        return std::nullopt;
    const auto closed = [](QPointF a, QPointF b, QPointF c, QPointF d) {
        const QPointF gap = a + c - b - d;
        return std::abs(gap.x()) < 1e-6 && std::abs(gap.y()) < 1e-6;
    };
    if (!closed(device[0], device[1], device[2], device[3])
        || !closed(v[0].texture, v[1].texture, v[2].texture, v[3].texture))
        return std::nullopt;
    return std::array<QPointF, 4>{device[0], device[1], device[2], device[3]};
}

} // namespace

void drawMeshPieces(QPainter &painter, std::span<const MeshPiece> pieces)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toView = painter.combinedTransform();

    // Device positions of every piece's vertices, one after another, and the part of the view the pieces cover;
    // kept between calls, like the layer below. The passes on other threads read the caller's list through the
    // reference.
    thread_local std::vector<QPointF> kept;
    std::vector<QPointF> &device = kept;
    device.clear();
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const MeshPiece &piece : pieces) {
        const std::size_t first = device.size();
        device.resize(first + piece.vertices.size());
        const auto count = static_cast<int>(piece.vertices.size());
        for (const TexturedMesh::Triangle &triangle : piece.triangles) {
            if (!validMeshTriangle(triangle, count))
                continue;
            for (int index : triangle) {
                const QPointF at = toView.map(piece.vertices[std::size_t(index)].position) * ratio;
                device[first + std::size_t(index)] = at; // a triangle with a corner not finite has no area
                if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
                    continue;
                left = std::min(left, at.x());
                top = std::min(top, at.y());
                right = std::max(right, at.x());
                bottom = std::max(bottom, at.y());
            }
        }
    }
    if (left > right || top > bottom)
        return;
    QRectF view(QRectF(painter.viewport()).topLeft() * ratio, QRectF(painter.viewport()).size() * ratio);
    if (painter.hasClipping()) {
        const QRectF clip = toView.mapRect(painter.clipBoundingRect());
        view = view.intersected(QRectF(clip.topLeft() * ratio, clip.size() * ratio));
    }
    const QRectF covered = QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1)).intersected(view);
    QRect box(QPoint(int(std::floor(covered.left())), int(std::floor(covered.top()))),
              QPoint(int(std::ceil(covered.right())) - 1, int(std::ceil(covered.bottom())) - 1));
    if (box.isEmpty())
        return;

    const auto drawInto = [&](uchar *bits, qsizetype stride) {
        Target target{bits, stride, box.width(), box.height(), box.topLeft()};
        target.passes = passesFor(qsizetype(box.width()) * box.height());
        const auto pass = [&](int index) {
            std::vector<quint16> scratch;
            Target mine = target;
            mine.pass = index;
            mine.scratch = &scratch;
            std::size_t first = 0;
            for (const MeshPiece &piece : pieces) {
                const RepeatingTexture texture(piece.picture);
                const auto count = static_cast<int>(piece.vertices.size());
                if (const auto corners = parallelogram(piece, device.data() + first)) {
                    const QPointF points[3] = {piece.vertices[0].texture, piece.vertices[1].texture,
                                               piece.vertices[2].texture};
                    const QRgb colours[3] = {piece.vertices[0].colour, piece.vertices[0].colour,
                                             piece.vertices[0].colour};
                    if (texture.powerOfTwo)
                        rasterise<true>(mine, texture, *corners, points, colours, piece.fog, piece.crossFade);
                    else
                        rasterise<false>(mine, texture, *corners, points, colours, piece.fog, piece.crossFade);
                    first += piece.vertices.size();
                    continue;
                }
                for (const TexturedMesh::Triangle &triangle : piece.triangles) {
                    if (!validMeshTriangle(triangle, count))
                        continue;
                    const auto &a = piece.vertices[std::size_t(triangle[0])];
                    const auto &b = piece.vertices[std::size_t(triangle[1])];
                    const auto &c = piece.vertices[std::size_t(triangle[2])];
                    const QPointF positions[3] = {device[first + std::size_t(triangle[0])],
                                                  device[first + std::size_t(triangle[1])],
                                                  device[first + std::size_t(triangle[2])]};
                    const QPointF points[3] = {a.texture, b.texture, c.texture};
                    const QRgb colours[3] = {a.colour, b.colour, c.colour};
                    if (texture.powerOfTwo)
                        rasterise<true>(mine, texture, positions, points, colours);
                    else
                        rasterise<false>(mine, texture, positions, points, colours);
                }
                first += piece.vertices.size();
            }
        };
        runPasses(target.passes, pass);
    };

    // A picture painted source-over, untransformed but for a shift and clipped to at most a rectangle, takes the
    // triangles straight into its pixels (a scene layer kept as a picture does): no layer to clear and lay over.
    if (auto *image = directTarget(painter, box); image != nullptr) {
        if (box.isEmpty())
            return;
        drawInto(image->bits() + box.top() * image->bytesPerLine() + box.left() * 4, image->bytesPerLine());
        return;
    }

    // One layer per thread, kept between calls: a ground drawn every frame then allocates nothing.
    thread_local QImage layer;
    if (layer.width() < box.width() || layer.height() < box.height())
        layer = QImage(std::max(layer.width(), box.width()), std::max(layer.height(), box.height()),
                       QImage::Format_ARGB32_Premultiplied);
    QImage target(layer.bits(), box.width(), box.height(), layer.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    drawInto(target.bits(), target.bytesPerLine());
    target.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(box.topLeft()) / ratio, target);
    painter.restore();
}

} // namespace velkor
