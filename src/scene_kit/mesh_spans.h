#pragma once

// The rasteriser's pixel work, for mesh_raster.cpp alone: a repeating picture read with bilinear filtering in fixed
// point, and the spans that lay it along one row of pixels (stored, blended under a colour, fogged, cross-faded, or
// as a soft shadow). Each span has plain loops, SSE2 ones and along level rows AVX2 ones (SpanLoops), all giving
// the same bytes: a run capped below SSE2 (VELKOR_CPU_CAP=scalar) and a build without SSE2 take the plain ones.

#include "scene_kit/mesh_raster.h"
#include "scene_kit/mesh_spans_avx2.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkor::mesh_spans {

// The loops a span takes: the plain ones, the SSE2 ones, or the SSE2 ones with the AVX2 ones along level texture
// rows (where built, VELKOR_MESH_AVX2).
enum class SpanLoops { plain, sse2, avx2 };

// The per-pixel helpers and lambdas are inlined into their span: a stored pixel may alias anything, so a helper
// left out of line reloads every value it captured after each store, where inlined the walk stays in registers.
#if defined(__GNUC__)
#define VELKOR_MESH_INLINE __attribute__((always_inline))
#else
#define VELKOR_MESH_INLINE
#endif

// floor and ceil without a library call. The baseline instruction set has no rounding instruction: there they
// truncate, for the values the rasteriser meets (very large ones, infinities and NaN take the library's way). Code
// built for AVX2 (`Rounds`, inlined into it) has one, which gives the same values in one instruction.
template <bool Rounds = false>
[[gnu::always_inline]] inline double floorOf(double value)
{
    if constexpr (Rounds)
        return __builtin_floor(value);
    if (!(std::abs(value) < 4.5e15))
        return std::floor(value);
    const auto whole = double(qint64(value));
    return whole > value ? whole - 1 : whole;
}

template <bool Rounds = false>
[[gnu::always_inline]] inline double ceilOf(double value)
{
    if constexpr (Rounds)
        return __builtin_ceil(value);
    return -floorOf(-value);
}

// std::llround without the library call: a whole number and its rest are exact below 2^52, so halves round away
// from zero as the library does; anything larger and NaN take the library's way.
inline qint64 roundedOf(double value)
{
    if (!(std::abs(value) < 4.5e15))
        return std::llround(value);
    auto whole = qint64(value);
    const double rest = value - double(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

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

// `texel` wrapped into a row of `size` texels; a span mostly starts inside the picture, which needs no division.
inline int wrappedTexel(int texel, int size)
{
    if (texel >= 0 && texel < size)
        return texel;
    const int inside = texel % size;
    return inside < 0 ? inside + size : inside;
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

    // `value` (texels) moved into [0, size) and turned into fixed point (`Rounds` as floorOf takes it).
    template <bool Rounds = false>
    [[gnu::always_inline]] static qint64 wrapped(double value, int size)
    {
        // Mostly the value lies inside the picture already, a margin short of its far end: then value / size
        // floors to 0 and no division is needed.
        if (value >= 0 && value <= size - 1)
            return static_cast<qint64>(floorOf<Rounds>(value * 65536.0));
        double inside = value - floorOf<Rounds>(value / size) * size;
        auto fixed = static_cast<qint64>(floorOf<Rounds>(inside * 65536.0));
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

inline const std::array<BilinearWeights, 256> &bilinearWeights()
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
VELKOR_MESH_INLINE inline __m128i filteredLanes(const quint32 *top, const quint32 *bottom, int x0, int x1, const BilinearWeights &w)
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
VELKOR_MESH_INLINE inline __m128i sampleLanes(const RepeatingTexture &texture, const BilinearWeights *weights, qint64 u, qint64 v)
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

// The filtered texels of two pixels from `next`, the first in the low half.
template <typename Next>
VELKOR_MESH_INLINE inline __m128i twoOf(Next &next)
{
    const __m128i first = next();
    return _mm_unpacklo_epi64(first, next());
}

// Calls `fill` with a function that gives the filtered texel under the current pixel (as sampleLanes does) and walks
// on to the next pixel, and one that gives two pixels' texels (low half, high half) and walks on past both. Along a level row of the texture (a ground's rows and a picture's run level on the screen)
// the two texel rows and the vertical weights hold for the whole span.
template <bool PowerOfTwo, typename Fill>
VELKOR_MESH_INLINE inline void walkTexels(const RepeatingTexture &texture, TextureWalk &walk, Fill &&fill)
{
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
    const BilinearWeights *weights = bilinearWeights().data();
    if (walk.dv == 0) {
        const int y0 = int(walk.v >> 16);
        const quint32 *top = texture.row(y0);
        const quint32 *bottom = texture.row(following<PowerOfTwo>(y0, texture.height));
        const BilinearWeights *row = weights + ((walk.v >> 8) & 0xF0);
        const auto next = [&]() VELKOR_MESH_INLINE {
            const int x0 = int(walk.u >> 16);
            const __m128i texel = filteredLanes(top, bottom, x0, following<PowerOfTwo>(x0, texture.width),
                                                row[(walk.u >> 12) & 0xF]);
            walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
            return texel;
        };
        fill(next, [&]() VELKOR_MESH_INLINE { return twoOf(next); });
    } else {
        const auto next = [&]() VELKOR_MESH_INLINE {
            const __m128i texel = sampleLanes<PowerOfTwo>(texture, weights, walk.u, walk.v);
            walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
            walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
            return texel;
        };
        fill(next, [&]() VELKOR_MESH_INLINE { return twoOf(next); });
    }
}

struct alignas(16) PairWeights {
    qint16 lanes[8];
};

// The horizontal bilinear weights for a sixteenth fx, laid out for a pair of neighbouring texels of a mixed row:
// 16 − fx on the left texel's four channels, fx on the right's.
inline const std::array<PairWeights, 16> &horizontalWeights()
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
inline const quint16 *mixedRow(std::vector<quint16> &mixed, const quint32 *upper, const quint32 *lower, int first,
                               int count, int width, quint16 fy, bool wide)
{
    // Only grown: a span shorter than the last one leaves the rest of the room as it is, unread.
    if (mixed.size() < std::size_t(count) * 4 + 8)
        mixed.resize(std::size_t(count) * 4 + 8);
    quint16 *const into = mixed.data(); // held here: the stores below could alias the vector's own pointer
#if defined(VELKOR_MESH_AVX2)
    if (wide) {
        mixRowAvx2(into, upper, lower, wrappedTexel(first, width), count, width, fy);
        return into;
    }
#else
    Q_UNUSED(wide);
#endif
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi16(qint16(16 - fy));
    const __m128i bottom = _mm_set1_epi16(qint16(fy));
    const auto mix = [&](__m128i a, __m128i b) VELKOR_MESH_INLINE {
        return _mm_add_epi16(_mm_mullo_epi16(a, top), _mm_mullo_epi16(b, bottom));
    };
    // The texels in runs that lie in the row without wrapping (the first from where the span starts, wrapped into
    // the row, the next from the row's start), each four at a time, then two, then one.
    int x = wrappedTexel(first, width);
    for (int done = 0; done < count; x = 0) {
        const int end = done + std::min(count - done, width - x);
        for (; done + 4 <= end; done += 4, x += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(upper + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lower + x));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(into + 4 * done),
                             mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(into + 4 * done + 8),
                             mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
        }
        if (done + 2 <= end) {
            const auto pair = [&](const quint32 *row) VELKOR_MESH_INLINE {
                return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + x)), zero);
            };
            _mm_storeu_si128(reinterpret_cast<__m128i *>(into + 4 * done), mix(pair(upper), pair(lower)));
            done += 2;
            x += 2;
        }
        if (done < end) {
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(upper[x])), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(lower[x])), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(into + 4 * done), mix(a, b));
            ++done;
        }
    }
    return mixed.data();
}

// Whether a span can be filled from a mixed row (mixedRow, walkMixedRow): a level row of the texture, magnified or
// shrunk by less than `shrink` (a picture drawn from the level of its size, a ground's near rows), over less than
// one repeat. Mixing a row costs every texel the span passes over, so a span shrunk much reads the picture instead;
// the narrow loops mix dearer than they save past half size.
inline bool mixesOneRow(const RepeatingTexture &texture, const TextureWalk &walk, qint64 lastU, int shrink = 2)
{
    return walk.dv == 0 && std::abs(walk.du) < shrink * qint64(65536) && std::abs(lastU - walk.u) < texture.wrapX();
}

// The shrink below which the wide loops take a mixed row: the wide mixer mixes eight texels in some dozen
// instructions, and a pixel read from a mixed row takes some eight fewer than one that mixes its two texel pairs.
constexpr int wideMixedShrink = 4;

// A span's mixed row (see mixedRow) over the texels it reads, for a span that mixesOneRow, and the walk's place at
// the row's first texel.
struct MixedSpan {
    const quint16 *mixed = nullptr;
    qint64 origin = 0;
};

template <bool PowerOfTwo>
inline MixedSpan mixedSpan(const RepeatingTexture &texture, const TextureWalk &walk, qint64 lastU,
                           std::vector<quint16> &scratch, bool wide)
{
    const int y0 = int(walk.v >> 16);
    const int first = int(std::min(walk.u, lastU) >> 16);
    const int count = int(std::max(walk.u, lastU) >> 16) - first + 2;
    const quint32 *upper = texture.row(y0);
    const quint32 *lower = texture.row(following<PowerOfTwo>(y0, texture.height));
    const auto fy = quint16((walk.v >> 12) & 0xF);
#if defined(VELKOR_MESH_AVX2)
    // The wide mixer called straight from here: a span's setup is a good part of a short span's cost.
    if (wide) {
        if (scratch.size() < std::size_t(count) * 4 + 8) // only grown, as in mixedRow
            scratch.resize(std::size_t(count) * 4 + 8);
        mixRowAvx2(scratch.data(), upper, lower, wrappedTexel(first, texture.width), count, texture.width, fy);
        return {scratch.data(), qint64(first) << 16};
    }
#endif
    return {mixedRow(scratch, upper, lower, first, count, texture.width, fy, wide), qint64(first) << 16};
}

#if defined(VELKOR_MESH_AVX2)
// Whether a level span over more than one repeat is laid from its whole texture row mixed once (wholeMixedRow):
// the mixing costs the row's texels however shrunk the span is, so a span of `pixels` pays where it lays more than
// the row's texels over wideMixedShrink.
inline bool mixesWholeRow(const RepeatingTexture &texture, const TextureWalk &walk, qint64 pixels)
{
    return walk.dv == 0 && wideMixedShrink * pixels > texture.width;
}

// A level span's whole texture row mixed by the wide mixer (see mixedRow), its first texel again after its last,
// for WrappedMixedRowPixels.
template <bool PowerOfTwo>
inline const quint16 *wholeMixedRow(const RepeatingTexture &texture, const TextureWalk &walk,
                                    std::vector<quint16> &scratch)
{
    const int y0 = int(walk.v >> 16);
    const int count = texture.width + 1;
    if (scratch.size() < std::size_t(count) * 4 + 8) // only grown, as in mixedRow
        scratch.resize(std::size_t(count) * 4 + 8);
    mixRowAvx2(scratch.data(), texture.row(y0), texture.row(following<PowerOfTwo>(y0, texture.height)), 0, count,
               texture.width, quint16((walk.v >> 12) & 0xF));
    return scratch.data();
}
#endif

// Calls `fill` as walkTexels does, for a span that mixesOneRow: the span's two texel rows are mixed once by the
// vertical weight over the texels it reads (wrapped into the row where the span crosses its edge, as a picture's
// clear border does), then each pixel only mixes two neighbours of that: one load where the four-texel filter
// takes two, and each texel mixed once however many pixels read it. The sums are the four-texel filter's; two
// pixels' sums are finished together. The walk goes on unwrapped.
template <bool PowerOfTwo, typename Fill>
VELKOR_MESH_INLINE inline void walkMixedRow(const RepeatingTexture &texture, TextureWalk &walk, qint64 lastU, std::vector<quint16> &scratch,
                  Fill &&fill)
{
    const PairWeights *across = horizontalWeights().data();
    const auto [mixed, origin] = mixedSpan<PowerOfTwo>(texture, walk, lastU, scratch, false);
    // A pixel's texel pair weighted by 16 − fx and fx: the left texel's products in the low half, the right's in
    // the high half. The walk is counted from the mixed row's first texel, so a pair is one shift away.
    qint64 along = walk.u - origin;
    const qint64 step = walk.du;
    const auto weighted = [&]() VELKOR_MESH_INLINE {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mixed + 4 * (along >> 16)));
        const __m128i products = _mm_mullo_epi16(
            pair, _mm_load_si128(reinterpret_cast<const __m128i *>(across[(along >> 12) & 0xF].lanes)));
        along += step;
        return products;
    };
    fill(
        [&]() VELKOR_MESH_INLINE {
            const __m128i products = weighted();
            return _mm_srli_epi16(_mm_add_epi16(products, _mm_srli_si128(products, 8)), 8);
        },
        [&]() VELKOR_MESH_INLINE {
            const __m128i a = weighted();
            const __m128i b = weighted();
            return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
        });
    walk.u = origin + along;
}

#endif

#if defined(VELKOR_MESH_AVX2)
// The AVX2 loops that lay spans along level texture rows under one colour, as tintedSpan and overSpan take them,
// chosen with the colour's factors once: a triangle under one colour takes them once for all its rows.
template <bool PowerOfTwo>
class LevelSpansAvx2 {
public:
    // Texels times `colour` (premultiplied levels in the pixel's channel order) laid source-over, mixed towards
    // `fog` first where it has an amount; `fog` is read while the spans are laid.
    LevelSpansAvx2(const quint32 (&colour)[4], const MeshFog &fog) : m_fog(&fog)
    {
        bool scaled = false;
        for (int k = 0; k < 4; ++k) {
            m_factors[k] = m_factors[k + 4] = qint16(colour[k] + (colour[k] >> 7));
            scaled = scaled || colour[k] < 255;
        }
        m_loop = fog.amount > 0 ? (scaled ? Loop::FogColour : Loop::Fog) : (scaled ? Loop::Colour : Loop::Plain);
    }

    // An opaque texture's texels times an opaque `colour`, stored.
    static LevelSpansAvx2 tinted(const quint32 (&colour)[4])
    {
        static const MeshFog none;
        LevelSpansAvx2 spans(colour, none);
        spans.m_factors[alphaLane] = spans.m_factors[alphaLane + 4] = 256; // alpha keeps its 255
        spans.m_loop = Loop::Tinted;
        return spans;
    }

    // The span [out, end) from the walk, whose dv is 0: from the span's mixed row, the whole texture row mixed, or
    // straight from the picture.
    VELKOR_MESH_INLINE void lay(quint32 *out, quint32 *end, const RepeatingTexture &texture, const TextureWalk &walk,
                                std::vector<quint16> &scratch) const
    {
        const qint64 lastU = walk.u + walk.du * (end - out - 1);
        if (mixesOneRow(texture, walk, lastU, wideMixedShrink)) {
            const MixedSpan row = mixedSpan<PowerOfTwo>(texture, walk, lastU, scratch, true);
            const qint64 along = walk.u - row.origin;
            switch (m_loop) {
            case Loop::Tinted:
                return tintedMixedRowAvx2(out, end, row.mixed, along, walk.du, m_factors);
            case Loop::Plain:
                return overMixedRowAvx2<false, false>(out, end, row.mixed, along, walk.du, m_factors, *m_fog);
            case Loop::Colour:
                return overMixedRowAvx2<false, true>(out, end, row.mixed, along, walk.du, m_factors, *m_fog);
            case Loop::Fog:
                return overMixedRowAvx2<true, false>(out, end, row.mixed, along, walk.du, m_factors, *m_fog);
            case Loop::FogColour:
                return overMixedRowAvx2<true, true>(out, end, row.mixed, along, walk.du, m_factors, *m_fog);
            }
        }
        const int width = texture.width;
        if (mixesWholeRow(texture, walk, end - out)) {
            const quint16 *mixed = wholeMixedRow<PowerOfTwo>(texture, walk, scratch);
            switch (m_loop) {
            case Loop::Tinted:
                return tintedWrappedRowAvx2<PowerOfTwo>(out, end, mixed, width, walk.u, walk.du, m_factors);
            case Loop::Plain:
                return overWrappedRowAvx2<PowerOfTwo, false, false>(out, end, mixed, width, walk.u, walk.du,
                                                                    m_factors, *m_fog);
            case Loop::Colour:
                return overWrappedRowAvx2<PowerOfTwo, false, true>(out, end, mixed, width, walk.u, walk.du,
                                                                   m_factors, *m_fog);
            case Loop::Fog:
                return overWrappedRowAvx2<PowerOfTwo, true, false>(out, end, mixed, width, walk.u, walk.du,
                                                                   m_factors, *m_fog);
            case Loop::FogColour:
                return overWrappedRowAvx2<PowerOfTwo, true, true>(out, end, mixed, width, walk.u, walk.du,
                                                                  m_factors, *m_fog);
            }
        }
        const int y0 = int(walk.v >> 16);
        const quint32 *upper = texture.row(y0);
        const quint32 *lower = texture.row(following<PowerOfTwo>(y0, texture.height));
        const auto fy = quint16((walk.v >> 12) & 0xF);
        switch (m_loop) {
        case Loop::Tinted:
            return tintedLevelRowAvx2<PowerOfTwo>(out, end, upper, lower, width, walk.u, walk.du, fy, m_factors);
        case Loop::Plain:
            return overLevelRowAvx2<PowerOfTwo, false, false>(out, end, upper, lower, width, walk.u, walk.du, fy,
                                                              m_factors, *m_fog);
        case Loop::Colour:
            return overLevelRowAvx2<PowerOfTwo, false, true>(out, end, upper, lower, width, walk.u, walk.du, fy,
                                                             m_factors, *m_fog);
        case Loop::Fog:
            return overLevelRowAvx2<PowerOfTwo, true, false>(out, end, upper, lower, width, walk.u, walk.du, fy,
                                                             m_factors, *m_fog);
        case Loop::FogColour:
            return overLevelRowAvx2<PowerOfTwo, true, true>(out, end, upper, lower, width, walk.u, walk.du, fy,
                                                            m_factors, *m_fog);
        }
    }

private:
    // Stored, or laid over with fog and a colour short of white or without.
    enum class Loop { Tinted, Plain, Colour, Fog, FogColour };
    alignas(16) qint16 m_factors[8] = {}; // on 0..256, for two pixels
    const MeshFog *m_fog;
    Loop m_loop = Loop::Plain;
};
#endif

// An opaque texture under one opaque colour: every pixel is stored, the texel scaled by the colour.
template <bool PowerOfTwo>
void tintedSpanPlain(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk,
                     const quint32 (&tint)[4])
{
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
}

template <bool PowerOfTwo>
void tintedSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, const quint32 (&tint)[4],
                std::vector<quint16> &scratch, SpanLoops loops)
{
#if defined(VELKOR_MESH_AVX2)
    if (loops == SpanLoops::avx2 && walk.dv == 0) {
        LevelSpansAvx2<PowerOfTwo>::tinted(tint).lay(out, end, texture, walk, scratch);
        return;
    }
#endif
#if defined(__SSE2__)
    if (loops == SpanLoops::plain) {
        tintedSpanPlain<PowerOfTwo>(out, end, texture, walk, tint);
        return;
    }
    // Factors on 0..256 for two pixels; alpha keeps its 255.
    alignas(16) qint16 factors[8] = {};
    for (int k = 0; k < 4; ++k)
        factors[k] = factors[k + 4] = qint16(k == alphaLane ? 256 : tint[k] + (tint[k] >> 7));
    const __m128i factor = _mm_load_si128(reinterpret_cast<const __m128i *>(factors));
    // Four pixels to a store; `next` gives the filtered texel of one pixel and walks on, `two` those of two.
    const auto fill = [&](auto &&next, auto &&two) VELKOR_MESH_INLINE {
        const auto tinted = [&](__m128i texels) VELKOR_MESH_INLINE {
            return _mm_srli_epi16(_mm_mullo_epi16(texels, factor), 8);
        };
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; end - out >= 4; out += 4) {
            const __m128i low = tinted(two());
            const __m128i high = tinted(two());
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
        }
        for (; out != end; ++out) {
            const __m128i one = tinted(next());
            *out = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(one, one))) | 0xFF000000u;
        }
    };
    // A ground's near rows are level rows of the texture, magnified.
    const qint64 lastU = walk.u + walk.du * (end - out - 1);
    if (mixesOneRow(texture, walk, lastU))
        walkMixedRow<PowerOfTwo>(texture, walk, lastU, scratch, fill);
    else
        walkTexels<PowerOfTwo>(texture, walk, fill);
#else
    Q_UNUSED(scratch);
    Q_UNUSED(loops);
    tintedSpanPlain<PowerOfTwo>(out, end, texture, walk, tint);
#endif
}

// Any texture under a colour that may change along the span: the texel times the colour, laid source-over.
template <bool PowerOfTwo>
void blendedSpanPlain(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, ColourWalk colour)
{
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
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
}

template <bool PowerOfTwo>
void blendedSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, ColourWalk colour,
                 std::vector<quint16> &scratch, SpanLoops loops)
{
#if defined(VELKOR_MESH_AVX2)
    // Along a level texture row: from the span's mixed row, the whole texture row mixed, or straight from the
    // picture.
    if (loops == SpanLoops::avx2 && walk.dv == 0) {
        const qint64 lastU = walk.u + walk.du * (end - out - 1);
        if (mixesOneRow(texture, walk, lastU, wideMixedShrink)) {
            const MixedSpan row = mixedSpan<PowerOfTwo>(texture, walk, lastU, scratch, true);
            blendedMixedRowAvx2(out, end, row.mixed, walk.u - row.origin, walk.du, colour.at, colour.step);
        } else if (mixesWholeRow(texture, walk, end - out)) {
            blendedWrappedRowAvx2<PowerOfTwo>(out, end, wholeMixedRow<PowerOfTwo>(texture, walk, scratch),
                                              texture.width, walk.u, walk.du, colour.at, colour.step);
        } else {
            const int y0 = int(walk.v >> 16);
            blendedLevelRowAvx2<PowerOfTwo>(out, end, texture.row(y0),
                                            texture.row(following<PowerOfTwo>(y0, texture.height)), texture.width,
                                            walk.u, walk.du, quint16((walk.v >> 12) & 0xF), colour.at, colour.step);
        }
        return;
    }
#endif
#if defined(__SSE2__)
    Q_UNUSED(scratch);
    if (loops == SpanLoops::plain) {
        blendedSpanPlain<PowerOfTwo>(out, end, texture, walk, colour);
        return;
    }
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
    const BilinearWeights *weights = bilinearWeights().data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi16(255);
    __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colour.at));
    const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colour.step));
    // `texelHere` gives the filtered texel under the current pixel, `walkOn` moves to the next one.
    const auto fill = [&](auto &&texelHere, auto &&walkOn) VELKOR_MESH_INLINE {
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
            [&]() VELKOR_MESH_INLINE {
                const int x0 = int(walk.u >> 16);
                return filteredLanes(upper, lower, x0, following<PowerOfTwo>(x0, texture.width),
                                     row[(walk.u >> 12) & 0xF]);
            },
            [&]() VELKOR_MESH_INLINE { walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX); });
    } else {
        fill([&]() VELKOR_MESH_INLINE { return sampleLanes<PowerOfTwo>(texture, weights, walk.u, walk.v); },
             [&]() VELKOR_MESH_INLINE {
                 walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
                 walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
             });
    }
#else
    Q_UNUSED(scratch);
    Q_UNUSED(loops);
    blendedSpanPlain<PowerOfTwo>(out, end, texture, walk, colour);
#endif
}

// Any texture under one colour along the span (a picture at an opacity, a strip's inner part): the texel (or two
// parts of the picture mixed by their shares, as adding them at those opacities would) mixed towards the fog keeping
// its alpha, times the premultiplied colour, laid source-over; runs of four pixels that come out wholly clear are
// skipped, as the SSE2 loops skip them.
template <bool PowerOfTwo>
void overSpanPlain(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk,
                   const quint32 (&colour)[4], const MeshFog &fog, const TextureWalk *second, int share)
{
    const qint64 wrapX = texture.wrapX(), wrapY = texture.wrapY();
    quint32 factor[4]; // on 0..256
    quint32 fogColour[4];
    for (int k = 0; k < 4; ++k) {
        factor[k] = colour[k] + (colour[k] >> 7);
        fogColour[k] = ((fog.colour | 0xFF000000u) >> storedShift[k]) & 0xFF;
    }
    const auto fogShare = quint32(fog.amount);
    TextureWalk other = second != nullptr ? *second : TextureWalk();
    // The channels of the current pixel's source, and a walk on to the next pixel.
    const auto source = [&](quint32 (&channels)[4]) {
        const quint32 texel = texture.sample<PowerOfTwo>(walk.u, walk.v);
        for (int k = 0; k < 4; ++k)
            channels[k] = (texel >> storedShift[k]) & 0xFF;
        if (second != nullptr) {
            const quint32 otherTexel = texture.sample<PowerOfTwo>(other.u, other.v);
            for (int k = 0; k < 4; ++k)
                channels[k] = (channels[k] * quint32(256 - share) + ((otherTexel >> storedShift[k]) & 0xFF) * quint32(share)) >> 8;
            other.u = advanced<PowerOfTwo>(other.u, other.du, wrapX);
            other.v = advanced<PowerOfTwo>(other.v, other.dv, wrapY);
        }
        walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
        walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
        const quint32 alpha = channels[alphaLane];
        for (int k = 0; k < 4; ++k) {
            const quint32 veil = divide255(fogColour[k] * alpha);
            channels[k] = ((channels[k] * (256 - fogShare) + veil * fogShare) >> 8) * factor[k] >> 8;
        }
    };
    const auto over = [](quint32 *pixel, const quint32 (&channels)[4]) {
        const quint32 under = *pixel;
        const quint32 kept = 255 - channels[alphaLane];
        quint32 laid = 0;
        for (int k = 0; k < 4; ++k)
            laid |= std::min<quint32>(channels[k] + divide255(((under >> storedShift[k]) & 0xFF) * kept), 255)
                    << storedShift[k];
        *pixel = laid;
    };
    for (; end - out >= 4; out += 4) {
        quint32 four[4][4];
        bool clear = true;
        for (auto &channels : four) {
            source(channels);
            clear = clear && channels[alphaLane] == 0;
        }
        if (clear)
            continue;
        for (int n = 0; n < 4; ++n)
            over(out + n, four[n]); // an opaque one keeps nothing of what was under it, as a store would
    }
    for (; out != end; ++out) {
        quint32 channels[4];
        source(channels);
        over(out, channels);
    }
}

template <bool PowerOfTwo>
void overSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk,
              const quint32 (&colour)[4], std::vector<quint16> &scratch, SpanLoops loops, const MeshFog &fog = {},
              const TextureWalk *second = nullptr, int share = 0)
{
#if defined(VELKOR_MESH_AVX2)
    // Along a level texture row: from the span's mixed row, the whole texture row mixed, or straight from the
    // picture.
    if (loops == SpanLoops::avx2 && second == nullptr && walk.dv == 0) {
        LevelSpansAvx2<PowerOfTwo>(colour, fog).lay(out, end, texture, walk, scratch);
        return;
    }
#endif
#if defined(__SSE2__)
    if (loops == SpanLoops::plain) {
        overSpanPlain<PowerOfTwo>(out, end, texture, walk, colour, fog, second, share);
        return;
    }
    // Factors on 0..256 in the pixel's channel order, for two pixels.
    alignas(16) qint16 factors[8] = {};
    bool scaled = false;
    for (int k = 0; k < 4; ++k) {
        factors[k] = factors[k + 4] = qint16(colour[k] + (colour[k] >> 7));
        scaled = scaled || colour[k] < 255;
    }
    const bool fogged = fog.amount > 0;
    const qint64 wrapX = texture.wrapX();
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i factor = _mm_load_si128(reinterpret_cast<const __m128i *>(factors));
    // The fog colour at full alpha and its share, for two pixels.
    const __m128i fogColour = _mm_unpacklo_epi8(_mm_set1_epi32(int(fog.colour | 0xFF000000u)), zero);
    const __m128i fogShare = _mm_set1_epi16(qint16(fog.amount));
    const __m128i texelShare = _mm_set1_epi16(qint16(256 - fog.amount));
    // The span's pixels with fog and a colour short of white or without: chosen once per span rather than per pixel.
    const auto paint = [&](auto withFog, auto withColour) VELKOR_MESH_INLINE {
        // Filtered texels (16-bit channels, one or two pixels) mixed towards the fog, keeping their alpha, then
        // times the colour.
        const auto treat = [&](__m128i texels) VELKOR_MESH_INLINE {
            if constexpr (decltype(withFog)::value) {
                const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texels, _MM_SHUFFLE(3, 3, 3, 3)),
                                                           _MM_SHUFFLE(3, 3, 3, 3));
                const __m128i veil = divide255Lanes(_mm_mullo_epi16(fogColour, alphas));
                texels = _mm_srli_epi16(
                    _mm_add_epi16(_mm_mullo_epi16(texels, texelShare), _mm_mullo_epi16(veil, fogShare)), 8);
            }
            if constexpr (decltype(withColour)::value)
                texels = _mm_srli_epi16(_mm_mullo_epi16(texels, factor), 8);
            return texels;
        };
        // Source-over of two premultiplied pixels (16-bit channels) onto the two stored at `under`.
        const auto over = [&](__m128i source, __m128i under) VELKOR_MESH_INLINE {
            const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                       _MM_SHUFFLE(3, 3, 3, 3));
            return _mm_add_epi16(source, divide255Lanes(_mm_mullo_epi16(under, _mm_sub_epi16(full, alphas))));
        };
        const auto fill = [&](auto &&next, auto &&two) VELKOR_MESH_INLINE {
            for (; end - out >= 4; out += 4) {
                const __m128i low = treat(two());
                const __m128i high = treat(two());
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
            // Two parts of the picture mixed by their shares (as adding them at those opacities would), then laid
            // as one.
            const qint64 wrapY = texture.wrapY();
            const BilinearWeights *weights = bilinearWeights().data();
            TextureWalk other = *second;
            const __m128i keep = _mm_set1_epi16(qint16(256 - share));
            const __m128i take = _mm_set1_epi16(qint16(share));
            const auto next = [&]() VELKOR_MESH_INLINE {
                const __m128i a = sampleLanes<PowerOfTwo>(texture, weights, walk.u, walk.v);
                const __m128i b = sampleLanes<PowerOfTwo>(texture, weights, other.u, other.v);
                walk.u = advanced<PowerOfTwo>(walk.u, walk.du, wrapX);
                walk.v = advanced<PowerOfTwo>(walk.v, walk.dv, wrapY);
                other.u = advanced<PowerOfTwo>(other.u, other.du, wrapX);
                other.v = advanced<PowerOfTwo>(other.v, other.dv, wrapY);
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), 8);
            };
            fill(next, [&]() VELKOR_MESH_INLINE { return twoOf(next); });
        } else if (mixesOneRow(texture, walk, lastU)) {
            walkMixedRow<PowerOfTwo>(texture, walk, lastU, scratch, fill);
        } else {
            walkTexels<PowerOfTwo>(texture, walk, fill);
        }
    };
    using On = std::true_type;
    using Off = std::false_type;
    if (fogged && scaled)
        paint(On(), On());
    else if (fogged)
        paint(On(), Off());
    else if (scaled)
        paint(Off(), On());
    else
        paint(Off(), Off());
#else
    Q_UNUSED(scratch);
    Q_UNUSED(loops);
    overSpanPlain<PowerOfTwo>(out, end, texture, walk, colour, fog, second, share);
#endif
}

// Black at a filtered alpha scaled by `alpha`, laid source-over (a soft shadow): only the texels' alpha is read, and
// along a level row over less than one repeat; else as overSpan.
template <bool PowerOfTwo>
void shadowSpan(quint32 *out, quint32 *end, const RepeatingTexture &texture, TextureWalk walk, quint32 alpha,
                std::vector<quint16> &scratch, SpanLoops loops)
{
    const qint64 lastU = walk.u + walk.du * (end - out - 1);
    if (walk.dv != 0 || std::abs(lastU - walk.u) >= texture.wrapX()) {
        const quint32 white[4] = {alpha, alpha, alpha, alpha};
        overSpan<PowerOfTwo>(out, end, texture, walk, white, scratch, loops);
        return;
    }
    // The two texel rows' alphas mixed by the vertical weight over the texels the span reads, as in mixedRow.
    const int y0 = int(walk.v >> 16);
    const auto *upper = reinterpret_cast<const uchar *>(texture.row(y0));
    const auto *lower = reinterpret_cast<const uchar *>(texture.row(following<PowerOfTwo>(y0, texture.height)));
    const quint32 fy = quint32((walk.v >> 12) & 0xF);
    const int first = int(std::min(walk.u, lastU) >> 16);
    const int count = int(std::max(walk.u, lastU) >> 16) - first + 2;
    if (scratch.size() < std::size_t(count)) // only grown, as in mixedRow
        scratch.resize(std::size_t(count));
    quint16 *const mixed = scratch.data();
    int x = wrappedTexel(first, texture.width);
#if defined(__SSE2__)
    const __m128i upperShare = _mm_set1_epi16(qint16(16 - fy));
    const __m128i lowerShare = _mm_set1_epi16(qint16(fy));
    const auto alphas = [](const uchar *texels) VELKOR_MESH_INLINE {
        const __m128i low = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(texels)), 24);
        const __m128i high = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(texels + 16)), 24);
        return _mm_packs_epi32(low, high);
    };
#endif
    // In runs that lie in the row without wrapping, as in mixedRow; eight texels at a time, their alphas in 16-bit
    // lanes, then one by one.
    for (int i = 0; i < count; x = 0) {
        const int end = i + std::min(count - i, texture.width - x);
#if defined(VELKOR_MESH_AVX2)
        if (loops == SpanLoops::avx2) {
            const int done = mixAlphasAvx2(mixed + i, upper + 4 * x, lower + 4 * x, end - i, quint16(fy));
            i += done;
            x += done;
        }
#endif
#if defined(__SSE2__)
        for (; loops != SpanLoops::plain && i + 8 <= end; i += 8, x += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(mixed + i),
                             _mm_add_epi16(_mm_mullo_epi16(alphas(upper + 4 * x), upperShare),
                                           _mm_mullo_epi16(alphas(lower + 4 * x), lowerShare)));
#endif
        for (; i < end; ++i, ++x)
            mixed[i] = quint16(upper[4 * x + 3] * (16 - fy) + lower[4 * x + 3] * fy);
    }
    const quint32 factor = alpha + (alpha >> 7); // 0..256
    // The walk counted from the mixed row's first texel, as in walkMixedRow.
    qint64 along = walk.u - (qint64(first) << 16);
    const qint64 step = walk.du;
    // The filtered alpha under the current pixel, scaled; the same sums as the four-texel filter.
    const auto next = [&]() VELKOR_MESH_INLINE {
        const qint64 at = along >> 16;
        const quint32 fx = quint32((along >> 12) & 0xF);
        along += step;
        const quint32 filtered = (mixed[at] * (16 - fx) + mixed[at + 1] * fx) >> 8;
        return (filtered * factor) >> 8;
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // Two pixels, each alpha spread over its four channels: each channel kept by 255 − a, and a added to the alpha.
    const auto darken = [&](__m128i under, __m128i spread) VELKOR_MESH_INLINE {
        return _mm_add_epi16(_mm_and_si128(spread, alphaLanes),
                             divide255Lanes(_mm_mullo_epi16(under, _mm_sub_epi16(full, spread))));
    };
    // Four pixels at a time: each pixel's walk in a 32-bit lane gives the weights 16 − fx and fx of its pair of
    // mixed alphas, which one multiply-add filters. The walk fits 32 bits while the mixed row is shorter than
    // 32768 texels; the lanes wrap past the span's end, where nothing reads them.
    if (loops != SpanLoops::plain && count < 32768) {
#if defined(VELKOR_MESH_AVX2)
        if (loops == SpanLoops::avx2)
            out = shadowEightsAvx2(out, end, mixed, along, step, factor);
#endif
        __m128i lanes = _mm_set_epi32(int(along + 3 * step), int(along + 2 * step), int(along + step), int(along));
        const __m128i laneStep = _mm_set1_epi32(int(4 * step));
        const __m128i sixteen = _mm_set1_epi32(16);
        const __m128i fraction = _mm_set1_epi32(0xF);
        const __m128i scale = _mm_set1_epi32(int(factor));
        for (; end - out >= 4; out += 4) {
            const __m128i fx = _mm_and_si128(_mm_srli_epi32(lanes, 12), fraction);
            lanes = _mm_add_epi32(lanes, laneStep);
            const __m128i weights = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(sixteen, fx));
            int pairs[4]; // mixed[at] in the low half, mixed[at + 1] in the high half
            for (int &pair : pairs) {
                std::memcpy(&pair, mixed + (along >> 16), sizeof pair);
                along += step;
            }
            const __m128i filtered =
                _mm_srli_epi32(_mm_madd_epi16(_mm_set_epi32(pairs[3], pairs[2], pairs[1], pairs[0]), weights), 8);
            // filtered × factor stays within the low 16 bits of each lane.
            const __m128i alphas = _mm_srli_epi32(_mm_mullo_epi16(filtered, scale), 8);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF)
                continue;
            const __m128i packed = _mm_packs_epi32(alphas, alphas);
            const __m128i doubled = _mm_unpacklo_epi16(packed, packed); // a0 a0 a1 a1 a2 a2 a3 a3
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out));
            const __m128i result =
                _mm_packus_epi16(darken(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi32(doubled, doubled)),
                                 darken(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi32(doubled, doubled)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), result);
        }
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

} // namespace velkor::mesh_spans

#undef VELKOR_MESH_INLINE
