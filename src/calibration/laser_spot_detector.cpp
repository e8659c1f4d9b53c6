#include "calibration/laser_spot_detector.h"

#include "platform/cpu_features.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace velkor {

namespace {

// A red move larger than this counts towards the global-change gate.
constexpr int changedRedStep = 35;
// Fixed parts of the two pixel tests.
constexpr int strongRiseMinimum = 28;
constexpr int strongChromaRiseMinimum = 18;
constexpr int riseRedMinimum = 70;
constexpr int darkRiseMinimum = 28;
constexpr int darkChromaRiseMinimum = 24;
constexpr int brightPreviousRed = 150;
// A spot more elongated than 4:1, or filling no more than this share of its box, is not a laser dot.
constexpr int maxElongation = 4;
constexpr double minBoxFill = 0.18;
// A second spot above this share of the largest makes the frame ambiguous.
constexpr double ambiguousShare = 0.55;
constexpr qint64 diagnosticsPeriodMs = 1000;

// Sensor noise on steady bright content must not mark pixels: a bright pixel needs a rise of red of this
// many standard deviations of the measured rise noise, and a rise of red over green of this many of its own.
// Four and three and a half leave a few isolated pixels a frame at most, never a spot of the minimum area.
constexpr double riseNoiseFactor = 4.0;
constexpr double chromaNoiseFactor = 3.5;
// The noise is measured on every 16th row and every 8th column, and only when enough pixels were seen and the
// frame is not changing as a whole (its spread then says nothing about the sensor).
constexpr int noiseRowStep = 16;
constexpr int noiseColumnStep = 8;
constexpr int noiseMinimumSamples = 128;
// A red level at the sensor's top leaves the laser no room to rise: such a pixel counts as clipped.
constexpr int clippedRed = 250;
// The lighting figures take the red level below which this share of the grid pixels lie.
constexpr double lightingPercentile = 0.95;

// Robust standard deviation of the values counted in `histogram` (bin v + 128 holds the value v, clamped):
// 1.4826 times the median absolute deviation from the median, the median of the deviations interpolated
// within its bin so that small noise still gets a fine measure.
double robustDeviation(const std::array<int, 256> &histogram, int total)
{
    const double half = total / 2.0;
    int median = 0;
    for (int v = 0, count = 0; v < 256; ++v) {
        count += histogram[v];
        if (count >= half) {
            median = v;
            break;
        }
    }
    std::array<int, 256> deviations{};
    for (int v = 0; v < 256; ++v)
        deviations[std::abs(v - median)] += histogram[v];
    int below = 0;
    for (int d = 0; d < 256; ++d) {
        if (deviations[d] > 0 && below + deviations[d] >= half) {
            const double lower = d == 0 ? 0.0 : d - 0.5;
            const double width = d == 0 ? 0.5 : 1.0;
            return 1.4826 * (lower + width * (half - below) / deviations[d]);
        }
        below += deviations[d];
    }
    return 0;
}

} // namespace

LaserSpotDetector::LaserSpotDetector(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
    m_diagnosticsSince = m_clock();
}

void LaserSpotDetector::dropPlanes()
{
    // Released, not just cleared: a stopped camera should not hold two planes of memory.
    std::vector<uchar>().swap(m_previousRed);
    std::vector<uchar>().swap(m_previousGreen);
    m_planeWidth = 0;
    m_planeHeight = 0;
    // The next report describes the picture of the camera that opens next.
    takeLighting();
}

LaserSpotLighting LaserSpotDetector::takeLighting()
{
    LaserSpotLighting lighting;
    lighting.samples = m_lightingSamples;
    if (m_lightingSamples > 0) {
        const double below = lightingPercentile * static_cast<double>(m_lightingSamples);
        qint64 counted = 0;
        for (int level = 0; level < 256; ++level) {
            counted += m_lightingRedHistogram[level];
            if (static_cast<double>(counted) >= below) {
                lighting.red95 = level;
                break;
            }
        }
        lighting.clippedFraction = static_cast<double>(m_lightingClipped) / static_cast<double>(m_lightingSamples);
        lighting.shiftMax = m_lightingShiftMax;
    }
    m_lightingRedHistogram.fill(0);
    m_lightingSamples = 0;
    m_lightingClipped = 0;
    m_lightingShiftMax = 0;
    return lighting;
}

void LaserSpotDetector::copyBackground(const uchar *bytes, qsizetype bytesPerRow, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uchar *row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerRow);
        uchar *red = m_previousRed.data() + static_cast<std::size_t>(y) * width;
        uchar *green = m_previousGreen.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            green[x] = row[4 * x + 1];
            red[x] = row[4 * x + 2];
        }
    }
}

void LaserSpotDetector::measureNoise(const uchar *bytes, qsizetype bytesPerRow, int width, int height)
{
    // Bright pixels first, as they bear the most noise; all pixels when too few are bright.
    m_riseHistogram.fill(0);
    m_chromaHistogram.fill(0);
    m_allRiseHistogram.fill(0);
    m_allChromaHistogram.fill(0);
    int sampled = 0;
    int bright = 0;
    int changed = 0;
    int clipped = 0;
    std::int64_t redShift = 0;
    std::int64_t greenShift = 0;
    for (int y = noiseRowStep / 2; y < height; y += noiseRowStep) {
        const uchar *row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerRow);
        const uchar *red = m_previousRed.data() + static_cast<std::size_t>(y) * width;
        const uchar *green = m_previousGreen.data() + static_cast<std::size_t>(y) * width;
        for (int x = noiseColumnStep / 2; x < width; x += noiseColumnStep) {
            const int r = row[4 * x + 2];
            const int greenRise = row[4 * x + 1] - green[x];
            const int rise = r - red[x];
            const int chroma = rise - greenRise;
            const int riseBin = std::clamp(rise, -128, 127) + 128;
            const int chromaBin = std::clamp(chroma, -128, 127) + 128;
            ++sampled;
            changed += (rise > changedRedStep) | (rise < -changedRedStep);
            ++m_lightingRedHistogram[r];
            clipped += r >= clippedRed;
            redShift += rise;
            greenShift += greenRise;
            ++m_allRiseHistogram[riseBin];
            ++m_allChromaHistogram[chromaBin];
            if (red[x] < brightPreviousRed)
                continue;
            ++m_riseHistogram[riseBin];
            ++m_chromaHistogram[chromaBin];
            ++bright;
        }
    }
    m_lightingSamples += sampled;
    m_lightingClipped += clipped;
    if (sampled > 0) {
        const double shift =
            static_cast<double>(std::max(std::abs(redShift), std::abs(greenShift))) / static_cast<double>(sampled);
        m_lightingShiftMax = std::max(m_lightingShiftMax, shift);
    }
    if (changed <= sampled / 8) {
        if (bright >= noiseMinimumSamples) {
            m_riseNoise = robustDeviation(m_riseHistogram, bright);
            m_chromaNoise = robustDeviation(m_chromaHistogram, bright);
        } else if (sampled >= noiseMinimumSamples) {
            m_riseNoise = robustDeviation(m_allRiseHistogram, sampled);
            m_chromaNoise = robustDeviation(m_allChromaHistogram, sampled);
        }
    }
    // Without measured noise the settings hold as they are, whatever their range.
    const auto floor = [](int setting, double factor, double noise) {
        return noise > 0 ? std::max(setting, static_cast<int>(std::ceil(factor * noise))) : setting;
    };
    m_brightMinimums.rise = floor(m_settings.brightRiseMinimum, riseNoiseFactor, m_riseNoise);
    m_brightMinimums.chroma = floor(m_settings.brightChromaRiseMinimum, chromaNoiseFactor, m_chromaNoise);
}

namespace {

// The pixel tests with the settings of one frame.
struct PixelTests {
    int redThreshold;
    int sensitivity;
    int brightRise;
    int brightChroma;

    // Marks one pixel; adds to `changed` when its red moved by more than the change step.
    uchar mark(int r, int g, int b, int pr, int pg, int &changed) const
    {
        const int rise = r - pr;
        const int chroma = (r - g) - (pr - pg);
        changed += (rise > changedRedStep) | (rise < -changedRedStep);
        const bool bright = pr >= brightPreviousRed;
        const bool testA = (r >= redThreshold) & (r - std::max(g, b) >= sensitivity) & (rise >= strongRiseMinimum)
                           & (chroma >= strongChromaRiseMinimum);
        const bool testB = (r >= riseRedMinimum) & (rise >= (bright ? brightRise : darkRiseMinimum))
                           & (chroma >= (bright ? brightChroma : darkChromaRiseMinimum));
        return static_cast<uchar>(testA | testB);
    }
};

#if defined(__SSE2__)
// Every quantity the tests compare lies within -510..510, so a threshold outside -600..600 decides the
// same way as the clamped one, and the clamped one fits the 16-bit lanes.
__m128i thresholdVector(int minimum)
{
    // a >= t is a > t - 1.
    return _mm_set1_epi16(static_cast<short>(std::clamp(minimum, -600, 600) - 1));
}

// Red, green and blue of 16 BGRA pixels as three byte vectors.
inline void splitChannels(const uchar *pixels, __m128i &red, __m128i &green, __m128i &blue)
{
    const __m128i low = _mm_set1_epi32(0xff);
    __m128i p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + 16 * k));
    const auto channel = [&](int shift) {
        const __m128i c0 = _mm_and_si128(_mm_srli_epi32(p[0], shift), low);
        const __m128i c1 = _mm_and_si128(_mm_srli_epi32(p[1], shift), low);
        const __m128i c2 = _mm_and_si128(_mm_srli_epi32(p[2], shift), low);
        const __m128i c3 = _mm_and_si128(_mm_srli_epi32(p[3], shift), low);
        return _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
    };
    blue = channel(0);
    green = channel(8);
    red = channel(16);
}

// Eight pixels in 16-bit lanes; returns the marked lanes as all-ones and ORs the changed lanes into
// `changedLanes`.
inline __m128i markEight(__m128i r, __m128i g, __m128i b, __m128i pr, __m128i pg, const __m128i *t, __m128i &changedLanes)
{
    const __m128i rise = _mm_sub_epi16(r, pr);
    const __m128i chroma = _mm_sub_epi16(_mm_sub_epi16(r, g), _mm_sub_epi16(pr, pg));
    changedLanes = _mm_or_si128(_mm_cmpgt_epi16(rise, t[6]), _mm_cmplt_epi16(rise, t[7]));
    const __m128i bright = _mm_cmpgt_epi16(pr, t[8]);
    const __m128i testA = _mm_and_si128(
        _mm_and_si128(_mm_cmpgt_epi16(r, t[0]), _mm_cmpgt_epi16(_mm_sub_epi16(r, _mm_max_epi16(g, b)), t[1])),
        _mm_and_si128(_mm_cmpgt_epi16(rise, t[4]), _mm_cmpgt_epi16(chroma, t[5])));
    const __m128i riseMinimum = _mm_or_si128(_mm_and_si128(bright, t[2]), _mm_andnot_si128(bright, t[9]));
    const __m128i chromaMinimum = _mm_or_si128(_mm_and_si128(bright, t[3]), _mm_andnot_si128(bright, t[10]));
    const __m128i testB = _mm_and_si128(
        _mm_cmpgt_epi16(r, t[11]),
        _mm_and_si128(_mm_cmpgt_epi16(rise, riseMinimum), _mm_cmpgt_epi16(chroma, chromaMinimum)));
    return _mm_or_si128(testA, testB);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_DETECTOR_AVX2 1
// The same tests on 32 pixels at a time, for processors that have AVX2; chosen at run time.
__attribute__((target("avx2"))) inline __m256i thresholdVector256(int minimum)
{
    return _mm256_set1_epi16(static_cast<short>(std::clamp(minimum, -600, 600) - 1));
}

#define VELKOR_AVX2 __attribute__((target("avx2")))

VELKOR_AVX2 inline __m256i widen256(__m256i v, int half)
{
    return _mm256_cvtepu8_epi16(half == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1));
}

VELKOR_AVX2 inline int laneSum256(__m256i v)
{
    alignas(32) long long lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), v);
    return static_cast<int>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

// Red, green and blue of 32 BGRA pixels: each load is sorted into blue, green, red and alpha groups of four
// pixels within its lanes, the groups of the four loads are gathered per channel, and a last permutation puts
// the pixels back in order.
VELKOR_AVX2 inline void splitChannels256(const uchar *pixels, __m256i &red, __m256i &green, __m256i &blue,
                                         bool wantBlue)
{
    const __m256i byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                               0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256i s[4];
    for (int k = 0; k < 4; ++k)
        s[k] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + 32 * k)),
                                   byChannel);
    const __m256i blueGreen01 = _mm256_unpacklo_epi32(s[0], s[1]);
    const __m256i redAlpha01 = _mm256_unpackhi_epi32(s[0], s[1]);
    const __m256i blueGreen23 = _mm256_unpacklo_epi32(s[2], s[3]);
    const __m256i redAlpha23 = _mm256_unpackhi_epi32(s[2], s[3]);
    green = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(blueGreen01, blueGreen23), inOrder);
    red = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(redAlpha01, redAlpha23), inOrder);
    if (wantBlue)
        blue = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(blueGreen01, blueGreen23), inOrder);
}

// Marks pixels [x, x + 32k) of one row; returns the first column it left and adds to the counts. A block of
// 32 pixels whose red rose nowhere by `quietRise` or more cannot mark a pixel (both tests need at least that
// rise); such a block, nearly every block of a frame, only updates the planes and counts its changes. A
// `quietRise` of 0 or less sends every block through the full tests.
VELKOR_AVX2 int markRowAvx2(const uchar *row, uchar *previousRed, uchar *previousGreen,
                                                uchar *mask, int width, const int *thresholds, int quietRise,
                                                int &changed, int &marked)
{
    __m256i t[12];
    for (int k = 0; k < 12; ++k)
        t[k] = (k == 6 || k == 7) ? _mm256_set1_epi16(static_cast<short>(thresholds[k]))
                                  : thresholdVector256(thresholds[k]);
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i changeStep = _mm256_set1_epi8(static_cast<char>(changedRedStep + 1));
    const bool canBeQuiet = quietRise > 0;
    const __m256i quietStep = _mm256_set1_epi8(static_cast<char>(std::clamp(quietRise, 1, 255)));
    __m256i changedSums = zero;
    __m256i markedSums = zero;
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i red, green, blue;
        splitChannels256(row + 4 * x, red, green, blue, false);
        const __m256i oldRed = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(previousRed + x));
        const __m256i oldGreen = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(previousGreen + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(previousRed + x), red);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(previousGreen + x), green);
        const __m256i up = _mm256_subs_epu8(red, oldRed);
        if (canBeQuiet) {
            const __m256i rising = _mm256_cmpeq_epi8(_mm256_max_epu8(up, quietStep), up);
            if (_mm256_testz_si256(rising, rising)) {
                const __m256i moved = _mm256_or_si256(up, _mm256_subs_epu8(oldRed, red));
                const __m256i changes =
                    _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(moved, changeStep), moved), one);
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(mask + x), zero);
                changedSums = _mm256_add_epi64(changedSums, _mm256_sad_epu8(changes, zero));
                continue;
            }
        }
        splitChannels256(row + 4 * x, red, green, blue, true);
        __m256i hit[2], change[2];
        for (int half = 0; half < 2; ++half) {
            const __m256i r = widen256(red, half), g = widen256(green, half), b = widen256(blue, half);
            const __m256i pr = widen256(oldRed, half), pg = widen256(oldGreen, half);
            const __m256i rise = _mm256_sub_epi16(r, pr);
            const __m256i chroma = _mm256_sub_epi16(_mm256_sub_epi16(r, g), _mm256_sub_epi16(pr, pg));
            change[half] = _mm256_or_si256(_mm256_cmpgt_epi16(rise, t[6]), _mm256_cmpgt_epi16(t[7], rise));
            const __m256i bright = _mm256_cmpgt_epi16(pr, t[8]);
            const __m256i testA = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi16(r, t[0]),
                                 _mm256_cmpgt_epi16(_mm256_sub_epi16(r, _mm256_max_epi16(g, b)), t[1])),
                _mm256_and_si256(_mm256_cmpgt_epi16(rise, t[4]), _mm256_cmpgt_epi16(chroma, t[5])));
            const __m256i riseMinimum = _mm256_blendv_epi8(t[9], t[2], bright);
            const __m256i chromaMinimum = _mm256_blendv_epi8(t[10], t[3], bright);
            const __m256i testB = _mm256_and_si256(
                _mm256_cmpgt_epi16(r, t[11]),
                _mm256_and_si256(_mm256_cmpgt_epi16(rise, riseMinimum), _mm256_cmpgt_epi16(chroma, chromaMinimum)));
            hit[half] = _mm256_or_si256(testA, testB);
        }
        const __m256i hits =
            _mm256_and_si256(_mm256_permute4x64_epi64(_mm256_packs_epi16(hit[0], hit[1]), 0xd8), one);
        const __m256i changes =
            _mm256_and_si256(_mm256_permute4x64_epi64(_mm256_packs_epi16(change[0], change[1]), 0xd8), one);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(mask + x), hits);
        markedSums = _mm256_add_epi64(markedSums, _mm256_sad_epu8(hits, zero));
        changedSums = _mm256_add_epi64(changedSums, _mm256_sad_epu8(changes, zero));
    }
    changed += laneSum256(changedSums);
    marked += laneSum256(markedSums);
    return x;
}
#undef VELKOR_AVX2
#endif
#endif

} // namespace

void LaserSpotDetector::markPixels(const uchar *bytes, qsizetype bytesPerRow, int width, int height,
                                   int &changedOut, int &markedOut)
{
    const PixelTests tests{m_settings.redThreshold, m_settings.sensitivity, m_brightMinimums.rise,
                           m_brightMinimums.chroma};
    int changed = 0;
    int marked = 0;
    m_firstMarkedRow = height;
    m_lastMarkedRow = -1;
#if defined(__SSE2__)
    const __m128i t[12] = {
        thresholdVector(tests.redThreshold),    thresholdVector(tests.sensitivity),
        thresholdVector(tests.brightRise),      thresholdVector(tests.brightChroma),
        thresholdVector(strongRiseMinimum),     thresholdVector(strongChromaRiseMinimum),
        _mm_set1_epi16(changedRedStep),         _mm_set1_epi16(-changedRedStep),
        thresholdVector(brightPreviousRed),     thresholdVector(darkRiseMinimum),
        thresholdVector(darkChromaRiseMinimum), thresholdVector(riseRedMinimum),
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const CpuPath path = cpuPath();
    const int sseWidth = path >= CpuPath::sse2 ? width : 0;
#if defined(VELKOR_DETECTOR_AVX2)
    const bool useAvx2 = path >= CpuPath::avx2;
    const int avx2Thresholds[12] = {tests.redThreshold,   tests.sensitivity,     tests.brightRise,
                                    tests.brightChroma,   strongRiseMinimum,     strongChromaRiseMinimum,
                                    changedRedStep,       -changedRedStep,       brightPreviousRed,
                                    darkRiseMinimum,      darkChromaRiseMinimum, riseRedMinimum};
#endif
    // No pixel can be marked without a red rise of this much: both tests need it.
    const int quietRise = std::min({strongRiseMinimum, darkRiseMinimum, tests.brightRise});
    const bool canBeQuiet = quietRise > 0;
    const __m128i quietStep = _mm_set1_epi8(static_cast<char>(std::clamp(quietRise, 1, 255)));
    const __m128i changeStep = _mm_set1_epi8(static_cast<char>(changedRedStep + 1));
    // Byte sums of the changed and marked flags, two 64-bit lanes each.
    __m128i changedSums = zero;
    __m128i markedSums = zero;
#endif
    for (int y = 0; y < height; ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * width;
        const uchar *row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerRow);
        uchar *previousRed = m_previousRed.data() + base;
        uchar *previousGreen = m_previousGreen.data() + base;
        uchar *mask = m_mask.data() + base;
        int x = 0;
        const int markedBefore = marked;
#if defined(__SSE2__)
        __m128i rowHits = zero;
#if defined(VELKOR_DETECTOR_AVX2)
        if (useAvx2)
            x = markRowAvx2(row, previousRed, previousGreen, mask, width, avx2Thresholds, quietRise, changed,
                            marked);
#endif
        for (; x + 16 <= sseWidth; x += 16) {
            __m128i red, green, blue;
            splitChannels(row + 4 * x, red, green, blue);
            const __m128i oldRed = _mm_loadu_si128(reinterpret_cast<const __m128i *>(previousRed + x));
            const __m128i oldGreen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(previousGreen + x));
            if (canBeQuiet) {
                const __m128i up = _mm_subs_epu8(red, oldRed);
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(up, quietStep), up)) == 0) {
                    const __m128i moved = _mm_or_si128(up, _mm_subs_epu8(oldRed, red));
                    const __m128i changes =
                        _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(moved, changeStep), moved), one);
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(mask + x), zero);
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(previousRed + x), red);
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(previousGreen + x), green);
                    changedSums = _mm_add_epi64(changedSums, _mm_sad_epu8(changes, zero));
                    continue;
                }
            }
            __m128i changedLow, changedHigh;
            const __m128i hitLow =
                markEight(_mm_unpacklo_epi8(red, zero), _mm_unpacklo_epi8(green, zero), _mm_unpacklo_epi8(blue, zero),
                          _mm_unpacklo_epi8(oldRed, zero), _mm_unpacklo_epi8(oldGreen, zero), t, changedLow);
            const __m128i hitHigh =
                markEight(_mm_unpackhi_epi8(red, zero), _mm_unpackhi_epi8(green, zero), _mm_unpackhi_epi8(blue, zero),
                          _mm_unpackhi_epi8(oldRed, zero), _mm_unpackhi_epi8(oldGreen, zero), t, changedHigh);
            const __m128i hits = _mm_and_si128(_mm_packs_epi16(hitLow, hitHigh), one);
            const __m128i changes = _mm_and_si128(_mm_packs_epi16(changedLow, changedHigh), one);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(mask + x), hits);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(previousRed + x), red);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(previousGreen + x), green);
            markedSums = _mm_add_epi64(markedSums, _mm_sad_epu8(hits, zero));
            changedSums = _mm_add_epi64(changedSums, _mm_sad_epu8(changes, zero));
            rowHits = _mm_or_si128(rowHits, hits);
        }
#endif
        for (; x < width; ++x) {
            const uchar *pixel = row + 4 * x;
            const uchar hit = tests.mark(pixel[2], pixel[1], pixel[0], previousRed[x], previousGreen[x], changed);
            mask[x] = hit;
            marked += hit;
            previousRed[x] = pixel[2];
            previousGreen[x] = pixel[1];
        }
        bool rowMarked = marked != markedBefore;
#if defined(__SSE2__)
        rowMarked = rowMarked || _mm_movemask_epi8(_mm_cmpeq_epi8(rowHits, zero)) != 0xffff;
#endif
        if (rowMarked) {
            m_firstMarkedRow = std::min(m_firstMarkedRow, y);
            m_lastMarkedRow = y;
        }
    }
#if defined(__SSE2__)
    const auto laneSum = [](__m128i sums) {
        return static_cast<int>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    };
    changed += laneSum(changedSums);
    marked += laneSum(markedSums);
#endif
    changedOut = changed;
    markedOut = marked;
}

LaserSpotDetector::SpotStats LaserSpotDetector::collectSpot(const uchar *bytes, qsizetype bytesPerRow, int width,
                                                            int height, std::uint32_t seed, int &minX, int &maxX,
                                                            int &minY, int &maxY)
{
    SpotStats stats;
    const int seedY = static_cast<int>(seed / static_cast<std::uint32_t>(width));
    const int seedX = static_cast<int>(seed % static_cast<std::uint32_t>(width));
    minX = width;
    maxX = 0;
    minY = height;
    maxY = 0;
    uchar *mask = m_mask.data();
    // Takes the whole run of marked pixels of row y through column x off the mask and queues it.
    const auto takeRun = [&](int y, int x) {
        uchar *line = mask + static_cast<std::size_t>(y) * width;
        int first = x, last = x;
        while (first > 0 && line[first - 1] == 1)
            --first;
        while (last + 1 < width && line[last + 1] == 1)
            ++last;
        std::memset(line + first, 0, static_cast<std::size_t>(last - first + 1));
        m_runs.push_back({y, first, last});
        return last;
    };
    m_runs.clear();
    takeRun(seedY, seedX);
    // The queue grows while it is read; indices, not iterators, survive the growth.
    for (std::size_t next = 0; next < m_runs.size(); ++next) {
        const Run run = m_runs[next];
        const int length = run.last - run.first + 1;
        stats.area += length;
        stats.sumX += static_cast<std::uint64_t>(run.first + run.last) * static_cast<std::uint64_t>(length) / 2;
        stats.sumY += static_cast<std::uint64_t>(run.y) * static_cast<std::uint64_t>(length);
        minX = std::min(minX, run.first);
        maxX = std::max(maxX, run.last);
        minY = std::min(minY, run.y);
        maxY = std::max(maxY, run.y);
        // A spot over the largest area is dropped whatever its colour, so its colour is not summed.
        if (stats.area <= m_settings.maxArea) {
            const uchar *pixel = bytes + static_cast<std::size_t>(run.y) * static_cast<std::size_t>(bytesPerRow)
                                 + 4 * static_cast<std::size_t>(run.first);
            for (int k = 0; k < length; ++k, pixel += 4) {
                stats.sumB += pixel[0];
                stats.sumG += pixel[1];
                stats.sumR += pixel[2];
            }
        }
        // Runs of the rows above and below that touch this one, diagonally included, belong to the spot.
        const int from = std::max(0, run.first - 1);
        const int to = std::min(width - 1, run.last + 1);
        for (const int y : {run.y - 1, run.y + 1}) {
            if (y < 0 || y >= height)
                continue;
            const uchar *line = mask + static_cast<std::size_t>(y) * width;
            for (int x = from; x <= to; ++x)
                if (line[x] == 1)
                    x = takeRun(y, x) + 1;
        }
    }
    return stats;
}

LaserSpotResult LaserSpotDetector::processBgraFrame(const uchar *bytes, std::size_t byteCount, int width,
                                                    int height, qsizetype bytesPerRow)
{
    return processBgraFrame(bytes, byteCount, width, height, bytesPerRow, std::nullopt);
}

LaserSpotResult LaserSpotDetector::processBgraFrame(const uchar *bytes, std::size_t byteCount, int width,
                                                    int height, qsizetype bytesPerRow, std::optional<qint64> takenAt)
{
    LaserSpotResult result;
    // A frame that cannot hold its declared rows is ignored; so is a stride shorter than a row, which
    // would make rows overlap and send the last row past the buffer.
    if (bytes == nullptr || width <= 0 || height <= 0 || width > maxFrameSide || height > maxFrameSide
        || bytesPerRow < 4 * static_cast<qsizetype>(width))
        return result;
    if (byteCount < static_cast<std::size_t>(height) * static_cast<std::size_t>(bytesPerRow))
        return result;

    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (m_previousRed.size() != pixelCount || width != m_planeWidth || height != m_planeHeight) {
        m_previousRed.assign(pixelCount, 0);
        m_previousGreen.assign(pixelCount, 0);
        m_mask.assign(pixelCount, 0);
        m_planeWidth = width;
        m_planeHeight = height;
        copyBackground(bytes, bytesPerRow, width, height);
        return result;
    }
    if (m_mask.size() != pixelCount)
        m_mask.assign(pixelCount, 0);

    measureNoise(bytes, bytesPerRow, width, height);
    int changed = 0;
    int marked = 0;
    markPixels(bytes, bytesPerRow, width, height, changed, marked);

    ++m_framesSinceDiagnostics;
    const qint64 now = takenAt ? *takenAt : m_clock();
    const qint64 elapsed = now - m_diagnosticsSince;
    if (elapsed >= diagnosticsPeriodMs) {
        LaserSpotDiagnostics diagnostics;
        diagnostics.fps = m_framesSinceDiagnostics * 1000.0 / static_cast<double>(elapsed);
        diagnostics.changedPixels = changed;
        diagnostics.markedPixels = marked;
        diagnostics.minArea = m_settings.minArea;
        diagnostics.candidates = m_candidates;
        diagnostics.width = width;
        diagnostics.height = height;
        diagnostics.lighting = takeLighting();
        result.diagnostics = diagnostics;
        m_diagnosticsSince = now;
        m_framesSinceDiagnostics = 0;
        m_candidates = 0;
    }

    // A change over an eighth of the picture is the scene or the exposure, not a laser.
    if (static_cast<std::size_t>(changed) > pixelCount / 8 || marked == 0)
        return result;

    // The largest kept spots, largest first; among equal areas the one found first stays ahead.
    std::array<LaserSpotHit, LaserSpotResult::rankedSpots> ranked;
    int rankedCount = 0;
    // Marked pixels lie only in the rows the pass saw them in.
    const uchar *maskStart = m_mask.data();
    std::size_t j = static_cast<std::size_t>(m_firstMarkedRow) * static_cast<std::size_t>(width);
    const std::size_t searchEnd = static_cast<std::size_t>(m_lastMarkedRow + 1) * static_cast<std::size_t>(width);
    while (j < searchEnd) {
        const void *found = std::memchr(maskStart + j, 1, searchEnd - j);
        if (found == nullptr)
            break;
        j = static_cast<std::size_t>(static_cast<const uchar *>(found) - maskStart);
        int minX, maxX, minY, maxY;
        const SpotStats stats =
            collectSpot(bytes, bytesPerRow, width, height, static_cast<std::uint32_t>(j), minX, maxX, minY, maxY);
        ++j;
        const int area = stats.area;
        if (area < m_settings.minArea || area > m_settings.maxArea)
            continue;
        const qint64 boxWidth = maxX - minX + 1;
        const qint64 boxHeight = maxY - minY + 1;
        if (boxWidth > maxElongation * boxHeight || boxHeight > maxElongation * boxWidth)
            continue;
        if (!(static_cast<double>(area) / static_cast<double>(boxWidth * boxHeight) > minBoxFill))
            continue;
        int place = rankedCount;
        while (place > 0 && ranked[place - 1].area < area)
            --place;
        if (place >= LaserSpotResult::rankedSpots)
            continue;
        rankedCount = std::min(rankedCount + 1, LaserSpotResult::rankedSpots);
        for (int k = rankedCount - 1; k > place; --k)
            ranked[k] = ranked[k - 1];
        LaserSpotHit &spot = ranked[place];
        spot.area = area;
        spot.r = static_cast<int>(stats.sumR / static_cast<std::uint64_t>(area));
        spot.g = static_cast<int>(stats.sumG / static_cast<std::uint64_t>(area));
        spot.b = static_cast<int>(stats.sumB / static_cast<std::uint64_t>(area));
        spot.x = (static_cast<double>(stats.sumX) / area) / width;
        spot.y = (static_cast<double>(stats.sumY) / area) / height;
        spot.boxLeft = static_cast<double>(minX) / width;
        spot.boxTop = static_cast<double>(minY) / height;
        spot.boxWidth = static_cast<double>(boxWidth) / width;
        spot.boxHeight = static_cast<double>(boxHeight) / height;
        spot.timestamp = static_cast<double>(now) / 1000.0;
    }
    if (rankedCount == 0)
        return result;

    // The largest wins unless the runner-up is comparable.
    const bool ambiguous = rankedCount > 1
        && static_cast<double>(ranked[1].area) > ambiguousShare * static_cast<double>(ranked[0].area);
    int first = 0;
    if (!ambiguous) {
        ++m_candidates;
        result.hit = ranked[0];
        first = 1;
    }
    for (int k = first; k < rankedCount; ++k)
        result.alternativeSpots[result.alternativeCount++] = ranked[k];
    return result;
}

} // namespace velkor

// The files batched after this one into the same unit start without it.
#undef VELKOR_DETECTOR_AVX2
