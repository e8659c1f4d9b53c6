#include "platform/laid_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velkor {

namespace {

// x × a / 255 for each byte of x, rounded as the raster engine rounds: t + t / 256 + 128, over 256.
inline quint32 bytesTimesAlpha(quint32 x, quint32 a)
{
    quint32 redBlue = (x & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((x >> 8) & 0xff00ff) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

inline void layPixelOver(quint32 source, quint32 &target)
{
    if (source >= 0xff000000)
        target = source;
    else if (source != 0)
        target = source + bytesTimesAlpha(target, 255 - (source >> 24));
}

} // namespace

void layRowOver(const quint32 *source, quint32 *target, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000));
    const __m128i colourMask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + x));
        const __m128i alphas = _mm_and_si128(in, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(target + x), in);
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
    }
#endif
    for (; x < count; ++x)
        layPixelOver(source[x], target[x]);
}

} // namespace velkor
