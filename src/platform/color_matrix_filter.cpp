#include "platform/color_matrix_filter.h"

#include "platform/cpu_features.h"
#include "platform/pool_jobs.h"

#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The 8-pixel loop is built for AVX2 whatever the build targets, and used only where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_COLOR_MATRIX_AVX2 1
#include <immintrin.h>
#endif

namespace velkor {

namespace {

constexpr ColorMatrixFilter::Matrix identityMatrix = {
    1, 0, 0, 0, 0, //
    0, 1, 0, 0, 0, //
    0, 0, 1, 0, 0, //
    0, 0, 0, 1, 0, //
};

// Byte positions of red, green, blue and alpha inside one stored pixel.
struct Layout {
    int position[4];
};

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr Layout argb32Layout{{2, 1, 0, 3}}; // 0xAARRGGBB stored as B, G, R, A
#else
constexpr Layout argb32Layout{{1, 2, 3, 0}};
#endif
constexpr Layout rgba8888Layout{{0, 1, 2, 3}};

// The matrix rearranged to the byte order of the pixels, as floats: out[p] = Σ m[p][q] × in[q] + offset[p]
// with p and q byte positions. The inner loops then never reorder channels.
struct StoredOrderMatrix {
    float m[4][4];
    float offset[4];
    int alpha;
    Layout layout;

    StoredOrderMatrix(const ColorMatrixFilter::Matrix &matrix, Layout layout)
        : alpha(layout.position[3]), layout(layout)
    {
        for (int row = 0; row < 4; ++row) {
            const int p = layout.position[row];
            for (int column = 0; column < 4; ++column)
                m[p][layout.position[column]] = static_cast<float>(matrix[row * 5 + column]);
            offset[p] = static_cast<float>(matrix[row * 5 + 4]);
        }
    }

    // Alpha passes through unchanged and no colour reads it, as in every recolouring of the palette. A zero
    // weight adds only a zero (of either sign) to the sum, which changes no byte after clamping, so loops may
    // leave those terms out.
    bool keepsAlpha() const
    {
        for (int q = 0; q < 4; ++q) {
            if (m[alpha][q] != (q == alpha ? 1.0f : 0.0f) || (q != alpha && m[q][alpha] != 0.0f))
                return false;
        }
        return offset[alpha] == 0.0f;
    }
};

// The pixel rows read and the rows written (the same ones when filtering in place), for filtering from several
// threads without touching a QImage.
struct Rows {
    const uchar *inBits;
    qsizetype inBytesPerLine;
    uchar *outBits;
    qsizetype outBytesPerLine;
    int width;
    int height;
    const uchar *in(int y) const { return inBits + inBytesPerLine * y; }
    uchar *out(int y) const { return outBits + outBytesPerLine * y; }
};

// The bits of a stored pixel that hold its alpha: a pixel is opaque when all of them are set.
quint32 alphaBits(const Layout &layout)
{
    quint8 bytes[4] = {0, 0, 0, 0};
    bytes[layout.position[3]] = 0xff;
    quint32 word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// 255 / a: straight colour from premultiplied. A transparent pixel keeps no colour, so it reads as 0.
struct UnpremultiplyTable {
    float factor[256];
    UnpremultiplyTable()
    {
        factor[0] = 0.0f;
        for (int a = 1; a < 256; ++a)
            factor[a] = 255.0f / static_cast<float>(a);
    }
};

const UnpremultiplyTable &unpremultiplyTable()
{
    static const UnpremultiplyTable table;
    return table;
}

// Also maps NaN to 0, so a broken matrix cannot produce an undefined byte.
inline float clamp255(float value)
{
    return std::min(255.0f, std::max(0.0f, value));
}

inline quint8 roundByte(float value)
{
    return static_cast<quint8>(value + 0.5f);
}

// One pixel, scalar. The result is clamped straight colour, rounded; for premultiplied storage each colour
// channel is multiplied by the rounded new alpha before its own rounding (one rounding per channel).
template <bool Premultiplied>
inline void filterPixelScalar(const StoredOrderMatrix &matrix, const quint8 in[4], quint8 out[4])
{
    const float scale = Premultiplied ? unpremultiplyTable().factor[in[matrix.alpha]] : 1.0f;
    float straight[4];
    for (int q = 0; q < 4; ++q)
        straight[q] = q == matrix.alpha ? in[q] : in[q] * scale;
    // Summed as offset, red, green, blue, alpha whatever the byte order, like the vector path, so every
    // path and format rounds alike.
    const int *q = matrix.layout.position;
    float result[4];
    for (int p = 0; p < 4; ++p) {
        result[p] = clamp255(matrix.offset[p] + matrix.m[p][q[0]] * straight[q[0]] + matrix.m[p][q[1]] * straight[q[1]]
                             + matrix.m[p][q[2]] * straight[q[2]] + matrix.m[p][q[3]] * straight[q[3]]);
    }
    const quint8 alpha = roundByte(result[matrix.alpha]);
    // × (1 / 255) rather than / 255, as the vector paths do: the two differ in the last bit for half the alphas.
    const float k = alpha * (1.0f / 255.0f);
    for (int p = 0; p < 4; ++p)
        out[p] = p == matrix.alpha ? alpha : roundByte(Premultiplied ? result[p] * k : result[p]);
}

// Each row loop returns the AND of every pixel it wrote, so the caller learns whether all are opaque without
// reading them again.
template <bool Premultiplied>
quint32 filterRowsScalar(const Rows &rows, int first, int last, const StoredOrderMatrix &matrix)
{
    quint32 written = ~0u;
    for (int y = first; y < last; ++y) {
        const uchar *pixel = rows.in(y);
        uchar *target = rows.out(y);
        // Neighbouring pixels are often equal (fills, backgrounds): reuse the last answer.
        quint32 lastIn = 0;
        quint32 lastOut = 0;
        bool haveLast = false;
        for (int x = 0; x < rows.width; ++x, pixel += 4, target += 4) {
            quint32 word;
            std::memcpy(&word, pixel, 4);
            if (!haveLast || word != lastIn) {
                quint8 out[4];
                filterPixelScalar<Premultiplied>(matrix, pixel, out);
                std::memcpy(&lastOut, out, 4);
                lastIn = word;
                haveLast = true;
                written &= lastOut;
            }
            std::memcpy(target, &lastOut, 4);
        }
    }
    return written;
}

#if defined(__SSE2__)

// The same arithmetic as filterPixelScalar, one pixel per 4-lane vector (lanes in stored byte order), over
// `count` pixels from `pixel` into as many from `target`. Returns the AND of the pixels written.
template <bool Premultiplied, int RedLane, int GreenLane, int BlueLane, int AlphaLane>
quint32 filterSpanSse2(const uchar *pixel, uchar *target, int count, const StoredOrderMatrix &matrix)
{
    // Shuffle selectors that copy one lane into every lane.
    constexpr int broadcastRed = RedLane * 0x55;
    constexpr int broadcastGreen = GreenLane * 0x55;
    constexpr int broadcastBlue = BlueLane * 0x55;
    constexpr int broadcastAlpha = AlphaLane * 0x55;
    const __m128 columns[4] = {
        _mm_setr_ps(matrix.m[0][0], matrix.m[1][0], matrix.m[2][0], matrix.m[3][0]),
        _mm_setr_ps(matrix.m[0][1], matrix.m[1][1], matrix.m[2][1], matrix.m[3][1]),
        _mm_setr_ps(matrix.m[0][2], matrix.m[1][2], matrix.m[2][2], matrix.m[3][2]),
        _mm_setr_ps(matrix.m[0][3], matrix.m[1][3], matrix.m[2][3], matrix.m[3][3]),
    };
    const __m128 offset = _mm_loadu_ps(matrix.offset);
    const __m128 zero = _mm_setzero_ps();
    const __m128 max = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 inverse255 = _mm_set1_ps(1.0f / 255.0f);
    alignas(16) float alphaMaskBits[4] = {0, 0, 0, 0};
    std::memset(&alphaMaskBits[AlphaLane], 0xff, sizeof(float));
    const __m128 alphaMask = _mm_load_ps(alphaMaskBits);
    const __m128i zeroInt = _mm_setzero_si128();
    const float *unpremultiply = unpremultiplyTable().factor;

    quint32 written = ~0u;
    quint32 lastIn = 0;
    quint32 lastOut = 0;
    bool haveLast = false;
    for (int x = 0; x < count; ++x, pixel += 4, target += 4) {
        quint32 word;
        std::memcpy(&word, pixel, 4);
        if (haveLast && word == lastIn) {
            std::memcpy(target, &lastOut, 4);
            continue;
        }
        __m128i wide = _mm_cvtsi32_si128(static_cast<int>(word));
        wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(wide, zeroInt), zeroInt);
        __m128 in = _mm_cvtepi32_ps(wide);
        if constexpr (Premultiplied) {
            // colour lanes × 255 / a, the alpha lane × 1
            const __m128 scale = _mm_set1_ps(unpremultiply[pixel[AlphaLane]]);
            in = _mm_mul_ps(in, _mm_or_ps(_mm_andnot_ps(alphaMask, scale), _mm_and_ps(alphaMask, one)));
        }
        __m128 out = _mm_add_ps(offset, _mm_mul_ps(columns[RedLane], _mm_shuffle_ps(in, in, broadcastRed)));
        out = _mm_add_ps(out, _mm_mul_ps(columns[GreenLane], _mm_shuffle_ps(in, in, broadcastGreen)));
        out = _mm_add_ps(out, _mm_mul_ps(columns[BlueLane], _mm_shuffle_ps(in, in, broadcastBlue)));
        out = _mm_add_ps(out, _mm_mul_ps(columns[AlphaLane], _mm_shuffle_ps(in, in, broadcastAlpha)));
        out = _mm_min_ps(_mm_max_ps(out, zero), max); // max(NaN, 0) gives 0
        if constexpr (Premultiplied) {
            const __m128 alpha = _mm_shuffle_ps(out, out, broadcastAlpha);
            const __m128 rounded = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(alpha, half)));
            const __m128 k = _mm_mul_ps(rounded, inverse255);
            out = _mm_mul_ps(out, _mm_or_ps(_mm_andnot_ps(alphaMask, k), _mm_and_ps(alphaMask, one)));
        }
        __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(out, half));
        bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, zeroInt), zeroInt);
        const quint32 result = static_cast<quint32>(_mm_cvtsi128_si32(bytes));
        std::memcpy(target, &result, 4);
        lastIn = word;
        lastOut = result;
        haveLast = true;
        written &= result;
    }
    return written;
}

template <bool Premultiplied, int RedLane, int GreenLane, int BlueLane, int AlphaLane>
quint32 filterRowsSse2(const Rows &rows, int first, int last, const StoredOrderMatrix &matrix)
{
    quint32 written = ~0u;
    for (int y = first; y < last; ++y) {
        written &= filterSpanSse2<Premultiplied, RedLane, GreenLane, BlueLane, AlphaLane>(rows.in(y), rows.out(y),
                                                                                          rows.width, matrix);
    }
    return written;
}

#endif

#if defined(VELKOR_COLOR_MATRIX_AVX2)

#define VELKOR_AVX2 __attribute__((target("avx2"), always_inline)) inline

// One output channel of eight pixels: offset + red, green, blue and alpha terms, added in that order as the
// other paths do. Separate multiplies and adds: a fused multiply-add rounds once and would change bytes.
template <bool WithAlpha>
VELKOR_AVX2 __m256 weightedSum(const __m256 offset, const __m256 weights[4], const __m256 channels[4])
{
    __m256 sum = _mm256_add_ps(offset, _mm256_mul_ps(weights[0], channels[0]));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(weights[1], channels[1]));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(weights[2], channels[2]));
    if constexpr (WithAlpha)
        sum = _mm256_add_ps(sum, _mm256_mul_ps(weights[3], channels[3]));
    // max(NaN, 0) gives 0, as in the other paths
    return _mm256_min_ps(_mm256_max_ps(sum, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
}

// The byte at `Shift` of each 32-bit pixel as a float.
template <int Shift>
VELKOR_AVX2 __m256 channelOf(const __m256i pixels)
{
    __m256i bytes = pixels;
    if constexpr (Shift > 0)
        bytes = _mm256_srli_epi32(bytes, Shift);
    if constexpr (Shift < 24)
        bytes = _mm256_and_si256(bytes, _mm256_set1_epi32(0xff));
    return _mm256_cvtepi32_ps(bytes);
}

VELKOR_AVX2 __m256i roundToInt(const __m256 value)
{
    return _mm256_cvttps_epi32(_mm256_add_ps(value, _mm256_set1_ps(0.5f)));
}

#undef VELKOR_AVX2

// An opaque pixel keeps its colour through un-premultiplying (255 / 255 is 1) and, where alpha stays, through
// premultiplying again: the loops may leave both out for it.
static_assert(255.0f * (1.0f / 255.0f) == 1.0f);

// The weights and offsets of a matrix, one vector per term, indexed red, green, blue, alpha.
struct Avx2Weights {
    __m256 weights[4][4];
    __m256 offsets[4];
};

// Eight pixels filtered: `in` as stored and its channels as floats. Opaque: every pixel of the block is.
template <bool Premultiplied, bool KeepsAlpha, bool Opaque, int RedLane, int GreenLane, int BlueLane, int AlphaLane>
__attribute__((target("avx2"), always_inline)) inline __m256i filterBlockAvx2(const __m256i in, __m256 channels[4],
                                                                              const Avx2Weights &matrix)
{
    if constexpr (Premultiplied && !Opaque) {
        // 255 / a correctly rounded, as the table holds it; a transparent pixel keeps no colour.
        const __m256 alpha = channels[3];
        const __m256 transparent = _mm256_cmp_ps(alpha, _mm256_setzero_ps(), _CMP_EQ_OQ);
        const __m256 scale = _mm256_andnot_ps(transparent, _mm256_div_ps(_mm256_set1_ps(255.0f), alpha));
        for (int c = 0; c < 3; ++c)
            channels[c] = _mm256_mul_ps(channels[c], scale);
    }
    __m256 colours[3];
    for (int c = 0; c < 3; ++c)
        colours[c] = weightedSum<!KeepsAlpha>(matrix.offsets[c], matrix.weights[c], channels);
    __m256 alpha;      // the new alpha, a whole number
    __m256i alphaBits; // and in its place in the pixel
    if constexpr (KeepsAlpha) {
        alpha = channels[3];
        alphaBits = _mm256_and_si256(in, _mm256_set1_epi32(static_cast<int>(0xffu << 8 * AlphaLane)));
    } else {
        const __m256i alphaByte = roundToInt(weightedSum<true>(matrix.offsets[3], matrix.weights[3], channels));
        alpha = _mm256_cvtepi32_ps(alphaByte);
        alphaBits = _mm256_slli_epi32(alphaByte, 8 * AlphaLane);
    }
    if constexpr (Premultiplied && !(KeepsAlpha && Opaque)) {
        const __m256 k = _mm256_mul_ps(alpha, _mm256_set1_ps(1.0f / 255.0f));
        for (int c = 0; c < 3; ++c)
            colours[c] = _mm256_mul_ps(colours[c], k);
    }
    __m256i out = _mm256_or_si256(alphaBits, _mm256_slli_epi32(roundToInt(colours[0]), 8 * RedLane));
    out = _mm256_or_si256(out, _mm256_slli_epi32(roundToInt(colours[1]), 8 * GreenLane));
    return _mm256_or_si256(out, _mm256_slli_epi32(roundToInt(colours[2]), 8 * BlueLane));
}

// The same arithmetic as filterPixelScalar on eight pixels at once, one vector per channel. Each row's last
// width % 8 pixels go through the SSE2 loop. KeepsAlpha: the matrix keepsAlpha(), and its zero terms are skipped.
template <bool Premultiplied, bool KeepsAlpha, int RedLane, int GreenLane, int BlueLane, int AlphaLane>
__attribute__((target("avx2"))) quint32 filterRowsAvx2(const Rows &rows, int first, int last,
                                                        const StoredOrderMatrix &stored)
{
    // Channels are indexed red, green, blue, alpha; `lane` says where each one is stored.
    constexpr int lane[4] = {RedLane, GreenLane, BlueLane, AlphaLane};
    Avx2Weights matrix;
    for (int out = 0; out < 4; ++out) {
        for (int in = 0; in < 4; ++in)
            matrix.weights[out][in] = _mm256_set1_ps(stored.m[lane[out]][lane[in]]);
        matrix.offsets[out] = _mm256_set1_ps(stored.offset[lane[out]]);
    }
    const int blocks = rows.width / 8;
    __m256i written = _mm256_set1_epi32(-1);
    quint32 writtenInTails = ~0u;

    for (int y = first; y < last; ++y) {
        const uchar *pixel = rows.in(y);
        uchar *target = rows.out(y);
        // Fills and transparent stretches repeat whole blocks: reuse the last block's answer.
        __m256i lastIn = _mm256_setzero_si256();
        __m256i lastOut = _mm256_setzero_si256();
        bool haveLast = false;
        for (int block = 0; block < blocks; ++block, pixel += 32, target += 32) {
            const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixel));
            if (haveLast && _mm256_movemask_epi8(_mm256_cmpeq_epi32(in, lastIn)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(target), lastOut);
                continue;
            }
            __m256 channels[4] = {channelOf<8 * RedLane>(in), channelOf<8 * GreenLane>(in),
                                  channelOf<8 * BlueLane>(in), channelOf<8 * AlphaLane>(in)};
            __m256i out;
            if (Premultiplied
                && _mm256_movemask_ps(_mm256_cmp_ps(channels[3], _mm256_set1_ps(255.0f), _CMP_EQ_OQ)) == 0xff) {
                out = filterBlockAvx2<Premultiplied, KeepsAlpha, true, RedLane, GreenLane, BlueLane, AlphaLane>(
                    in, channels, matrix);
            } else {
                out = filterBlockAvx2<Premultiplied, KeepsAlpha, false, RedLane, GreenLane, BlueLane, AlphaLane>(
                    in, channels, matrix);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(target), out);
            written = _mm256_and_si256(written, out);
            lastIn = in;
            lastOut = out;
            haveLast = true;
        }
        writtenInTails &= filterSpanSse2<Premultiplied, RedLane, GreenLane, BlueLane, AlphaLane>(
            pixel, target, rows.width - blocks * 8, stored);
    }
    alignas(32) quint32 lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), written);
    for (const quint32 word : lanes)
        writtenInTails &= word;
    return writtenInTails;
}

// AVX-512 has fused multiply-adds, into which GCC would otherwise contract the separate multiplies and adds that
// keep these bytes the other loops' own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#endif

#define VELKOR_AVX512 __attribute__((target("avx512f"), always_inline)) inline

// The plain forms of these intrinsics start from an undefined vector, which GCC 12 warns of as uninitialised where
// it does not optimise; zeroing under a mask of every lane is the same instruction.
constexpr __mmask16 everyLane = 0xffff;
template <unsigned Shift>
VELKOR_AVX512 __m512i shiftedLeft512(const __m512i x)
{
    return _mm512_maskz_slli_epi32(everyLane, x, Shift);
}
template <unsigned Shift>
VELKOR_AVX512 __m512i shiftedRight512(const __m512i x)
{
    return _mm512_maskz_srli_epi32(everyLane, x, Shift);
}
VELKOR_AVX512 __m512 clamped255(const __m512 x)
{
    // max(NaN, 0) gives 0, as in the other paths
    return _mm512_maskz_min_ps(everyLane, _mm512_maskz_max_ps(everyLane, x, _mm512_setzero_ps()),
                               _mm512_set1_ps(255.0f));
}
VELKOR_AVX512 __m512 floats512(const __m512i x)
{
    return _mm512_maskz_cvtepi32_ps(everyLane, x);
}

// The AVX2 loop's arithmetic on sixteen pixels at once: the same operations in the same order, so the same bytes.
template <bool WithAlpha>
VELKOR_AVX512 __m512 weightedSum512(const __m512 offset, const __m512 weights[4], const __m512 channels[4])
{
    __m512 sum = _mm512_add_ps(offset, _mm512_mul_ps(weights[0], channels[0]));
    sum = _mm512_add_ps(sum, _mm512_mul_ps(weights[1], channels[1]));
    sum = _mm512_add_ps(sum, _mm512_mul_ps(weights[2], channels[2]));
    if constexpr (WithAlpha)
        sum = _mm512_add_ps(sum, _mm512_mul_ps(weights[3], channels[3]));
    return clamped255(sum);
}

template <int Shift>
VELKOR_AVX512 __m512 channelOf512(const __m512i pixels)
{
    __m512i bytes = pixels;
    if constexpr (Shift > 0)
        bytes = shiftedRight512<Shift>(bytes);
    if constexpr (Shift < 24)
        bytes = _mm512_and_si512(bytes, _mm512_set1_epi32(0xff));
    return floats512(bytes);
}

VELKOR_AVX512 __m512i roundToInt512(const __m512 value)
{
    return _mm512_maskz_cvttps_epi32(everyLane, _mm512_add_ps(value, _mm512_set1_ps(0.5f)));
}

struct Avx512Weights {
    __m512 weights[4][4];
    __m512 offsets[4];
};

// Sixteen pixels filtered, as filterBlockAvx2 filters eight.
template <bool Premultiplied, bool KeepsAlpha, bool Opaque, int RedLane, int GreenLane, int BlueLane, int AlphaLane>
VELKOR_AVX512 __m512i filterBlockAvx512(const __m512i in, __m512 channels[4], const Avx512Weights &matrix)
{
    if constexpr (Premultiplied && !Opaque) {
        // 255 / a correctly rounded; a transparent pixel keeps no colour.
        const __m512 alpha = channels[3];
        const __mmask16 seen = _mm512_cmp_ps_mask(alpha, _mm512_setzero_ps(), _CMP_NEQ_UQ);
        const __m512 scale = _mm512_maskz_div_ps(seen, _mm512_set1_ps(255.0f), alpha);
        for (int c = 0; c < 3; ++c)
            channels[c] = _mm512_mul_ps(channels[c], scale);
    }
    __m512 colours[3];
    for (int c = 0; c < 3; ++c)
        colours[c] = weightedSum512<!KeepsAlpha>(matrix.offsets[c], matrix.weights[c], channels);
    __m512 alpha;
    __m512i alphaBits;
    if constexpr (KeepsAlpha) {
        alpha = channels[3];
        alphaBits = _mm512_and_si512(in, _mm512_set1_epi32(static_cast<int>(0xffu << 8 * AlphaLane)));
    } else {
        const __m512i alphaByte = roundToInt512(weightedSum512<true>(matrix.offsets[3], matrix.weights[3], channels));
        alpha = floats512(alphaByte);
        alphaBits = shiftedLeft512<8 * AlphaLane>(alphaByte);
    }
    if constexpr (Premultiplied && !(KeepsAlpha && Opaque)) {
        const __m512 k = _mm512_mul_ps(alpha, _mm512_set1_ps(1.0f / 255.0f));
        for (int c = 0; c < 3; ++c)
            colours[c] = _mm512_mul_ps(colours[c], k);
    }
    __m512i out = _mm512_or_si512(alphaBits, shiftedLeft512<8 * RedLane>(roundToInt512(colours[0])));
    out = _mm512_or_si512(out, shiftedLeft512<8 * GreenLane>(roundToInt512(colours[1])));
    return _mm512_or_si512(out, shiftedLeft512<8 * BlueLane>(roundToInt512(colours[2])));
}

// Sixteen pixels filtered, whether or not all of them are opaque.
template <bool Premultiplied, bool KeepsAlpha, int RedLane, int GreenLane, int BlueLane, int AlphaLane>
VELKOR_AVX512 __m512i filterAnyBlockAvx512(const __m512i in, const Avx512Weights &matrix)
{
    __m512 channels[4] = {channelOf512<8 * RedLane>(in), channelOf512<8 * GreenLane>(in),
                          channelOf512<8 * BlueLane>(in), channelOf512<8 * AlphaLane>(in)};
    if (Premultiplied && _mm512_cmp_ps_mask(channels[3], _mm512_set1_ps(255.0f), _CMP_EQ_OQ) == 0xffff)
        return filterBlockAvx512<Premultiplied, KeepsAlpha, true, RedLane, GreenLane, BlueLane, AlphaLane>(
            in, channels, matrix);
    return filterBlockAvx512<Premultiplied, KeepsAlpha, false, RedLane, GreenLane, BlueLane, AlphaLane>(
        in, channels, matrix);
}

#undef VELKOR_AVX512

// filterRowsAvx2 sixteen pixels at a time: twice the pixels for each instruction where the processor has AVX-512.
// Each row's last width % 16 pixels are read and written through a mask, as one more block: the pixels beyond the
// row are neither read nor written, and the padding lanes count for nothing.
template <bool Premultiplied, bool KeepsAlpha, int RedLane, int GreenLane, int BlueLane, int AlphaLane>
__attribute__((target("avx512f"))) quint32 filterRowsAvx512(const Rows &rows, int first, int last,
                                                            const StoredOrderMatrix &stored)
{
    constexpr int lane[4] = {RedLane, GreenLane, BlueLane, AlphaLane};
    Avx512Weights matrix;
    for (int out = 0; out < 4; ++out) {
        for (int in = 0; in < 4; ++in)
            matrix.weights[out][in] = _mm512_set1_ps(stored.m[lane[out]][lane[in]]);
        matrix.offsets[out] = _mm512_set1_ps(stored.offset[lane[out]]);
    }
    const int blocks = rows.width / 16;
    const __mmask16 rest = static_cast<__mmask16>((1u << (rows.width % 16)) - 1);
    __m512i written = _mm512_set1_epi32(-1);

    for (int y = first; y < last; ++y) {
        const uchar *pixel = rows.in(y);
        uchar *target = rows.out(y);
        // Fills and transparent stretches repeat whole blocks: reuse the last block's answer.
        __m512i lastIn = _mm512_setzero_si512();
        __m512i lastOut = _mm512_setzero_si512();
        bool haveLast = false;
        for (int block = 0; block < blocks; ++block, pixel += 64, target += 64) {
            const __m512i in = _mm512_loadu_si512(pixel);
            if (haveLast && _mm512_cmpeq_epi32_mask(in, lastIn) == 0xffff) {
                _mm512_storeu_si512(target, lastOut);
                continue;
            }
            const __m512i out =
                filterAnyBlockAvx512<Premultiplied, KeepsAlpha, RedLane, GreenLane, BlueLane, AlphaLane>(in, matrix);
            _mm512_storeu_si512(target, out);
            written = _mm512_and_si512(written, out);
            lastIn = in;
            lastOut = out;
            haveLast = true;
        }
        if (rest) {
            const __m512i in = _mm512_maskz_loadu_epi32(rest, pixel);
            const __m512i out =
                filterAnyBlockAvx512<Premultiplied, KeepsAlpha, RedLane, GreenLane, BlueLane, AlphaLane>(in, matrix);
            _mm512_mask_storeu_epi32(target, rest, out);
            written = _mm512_mask_and_epi32(written, rest, written, out);
        }
    }
    alignas(64) quint32 lanes[16];
    _mm512_store_si512(lanes, written);
    quint32 all = ~0u;
    for (const quint32 word : lanes)
        all &= word;
    return all;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

#endif

// Shares the rows of every part among pool threads as one job (runRowJobs); work too small to pay for a thread's
// wake-up runs on the caller alone. `work(part, first, last)` filters rows first..last − 1 of one part; returns the
// AND of what every call returns.
template <typename Work>
quint32 forRowBands(std::span<const Rows> parts, Work &&work)
{
    QVarLengthArray<QRect, 16> rects;
    qsizetype pixels = 0;
    for (const Rows &part : parts) {
        rects.append(QRect(0, 0, part.width, part.height));
        pixels += qsizetype(part.width) * part.height;
    }
    struct Shared {
        std::span<const Rows> parts;
        Work &work;
        std::atomic<quint32> written{~0u};
    } shared{parts, work};
    // One pointer captured: the function is kept without an allocation of its own.
    runRowJobs(std::span(rects.constData(), std::size_t(rects.size())), poolThreadsFor(pixels),
               [shared = &shared](int part, int first, int last) {
                   const quint32 written = shared->work(shared->parts[std::size_t(part)], first, last);
                   shared->written.fetch_and(written, std::memory_order_relaxed);
               });
    return shared.written.load(std::memory_order_relaxed);
}

// The pixel loops, slowest first. Every one gives the same bytes; the filter takes the widest cpuPath() allows.
enum class Kernel { Plain, Sse2, Avx2, Avx512 };

// The one place that decides which loop runs.
Kernel fastestKernel()
{
    const CpuPath path = cpuPath();
#if defined(VELKOR_COLOR_MATRIX_AVX2)
    if (path >= CpuPath::avx512)
        return Kernel::Avx512;
    if (path >= CpuPath::avx2)
        return Kernel::Avx2;
#endif
#if defined(__SSE2__)
    if (path >= CpuPath::sse2)
        return Kernel::Sse2;
#endif
    return Kernel::Plain;
}

// The rows of `parts` (rectangles within both pictures) of `source` and of `target`.
QVarLengthArray<Rows, 16> rowsOf(const QImage &source, QImage &target, std::span<const QRect> parts)
{
    uchar *out = target.bits(); // detaches once, here, before the source is read: the bands only use pointers
    const uchar *in = source.constBits();
    QVarLengthArray<Rows, 16> rows;
    for (const QRect &part : parts) {
        rows.append(Rows{in + source.bytesPerLine() * part.y() + qsizetype(part.x()) * 4, source.bytesPerLine(),
                         out + target.bytesPerLine() * part.y() + qsizetype(part.x()) * 4, target.bytesPerLine(),
                         part.width(), part.height()});
    }
    return rows;
}

// Rows first..last − 1 of `part` filtered through `kernel`; the AND of every pixel written.
template <bool Premultiplied, const Layout &ByteOrder>
quint32 filterRowsThrough(Kernel kernel, const Rows &part, int first, int last, const StoredOrderMatrix &stored)
{
    [[maybe_unused]] constexpr const int *lane = ByteOrder.position;
    switch (kernel) {
#if defined(VELKOR_COLOR_MATRIX_AVX2)
    case Kernel::Avx512:
        if (stored.keepsAlpha())
            return filterRowsAvx512<Premultiplied, true, lane[0], lane[1], lane[2], lane[3]>(part, first, last, stored);
        return filterRowsAvx512<Premultiplied, false, lane[0], lane[1], lane[2], lane[3]>(part, first, last, stored);
    case Kernel::Avx2:
        if (stored.keepsAlpha())
            return filterRowsAvx2<Premultiplied, true, lane[0], lane[1], lane[2], lane[3]>(part, first, last, stored);
        return filterRowsAvx2<Premultiplied, false, lane[0], lane[1], lane[2], lane[3]>(part, first, last, stored);
#endif
#if defined(__SSE2__)
    case Kernel::Sse2:
        return filterRowsSse2<Premultiplied, lane[0], lane[1], lane[2], lane[3]>(part, first, last, stored);
#endif
    default:
        return filterRowsScalar<Premultiplied>(part, first, last, stored);
    }
}

// Filters `parts` of `source` into the same places of `target` (the same size and format; they may share their
// pixels) and says whether every pixel written is opaque.
template <bool Premultiplied, const Layout &ByteOrder>
bool filterRows(const QImage &source, QImage &target, std::span<const QRect> parts,
                const ColorMatrixFilter::Matrix &matrix, Kernel kernel)
{
    const StoredOrderMatrix stored(matrix, ByteOrder);
    const QVarLengthArray<Rows, 16> rows = rowsOf(source, target, parts);
    const quint32 written = forRowBands(std::span(rows.constData(), std::size_t(rows.size())),
                                        [&](const Rows &part, int first, int last) -> quint32 {
        return filterRowsThrough<Premultiplied, ByteOrder>(kernel, part, first, last, stored);
    });
    const quint32 alpha = alphaBits(ByteOrder);
    return (written & alpha) == alpha;
}

// Copies the rows of `part` unchanged (unless they are their own target); the AND of every pixel.
quint32 copiedRows(const Rows &part)
{
    quint32 written = ~0u;
    const std::size_t bytes = std::size_t(part.width) * 4;
    for (int y = 0; y < part.height; ++y) {
        const uchar *in = part.in(y);
        uchar *out = part.out(y);
        if (out != in)
            std::memcpy(out, in, bytes);
        for (int x = 0; x < part.width; ++x) {
            quint32 word;
            std::memcpy(&word, in + qsizetype(x) * 4, 4);
            written &= word;
        }
    }
    return written;
}

// Copies `parts` of `source` into `target` unchanged (unless they share their pixels) and says whether every pixel
// is opaque.
bool copyRows(const QImage &source, QImage &target, std::span<const QRect> parts, const Layout &layout)
{
    const quint32 alpha = alphaBits(layout);
    quint32 written = ~0u;
    for (const Rows &part : rowsOf(source, target, parts))
        written &= copiedRows(part);
    return (written & alpha) == alpha;
}

} // namespace

ColorMatrixFilter::ColorMatrixFilter() : m_matrix(identityMatrix) {}

ColorMatrixFilter::ColorMatrixFilter(const Matrix &matrix) : m_matrix(matrix) {}

ColorMatrixFilter ColorMatrixFilter::identity()
{
    return ColorMatrixFilter();
}

bool ColorMatrixFilter::isIdentity() const
{
    return m_matrix == identityMatrix;
}

ColorMatrixFilter ColorMatrixFilter::then(const ColorMatrixFilter &next) const
{
    // As 5 × 5 matrices with a last row (0 0 0 0 1): next × this.
    const Matrix &a = m_matrix;
    const Matrix &b = next.m_matrix;
    Matrix result{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            double sum = column == 4 ? b[row * 5 + 4] : 0.0;
            for (int k = 0; k < 4; ++k)
                sum += b[row * 5 + k] * a[k * 5 + column];
            result[row * 5 + column] = sum;
        }
    }
    return ColorMatrixFilter(result);
}

QColor ColorMatrixFilter::apply(const QColor &color) const
{
    const QColor rgb = color.toRgb();
    const quint8 in[4] = {quint8(rgb.red()), quint8(rgb.green()), quint8(rgb.blue()), quint8(rgb.alpha())};
    quint8 out[4];
    filterPixelScalar<false>(StoredOrderMatrix(m_matrix, rgba8888Layout), in, out);
    return QColor(out[0], out[1], out[2], out[3]);
}

QImage ColorMatrixFilter::apply(const QImage &image) const
{
    QImage result = image;
    applyInPlace(result);
    return result;
}

void ColorMatrixFilter::applyInPlace(QImage &image) const
{
    if (image.isNull() || isIdentity())
        return;
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        break;
    default:
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        break;
    }
    applyInto(image, image);
}

bool ColorMatrixFilter::applyInto(const QImage &source, QImage &target) const
{
    const QRect whole = target.rect();
    return applyIntoParts(source, target, std::span(&whole, 1));
}

bool ColorMatrixFilter::applyIntoParts(const QImage &source, QImage &target, std::span<const QRect> parts) const
{
    Q_ASSERT(source.size() == target.size() && source.format() == target.format());
    if (source.isNull() || source.size() != target.size() || source.format() != target.format())
        return false;
    // Parts reaching past the pictures keep to them.
    QVarLengthArray<QRect, 16> inside;
    for (const QRect &part : parts) {
        const QRect kept = part & target.rect();
        if (!kept.isEmpty())
            inside.append(kept);
    }
    const std::span<const QRect> within(inside.constData(), std::size_t(inside.size()));
    const bool identity = isIdentity();
    const Kernel kernel = fastestKernel();
    switch (target.format()) {
    case QImage::Format_ARGB32:
        return identity ? copyRows(source, target, within, argb32Layout)
                        : filterRows<false, argb32Layout>(source, target, within, m_matrix, kernel);
    case QImage::Format_ARGB32_Premultiplied:
        return identity ? copyRows(source, target, within, argb32Layout)
                        : filterRows<true, argb32Layout>(source, target, within, m_matrix, kernel);
    case QImage::Format_RGBA8888:
        return identity ? copyRows(source, target, within, rgba8888Layout)
                        : filterRows<false, rgba8888Layout>(source, target, within, m_matrix, kernel);
    case QImage::Format_RGBA8888_Premultiplied:
        return identity ? copyRows(source, target, within, rgba8888Layout)
                        : filterRows<true, rgba8888Layout>(source, target, within, m_matrix, kernel);
    default:
        Q_ASSERT(!"applyInto takes only the four formats the loops read");
        return false;
    }
}

ColorMatrixFilter::RowPass::RowPass(const ColorMatrixFilter &filter, QImage::Format format)
    : m_matrix(filter.m_matrix), m_format(format), m_identity(filter.isIdentity())
{
    Q_ASSERT(format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied
             || format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied);
}

bool ColorMatrixFilter::RowPass::apply(const uchar *source, qsizetype sourceBytesPerLine, uchar *target,
                                       qsizetype targetBytesPerLine, int width, int height) const
{
    if (width <= 0 || height <= 0)
        return true;
    const Rows rows{source, sourceBytesPerLine, target, targetBytesPerLine, width, height};
    const Kernel kernel = fastestKernel();
    const bool argb = m_format == QImage::Format_ARGB32 || m_format == QImage::Format_ARGB32_Premultiplied;
    const Layout &layout = argb ? argb32Layout : rgba8888Layout;
    quint32 written = ~0u;
    if (m_identity) {
        written = copiedRows(rows);
    } else {
        const StoredOrderMatrix stored(m_matrix, layout);
        switch (m_format) {
        case QImage::Format_ARGB32:
            written = filterRowsThrough<false, argb32Layout>(kernel, rows, 0, height, stored);
            break;
        case QImage::Format_ARGB32_Premultiplied:
            written = filterRowsThrough<true, argb32Layout>(kernel, rows, 0, height, stored);
            break;
        case QImage::Format_RGBA8888:
            written = filterRowsThrough<false, rgba8888Layout>(kernel, rows, 0, height, stored);
            break;
        case QImage::Format_RGBA8888_Premultiplied:
            written = filterRowsThrough<true, rgba8888Layout>(kernel, rows, 0, height, stored);
            break;
        default:
            return false;
        }
    }
    const quint32 alpha = alphaBits(layout);
    return (written & alpha) == alpha;
}

} // namespace velkor

// The files batched after this one into the same unit start without it.
#undef VELKOR_COLOR_MATRIX_AVX2
