#include "scene_kit/textured_mesh.h"

#include <QBrush>
#include <QPainter>
#include <QPaintDevice>
#include <QPolygonF>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkor {

namespace {

constexpr QRgb plainWhite = 0xFFFFFFFF;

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
struct RepeatingTexture {
    const uchar *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;     // every texel has alpha 255
    bool powerOfTwo = false; // both sides

    qint64 wrapX() const { return qint64(width) << 16; }
    qint64 wrapY() const { return qint64(height) << 16; }
    const quint32 *row(int y) const { return reinterpret_cast<const quint32 *>(bits + y * stride); }

    // `value` (texels) moved into [0, size) and turned into fixed point.
    static qint64 wrapped(double value, int size)
    {
        double inside = value - std::floor(value / size) * size;
        auto fixed = static_cast<qint64>(std::floor(inside * 65536.0));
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

    static constexpr int bandShift = 3;

    quint32 *row(int y) const { return reinterpret_cast<quint32 *>(bits + qsizetype(y - origin.y()) * stride); }
    bool owns(int y) const { return passes == 1 || ((y - origin.y()) >> bandShift) % passes == pass; }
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

#endif

// An opaque texture under one opaque colour: every pixel is stored, the texel scaled by the colour.
template <bool PowerOfTwo>
void tintedSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, const quint32 (&tint)[4])
{
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
#if defined(__SSE2__)
    const BilinearWeights *weights = bilinearWeights().data();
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
    if (walk.dv == 0) {
        // Along a level row of the texture (a ground's rows run level on the screen): the two texel rows and the
        // vertical weights hold for the whole span.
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
#else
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

// One triangle, modulated by its corner colours, laid source-over into the target's rows. Pixels whose centre
// lies inside are filled: left edges and top rows in, right edges and bottom rows out.
template <bool PowerOfTwo>
void rasterise(const Target &target, const RepeatingTexture &texture, const QPointF (&p)[3], const QPointF (&t)[3],
               const QRgb (&c)[3])
{
    const double top = std::min({p[0].y(), p[1].y(), p[2].y()});
    const double bottom = std::max({p[0].y(), p[1].y(), p[2].y()});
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

    const Edge edges[3] = {Edge(p[0], p[1]), Edge(p[1], p[2]), Edge(p[2], p[0])};
    const int targetRight = target.origin.x() + target.width;
    TextureWalk walk;
    walk.du = RepeatingTexture::step(u.dx, texture.width);
    walk.dv = RepeatingTexture::step(v.dx, texture.height);
    ColourWalk shade;
    for (int k = 0; k < 4; ++k)
        shade.step[k] = fixed(colour[k].dx);

    for (int y = firstRow; y < endRow; ++y) {
        if (!target.owns(y))
            continue;
        const double yc = y + 0.5;
        double left = 0, right = 0;
        int found = 0;
        for (const Edge &edge : edges) {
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
        const int firstColumn = std::max(target.origin.x(), int(std::ceil(left - 0.5)));
        const int endColumn = std::min(targetRight, int(std::ceil(right - 0.5)));
        if (firstColumn >= endColumn)
            continue;
        const double xc = firstColumn + 0.5;
        for (int k = 0; k < 4; ++k)
            shade.at[k] = fixed(colour[k].at(xc, yc));
        const qint64 span = endColumn - firstColumn;
        // A colour that changes by less than a step over the span is taken as constant.
        bool constant = true;
        for (int k = 0; k < 4; ++k)
            constant = constant && std::abs(qint64(shade.step[k]) * span) < 32768;
        // No alpha from one end of the span to the other: nothing to draw.
        const qint64 lastAlpha = shade.at[alphaLane] + shade.step[alphaLane] * (span - 1);
        if (level(shade.at[alphaLane]) == 0 && (lastAlpha >> 16) <= 0)
            continue;
        walk.u = RepeatingTexture::wrapped(u.at(xc, yc), texture.width);
        walk.v = RepeatingTexture::wrapped(v.at(xc, yc), texture.height);
        quint32 *out = target.row(y) + (firstColumn - target.origin.x());
        quint32 *const end = out + span;
        // An opaque texture under an opaque colour is simply stored: the common case of a ground.
        if (constant && texture.opaque && level(shade.at[alphaLane]) == 255) {
            quint32 tint[4];
            for (int k = 0; k < 4; ++k)
                tint[k] = level(shade.at[k]);
            tintedSpan<PowerOfTwo>(out, end, texture, walk, tint);
        } else {
            blendedSpan<PowerOfTwo>(out, end, texture, walk, shade);
        }
    }
}

bool validTriangle(const TexturedMesh::Triangle &triangle, int count)
{
    return triangle[0] >= 0 && triangle[1] >= 0 && triangle[2] >= 0 && triangle[0] < count && triangle[1] < count
           && triangle[2] < count;
}

// What was last worked out about a few pictures, by their cache keys (a key changes whenever its picture does):
// the floor and the soil strip ask about their two pictures in turn on every frame.
template <typename Value>
class RecentPictures {
public:
    template <typename Make>
    const Value &get(const QImage &picture, Make &&make)
    {
        const qint64 key = picture.cacheKey();
        for (const Entry &entry : m_entries)
            if (entry.key == key)
                return entry.value;
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        entry.key = 0; // until the new value is in
        entry.value = make();
        entry.key = key;
        return entry.value;
    }

private:
    struct Entry {
        qint64 key = 0; // a null picture's; never asked about
        Value value{};
    };
    std::array<Entry, 4> m_entries;
    std::size_t m_next = 0;
};

// Whether every texel is opaque.
bool isOpaque(const QImage &texture)
{
    if (texture.format() == QImage::Format_RGB32)
        return true;
    thread_local RecentPictures<bool> known;
    return known.get(texture, [&texture] {
        for (int y = 0; y < texture.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(texture.constScanLine(y));
            for (int x = 0; x < texture.width(); ++x)
                if ((row[x] >> 24) != 0xFF)
                    return false;
        }
        return true;
    });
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

// The modulated road of TexturedMesh::draw: every triangle rasterised into one layer over the mesh's part of
// the device, which the painter then draws untransformed.

// `picture` as premultiplied ARGB32; a converted copy is kept while the same picture comes back.
QImage premultipliedTexture(const QImage &picture)
{
    // RGB32 keeps its padding byte at 0xFF, which reads as an opaque premultiplied pixel.
    if (picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32)
        return picture;
    thread_local RecentPictures<QImage> converted;
    return converted.get(picture, [&picture] { return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied); });
}

// How many passes, each on its own thread, share a mesh over `pixels` device pixels: two for a large one (a ground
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

// The modulated road of TexturedMesh::draw: every triangle rasterised into one layer over the mesh's part of
// the device, which the painter then draws untransformed.
void drawModulated(QPainter &painter, const QImage &picture, std::span<const MeshVertex> vertices,
                   std::span<const TexturedMesh::Triangle> triangles)
{
    const QImage texture = premultipliedTexture(picture);
    RepeatingTexture repeating;
    repeating.bits = texture.constBits();
    repeating.stride = texture.bytesPerLine();
    repeating.width = texture.width();
    repeating.height = texture.height();
    repeating.opaque = isOpaque(texture);
    repeating.powerOfTwo = (texture.width() & (texture.width() - 1)) == 0
                           && (texture.height() & (texture.height() - 1)) == 0;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toView = painter.combinedTransform();
    const auto count = static_cast<int>(vertices.size());

    // Device positions, and the part of the view the mesh covers; kept between calls, like the layer below. The
    // passes on other threads read the caller's list through the reference.
    thread_local std::vector<QPointF> kept;
    std::vector<QPointF> &device = kept;
    device.assign(vertices.size(), QPointF());
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const TexturedMesh::Triangle &triangle : triangles) {
        if (!validTriangle(triangle, count))
            continue;
        for (int index : triangle) {
            const QPointF at = toView.map(vertices[static_cast<std::size_t>(index)].position) * ratio;
            device[static_cast<std::size_t>(index)] = at; // a triangle with a corner not finite has no area
            if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
                continue;
            left = std::min(left, at.x());
            top = std::min(top, at.y());
            right = std::max(right, at.x());
            bottom = std::max(bottom, at.y());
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
            Target mine = target;
            mine.pass = index;
            for (const TexturedMesh::Triangle &triangle : triangles) {
                if (!validTriangle(triangle, count))
                    continue;
                const auto &a = vertices[static_cast<std::size_t>(triangle[0])];
                const auto &b = vertices[static_cast<std::size_t>(triangle[1])];
                const auto &c = vertices[static_cast<std::size_t>(triangle[2])];
                const QPointF positions[3] = {device[static_cast<std::size_t>(triangle[0])],
                                              device[static_cast<std::size_t>(triangle[1])],
                                              device[static_cast<std::size_t>(triangle[2])]};
                const QPointF points[3] = {a.texture, b.texture, c.texture};
                const QRgb colours[3] = {a.colour, b.colour, c.colour};
                if (repeating.powerOfTwo)
                    rasterise<true>(mine, repeating, positions, points, colours);
                else
                    rasterise<false>(mine, repeating, positions, points, colours);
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

} // namespace

QTransform TexturedMesh::triangleMap(const MeshVertex &a, const MeshVertex &b, const MeshVertex &c)
{
    const QPointF e1 = b.texture - a.texture;
    const QPointF e2 = c.texture - a.texture;
    const QPointF f1 = b.position - a.position;
    const QPointF f2 = c.position - a.position;
    const double det = e1.x() * e2.y() - e2.x() * e1.y();
    if (!std::isfinite(det) || std::abs(det) < 1e-12)
        return {};
    const double m11 = (f1.x() * e2.y() - f2.x() * e1.y()) / det; // x' per texture x
    const double m21 = (f2.x() * e1.x() - f1.x() * e2.x()) / det; // x' per texture y
    const double m12 = (f1.y() * e2.y() - f2.y() * e1.y()) / det; // y' per texture x
    const double m22 = (f2.y() * e1.x() - f1.y() * e2.x()) / det; // y' per texture y
    const double dx = a.position.x() - (m11 * a.texture.x() + m21 * a.texture.y());
    const double dy = a.position.y() - (m12 * a.texture.x() + m22 * a.texture.y());
    return QTransform(m11, m12, m21, m22, dx, dy);
}

void TexturedMesh::draw(QPainter &painter, const QImage &texture, std::span<const MeshVertex> vertices,
                        std::span<const Triangle> triangles)
{
    if (texture.isNull() || texture.width() <= 0 || texture.height() <= 0)
        return;
    if (std::ranges::any_of(vertices, [](const MeshVertex &v) { return v.colour != plainWhite; })) {
        drawModulated(painter, texture, vertices, triangles);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    QBrush brush(texture);
    const auto count = static_cast<int>(vertices.size());
    for (const Triangle &triangle : triangles) {
        if (!validTriangle(triangle, count))
            continue;
        const MeshVertex &a = vertices[static_cast<std::size_t>(triangle[0])];
        const MeshVertex &b = vertices[static_cast<std::size_t>(triangle[1])];
        const MeshVertex &c = vertices[static_cast<std::size_t>(triangle[2])];
        brush.setTransform(triangleMap(a, b, c));
        painter.setBrush(brush);
        const QPointF corners[3] = {a.position, b.position, c.position};
        painter.drawConvexPolygon(corners, 3);
    }
    painter.restore();
}

QRectF TexturedMesh::coverSource(QSize pictureSize, QSizeF size)
{
    if (pictureSize.isEmpty() || size.isEmpty())
        return {};
    const double scale = std::max(size.width() / pictureSize.width(), size.height() / pictureSize.height());
    const double w = size.width() / scale;
    const double h = size.height() / scale;
    return QRectF((pictureSize.width() - w) / 2, (pictureSize.height() - h) / 2, w, h);
}

QImage TexturedMesh::coverFitted(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    const QRectF source = coverSource(picture.size(), QSizeF(size));
    QImage fitted(size, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::black);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), picture, source);
    return fitted;
}

} // namespace velkor
