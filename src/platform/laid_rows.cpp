#include "platform/laid_rows.h"

#include "platform/cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_LAID_ROWS_AVX2 1
#include <immintrin.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkor {

namespace {

#if defined(VELKOR_LAID_ROWS_AVX2)

// Blocks of eight; returns how many pixels it took. A clear block leaves the pixels under it as they are; with
// Clear, every block laid is cleared in the source.
template <bool Clear>
__attribute__((target("avx2"))) int layBlocksOfEight(quint32 *source, quint32 *target, int count)
{
    const __m256i evenBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i alphas = _mm256_set1_epi32(int(0xff000000));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i pixel = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(source + x));
        if (_mm256_testz_si256(pixel, pixel))
            continue;
        auto *at = reinterpret_cast<__m256i *>(target + x);
        // An opaque block replaces the pixels beneath unread: they are mostly out of the cache, and reading them
        // costs more than the blend.
        if (_mm256_testc_si256(pixel, alphas)) {
            _mm256_storeu_si256(at, pixel);
            if constexpr (Clear)
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(source + x), _mm256_setzero_si256());
            continue;
        }
        const __m256i below = _mm256_loadu_si256(at);
        // 255 − alpha of each pixel in both of its 16-bit halves.
        __m256i left = _mm256_sub_epi32(opaque, _mm256_srli_epi32(pixel, 24));
        left = _mm256_or_si256(left, _mm256_slli_epi32(left, 16));
        __m256i even = _mm256_mullo_epi16(_mm256_and_si256(below, evenBytes), left);
        __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(below, 8), left);
        even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(even, _mm256_srli_epi16(even, 8)), half), 8);
        odd = _mm256_andnot_si256(evenBytes,
                                  _mm256_add_epi16(_mm256_add_epi16(odd, _mm256_srli_epi16(odd, 8)), half));
        _mm256_storeu_si256(at, _mm256_add_epi32(pixel, _mm256_or_si256(even, odd)));
        if constexpr (Clear)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(source + x), _mm256_setzero_si256());
    }
    return x;
}

// The plain forms of the AVX-512 shifts start from an undefined vector, which GCC 12 warns of as uninitialised; zeroing
// under a mask of every lane is the same instruction.
constexpr __mmask16 everyPixel = 0xffff;
constexpr __mmask32 everyHalf = 0xffffffff;

// layBlocksOfEight sixteen pixels at a time, where the processor has AVX-512: the same arithmetic on twice the lanes.
template <bool Clear>
__attribute__((target("avx512f,avx512bw"))) int layBlocksOfSixteen(quint32 *source, quint32 *target, int count)
{
    const __m512i evenBytes = _mm512_set1_epi32(0x00ff00ff);
    // Odd bytes kept with an and: GCC 12's andnot is built on an undefined vector and warns in optimised builds.
    const __m512i oddBytes = _mm512_set1_epi32(0xff00ff00);
    const __m512i opaque = _mm512_set1_epi32(255);
    const __m512i half = _mm512_set1_epi16(0x80);
    const __m512i alphas = _mm512_set1_epi32(int(0xff000000));
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m512i pixel = _mm512_loadu_si512(source + x);
        if (_mm512_test_epi32_mask(pixel, pixel) == 0)
            continue;
        if (_mm512_cmpge_epu32_mask(pixel, alphas) == everyPixel) {
            _mm512_storeu_si512(target + x, pixel);
            if constexpr (Clear)
                _mm512_storeu_si512(source + x, _mm512_setzero_si512());
            continue;
        }
        const __m512i below = _mm512_loadu_si512(target + x);
        __m512i left = _mm512_sub_epi32(opaque, _mm512_maskz_srli_epi32(everyPixel, pixel, 24));
        left = _mm512_or_si512(left, _mm512_maskz_slli_epi32(everyPixel, left, 16));
        __m512i even = _mm512_mullo_epi16(_mm512_and_si512(below, evenBytes), left);
        __m512i odd = _mm512_mullo_epi16(_mm512_maskz_srli_epi16(everyHalf, below, 8), left);
        even = _mm512_maskz_srli_epi16(
            everyHalf, _mm512_add_epi16(_mm512_add_epi16(even, _mm512_maskz_srli_epi16(everyHalf, even, 8)), half), 8);
        odd = _mm512_and_si512(
            _mm512_add_epi16(_mm512_add_epi16(odd, _mm512_maskz_srli_epi16(everyHalf, odd, 8)), half), oddBytes);
        _mm512_storeu_si512(target + x, _mm512_add_epi32(pixel, _mm512_or_si512(even, odd)));
        if constexpr (Clear)
            _mm512_storeu_si512(source + x, _mm512_setzero_si512());
    }
    return x;
}

#endif

template <bool Clear>
void layRow(quint32 *source, quint32 *target, int count)
{
    int x = 0;
    [[maybe_unused]] const CpuPath path = cpuPath();
#if defined(VELKOR_LAID_ROWS_AVX2)
    // Each loop is entered only with a block for it: rows of small figures are laid a few pixels at a time.
    if (path >= CpuPath::avx512 && count >= 16)
        x = layBlocksOfSixteen<Clear>(source, target, count);
    if (path >= CpuPath::avx2 && count - x >= 8)
        x += layBlocksOfEight<Clear>(source + x, target + x, count - x);
#endif
#if defined(__SSE2__)
    const int fours = path >= CpuPath::sse2 ? count : 0;
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000));
    const __m128i colourMask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= fours; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + x));
        const __m128i alphas = _mm_and_si128(in, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(target + x), in);
            if constexpr (Clear)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(source + x), zero);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(in, zero)) == 0xffff)
            continue;
        // 255 − alpha of each pixel in both of its 16-bit halves; an opaque pixel's 0 leaves nothing of the one
        // beneath, a transparent pixel's 255 all of it, as the pixel loop does.
        __m128i weight = _mm_sub_epi32(_mm_set1_epi32(0xff), _mm_srli_epi32(in, 24));
        weight = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
        const __m128i beneath = _mm_loadu_si128(reinterpret_cast<const __m128i *>(target + x));
        __m128i redBlue = _mm_mullo_epi16(_mm_and_si128(beneath, colourMask), weight);
        __m128i alphaGreen = _mm_mullo_epi16(_mm_srli_epi16(beneath, 8), weight);
        redBlue = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(redBlue, _mm_srli_epi16(redBlue, 8)), half), 8);
        alphaGreen = _mm_andnot_si128(colourMask,
                                      _mm_add_epi16(_mm_add_epi16(alphaGreen, _mm_srli_epi16(alphaGreen, 8)), half));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + x),
                         _mm_add_epi32(in, _mm_or_si128(alphaGreen, redBlue)));
        if constexpr (Clear)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(source + x), zero);
    }
#endif
    for (; x < count; ++x) {
        if (source[x] != 0) {
            target[x] = pixelLaidOver(source[x], target[x]);
            if constexpr (Clear)
                source[x] = 0;
        }
    }
}

} // namespace

void layRowOver(const quint32 *source, quint32 *target, int count)
{
    // Only read: without Clear the source is never written.
    layRow<false>(const_cast<quint32 *>(source), target, count);
}

void layRowOverAndClear(quint32 *source, quint32 *target, int count)
{
    layRow<true>(source, target, count);
}

} // namespace velkor

// The files batched after this one into the same unit start without it.
#undef VELKOR_LAID_ROWS_AVX2
