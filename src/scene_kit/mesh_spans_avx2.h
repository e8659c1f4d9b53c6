#pragma once

// The rasteriser's widest span loops, for mesh_spans.h alone: built for AVX2 whatever the build targets and taken
// only where the processor has it. They hold four pixels to a register where the SSE2 loops hold two, and work
// every sum as those do, so both lay the same pixels to the bit.

#include "scene_kit/mesh_raster.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_MESH_AVX2 1
#include <immintrin.h>
#endif

#if defined(VELKOR_MESH_AVX2)

namespace velkor::mesh_spans {

// Everything called from an AVX2 loop is inlined into it: the loops are the only code built for AVX2.
#define VELKOR_MESH_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define VELKOR_MESH_AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

// Eight pixels' weights from the low 32 bits of their walks, one pixel to a 32-bit lane: 16 − fx in the low half,
// fx in the high half. Worked out for eight at once and then spread to each pixel's channels.
VELKOR_MESH_AVX2_INLINE __m256i pairWeights(__m256i lanes)
{
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(lanes, 12), _mm256_set1_epi32(0xF));
    return _mm256_or_si256(_mm256_slli_epi32(fx, 16), _mm256_sub_epi32(_mm256_set1_epi32(16), fx));
}

// Four pixels' filtered texels from their pairs of vertically mixed texels (16-bit channels, left texel in the low
// half): `even` holds the first and third pixel's, `odd` the second and fourth's, and their weights are the lanes
// First … First + 3 of `weights` (see pairWeights). Each pair, its channels interleaved, meets the weights 16 − fx
// and fx in one multiply-add: the sums of the four-texel filter. Given as [p0 p1 | p2 p3].
template <int First>
VELKOR_MESH_AVX2_INLINE __m256i filteredFour(__m256i even, __m256i odd, __m256i weights)
{
    // Left and right texel of each channel side by side.
    const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, //
                                                0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    even = _mm256_shuffle_epi8(even, interleave);
    odd = _mm256_shuffle_epi8(odd, interleave);
    const __m256i evenWeights = _mm256_permutevar8x32_epi32(
        weights, _mm256_setr_epi32(First, First, First, First, First + 2, First + 2, First + 2, First + 2));
    const __m256i oddWeights = _mm256_permutevar8x32_epi32(
        weights, _mm256_setr_epi32(First + 1, First + 1, First + 1, First + 1, First + 3, First + 3, First + 3,
                                   First + 3));
    // Sums up to 255 × 256: packed without saturating, then shifted as the 16-bit sums are.
    return _mm256_srli_epi16(
        _mm256_packus_epi32(_mm256_madd_epi16(even, evenWeights), _mm256_madd_epi16(odd, oddWeights)), 8);
}

// The low 32 bits of eight pixels' walks from `at` on by `by`.
VELKOR_MESH_AVX2_INLINE __m256i eightWalks(qint64 at, qint64 by)
{
    return _mm256_setr_epi32(int(at), int(at + by), int(at + 2 * by), int(at + 3 * by), int(at + 4 * by),
                             int(at + 5 * by), int(at + 6 * by), int(at + 7 * by));
}

// Eight pixels' filtered texels as 16-bit channels, two blocks of four ([p0 p1 | p2 p3], [p4 p5 | p6 p7]), from
// `pair`, which gives the next pixel's pair of mixed texels and walks on; `lanes` hold the eight walks' low bits.
template <typename Pair>
VELKOR_MESH_AVX2_INLINE void mixedEight(__m256i &lanes, __m256i laneStep, Pair &&pair, __m256i &low, __m256i &high)
{
    const __m256i weights = pairWeights(lanes);
    lanes = _mm256_add_epi32(lanes, laneStep);
    const auto four = [&]<int First>() VELKOR_MESH_AVX2_LAMBDA {
        const __m128i p0 = pair();
        const __m128i p1 = pair();
        const __m128i p2 = pair();
        const __m128i p3 = pair();
        return filteredFour<First>(_mm256_inserti128_si256(_mm256_castsi128_si256(p0), p2, 1),
                                   _mm256_inserti128_si256(_mm256_castsi128_si256(p1), p3, 1), weights);
    };
    low = four.template operator()<0>();
    high = four.template operator()<4>();
}

// The filtered texels of a level texture row mixed once per span (see mixedRow), four pixels at a time: each
// pixel's pair of mixed texels, its channels interleaved, meets the weights 16 − fx and fx in one multiply-add, the
// sums of the four-texel filter. The walk is counted from the mixed row's first texel, as in walkMixedRow.
struct MixedRowPixels {
    const quint16 *mixed = nullptr;
    qint64 along = 0; // the next pixel's walk
    qint64 step = 0;
    qint64 last = 0;  // the span's last pixel's walk: a block past the span's end reads no further
    __m256i lanes;    // the low 32 bits of eight pixels' walks, for their weights
    __m256i laneStep;

    VELKOR_MESH_AVX2_INLINE MixedRowPixels(const quint16 *row, qint64 at, qint64 by, qint64 lastAt)
        : mixed(row), along(at), step(by), last(lastAt), lanes(eightWalks(at, by)),
          laneStep(_mm256_set1_epi32(int(8 * by)))
    {
    }

    // The next pixel's pair of mixed texels; past the span's end, the last pixel's again.
    template <bool PastTheEnd>
    VELKOR_MESH_AVX2_INLINE __m128i pair()
    {
        qint64 at = along;
        along += step;
        if constexpr (PastTheEnd)
            at = step >= 0 ? std::min(at, last) : std::max(at, last);
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(mixed + 4 * (at >> 16)));
    }

    // Eight pixels' filtered texels as 16-bit channels, two blocks of four: [p0 p1 | p2 p3], [p4 p5 | p6 p7].
    template <bool PastTheEnd>
    VELKOR_MESH_AVX2_INLINE void eight(__m256i &low, __m256i &high)
    {
        mixedEight(lanes, laneStep, [this]() VELKOR_MESH_AVX2_LAMBDA { return pair<PastTheEnd>(); }, low, high);
    }
};

// The filtered texels along a level texture row over more than one repeat, from the whole row mixed once (see
// mixedRow) with its first texel again after its last, so that the last texel's pair lies in it too: as
// MixedRowPixels, the walk wrapping as advanced() wraps it. A block past the span's end reads on within the row.
template <bool PowerOfTwo>
struct WrappedMixedRowPixels {
    const quint16 *mixed = nullptr;
    qint64 u = 0;
    qint64 step = 0;
    qint64 wrap = 0;
    __m256i lanes; // the low 32 bits of eight pixels' walks, unwrapped: the weights' bits are the same
    __m256i laneStep;

    VELKOR_MESH_AVX2_INLINE WrappedMixedRowPixels(const quint16 *row, int width, qint64 at, qint64 by)
        : mixed(row), u(at), step(by), wrap(qint64(width) << 16), lanes(eightWalks(at, by)),
          laneStep(_mm256_set1_epi32(int(8 * by)))
    {
    }

    VELKOR_MESH_AVX2_INLINE __m128i pair()
    {
        const qint64 at = u;
        if constexpr (PowerOfTwo) {
            u = (u + step) & (wrap - 1);
        } else {
            u += step;
            u = u >= wrap ? u - wrap : (u < 0 ? u + wrap : u);
        }
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(mixed + 4 * (at >> 16)));
    }

    template <bool PastTheEnd>
    VELKOR_MESH_AVX2_INLINE void eight(__m256i &low, __m256i &high)
    {
        mixedEight(lanes, laneStep, [this]() VELKOR_MESH_AVX2_LAMBDA { return pair(); }, low, high);
    }
};

// The filtered texels along a level texture row read straight from the picture (a span that mixes no row: shrunk
// much, or short over more than one repeat), four pixels at a time: each pixel's two texel pairs mixed by the
// vertical weight as mixedRow mixes them, then filtered as MixedRowPixels filters, the same sums. The walk wraps as
// advanced() wraps it; a block past the span's end reads on within the row.
template <bool PowerOfTwo>
struct LevelRowPixels {
    const quint32 *upper = nullptr;
    const quint32 *lower = nullptr;
    int width = 0;
    qint64 u = 0;
    qint64 step = 0;
    __m256i upperShare;
    __m256i lowerShare;
    __m256i lanes; // the low 32 bits of eight pixels' walks, unwrapped: the weights' bits are the same
    __m256i laneStep;

    VELKOR_MESH_AVX2_INLINE LevelRowPixels(const quint32 *top, const quint32 *bottom, int texels, qint64 at, qint64 by,
                                           quint16 fy)
        : upper(top), lower(bottom), width(texels), u(at), step(by), upperShare(_mm256_set1_epi16(qint16(16 - fy))),
          lowerShare(_mm256_set1_epi16(qint16(fy))), lanes(eightWalks(at, by)),
          laneStep(_mm256_set1_epi32(int(8 * by)))
    {
    }

    // The next pixel's texel pairs: the upper row's in the low half, the lower row's in the high half.
    VELKOR_MESH_AVX2_INLINE __m128i pairs()
    {
        const int x0 = int(u >> 16);
        if constexpr (PowerOfTwo) {
            u = (u + step) & ((qint64(width) << 16) - 1);
        } else {
            u += step;
            const qint64 wrap = qint64(width) << 16;
            u = u >= wrap ? u - wrap : (u < 0 ? u + wrap : u);
        }
        if (x0 + 1 < width)
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(upper + x0)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i *>(lower + x0)));
        return _mm_setr_epi32(int(upper[x0]), int(upper[0]), int(lower[x0]), int(lower[0]));
    }

    // Two pixels' texel pairs mixed by the vertical weight: [first | second], 16-bit channels.
    VELKOR_MESH_AVX2_INLINE __m256i mixedPairs(__m128i first, __m128i second)
    {
        const __m256i uppers = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(first, second));
        const __m256i lowers = _mm256_cvtepu8_epi16(_mm_unpackhi_epi64(first, second));
        return _mm256_add_epi16(_mm256_mullo_epi16(uppers, upperShare), _mm256_mullo_epi16(lowers, lowerShare));
    }

    // As MixedRowPixels::eight.
    template <bool PastTheEnd>
    VELKOR_MESH_AVX2_INLINE void eight(__m256i &low, __m256i &high)
    {
        const __m256i weights = pairWeights(lanes);
        lanes = _mm256_add_epi32(lanes, laneStep);
        const auto four = [&]<int First>() VELKOR_MESH_AVX2_LAMBDA {
            const __m128i p0 = pairs();
            const __m128i p1 = pairs();
            const __m128i p2 = pairs();
            const __m128i p3 = pairs();
            return filteredFour<First>(mixedPairs(p0, p2), mixedPairs(p1, p3), weights);
        };
        low = four.template operator()<0>();
        high = four.template operator()<4>();
    }
};

// The texels x … x + count − 1 (x inside the row, wrapped at its end) of two texture rows mixed by the vertical
// weight fy into `into`, as mixedRow mixes them: eight texels to a pass, then four, then one, in runs that lie in
// the row without wrapping. Each channel's upper and lower bytes side by side meet 16 − fy and fy in one
// multiply-add, the very sum of the two products (at most 255 × 16).
__attribute__((target("avx2"))) inline void mixRowAvx2(quint16 *into, const quint32 *upper, const quint32 *lower,
                                                       int x, int count, int width, quint16 fy)
{
    const __m256i shares = _mm256_set1_epi16(qint16((fy << 8) | (16 - fy)));
    const __m128i narrowShares = _mm256_castsi256_si128(shares);
    for (int done = 0; done < count; x = 0) {
        const int end = done + std::min(count - done, width - x);
        for (; done + 8 <= end; done += 8, x += 8) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(upper + x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lower + x));
            // Texels [0 1 | 4 5] and [2 3 | 6 7], put back in order.
            const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), shares);
            const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), shares);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(into + 4 * done),
                                _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(into + 4 * done + 16),
                                _mm256_permute2x128_si256(low, high, 0x31));
        }
        for (; done + 4 <= end; done += 4, x += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(upper + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lower + x));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(into + 4 * done),
                             _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), narrowShares));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(into + 4 * done + 8),
                             _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), narrowShares));
        }
        for (; done < end; ++done, ++x) {
            const __m128i pairs = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(upper[x])), _mm_cvtsi32_si128(int(lower[x])));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(into + 4 * done), _mm_maddubs_epi16(pairs, narrowShares));
        }
    }
}

// x / 255 rounded in every 16-bit lane, for x up to 255 × 255.
VELKOR_MESH_AVX2_INLINE __m256i divide255Lanes(__m256i x)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(0x80)),
                             8);
}

// Each pixel's alpha over its four channels.
VELKOR_MESH_AVX2_INLINE __m256i spreadAlphas(__m256i pixels)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Eight pixels given as two blocks of four 16-bit-channel pixels ([p0 p1 | p2 p3], [p4 p5 | p6 p7]) packed into
// their order in memory.
VELKOR_MESH_AVX2_INLINE __m256i packedInOrder(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), _MM_SHUFFLE(3, 1, 2, 0));
}

// Texels laid source-over as overSpan lays them: mixed towards the fog keeping their alpha, times the colour, and
// eight pixels at a time stored where all come out opaque, skipped where all are clear, blended elsewhere.
template <bool WithFog, bool WithColour>
struct LaidOver {
    __m256i factor;
    __m256i fogColour;
    __m256i fogShare;
    __m256i texelShare;

    VELKOR_MESH_AVX2_INLINE LaidOver(const qint16 (&factors)[8], const MeshFog &fog)
        : factor(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(factors)))),
          fogColour(_mm256_cvtepu8_epi16(_mm_set1_epi32(int(fog.colour | 0xFF000000u)))),
          fogShare(_mm256_set1_epi16(qint16(fog.amount))), texelShare(_mm256_set1_epi16(qint16(256 - fog.amount)))
    {
    }

    VELKOR_MESH_AVX2_INLINE __m256i treated(__m256i texels) const
    {
        if constexpr (WithFog) {
            const __m256i veil = divide255Lanes(_mm256_mullo_epi16(fogColour, spreadAlphas(texels)));
            texels = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(texels, texelShare), _mm256_mullo_epi16(veil, fogShare)), 8);
        }
        if constexpr (WithColour)
            texels = _mm256_srli_epi16(_mm256_mullo_epi16(texels, factor), 8);
        return texels;
    }

    VELKOR_MESH_AVX2_INLINE static __m256i over(__m256i source, __m256i under)
    {
        const __m256i kept = _mm256_sub_epi16(_mm256_set1_epi16(255), spreadAlphas(source));
        return _mm256_add_epi16(source, divide255Lanes(_mm256_mullo_epi16(under, kept)));
    }

    VELKOR_MESH_AVX2_INLINE void lay(quint32 *out, __m256i low, __m256i high) const
    {
        low = treated(low);
        high = treated(high);
        const __m256i eight = packedInOrder(low, high);
        const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
        const __m256i alphas = _mm256_and_si256(eight, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), eight);
            return;
        }
        const __m256i zero = _mm256_setzero_si256();
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1)
            return;
        // The pixels under in the blocks' order: [u0 u1 | u2 u3] and [u4 u5 | u6 u7].
        const __m256i under = _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(out)),
                                                       _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i blended =
            packedInOrder(over(low, _mm256_unpacklo_epi8(under, zero)), over(high, _mm256_unpackhi_epi8(under, zero)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), blended);
    }
};

// Texels of an opaque texture stored as tintedSpan stores them: times the colour, alpha 255.
struct StoredTinted {
    __m256i factor;

    VELKOR_MESH_AVX2_INLINE explicit StoredTinted(const qint16 (&factors)[8])
        : factor(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(factors))))
    {
    }

    VELKOR_MESH_AVX2_INLINE void lay(quint32 *out, __m256i low, __m256i high) const
    {
        const __m256i eight = packedInOrder(_mm256_srli_epi16(_mm256_mullo_epi16(low, factor), 8),
                                            _mm256_srli_epi16(_mm256_mullo_epi16(high, factor), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                            _mm256_or_si256(eight, _mm256_set1_epi32(int(0xFF000000u))));
    }
};

// Texels under a colour that changes along the span, laid source-over as blendedSpan lays them: the colour's
// levels walk on pixel by pixel in 1/65536 of a level; a pixel whose colour or product has no alpha keeps the pixel
// under it, any other is blended (one of full alpha so comes out as the product itself).
struct LaidBlended {
    __m256i even; // the colour at the first and third pixel of the next four: [p0 | p2], 32-bit channels
    __m256i odd;  // and at the second and fourth
    __m256i step; // four pixels' step, in both halves

    // The colour at the span's first pixel and its step, channels in the pixel value's order.
    VELKOR_MESH_AVX2_INLINE LaidBlended(const qint32 (&colour)[4], const qint32 (&colourStep)[4])
    {
        const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colour));
        const __m128i by = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colourStep));
        const __m128i twice = _mm_add_epi32(by, by);
        // Added as the narrow loop adds, wrapping alike.
        even = _mm256_inserti128_si256(_mm256_castsi128_si256(at), _mm_add_epi32(at, twice), 1);
        odd = _mm256_add_epi32(even, _mm256_broadcastsi128_si256(by));
        step = _mm256_broadcastsi128_si256(_mm_add_epi32(twice, twice));
    }

    // The next four pixels' colour levels, clamped to 0..255: [p0 p1 | p2 p3].
    VELKOR_MESH_AVX2_INLINE __m256i levels()
    {
        const __m256i packed = _mm256_packs_epi32(_mm256_srai_epi32(even, 16), _mm256_srai_epi32(odd, 16));
        even = _mm256_add_epi32(even, step);
        odd = _mm256_add_epi32(odd, step);
        return _mm256_min_epi16(_mm256_max_epi16(packed, _mm256_setzero_si256()), _mm256_set1_epi16(255));
    }

    VELKOR_MESH_AVX2_INLINE void lay(quint32 *out, __m256i low, __m256i high)
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lowLevels = levels();
        const __m256i highLevels = levels();
        low = divide255Lanes(_mm256_mullo_epi16(low, lowLevels));
        high = divide255Lanes(_mm256_mullo_epi16(high, highLevels));
        // Every lane of a pixel that keeps what is under it set, in the pixels' order in memory.
        const auto keeps = [zero](__m256i levels, __m256i product) VELKOR_MESH_AVX2_LAMBDA {
            return spreadAlphas(_mm256_or_si256(_mm256_cmpeq_epi16(levels, zero), _mm256_cmpeq_epi16(product, zero)));
        };
        const __m256i kept = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(keeps(lowLevels, low), keeps(highLevels, high)), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(out));
        const __m256i under = _mm256_permute4x64_epi64(stored, _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i blended = packedInOrder(LaidOver<false, false>::over(low, _mm256_unpacklo_epi8(under, zero)),
                                              LaidOver<false, false>::over(high, _mm256_unpackhi_epi8(under, zero)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_blendv_epi8(blended, stored, kept));
    }
};

// Lays the span [out, end) eight pixels at a time; its last few through a copy of eight, of which only they go back.
// The copy is taken and put back by masked moves, which touch only those pixels: no library call for a few bytes.
template <typename Pixels, typename Laid>
VELKOR_MESH_AVX2_INLINE void layInEights(quint32 *out, quint32 *end, Pixels &pixels, Laid &&laid)
{
    for (; end - out >= 8; out += 8) {
        __m256i low, high;
        pixels.template eight<false>(low, high);
        laid.lay(out, low, high);
    }
    if (out == end)
        return;
    const __m256i rest =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(int(end - out)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    alignas(32) quint32 copy[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(copy),
                       _mm256_maskload_epi32(reinterpret_cast<const int *>(out), rest)); // the rest cleared
    __m256i low, high;
    pixels.template eight<true>(low, high);
    laid.lay(copy, low, high);
    _mm256_maskstore_epi32(reinterpret_cast<int *>(out), rest,
                           _mm256_load_si256(reinterpret_cast<const __m256i *>(copy)));
}

// overSpan along a span that mixesOneRow; the mixed row was made from the walk's first texel `first`.
template <bool WithFog, bool WithColour>
__attribute__((target("avx2"))) void overMixedRowAvx2(quint32 *out, quint32 *end, const quint16 *mixed,
                                                      qint64 along, qint64 step, const qint16 (&factors)[8],
                                                      const MeshFog &fog)
{
    MixedRowPixels pixels(mixed, along, step, along + step * (end - out - 1));
    layInEights(out, end, pixels, LaidOver<WithFog, WithColour>(factors, fog));
}

// overSpan along a level texture row that does not mix one row: from the walk `u` (wrapped) on by `step`.
template <bool PowerOfTwo, bool WithFog, bool WithColour>
__attribute__((target("avx2"))) void overLevelRowAvx2(quint32 *out, quint32 *end, const quint32 *upper,
                                                      const quint32 *lower, int width, qint64 u, qint64 step,
                                                      quint16 fy, const qint16 (&factors)[8], const MeshFog &fog)
{
    LevelRowPixels<PowerOfTwo> pixels(upper, lower, width, u, step, fy);
    layInEights(out, end, pixels, LaidOver<WithFog, WithColour>(factors, fog));
}

// overSpan along a level texture row over more than one repeat, from the whole row mixed once (see
// WrappedMixedRowPixels): from the walk `u` (wrapped) on by `step`.
template <bool PowerOfTwo, bool WithFog, bool WithColour>
__attribute__((target("avx2"))) void overWrappedRowAvx2(quint32 *out, quint32 *end, const quint16 *mixed, int width,
                                                        qint64 u, qint64 step, const qint16 (&factors)[8],
                                                        const MeshFog &fog)
{
    WrappedMixedRowPixels<PowerOfTwo> pixels(mixed, width, u, step);
    layInEights(out, end, pixels, LaidOver<WithFog, WithColour>(factors, fog));
}

// tintedSpan along a level texture row over more than one repeat, as overWrappedRowAvx2.
template <bool PowerOfTwo>
__attribute__((target("avx2"))) void tintedWrappedRowAvx2(quint32 *out, quint32 *end, const quint16 *mixed, int width,
                                                          qint64 u, qint64 step, const qint16 (&factors)[8])
{
    WrappedMixedRowPixels<PowerOfTwo> pixels(mixed, width, u, step);
    layInEights(out, end, pixels, StoredTinted(factors));
}

// blendedSpan along a level texture row over more than one repeat, as overWrappedRowAvx2.
template <bool PowerOfTwo>
__attribute__((target("avx2"))) void blendedWrappedRowAvx2(quint32 *out, quint32 *end, const quint16 *mixed,
                                                           int width, qint64 u, qint64 step,
                                                           const qint32 (&colour)[4], const qint32 (&colourStep)[4])
{
    WrappedMixedRowPixels<PowerOfTwo> pixels(mixed, width, u, step);
    layInEights(out, end, pixels, LaidBlended(colour, colourStep));
}

// tintedSpan along a level texture row that does not mix one row, as overLevelRowAvx2.
template <bool PowerOfTwo>
__attribute__((target("avx2"))) void tintedLevelRowAvx2(quint32 *out, quint32 *end, const quint32 *upper,
                                                        const quint32 *lower, int width, qint64 u, qint64 step,
                                                        quint16 fy, const qint16 (&factors)[8])
{
    LevelRowPixels<PowerOfTwo> pixels(upper, lower, width, u, step, fy);
    layInEights(out, end, pixels, StoredTinted(factors));
}

// blendedSpan along a span that mixesOneRow, as overMixedRowAvx2.
__attribute__((target("avx2"))) inline void blendedMixedRowAvx2(quint32 *out, quint32 *end, const quint16 *mixed,
                                                                qint64 along, qint64 step, const qint32 (&colour)[4],
                                                                const qint32 (&colourStep)[4])
{
    MixedRowPixels pixels(mixed, along, step, along + step * (end - out - 1));
    layInEights(out, end, pixels, LaidBlended(colour, colourStep));
}

// blendedSpan along a level texture row that does not mix one row, as overLevelRowAvx2.
template <bool PowerOfTwo>
__attribute__((target("avx2"))) void blendedLevelRowAvx2(quint32 *out, quint32 *end, const quint32 *upper,
                                                         const quint32 *lower, int width, qint64 u, qint64 step,
                                                         quint16 fy, const qint32 (&colour)[4],
                                                         const qint32 (&colourStep)[4])
{
    LevelRowPixels<PowerOfTwo> pixels(upper, lower, width, u, step, fy);
    layInEights(out, end, pixels, LaidBlended(colour, colourStep));
}

// The alphas of `count` texels of two rows from x on (within the row) mixed by the vertical weight, as shadowSpan
// mixes them: sixteen to a pass. Gives how many it mixed, a multiple of sixteen; the rest are left to the caller.
__attribute__((target("avx2"))) inline int mixAlphasAvx2(quint16 *into, const uchar *upper, const uchar *lower,
                                                         int count, quint16 fy)
{
    const __m256i upperShare = _mm256_set1_epi16(qint16(16 - fy));
    const __m256i lowerShare = _mm256_set1_epi16(qint16(fy));
    // The sixteen alphas of each row in order: written out rather than as a lambda, whose vector return GCC warns
    // about (-Wpsabi) in a file built without AVX.
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i rows[2];
        for (int r = 0; r < 2; ++r) {
            const uchar *texels = (r == 0 ? upper : lower) + 4 * i;
            const __m256i low = _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(texels)), 24);
            const __m256i high =
                _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(texels + 32)), 24);
            rows[r] = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), _MM_SHUFFLE(3, 1, 2, 0));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(into + i),
                            _mm256_add_epi16(_mm256_mullo_epi16(rows[0], upperShare),
                                             _mm256_mullo_epi16(rows[1], lowerShare)));
    }
    return i;
}

// shadowSpan's pixels eight at a time from its mixed alphas, as its four-pixel loop lays them: the walk counted
// from the mixed row's first texel in `along`, which moves on alike. Gives where it stopped, fewer than eight
// pixels before `end`.
__attribute__((target("avx2"))) inline quint32 *shadowEightsAvx2(quint32 *out, quint32 *end, const quint16 *mixed,
                                                                 qint64 &along, qint64 step, quint32 factor)
{
    __m256i lanes = _mm256_setr_epi32(int(along), int(along + step), int(along + 2 * step), int(along + 3 * step),
                                      int(along + 4 * step), int(along + 5 * step), int(along + 6 * step),
                                      int(along + 7 * step));
    const __m256i laneStep = _mm256_set1_epi32(int(8 * step));
    const __m256i sixteen = _mm256_set1_epi32(16);
    const __m256i fraction = _mm256_set1_epi32(0xF);
    const __m256i scale = _mm256_set1_epi32(int(factor));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    // Two pixels, each alpha spread over its four channels: each channel kept by 255 − a, and a added to the alpha.
    const auto darken = [&](__m256i under, __m256i spread) VELKOR_MESH_AVX2_LAMBDA {
        return _mm256_add_epi16(_mm256_and_si256(spread, alphaLanes),
                                divide255Lanes(_mm256_mullo_epi16(under, _mm256_sub_epi16(full, spread))));
    };
    const auto pair = [&]() VELKOR_MESH_AVX2_LAMBDA {
        int both; // mixed[at] in the low half, mixed[at + 1] in the high half
        std::memcpy(&both, mixed + (along >> 16), sizeof both);
        along += step;
        return both;
    };
    for (; end - out >= 8; out += 8) {
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(lanes, 12), fraction);
        lanes = _mm256_add_epi32(lanes, laneStep);
        const __m256i weights = _mm256_or_si256(_mm256_slli_epi32(fx, 16), _mm256_sub_epi32(sixteen, fx));
        const int p0 = pair(), p1 = pair(), p2 = pair(), p3 = pair(), p4 = pair(), p5 = pair(), p6 = pair(),
                  p7 = pair();
        const __m256i filtered =
            _mm256_srli_epi32(_mm256_madd_epi16(_mm256_setr_epi32(p0, p1, p2, p3, p4, p5, p6, p7), weights), 8);
        // filtered × factor stays within the low 16 bits of each lane.
        const __m256i alphas = _mm256_srli_epi32(_mm256_mullo_epi16(filtered, scale), 8);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1)
            continue;
        const __m256i packed = _mm256_packs_epi32(alphas, alphas);
        const __m256i doubled = _mm256_unpacklo_epi16(packed, packed); // a0 a0 … a3 a3 | a4 a4 … a7 a7
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(out));
        // [u0 u1 | u4 u5] and [u2 u3 | u6 u7], packed back in order.
        const __m256i result =
            _mm256_packus_epi16(darken(_mm256_unpacklo_epi8(under, zero), _mm256_unpacklo_epi32(doubled, doubled)),
                                darken(_mm256_unpackhi_epi8(under, zero), _mm256_unpackhi_epi32(doubled, doubled)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), result);
    }
    return out;
}

// tintedSpan along a span that mixesOneRow, as overMixedRowAvx2.
__attribute__((target("avx2"))) inline void tintedMixedRowAvx2(quint32 *out, quint32 *end, const quint16 *mixed,
                                                               qint64 along, qint64 step, const qint16 (&factors)[8])
{
    MixedRowPixels pixels(mixed, along, step, along + step * (end - out - 1));
    layInEights(out, end, pixels, StoredTinted(factors));
}

#undef VELKOR_MESH_AVX2_INLINE
#undef VELKOR_MESH_AVX2_LAMBDA

} // namespace velkor::mesh_spans

#endif
