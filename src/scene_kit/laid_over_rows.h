#pragma once

// Premultiplied pixels laid over others as the raster engine's drawImage lays a premultiplied picture at full
// opacity without scaling: the same bytes, for rows written straight into the painter's picture instead of handed
// to the engine.

#include <QtGlobal>

#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_LAID_OVER_AVX2 1
#include <immintrin.h>
#endif

namespace velkor {

// `pixel` laid over `under`: the pixel plus each channel of the one under it times what its alpha leaves, over 255
// rounded as the engine rounds.
inline quint32 pixelLaidOver(quint32 pixel, quint32 under)
{
    const quint32 left = 255 - (pixel >> 24);
    quint32 t = (under & 0xff00ff) * left;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 x = ((under >> 8) & 0xff00ff) * left;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return pixel + (x | t);
}

#if defined(VELKOR_LAID_OVER_AVX2)

// pixelLaidOver for a run of pixels, eight at a time; eight clear pixels leave those under them as they are.
// Returns how many it took.
__attribute__((target("avx2"))) inline int layRunOverAvx2(const quint32 *pixels, quint32 *under, int count)
{
    const __m256i evenBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i half = _mm256_set1_epi16(0x80);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pixel = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + i));
        if (_mm256_testz_si256(pixel, pixel))
            continue;
        auto *at = reinterpret_cast<__m256i *>(under + i);
        const __m256i below = _mm256_loadu_si256(at);
        __m256i left = _mm256_sub_epi32(opaque, _mm256_srli_epi32(pixel, 24));
        left = _mm256_or_si256(left, _mm256_slli_epi32(left, 16));
        __m256i even = _mm256_mullo_epi16(_mm256_and_si256(below, evenBytes), left);
        __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(below, 8), left);
        even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(even, _mm256_srli_epi16(even, 8)), half), 8);
        odd = _mm256_andnot_si256(evenBytes,
                                  _mm256_add_epi16(_mm256_add_epi16(odd, _mm256_srli_epi16(odd, 8)), half));
        _mm256_storeu_si256(at, _mm256_add_epi32(pixel, _mm256_or_si256(even, odd)));
    }
    return i;
}

#endif

// Lays `count` pixels over those at `under`, eight at a time where `wide` (the processor has AVX2); clear pixels
// leave what lies under them.
inline void layRowOver(const quint32 *pixels, quint32 *under, int count, bool wide)
{
    int i = 0;
#if defined(VELKOR_LAID_OVER_AVX2)
    if (wide)
        i = layRunOverAvx2(pixels, under, count);
#else
    Q_UNUSED(wide);
#endif
    for (; i < count; ++i) {
        if (pixels[i] != 0)
            under[i] = pixelLaidOver(pixels[i], under[i]);
    }
}

} // namespace velkor
