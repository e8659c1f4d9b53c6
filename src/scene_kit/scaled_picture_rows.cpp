#include "scene_kit/scaled_picture_rows.h"

#include "platform/cpu_features.h"
#include "platform/laid_rows.h"
#include "platform/painter_pixels.h"

#include <QPainter>
#include <QTransform>

// The mixing loops are built for AVX2 whatever the build targets, and used only where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_SCALED_ROWS_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace velkor {

namespace {

// The raster engine's 16.16 fixed point.
constexpr int fixedOne = 1 << 16;

// Two picture rows mixed for one row of the scene: each column's blue and red, and alpha and green, in 16-bit
// halves, weighted by `below` (0..256) towards the lower row and shifted down by 8, as the engine mixes them.
struct RowMix {
    const quint32 *upper = nullptr;
    const quint32 *lower = nullptr;
    quint32 below = 0;
    int upperRow = 0; // the picture rows `upper` and `lower` point at
    int lowerRow = 0;
};

inline void mixColumn(const RowMix &rows, int column, quint32 &rb, quint32 &ag)
{
    const quint32 above = 256 - rows.below;
    const quint32 t = rows.upper[column];
    const quint32 b = rows.lower[column];
    rb = (((t & 0xff00ff) * above + (b & 0xff00ff) * rows.below) >> 8) & 0xff00ff;
    ag = ((((t >> 8) & 0xff00ff) * above + ((b >> 8) & 0xff00ff) * rows.below) >> 8) & 0xff00ff;
}

// One scene pixel from the mixed columns either side of its sample (16.16, from the first mixed column).
inline quint32 mixPixel(const quint32 *rb, const quint32 *ag, int sample)
{
    const int at = sample >> 16;
    const quint32 right = (sample & 0xffff) >> 8;
    const quint32 left = 256 - right;
    const quint32 blueRed = (rb[at] * left + rb[at + 1] * right) & 0xff00ff00;
    const quint32 alphaGreen = (ag[at] * left + ag[at + 1] * right) & 0xff00ff00;
    return (blueRed >> 8) | alphaGreen;
}

#if defined(VELKOR_SCALED_ROWS_AVX2)

// mixColumn over eight neighbouring columns at once; every product fits its 16-bit half as in the 32-bit sums.
__attribute__((target("avx2"))) int mixColumnsAvx2(const RowMix &rows, int first, int count, quint32 *rb,
                                                   quint32 *ag)
{
    const __m256i evenBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i below = _mm256_set1_epi16(short(rows.below));
    const __m256i above = _mm256_set1_epi16(short(256 - rows.below));
    int f = 0;
    for (; f + 8 <= count; f += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows.upper + first + f));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows.lower + first + f));
        const __m256i blueRed = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(t, evenBytes), above),
                                                 _mm256_mullo_epi16(_mm256_and_si256(b, evenBytes), below));
        const __m256i alphaGreen = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(t, 8), above),
                                                    _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), below));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(rb + f), _mm256_srli_epi16(blueRed, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(ag + f), _mm256_srli_epi16(alphaGreen, 8));
    }
    return f;
}

// The eight mixed columns of `mixed` that eight neighbouring samples take, from `at` (their columns less `base`,
// each 0..15), read as one or two runs of eight from `base` on and picked out lane by lane: what a gather of eight
// reads, for a fraction of its cost.
__attribute__((target("avx2"))) inline __m256i pickColumns(const quint32 *mixed, int base, __m256i at, bool wide)
{
    const __m256i near = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mixed + base)), at);
    if (!wide)
        return near;
    const __m256i far = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mixed + base + 8)), at);
    return _mm256_blendv_epi8(near, far, _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
}

// mixPixel for eight neighbouring pixels at once, from `sample` on by `step` a pixel (more than none, at most two
// columns); returns how many it wrote. It reads up to sixteen columns past the last one mixed (see sampleRun's room).
__attribute__((target("avx2"))) int mixPixelsAvx2(const quint32 *rb, const quint32 *ag, int sample, int step,
                                                  int count, quint32 *out)
{
    const __m256i steps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step));
    const __m256i eightSteps = _mm256_set1_epi32(8 * step);
    const __m256i byte = _mm256_set1_epi32(0xff);
    const __m256i whole = _mm256_set1_epi16(256);
    const __m256i highBytes = _mm256_set1_epi32(int(0xff00ff00));
    // Eight samples a column apart at most lie within eight columns from the first one's; two apart, sixteen.
    const bool wide = step > fixedOne;
    __m256i samples = _mm256_add_epi32(_mm256_set1_epi32(sample), steps);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i at = _mm256_srli_epi32(samples, 16);
        // The weight of the right column in both 16-bit halves of each pixel's lane.
        __m256i right = _mm256_and_si256(_mm256_srli_epi32(samples, 8), byte);
        right = _mm256_or_si256(right, _mm256_slli_epi32(right, 16));
        const __m256i left = _mm256_sub_epi16(whole, right);
        const int base = _mm256_cvtsi256_si32(at);
        const __m256i fromBase = _mm256_sub_epi32(at, _mm256_set1_epi32(base));
        const __m256i rb0 = pickColumns(rb, base, fromBase, wide);
        const __m256i rb1 = pickColumns(rb + 1, base, fromBase, wide);
        const __m256i ag0 = pickColumns(ag, base, fromBase, wide);
        const __m256i ag1 = pickColumns(ag + 1, base, fromBase, wide);
        const __m256i br = _mm256_add_epi16(_mm256_mullo_epi16(rb0, left), _mm256_mullo_epi16(rb1, right));
        const __m256i gaSum = _mm256_add_epi16(_mm256_mullo_epi16(ag0, left), _mm256_mullo_epi16(ag1, right));
        const __m256i pixels = _mm256_or_si256(_mm256_srli_epi32(_mm256_and_si256(br, highBytes), 8),
                                               _mm256_and_si256(gaSum, highBytes));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), pixels);
        samples = _mm256_add_epi32(samples, eightSteps);
    }
    return i;
}

bool hasAvx2()
{
    return cpuRuns(CpuPath::avx2);
}

#endif

// Mixes columns first .. first + count − 1 of the two rows, a column left or right of the picture's part
// [left, right] taking that part's edge column.
void mixColumns(const RowMix &rows, int first, int count, int left, int right, quint32 *rb, quint32 *ag)
{
    int f = 0;
    for (; f < count && first + f < left; ++f)
        mixColumn(rows, left, rb[f], ag[f]);
    const int inside = std::min(count, right + 1 - first);
#if defined(VELKOR_SCALED_ROWS_AVX2)
    if (f < inside && hasAvx2())
        f += mixColumnsAvx2(rows, first + f, inside - f, rb + f, ag + f);
#endif
    for (; f < inside; ++f)
        mixColumn(rows, first + f, rb[f], ag[f]);
    for (; f < count; ++f)
        mixColumn(rows, right, rb[f], ag[f]);
}

// The part of the picture the raster engine samples for `source` (within the picture): from the first whole pixel
// the rectangle touches to the last.
std::optional<QRect> sampledPart(const QImage &picture, const QRectF &source)
{
    if (!(source.left() >= 0) || !(source.top() >= 0) || !(source.width() > 0) || !(source.height() > 0)
        || !(source.right() <= picture.width()) || !(source.bottom() <= picture.height()))
        return std::nullopt;
    const int left = int(source.left());
    const int top = int(source.top());
    const int end = std::min(int(std::ceil(source.right())), picture.width());
    const int bottom = std::min(int(std::ceil(source.bottom())), picture.height());
    if (end <= left || bottom <= top)
        return std::nullopt;
    return QRect(left, top, end - left, bottom - top);
}

// The picture a painter lays its pixels in (a widget's painter drawing into a picture through QWidget::render too)
// and the part of it its clips leave, where that is one rectangle and the picture premultiplied ARGB32, the painter
// moving its coordinates onto the picture by whole pixels alone; nothing otherwise.
struct Canvas {
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    QRect clip;
    QPoint origin; // the picture's pixel of the painter's (0, 0)
};

std::optional<Canvas> canvasOf(QPainter &painter)
{
    const std::optional<PainterPixels> pixels = painterPixels(painter);
    if (!pixels || pixels->picture->format() != QImage::Format_ARGB32_Premultiplied
        || pixels->writable.rectCount() > 1)
        return std::nullopt;
    return Canvas{pixels->bits, pixels->bytesPerLine, pixels->writable.boundingRect(),
                  pixels->origin};
}

// The painter cuts a source reaching past the picture's right or bottom edge to the picture, and the target with it
// in proportion, before the raster engine sees either: the same sums in the same order, so the same rectangles.
void cutToPicture(QRectF &target, QRectF &source, const QImage &picture)
{
    qreal x = target.x();
    qreal y = target.y();
    qreal w = target.width();
    qreal h = target.height();
    qreal sx = source.x();
    qreal sy = source.y();
    qreal sw = source.width();
    qreal sh = source.height();
    if (sw + sx > picture.width()) {
        const qreal delta = sw - (picture.width() - sx);
        const qreal wRatio = delta * w / sw;
        sw -= delta;
        w -= wRatio;
    }
    if (sh + sy > picture.height()) {
        const qreal delta = sh - (picture.height() - sy);
        const qreal hRatio = delta * h / sh;
        sh -= delta;
        h -= hRatio;
    }
    target = QRectF(x, y, w, h);
    source = QRectF(sx, sy, sw, sh);
}

// Where the raster engine lays the pixels of a rectangle drawn under a shift of whole pixels without
// antialiasing: the pixels whose centres lie inside it. Nothing where an edge lies so near a centre that the
// engine's own rounding could fall either way: it works its edges out in doubles and takes a centre on the right or
// bottom edge as inside, so only a hair's breadth round a centre is in doubt.
std::optional<QRect> pixelsInside(const QRectF &rect)
{
    const double edges[4] = {rect.left() - 0.5, rect.top() - 0.5, rect.right() - 0.5, rect.bottom() - 0.5};
    for (const double edge : edges) {
        if (std::abs(edge - std::round(edge)) < 1e-6)
            return std::nullopt;
    }
    const int left = int(std::ceil(edges[0]));
    const int top = int(std::ceil(edges[1]));
    return QRect(QPoint(left, top), QPoint(int(std::ceil(edges[2])) - 1, int(std::ceil(edges[3])) - 1));
}

// How the raster engine samples `part` of a picture drawn smoothly scaled: the matrix from a device pixel's centre to
// the picture position, nudged by a 65536th of a pixel, and the 16.16 step along a row.
struct RowSampler {
    const QImage *picture = nullptr;
    QRect part;
    QTransform sampling;
    int step = 0;
};

// The sampler of drawImage(target, picture, source) under `toDevice` over the device pixels `laid`, where the engine
// takes its simple scaling path there: no turn, no flip, at most halving (or, where `shrinking`, its path for more
// than halving too), and positions well within 16.16.
std::optional<RowSampler> scaledSampler(const QTransform &toDevice, const QRectF &target, const QImage &picture,
                                        const QRectF &source, const QRect &laid, bool shrinking = false)
{
    const std::optional<QRect> part = sampledPart(picture, source);
    if (!part)
        return std::nullopt;
    QTransform drawing = toDevice;
    drawing.translate(target.x(), target.y());
    drawing.scale(target.width() / source.width(), target.height() / source.height());
    drawing.translate(-source.x(), -source.y());
    const QTransform sampling = (QTransform::fromTranslate(1.0 / 65536, 1.0 / 65536) * drawing).inverted();
    if (sampling.type() > QTransform::TxScale || sampling.m12() != 0 || sampling.m21() != 0
        || !(sampling.m11() > 0) || !(sampling.m22() > 0) || !(std::abs(sampling.dx()) < 1e4)
        || !(std::abs(sampling.dy()) < 1e4) || !(sampling.m11() * sampling.m11() > 1.0 / 65536)
        || !(sampling.m22() * sampling.m22() > 1.0 / 65536) || !(sampling.m22() * sampling.m22() < 1e4))
        return std::nullopt;
    const int step = int(sampling.m11() * fixedOne);
    // Shrunk by more than half, the engine's path differs again where the picture is also enlarged eightfold down.
    if (step <= 0 || (step > 2 * fixedOne && (!shrinking || !(sampling.m22() >= 1.0 / 8))))
        return std::nullopt;
    const double limit = double(std::numeric_limits<int>::max()) / 2;
    const auto within = [limit](double v) { return std::abs(v * fixedOne) < limit; };
    if (!within(sampling.m11() * (laid.left() + 0.5) + sampling.dx())
        || !within(sampling.m11() * (laid.right() + 1) + sampling.dx())
        || !within(sampling.m22() * (laid.top() + 0.5) + sampling.dy())
        || !within(sampling.m22() * (laid.bottom() + 1) + sampling.dy()))
        return std::nullopt;
    return RowSampler{&picture, *part, sampling, step};
}

// The two picture rows the engine mixes for device row `y`, a span of it starting at column `from`.
RowMix rowMixOf(const RowSampler &sampler, int y, int from)
{
    const QTransform &sampling = sampler.sampling;
    const double cy = y + 0.5;
    const int sampleRow = int((sampling.m22() * cy + sampling.m12() * (from + 0.5) + sampling.dy()) * fixedOne)
        - fixedOne / 2;
    int upper = sampleRow >> 16;
    int lower = upper + 1;
    if (upper < sampler.part.top())
        upper = lower = sampler.part.top();
    else if (upper >= sampler.part.bottom())
        upper = lower = sampler.part.bottom();
    return RowMix{reinterpret_cast<const quint32 *>(sampler.picture->constScanLine(upper)),
                  reinterpret_cast<const quint32 *>(sampler.picture->constScanLine(lower)),
                  quint32((sampleRow & 0xffff) >> 8), upper, lower};
}

// One pixel mixed from four picture pixels with weights in 256ths, down the columns first, then across.
inline quint32 mixFour(const RowMix &rows, int left, int right, quint32 across)
{
    quint32 rb[2];
    quint32 ag[2];
    mixColumn(rows, left, rb[0], ag[0]);
    mixColumn(rows, right, rb[1], ag[1]);
    return mixPixel(rb, ag, int(across << 8));
}

// One pixel of a picture shrunk by more than half as the engine's fast middle mixes it: the four pixels round the
// sample at once, with weights in sixteenths of each way rounded from the 256ths, and the sum cut to 8 bits.
inline quint32 mixFourCoarse(const RowMix &rows, int left, quint32 across)
{
    const quint32 dx = (across + 8) >> 4;
    const quint32 dy = (rows.below + 8) >> 4;
    const quint32 weights[4] = {(16 - dx) * (16 - dy), dx * (16 - dy), (16 - dx) * dy, dx * dy};
    const quint32 pixels[4] = {rows.upper[left], rows.upper[left + 1], rows.lower[left], rows.lower[left + 1]};
    quint32 rb = 0;
    quint32 ag = 0;
    for (int k = 0; k < 4; ++k) {
        rb += (pixels[k] & 0xff00ff) * weights[k];
        ag += ((pixels[k] >> 8) & 0xff00ff) * weights[k];
    }
    return ((rb >> 8) & 0xff00ff) | (ag & 0xff00ff00);
}

#if defined(VELKOR_SCALED_ROWS_AVX2)

// A weight in both 16-bit halves of each pixel's lane.
__attribute__((target("avx2"))) inline __m256i both(__m256i weight)
{
    return _mm256_or_si256(weight, _mm256_slli_epi32(weight, 16));
}

// The pixels of `row` at `columns` (eight) into `left` and those just right of them into `right`: each pair read as
// one 64-bit load, which costs less than two gathers of eight.
__attribute__((target("avx2"))) inline void columnPairs(const quint32 *row, const int *columns, __m256i &left,
                                                        __m256i &right)
{
    const auto pair = [row, columns](int k) {
        long long twoPixels;
        std::memcpy(&twoPixels, row + columns[k], sizeof twoPixels);
        return twoPixels;
    };
    const __m256i first = _mm256_setr_epi64x(pair(0), pair(1), pair(2), pair(3));
    const __m256i second = _mm256_setr_epi64x(pair(4), pair(5), pair(6), pair(7));
    // Each 128-bit half: the left pixels of its pairs, then the right ones.
    const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i firstSplit = _mm256_permutevar8x32_epi32(first, split);
    const __m256i secondSplit = _mm256_permutevar8x32_epi32(second, split);
    left = _mm256_permute2x128_si256(firstSplit, secondSplit, 0x20);
    right = _mm256_permute2x128_si256(firstSplit, secondSplit, 0x31);
}

// mixFourCoarse for eight neighbouring pixels at once, from `sample` on by `step` a pixel; returns how many it wrote.
__attribute__((target("avx2"))) int mixFourCoarseAvx2(const RowMix &rows, int sample, int step, int count,
                                                      quint32 *out)
{
    const __m256i evenBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i highBytes = _mm256_set1_epi32(int(0xff00ff00));
    const __m256i sixteen = _mm256_set1_epi32(16);
    const __m256i eight = _mm256_set1_epi32(8);
    const __m256i byte = _mm256_set1_epi32(0xff);
    const __m256i dy = _mm256_set1_epi32(int((rows.below + 8) >> 4));
    const __m256i idy = _mm256_sub_epi32(sixteen, dy);
    __m256i samples = _mm256_add_epi32(_mm256_set1_epi32(sample),
                                       _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                          _mm256_set1_epi32(step)));
    const __m256i eightSteps = _mm256_set1_epi32(8 * step);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i at = _mm256_srli_epi32(samples, 16);
        const __m256i dx = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(samples, 8), byte), eight), 4);
        const __m256i idx = _mm256_sub_epi32(sixteen, dx);
        const __m256i weights[4] = {both(_mm256_mullo_epi16(idx, idy)), both(_mm256_mullo_epi16(dx, idy)),
                                    both(_mm256_mullo_epi16(idx, dy)), both(_mm256_mullo_epi16(dx, dy))};
        alignas(32) int columns[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(columns), at);
        __m256i pixels[4];
        columnPairs(rows.upper, columns, pixels[0], pixels[1]);
        columnPairs(rows.lower, columns, pixels[2], pixels[3]);
        __m256i rb = _mm256_setzero_si256();
        __m256i ag = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            rb = _mm256_add_epi16(rb, _mm256_mullo_epi16(_mm256_and_si256(pixels[k], evenBytes), weights[k]));
            ag = _mm256_add_epi16(ag, _mm256_mullo_epi16(_mm256_srli_epi16(pixels[k], 8), weights[k]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                            _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_and_si256(ag, highBytes)));
        samples = _mm256_add_epi32(samples, eightSteps);
    }
    return i;
}

#endif

// A run of a picture shrunk by more than half as the engine fetches it: the pixels sampling left of the part or at
// or past its last column from the edge column alone; then, while a sample and its right neighbour lie inside, eight
// at a time through the coarse mix and the few left over through the fine one; the rest with its columns kept
// within the part. Which mix a pixel takes depends on the whole run, but each is mixed alone: only the pixels from
// `wanted` (its first) to `wantedEnd` (one past its last) are mixed, each at its place in `out`, and the others left
// as they were, but for those sharing a group of eight with a wanted one.
void sampleShrunkRun(const RowSampler &sampler, const RowMix &rows, int sample, int length, quint32 *out,
                     int wanted, int wantedEnd)
{
    const int step = sampler.step;
    const int left = sampler.part.left();
    const int right = sampler.part.right();
    wanted = std::max(wanted, 0);
    wantedEnd = std::min(wantedEnd, length);
    int i = 0;
    for (; i < length; ++i) {
        const int at = sample >> 16;
        if (at >= left && at < right)
            break;
        const int edge = at < left ? left : right;
        if (i >= wanted && i < wantedEnd)
            out[i] = mixFour(rows, edge, edge, 0);
        sample += step;
    }
    int bounded = length;
    if (i < length)
        bounded = int(std::min<qint64>(length, i + (qint64(right) * fixedOne - sample) / step));
    const int groups = std::max(0, (bounded - i) / 8 * 8);
    // The groups of eight holding wanted pixels.
    const int groupsFrom = std::clamp((wanted - i) / 8 * 8, 0, groups);
    const int groupsTo = std::clamp((wantedEnd - i + 7) / 8 * 8, groupsFrom, groups);
    int coarse = groupsFrom;
#if defined(VELKOR_SCALED_ROWS_AVX2)
    if (groupsTo > groupsFrom && hasAvx2())
        coarse += mixFourCoarseAvx2(rows, sample + groupsFrom * step, step, groupsTo - groupsFrom,
                                    out + i + groupsFrom);
#endif
    for (; coarse < groupsTo; ++coarse) {
        const int at = sample + coarse * step;
        out[i + coarse] = mixFourCoarse(rows, at >> 16, quint32((at & 0xffff) >> 8));
    }
    i += groups;
    sample += groups * step;
    // The pixels after the groups: from the first wanted one to the last.
    if (i < wanted) {
        const int skipped = std::min(wanted, length) - i;
        sample += skipped * step;
        i += skipped;
    }
    const int boundedEnd = std::min(bounded, wantedEnd);
    for (; i < boundedEnd; ++i, sample += step)
        out[i] = mixFour(rows, sample >> 16, (sample >> 16) + 1, quint32((sample & 0xffff) >> 8));
    if (i < bounded) {
        sample += (bounded - i) * step;
        i = bounded;
    }
    for (; i < wantedEnd; ++i, sample += step) {
        int at = sample >> 16;
        int next = at + 1;
        if (at < left)
            at = next = left;
        else if (at >= right)
            at = next = right;
        out[i] = mixFour(rows, at, next, quint32((sample & 0xffff) >> 8));
    }
}

// The 16.16 picture column the engine samples first on a run of device row `y` starting at column `x`.
int runStart(const RowSampler &sampler, int y, int x)
{
    const QTransform &sampling = sampler.sampling;
    const double cx = x + 0.5;
    return int((sampling.m21() * (y + 0.5) + sampling.m11() * cx + sampling.dx()) * fixedOne) - fixedOne / 2;
}

// A thread's room for the runs it mixes, looked up once a drawing rather than once a run.
struct RunRoom {
    std::vector<quint32> blueRed; // a run's mixed columns (sampleRun)
    std::vector<quint32> alphaGreen;
    std::vector<quint32> pixels; // a run's pixels, before they are laid or faded
};

RunRoom &runRoom()
{
    thread_local RunRoom room;
    if (room.pixels.size() < std::size_t(rasterFetchChunk))
        room.pixels.resize(rasterFetchChunk);
    return room;
}

// Fetches `length` (at most rasterFetchChunk) pixels of device row `y` from column `x` + `skip` on, as the engine
// fetches a run starting at `x`, into `out`. A picture shrunk by more than half is fetched from the run's start (no
// skip), its mixing depending on where a pixel lies in the run.
void sampleRun(RunRoom &room, const RowSampler &sampler, const RowMix &rows, int y, int x, int length, quint32 *out,
               int skip = 0)
{
    int sample = runStart(sampler, y, x);
    if (sampler.step > 2 * fixedOne) {
        sampleShrunkRun(sampler, rows, sample, length, out, 0, length);
        return;
    }
    // Along a run the engine steps its position on from the first pixel.
    sample += skip * sampler.step;
    // Room for a run's mixed columns (two past its last sample, as the engine keeps) and sixteen more for the loops,
    // which read up to that far past them (mixPixelsAvx2); what lies there is never used.
    std::vector<quint32> &blueRed = room.blueRed;
    std::vector<quint32> &alphaGreen = room.alphaGreen;
    const std::size_t columns = std::size_t(qint64(rasterFetchChunk) * sampler.step / fixedOne + 24);
    if (blueRed.size() < columns) {
        blueRed.resize(columns);
        alphaGreen.resize(columns);
    }
    const int first = sample >> 16;
    const int count = int((qint64(length) * sampler.step + fixedOne - 1) / fixedOne) + 2;
    mixColumns(rows, first, count, sampler.part.left(), sampler.part.right(), blueRed.data(), alphaGreen.data());
    const int fromFirst = sample - first * fixedOne;
    int i = 0;
#if defined(VELKOR_SCALED_ROWS_AVX2)
    if (hasAvx2())
        i = mixPixelsAvx2(blueRed.data(), alphaGreen.data(), fromFirst, sampler.step, length, out);
#endif
    for (; i < length; ++i)
        out[i] = mixPixel(blueRed.data(), alphaGreen.data(), fromFirst + i * sampler.step);
}

// The picture columns that rows `upper` and `lower` hold any alpha in, united, where `runs` gives a figure's rows
// from row `top` on and every other row is transparent; none where neither row holds any.
AlphaRun alphaColumns(std::span<const AlphaRun> runs, int top, int upper, int lower)
{
    AlphaRun columns;
    for (const int row : {upper, lower}) {
        const qsizetype k = qsizetype(row) - top;
        if (k < 0 || k >= qsizetype(runs.size()) || runs[std::size_t(k)].empty())
            continue;
        columns = columns.united(runs[std::size_t(k)]);
    }
    return columns;
}

// The layer columns of row `y` whose samples can read any of picture columns `columns` (within the sampled part):
// a pixel mixes the column at or left of its sample and the next one. Reckoned in doubles with room to spare for
// the engine's 16.16 rounding, and unbounded on a side where the run reaches the part's edge, whose column the
// samples beyond the part take.
std::pair<int, int> layerColumnsReading(const RowSampler &sampler, int y, const AlphaRun &columns)
{
    const QTransform &sampling = sampler.sampling;
    // A pixel x samples about m11 × (x + 0.5) + base, in picture columns.
    const double base = sampling.m21() * (y + 0.5) + sampling.dx() - 0.5;
    const double limit = double(std::numeric_limits<int>::max()) / 4;
    int from = std::numeric_limits<int>::min();
    int to = std::numeric_limits<int>::max();
    if (columns.first - 1 > sampler.part.left())
        from = int(std::clamp(std::floor((columns.first - 1.5 - base) / sampling.m11() - 0.5) - 2, -limit, limit));
    if (columns.last + 1 < sampler.part.right())
        to = int(std::clamp(std::ceil((columns.last + 1.5 - base) / sampling.m11() - 0.5) + 2, -limit, limit));
    return {from, to};
}

// The part of `pixels`, where `source` of a picture is drawn into `target` through `transform`, that can show
// anything of `figure`, the picture's pixels holding any alpha: round it, each pixel mixing the picture pixels either
// side of its sample, with room to spare. All of `pixels` where the figure is not known, or where a source between
// whole pixels samples pixels beyond it.
QRect figureReach(const QRect &figure, const QTransform &transform, const QRectF &target, const QRectF &source,
                  const QRect &pixels)
{
    if (figure.isEmpty() || source != QRectF(source.toRect()))
        return pixels;
    const QRectF around = QRectF(figure).adjusted(-2, -2, 2, 2);
    const double sx = target.width() / source.width();
    const double sy = target.height() / source.height();
    const QRectF onTarget(target.left() + (around.left() - source.left()) * sx,
                          target.top() + (around.top() - source.top()) * sy, around.width() * sx, around.height() * sy);
    return transform.mapRect(onTarget).toAlignedRect().adjusted(-1, -1, 1, 1) & pixels;
}

// Draws `source` of `picture` scaled smoothly into `target` through the painter as its drawImage does, straight
// into its picture: copied where the picture is opaque (which must then cover the clip), laid over what is there
// otherwise. False, with nothing drawn, where the engine would take another path.
bool drawScaledRows(QPainter &painter, QRectF target, const QImage &picture, QRectF source, const QRect &figure = {},
                    std::span<const AlphaRun> figureRuns = {})
{
    const bool opaque = picture.format() == QImage::Format_RGB32;
    // A source left of or above the picture is cut too, with sums not taken here.
    if (!(source.x() >= 0) || !(source.y() >= 0) || !(source.width() > 0) || !(source.height() > 0))
        return false;
    cutToPicture(target, source, picture);
    // A target of the source's own size is copied, not scaled.
    if ((!opaque && picture.format() != QImage::Format_ARGB32_Premultiplied)
        || !painter.testRenderHint(QPainter::SmoothPixmapTransform) || target.isEmpty()
        || target.size() == source.size())
        return false;
    const std::optional<Canvas> canvas = canvasOf(painter);
    if (!canvas)
        return false;
    const QRect *const clip = &canvas->clip;
    const QTransform toDevice = painter.deviceTransform();
    const QRectF onDevice = toDevice.mapRect(target);
    std::optional<QRect> laid;
    if (opaque) {
        // An opaque picture must reach past the clip all round: its edges, which the engine rounds its own way
        // (and blends where antialiased), lie outside.
        if (!onDevice.contains(QRectF(*clip).adjusted(-1, -1, 1, 1)))
            return false;
        laid = *clip;
    } else {
        const std::optional<QRect> inside = pixelsInside(onDevice);
        if (painter.testRenderHint(QPainter::Antialiasing) || !inside)
            return false;
        laid = *clip & *inside;
    }
    if (laid->isEmpty())
        return sampledPart(picture, source).has_value();
    const std::optional<RowSampler> sampler = scaledSampler(toDevice, target, picture, source, *laid);
    if (!sampler)
        return false;

    uchar *const bits = canvas->bits;
    const qsizetype bytesPerLine = canvas->bytesPerLine;
    RunRoom &room = runRoom();
    // Beyond the reach of a translucent picture's figure every sample is clear and leaves the scene as it is.
    const QRect reach = opaque ? *laid : figureReach(figure, toDevice, target, source, *laid);
    const bool runsKnown = !opaque && !figure.isEmpty() && figureRuns.size() == std::size_t(figure.height());
    for (int y = reach.top(); y <= reach.bottom(); ++y) {
        const RowMix rows = rowMixOf(*sampler, y, laid->left());
        auto *row = reinterpret_cast<quint32 *>(bits + qsizetype(y) * bytesPerLine);
        // Known row by row, the figure is laid only where a row samples its columns: elsewhere every sample is clear.
        int rowLeft = reach.left();
        int rowRight = reach.right();
        if (runsKnown) {
            const AlphaRun columns = alphaColumns(figureRuns, figure.top(), rows.upperRow, rows.lowerRow);
            if (columns.empty())
                continue;
            const auto [reading, readTo] = layerColumnsReading(*sampler, y, columns);
            rowLeft = std::max(rowLeft, reading);
            rowRight = std::min(rowRight, readTo);
        }
        // Each run of the engine's starts at the laid part's left and is fetched in chunks from there.
        for (int x = laid->left(); x <= rowRight; x += rasterFetchChunk) {
            const int first = std::max(x, rowLeft);
            const int length = std::min(rasterFetchChunk, laid->right() + 1 - x) - (first - x);
            if (length <= 0)
                continue;
            const int count = std::min(length, rowRight + 1 - first);
            if (count <= 0)
                continue;
            quint32 *out = opaque ? row + first : room.pixels.data();
            sampleRun(room, *sampler, rows, y, x, count, out, first - x);
            if (opaque)
                continue;
            layRowOver(out, row + first, count);
        }
    }
    return true;
}

// Two premultiplied pixels added as the plus mode adds them: each channel's sum, at most 255.
inline quint32 added(quint32 a, quint32 b)
{
    quint32 sum = 0;
    for (int shift = 0; shift < 32; shift += 8)
        sum |= std::min<quint32>(((a >> shift) & 0xff) + ((b >> shift) & 0xff), 255) << shift;
    return sum;
}

#if defined(VELKOR_SCALED_ROWS_AVX2)

// bytesTimesAlpha for a run of pixels, eight at a time and the last few through a mask, written over `out` or added
// to it; returns how many it took (all of them).
// Eight pixels' bytes times `weight` (16-bit lanes of 0..255) over 255, as bytesTimesAlpha rounds them.
__attribute__((target("avx2"))) inline __m256i fadedAvx2(__m256i pixel, __m256i weight)
{
    const __m256i evenBytes = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i even = _mm256_mullo_epi16(_mm256_and_si256(pixel, evenBytes), weight);
    __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(pixel, 8), weight);
    even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(even, _mm256_srli_epi16(even, 8)), half), 8);
    odd = _mm256_andnot_si256(evenBytes, _mm256_add_epi16(_mm256_add_epi16(odd, _mm256_srli_epi16(odd, 8)), half));
    return _mm256_or_si256(even, odd);
}

__attribute__((target("avx2"))) int fadeRunAvx2(const quint32 *pixels, quint32 *out, int count, quint32 alpha,
                                                bool add)
{
    const __m256i weight = _mm256_set1_epi16(short(alpha));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i result = fadedAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + i)), weight);
        auto *at = reinterpret_cast<__m256i *>(out + i);
        if (add)
            result = _mm256_adds_epu8(result, _mm256_loadu_si256(at));
        _mm256_storeu_si256(at, result);
    }
    if (i < count) {
        // The lanes of the pixels left: the masked loads and stores touch no memory past the run.
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes);
        auto *at = reinterpret_cast<int *>(out + i);
        __m256i result = fadedAvx2(_mm256_maskload_epi32(reinterpret_cast<const int *>(pixels + i), mask), weight);
        if (add)
            result = _mm256_adds_epu8(result, _mm256_maskload_epi32(at, mask));
        _mm256_maskstore_epi32(at, mask, result);
        i = count;
    }
    return i;
}

#endif

// Fades `count` pixels by `alpha` into `out`, over what is there or added to it.
void fadeRun(const quint32 *pixels, quint32 *out, int count, quint32 alpha, bool add)
{
    int i = 0;
#if defined(VELKOR_SCALED_ROWS_AVX2)
    if (hasAvx2())
        i = fadeRunAvx2(pixels, out, count, alpha, add);
#endif
    for (; i < count; ++i)
        out[i] = add ? added(bytesTimesAlpha(pixels[i], alpha), out[i]) : bytesTimesAlpha(pixels[i], alpha);
}

// How one frame of a cross-fade reaches the layer: the layer pixels it draws, and either a shift of whole pixels
// from the picture (a frame of the picture's own size) or the engine's smooth scaling.
struct FrameRows {
    const QImage *picture = nullptr;
    QRect pixels;
    QRect reach; // the part of `pixels` the frame can leave anything but transparent in
    QPoint fromLayer; // added to a layer pixel, the picture pixel it copies
    std::optional<RowSampler> sampler;
    quint32 alpha = 255;
    // The figure's rows, run by run from picture row `runsTop`; none: not known.
    std::span<const AlphaRun> runs;
    int runsTop = 0;
};

// The part of `pixels` a frame drawn from `source` into `target` can leave anything but transparent in.
QRect reachOf(const FadedFrame &frame, const QRectF &target, const QRectF &source, const QRect &pixels)
{
    return figureReach(frame.figure, frame.transform, target, source, pixels);
}

std::optional<FrameRows> frameRows(const FadedFrame &frame, const QRect &area)
{
    const QImage &picture = *frame.picture;
    QRectF target = frame.target;
    QRectF source = frame.source;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || !(source.x() >= 0) || !(source.y() >= 0)
        || !(source.width() > 0) || !(source.height() > 0) || !(target.width() > 0) || !(target.height() > 0)
        || frame.transform.type() > QTransform::TxScale)
        return std::nullopt;
    cutToPicture(target, source, picture);
    FrameRows rows;
    rows.picture = &picture;
    if (!frame.figure.isEmpty() && frame.figureRuns.size() == std::size_t(frame.figure.height())) {
        rows.runs = frame.figureRuns;
        rows.runsTop = frame.figure.top();
    }
    // The engine takes the painter's opacity in 256ths and each solid span's full coverage of 255 times that.
    const int opacity = int(std::clamp(frame.opacity, 0.0, 1.0) * 256);
    rows.alpha = quint32((255 * opacity) >> 8);
    const QRectF onLayer = frame.transform.mapRect(target);
    if (target.size() == source.size()) {
        // Copied pixel for pixel: only from whole pixels to whole pixels.
        const QPointF corner = onLayer.topLeft();
        if (frame.transform.type() > QTransform::TxTranslate || corner != corner.toPoint()
            || source.topLeft() != source.topLeft().toPoint() || source.size() != source.size().toSize())
            return std::nullopt;
        rows.pixels = QRect(corner.toPoint(), source.size().toSize()) & area;
        rows.fromLayer = source.topLeft().toPoint() - corner.toPoint();
        rows.reach = reachOf(frame, target, source, rows.pixels);
        return rows;
    }
    const std::optional<QRect> inside = pixelsInside(onLayer);
    if (!inside)
        return std::nullopt;
    rows.pixels = *inside & area;
    rows.reach = reachOf(frame, target, source, rows.pixels);
    if (rows.pixels.isEmpty())
        return sampledPart(picture, source) ? std::optional(rows) : std::nullopt;
    rows.sampler = scaledSampler(frame.transform, target, picture, source, rows.pixels, true);
    if (!rows.sampler)
        return std::nullopt;
    return rows;
}

// Fades the pixels `frame` draws on layer row `y` into it, from its run's start; only columns `from`..`to` of the
// run are written (added to the row where `add`). Returns the columns written: elsewhere the row is as it was.
AlphaRun fadeFrameRow(RunRoom &room, const FrameRows &frame, int y, int from, int to, quint32 *row, bool add)
{
    // Elsewhere the frame leaves the row as transparent as it was cleared: nothing to fade or add.
    const QRect &reach = frame.reach;
    if (y < reach.top() || y > reach.bottom() || reach.isEmpty())
        return {};
    from = std::max(from, reach.left());
    to = std::min(to, reach.right());
    if (from > to)
        return {};
    if (!frame.sampler) {
        if (!frame.runs.empty()) {
            // Copied pixel for pixel: the picture row's own run, and transparent round it.
            const int row = y + frame.fromLayer.y();
            const AlphaRun columns = alphaColumns(frame.runs, frame.runsTop, row, row);
            from = std::max(from, columns.first - frame.fromLayer.x());
            to = std::min(to, columns.last - frame.fromLayer.x());
            if (columns.empty() || from > to)
                return {};
        }
        const auto *picture = reinterpret_cast<const quint32 *>(frame.picture->constScanLine(y + frame.fromLayer.y()));
        fadeRun(picture + from + frame.fromLayer.x(), row + from, to + 1 - from, frame.alpha, add);
        return {from, to};
    }
    std::vector<quint32> &fetched = room.pixels;
    const QRect &pixels = frame.pixels;
    const RowMix rows = rowMixOf(*frame.sampler, y, pixels.left());
    if (!frame.runs.empty()) {
        // Where a pixel samples only transparent columns it stays as cleared, or as it was where this frame adds.
        const AlphaRun columns = alphaColumns(frame.runs, frame.runsTop, rows.upperRow, rows.lowerRow);
        if (columns.empty())
            return {};
        const auto [reading, readTo] = layerColumnsReading(*frame.sampler, y, columns);
        from = std::max(from, reading);
        to = std::min(to, readTo);
        if (from > to)
            return {};
    }
    const bool shrunk = frame.sampler->step > 2 * fixedOne;
    // The engine fetches a run in chunks each started afresh from the run's first pixel on.
    for (int x = pixels.left(); x <= to; x += rasterFetchChunk) {
        const int end = std::min(x + rasterFetchChunk, pixels.right() + 1);
        if (end <= from)
            continue;
        const int first = std::max(from, x);
        const int last = std::min(to, end - 1);
        if (shrunk) {
            // A shrunk run is mixed eight pixels at a time from its first pixel inside the picture on, and the last
            // few one by one: cut eight or more past the last pixel wanted, its pixels up to there are mixed alike.
            // Only those from the first wanted to the last are mixed.
            sampleShrunkRun(*frame.sampler, rows, runStart(*frame.sampler, y, x), std::min(end - x, last + 1 - x + 8),
                            fetched.data(), first - x, last + 1 - x);
            fadeRun(fetched.data() + (first - x), row + first, last + 1 - first, frame.alpha, add);
        } else {
            sampleRun(room, *frame.sampler, rows, y, x, last + 1 - first, fetched.data(), first - x);
            fadeRun(fetched.data(), row + first, last + 1 - first, frame.alpha, add);
        }
    }
    return {from, to};
}

} // namespace

bool drawScaledOpaqueRows(QPainter &painter, const QRectF &target, const QImage &picture, const QRectF &source)
{
    return picture.format() == QImage::Format_RGB32 && drawScaledRows(painter, target, picture, source);
}

bool layScaledRows(QPainter &painter, const QRectF &target, const QImage &picture, const QRectF &source,
                   const QRect &figure, std::span<const AlphaRun> figureRuns)
{
    return picture.format() == QImage::Format_ARGB32_Premultiplied
        && drawScaledRows(painter, target, picture, source, figure, figureRuns);
}

bool crossFadeRows(QImage &layer, const QRect &area, const QRect &added, const FadedFrame &first,
                   const FadedFrame &second, std::span<AlphaRun> written)
{
    if (layer.format() != QImage::Format_ARGB32_Premultiplied || area.isEmpty() || !layer.rect().contains(area)
        || !(added.isEmpty() || area.contains(added)) || first.picture == nullptr || second.picture == nullptr)
        return false;
    const std::optional<FrameRows> firstRows = frameRows(first, area);
    const std::optional<FrameRows> secondRows = added.isEmpty() ? FrameRows() : frameRows(second, area);
    if (!firstRows || !secondRows)
        return false;
    uchar *const bits = layer.bits();
    const qsizetype bytesPerLine = layer.bytesPerLine();
    RunRoom &room = runRoom();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(bits + qsizetype(y) * bytesPerLine);
        std::fill(row + area.left(), row + area.right() + 1, 0u);
        AlphaRun columns = fadeFrameRow(room, *firstRows, y, area.left(), area.right(), row, false);
        if (y >= added.top() && y <= added.bottom()) {
            columns = columns.united(fadeFrameRow(room, *secondRows, y, added.left(), added.right(), row, true));
        }
        if (written.size() == std::size_t(area.height()))
            written[std::size_t(y - area.top())] = columns;
    }
    return true;
}

bool layRuns(QPainter &painter, QPoint at, const QImage &picture, const QRect &source, std::span<const AlphaRun> runs)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || source.isEmpty()
        || !picture.rect().contains(source) || runs.size() != std::size_t(source.height()))
        return false;
    const std::optional<Canvas> canvas = canvasOf(painter);
    if (!canvas)
        return false;
    // From a picture pixel to the scene pixel it is laid on.
    const QPoint toScene = at + canvas->origin - source.topLeft();
    const QRect laid = source.translated(toScene) & canvas->clip;
    uchar *const bits = canvas->bits;
    const qsizetype bytesPerLine = canvas->bytesPerLine;
    for (int y = laid.top(); y <= laid.bottom(); ++y) {
        const int row = y - toScene.y();
        const AlphaRun &run = runs[std::size_t(row - source.top())];
        const int first = std::max(run.first + toScene.x(), laid.left());
        const int last = std::min(run.last + toScene.x(), laid.right());
        if (run.empty() || first > last)
            continue;
        const auto *from = reinterpret_cast<const quint32 *>(picture.constScanLine(row)) + (first - toScene.x());
        layRowOver(from, reinterpret_cast<quint32 *>(bits + qsizetype(y) * bytesPerLine) + first, last + 1 - first);
    }
    return true;
}

} // namespace velkor

// The files batched after this one into the same unit start without it.
#undef VELKOR_SCALED_ROWS_AVX2
