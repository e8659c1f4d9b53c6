#include "scene_kit/mesh_raster.h"

#include "platform/cpu_features.h"
#include "platform/laid_rows.h"
#include "platform/painter_pixels.h"
#include "platform/pool_jobs.h"
#include "scene_kit/mesh_spans.h"
#include "scene_kit/row_bands.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {

namespace {

using mesh_spans::SpanLoops;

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

    // The pixel rows [first, end) of [lowest, highest) whose centres it crosses (as crosses() finds them), so that
    // a row looks only at the edges that cross it (`Rounds` as floorOf takes it).
    template <bool Rounds>
    [[gnu::always_inline]] void rowsCrossed(int lowest, int highest, int &first, int &end) const
    {
        using namespace mesh_spans;
        if (flat) {
            first = end = highest;
            return;
        }
        // The first row whose centre lies at or below `at`: ceil(at − ½) found in floating point may be a row off.
        const auto firstAtOrBelow = [lowest, highest](double at) {
            double row = std::clamp(ceilOf<Rounds>(at - 0.5), double(lowest), double(highest));
            while (row > lowest && row - 0.5 >= at)
                --row;
            while (row < highest && !(row + 0.5 >= at))
                ++row;
            return int(row);
        };
        first = firstAtOrBelow(y);
        end = std::max(first, firstAtOrBelow(bottom));
    }
};

// Device columns [first, end) of a row; none while first >= end.
struct ColumnRange {
    int first = std::numeric_limits<int>::max();
    int end = std::numeric_limits<int>::min();
};

// Where a mesh is rasterised: premultiplied pixel rows whose pixel (0, 0) is the device pixel `origin`. A large
// area is filled as stripes of rows, each its own target, that threads take in turn: they write disjoint rows and
// every pixel still gets the triangles in their order.
struct Target {
    uchar *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    QPoint origin;
    // The device columns the painter's view spans, whatever the clip: a span's walks start where the span enters
    // them, so a clip that cuts the span elsewhere leaves its pixels as they are.
    int viewLeft = 0;
    int viewRight = 0;
    std::vector<quint16> *scratch = nullptr; // this thread's own room for a mixed texture row
    SpanLoops loops = SpanLoops::plain;      // the loops the spans take
    ColumnRange *touched = nullptr;          // when given, one per row: widened to every span laid in the row

    quint32 *row(int y) const { return reinterpret_cast<quint32 *>(bits + qsizetype(y - origin.y()) * stride); }
    // The rows [top, top + rows) of this target as a target of their own.
    Target stripe(int top, int rows) const
    {
        Target part = *this;
        part.bits = bits + qsizetype(top - origin.y()) * stride;
        part.origin.setY(top);
        part.height = rows;
        return part;
    }
};

// Narrows the columns [first, end) of a row along which the texture row stays level (its v does not change) to
// those that read any texel with alpha, by the picture's row spans; false when none does. Only done while the
// row stays within one repeat of the picture; one column more is kept at each end for the fixed-point walk. `v` is
// the row's place in the texture, wrapped into it in fixed point as the walk holds it.
template <bool Rounds>
[[gnu::always_inline]] inline bool narrowToRowSpan(const mesh_spans::RepeatingTexture &texture, const Plane &u,
                                                   double perColumn, qint64 v, double yc, int &first, int &end)
{
    using namespace mesh_spans;
    if (first >= end)
        return false;
    // Two clear texel rows give nothing anywhere along the row, also where it runs over more than one repeat.
    const int y0 = int(v >> 16);
    const int y1 = y0 + 1 == texture.height ? 0 : y0 + 1;
    const MeshRowSpan a = texture.rows[y0], b = texture.rows[y1];
    const bool aEmpty = a.first >= a.end, bEmpty = b.first >= b.end;
    if (aEmpty && bEmpty)
        return false;
    const double start = u.at(first + 0.5, yc);
    const double last = start + u.dx * (end - 1 - first);
    // The repeat the row runs over; within the first, a margin short of its far end, without a division.
    const double lowest = std::min(start, last), highest = std::max(start, last);
    const bool firstRepeat = lowest >= 0 && highest <= texture.width - 1;
    const double repeat = firstRepeat ? 0.0 : floorOf<Rounds>(lowest / texture.width);
    if (!firstRepeat && (!std::isfinite(repeat) || floorOf<Rounds>(highest / texture.width) != repeat))
        return true;
    const qint32 from = aEmpty ? b.first : (bEmpty ? a.first : std::min(a.first, b.first));
    const qint32 to = aEmpty ? b.end : (bEmpty ? a.end : std::max(a.end, b.end));
    // A pixel at u reads the texels floor(u) and the one after: something shows for u in [from - 1, to).
    const double low = repeat * texture.width + from - 1;
    const double high = repeat * texture.width + to;
    double kFirst = 0, kEnd = end - first;
    if (u.dx > 0) {
        kFirst = ceilOf<Rounds>((low - start) * perColumn) - 1;
        kEnd = ceilOf<Rounds>((high - start) * perColumn) + 1;
    } else if (u.dx < 0) {
        kFirst = floorOf<Rounds>((high - start) * perColumn);
        kEnd = floorOf<Rounds>((low - start) * perColumn) + 2;
    } else if (start < low || start >= high) {
        return false;
    }
    const int span = end - first;
    const int newFirst = first + int(std::clamp(kFirst, 0.0, double(span)));
    end = first + int(std::clamp(kEnd, 0.0, double(span)));
    first = newFirst;
    return first < end;
}

// Lays the columns [first, end) of row y that no rectangle of `hidden` holds, run by run from left to right
// through lay(from, to).
template <typename Lay>
[[gnu::always_inline]] inline void layAround(std::span<const QRect> hidden, int y, int first, int end, Lay &&lay)
{
    int at = first;
    while (at < end) {
        // Past every rectangle that holds the column `at`, then up to the next one that starts after it.
        int next = end;
        bool inside = false;
        for (const QRect &rect : hidden) {
            if (y < rect.top() || y > rect.bottom() || rect.right() < at)
                continue;
            if (rect.left() <= at) {
                at = rect.right() + 1;
                inside = true;
            } else {
                next = std::min(next, rect.left());
            }
        }
        if (inside)
            continue; // the rectangles looked at before the one that moved `at` may hold the new column
        lay(at, next);
        at = next;
    }
}

// One triangle, modulated by its corner colours, laid source-over into the target's rows. Pixels whose centre
// lies inside are filled: left edges and top rows in, right edges and bottom rows out. A fourth corner makes it a
// parallelogram (the two triangles of a picture drawn whole, which share one affine map and one colour): filled in
// one go, one span to a row. Inlined into rasterise and rasteriseWide (`Rounds` as floorOf takes it).
template <bool PowerOfTwo, bool Rounds>
[[gnu::always_inline]] inline void rasteriseRows(const Target &target,
                                                 const mesh_spans::RepeatingTexture &texture,
                                                 std::span<const QPointF> corners, const QPointF (&t)[3],
                                                 const QRgb (&c)[3], std::span<const QRect> hidden,
                                                 const MeshFog &fog, const MeshCrossFade &crossFade)
{
    using namespace mesh_spans;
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
    // One colour at all three corners (a picture at an opacity) holds everywhere: worked out once, not per row,
    // and no plane is laid through it.
    const bool uniform = c[0] == c[1] && c[1] == c[2];
    // Premultiplied colour channels (blue, green, red, alpha), on 0..255.
    Plane colour[4];
    for (int k = 0; k < 4 && !uniform; ++k) {
        double value[3];
        for (int i = 0; i < 3; ++i) {
            const double alpha = qAlpha(c[i]);
            value[i] = k == alphaLane ? alpha : ((c[i] >> storedShift[k]) & 0xFF) * alpha / 255.0;
        }
        colour[k] = planeThrough(p, value[0], value[1], value[2], area2);
    }
    // Fixed point for levels held in 32 bits; a colour far off its range only comes from a degenerate triangle.
    const auto fixed = [](double value) { return qint32(roundedOf(std::clamp(value, -32768.0, 32767.0) * 65536.0)); };

    Edge edges[4];
    const std::size_t edgeCount = corners.size();
    for (std::size_t i = 0; i < edgeCount; ++i)
        edges[i] = Edge(corners[i], corners[(i + 1) % edgeCount]);
    const int targetRight = target.origin.x() + target.width;
    TextureWalk walk;
    walk.du = RepeatingTexture::step(u.dx, texture.width);
    walk.dv = RepeatingTexture::step(v.dx, texture.height);
    ColourWalk shade;
    for (int k = 0; k < 4; ++k) {
        if (uniform) {
            const double alpha = qAlpha(c[0]);
            shade.at[k] = fixed(k == alphaLane ? alpha : ((c[0] >> storedShift[k]) & 0xFF) * alpha / 255.0);
            shade.step[k] = 0;
        } else {
            shade.step[k] = fixed(colour[k].dx);
        }
    }
    const double perColumn = u.dx != 0 ? 1 / u.dx : 0;
    quint32 tint[4]; // the colour's levels where it is taken as constant along a span
    for (int k = 0; k < 4; ++k)
        tint[k] = level(shade.at[k]);
    const double viewLeft = target.viewLeft, viewRight = target.viewRight;
    // A cross-fade reads a second part of the picture, whose transparent ends lie elsewhere.
    const bool narrowed = texture.rows != nullptr && walk.dv == 0 && !fading;
#if defined(VELKOR_MESH_AVX2)
    // Under one colour along level texture rows, built for the wide loops: the loop and the colour's factors that
    // the span routines below would work out for every run, worked out once (the shadows and cross-fades aside).
    std::optional<LevelSpansAvx2<PowerOfTwo>> levelSpans;
    if constexpr (Rounds) {
        const quint32 alpha = tint[alphaLane];
        const bool shadow = texture.shadowOnly && tint[0] == alpha && tint[1] == alpha && tint[2] == alpha;
        if (uniform && !fading && walk.dv == 0) {
            if (fog.amount > 0)
                levelSpans.emplace(tint, fog);
            else if (texture.opaque && alpha == 255)
                levelSpans = LevelSpansAvx2<PowerOfTwo>::tinted(tint);
            else if (!shadow)
                levelSpans.emplace(tint, fog);
        }
    }
#endif

    // A row is filled between the leftmost and the rightmost crossing of the edges that cross it, where two or more
    // do. Which edges those are changes only where an edge starts or ends: between those rows the same edges
    // cross every row, and where fewer than two do, no row is looked at.
    int edgeFirst[4], edgeEnd[4];
    int cuts[2 + 2 * 4] = {firstRow, endRow};
    std::size_t cutCount = 2;
    for (std::size_t i = 0; i < edgeCount; ++i) {
        edges[i].template rowsCrossed<Rounds>(firstRow, endRow, edgeFirst[i], edgeEnd[i]);
        cuts[cutCount++] = edgeFirst[i];
        cuts[cutCount++] = edgeEnd[i];
    }
    std::sort(cuts, cuts + cutCount);
    for (std::size_t cut = 0; cut + 1 < cutCount; ++cut) {
        const int sectionTop = cuts[cut], sectionEnd = cuts[cut + 1];
        if (sectionTop >= sectionEnd)
            continue;
        const Edge *crossing[4];
        std::size_t crossingCount = 0;
        for (std::size_t i = 0; i < edgeCount; ++i)
            if (edgeFirst[i] <= sectionTop && sectionEnd <= edgeEnd[i])
                crossing[crossingCount++] = &edges[i];
        if (crossingCount < 2)
            continue;
        for (int y = sectionTop; y < sectionEnd; ++y) {
            const double yc = y + 0.5;
            double left = crossing[0]->crossing(yc);
            double right = left;
            for (std::size_t i = 1; i < crossingCount; ++i) {
                const double x = crossing[i]->crossing(yc);
                left = std::min(left, x);
                right = std::max(right, x);
            }
            // The span within the view, where its walks start, and the part of it in this target.
            const int viewFirst = int(std::clamp(ceilOf<Rounds>(left - 0.5), viewLeft, viewRight));
            const int viewEnd = int(std::clamp(ceilOf<Rounds>(right - 0.5), viewLeft, viewRight));
            if (viewFirst >= viewEnd)
                continue;
            const double xc = viewFirst + 0.5;
            int firstColumn = std::max(target.origin.x(), viewFirst);
            int endColumn = std::min(targetRight, viewEnd);
            // Along a level texture row the walk's v is where the span starts, wherever it is drawn from.
            const qint64 startV = RepeatingTexture::wrapped<Rounds>(v.at(xc, yc), texture.height);
            if (narrowed && !narrowToRowSpan<Rounds>(texture, u, perColumn, startV, yc, firstColumn, endColumn))
                continue;
            if (firstColumn >= endColumn)
                continue;
            // A colour that changes by less than a step over the span is taken as constant.
            bool constant = uniform;
            if (!uniform) {
                constant = true;
                for (int k = 0; k < 4; ++k) {
                    shade.at[k] = fixed(colour[k].at(xc, yc));
                    constant = constant && std::abs(qint64(shade.step[k]) * (viewEnd - viewFirst)) < 32768;
                    tint[k] = level(shade.at[k]);
                }
            }
            const quint32 alpha = tint[alphaLane];
            // The walks moved on from the span's start to the first column drawn, as a walk along the span would be.
            const qint64 skipped = firstColumn - viewFirst;
            if (!constant && skipped > 0)
                for (int k = 0; k < 4; ++k)
                    shade.at[k] = qint32(std::clamp<qint64>(shade.at[k] + shade.step[k] * skipped,
                                                            std::numeric_limits<qint32>::min(),
                                                            std::numeric_limits<qint32>::max()));
            const qint64 span = endColumn - firstColumn;
            // No alpha from one end of the span to the other: nothing to draw.
            const qint64 lastAlpha = shade.at[alphaLane] + shade.step[alphaLane] * (span - 1);
            if (level(shade.at[alphaLane]) == 0 && (lastAlpha >> 16) <= 0)
                continue;
            // Where the span's texture walk starts across the texture, shared by its runs.
            const qint64 startU = RepeatingTexture::wrapped<Rounds>(u.at(xc, yc), texture.width);
            // The run [from, to) of the span, its walks moved on from where the span starts as a walk along it
            // would be, so that a span laid in runs lays each pixel as one laid whole. Inlined, as layAround and
            // narrowToRowSpan are: a row then builds no closure of its values and makes no call of its own.
            const auto lay = [&](int from, int to) __attribute__((always_inline)) {
                const qint64 runSkipped = from - viewFirst;
                const auto movedOn = [runSkipped](qint64 at, qint64 step, int size) {
                    if (runSkipped == 0 || step == 0)
                        return at;
                    const qint64 wrap = qint64(size) << 16;
                    // A narrowed span mostly moves on by less than one repeat, which needs no division.
                    const qint64 by = runSkipped * step;
                    const qint64 moved = at + (by > -wrap && by < wrap ? by : by % wrap);
                    return moved < 0 ? moved + wrap : (moved >= wrap ? moved - wrap : moved);
                };
                const auto startAt = [&movedOn](const Plane &plane, double x, double y, qint64 step, int size) {
                    return movedOn(RepeatingTexture::wrapped<Rounds>(plane.at(x, y), size), step, size);
                };
                ColourWalk runShade = shade;
                if (!constant && from > firstColumn)
                    for (int k = 0; k < 4; ++k)
                        runShade.at[k] = qint32(std::clamp<qint64>(shade.at[k] + shade.step[k] * qint64(from - firstColumn),
                                                                   std::numeric_limits<qint32>::min(),
                                                                   std::numeric_limits<qint32>::max()));
                walk.u = movedOn(startU, walk.du, texture.width);
                walk.v = movedOn(startV, walk.dv, texture.height);
                quint32 *out = target.row(y) + (from - target.origin.x());
                quint32 *const end = out + (to - from);
#if defined(VELKOR_MESH_AVX2)
                if constexpr (Rounds) {
                    if (levelSpans) {
                        levelSpans->lay(out, end, texture, walk, *target.scratch);
                        return;
                    }
                }
#endif
                if (constant && fading) {
                    TextureWalk second = walk;
                    second.du = RepeatingTexture::step(u2.dx, texture.width);
                    second.dv = RepeatingTexture::step(v2.dx, texture.height);
                    second.u = startAt(u2, xc, yc, second.du, texture.width);
                    second.v = startAt(v2, xc, yc, second.dv, texture.height);
                    overSpan<PowerOfTwo>(out, end, texture, walk, tint, *target.scratch, target.loops, fog, &second, crossFade.share);
                } else if (constant && fog.amount > 0) {
                    overSpan<PowerOfTwo>(out, end, texture, walk, tint, *target.scratch, target.loops, fog);
                } else if (constant && texture.opaque && alpha == 255) {
                    // An opaque texture under an opaque colour is simply stored: the common case of a ground.
                    tintedSpan<PowerOfTwo>(out, end, texture, walk, tint, *target.scratch, target.loops);
                } else if (constant && texture.shadowOnly && tint[0] == alpha && tint[1] == alpha && tint[2] == alpha) {
                    shadowSpan<PowerOfTwo>(out, end, texture, walk, alpha, *target.scratch, target.loops);
                } else if (constant) {
                    overSpan<PowerOfTwo>(out, end, texture, walk, tint, *target.scratch, target.loops);
                } else {
                    blendedSpan<PowerOfTwo>(out, end, texture, walk, runShade, *target.scratch, target.loops);
                }
            };
            if (target.touched != nullptr) {
                ColumnRange &touched = target.touched[y - target.origin.y()];
                touched.first = std::min(touched.first, firstColumn);
                touched.end = std::max(touched.end, endColumn);
            }
            if (hidden.empty())
                lay(firstColumn, endColumn);
            else
                layAround(hidden, y, firstColumn, endColumn, lay);
        }
    }
}

template <bool PowerOfTwo>
void rasterise(const Target &target, const mesh_spans::RepeatingTexture &texture,
               std::span<const QPointF> corners, const QPointF (&t)[3], const QRgb (&c)[3],
               std::span<const QRect> hidden, const MeshFog &fog, const MeshCrossFade &crossFade)
{
    rasteriseRows<PowerOfTwo, false>(target, texture, corners, t, c, hidden, fog, crossFade);
}

#if defined(VELKOR_MESH_AVX2)
// rasterise built for AVX2, taken with the wide span loops: a row's rounding, a good part of its setting up, is
// one instruction each there. The same sums in the same order: the same bytes.
template <bool PowerOfTwo>
__attribute__((target("avx2"))) void rasteriseWide(const Target &target,
                                                   const mesh_spans::RepeatingTexture &texture,
                                                   std::span<const QPointF> corners, const QPointF (&t)[3],
                                                   const QRgb (&c)[3], std::span<const QRect> hidden,
                                                   const MeshFog &fog, const MeshCrossFade &crossFade)
{
    rasteriseRows<PowerOfTwo, true>(target, texture, corners, t, c, hidden, fog, crossFade);
}
#endif

// One triangle or parallelogram (see rasteriseRows) through the rasteriser for the texture and the target's loops.
void rasteriseOnto(const Target &target, const mesh_spans::RepeatingTexture &texture,
                   std::span<const QPointF> corners, const QPointF (&t)[3], const QRgb (&c)[3],
                   std::span<const QRect> hidden, const MeshFog &fog = {}, const MeshCrossFade &crossFade = {})
{
#if defined(VELKOR_MESH_AVX2)
    if (target.loops == SpanLoops::avx2) {
        if (texture.powerOfTwo)
            rasteriseWide<true>(target, texture, corners, t, c, hidden, fog, crossFade);
        else
            rasteriseWide<false>(target, texture, corners, t, c, hidden, fog, crossFade);
        return;
    }
#endif
    if (texture.powerOfTwo)
        rasterise<true>(target, texture, corners, t, c, hidden, fog, crossFade);
    else
        rasterise<false>(target, texture, corners, t, c, hidden, fog, crossFade);
}


// A picture a widget's painter lays its pixels in, or a painter set to its identity transform (a widget rendered
// into a picture, as a scene layer is grabbed): where a mesh drawn through it is laid stripe by stripe over the
// pixels under it, each stripe from a layer of its own. `shift` takes the painter's device pixels to the picture's,
// and `clip` is the part of the picture the painter may reach.
struct LaidCanvas {
    uchar *bits = nullptr;
    qsizetype stride = 0;
    QPoint shift;
    QRect clip;
};

// Premultiplied ARGB32 whose writable pixels are one rectangle, or nothing.
std::optional<LaidCanvas> laidCanvas(const std::optional<PainterPixels> &pixels)
{
    if (!pixels || pixels->picture->format() != QImage::Format_ARGB32_Premultiplied
        || pixels->writable.rectCount() > 1)
        return std::nullopt;
    return LaidCanvas{pixels->bits, pixels->bytesPerLine, pixels->origin, pixels->writable.boundingRect()};
}

// The picture a widget's painter lays its pixels in where QWidget::render draws the widget through a painter that
// scales it (the light guard's small copy of the window). The painter's own transform stops at the widget's pixels,
// so triangles drawn there would be rasterised at the widget's size and scaled down after; through the painter's
// device transform they are drawn in the picture's pixels at once. `shift` is none. None for a painter that does not
// scale on its way to its picture.
std::optional<LaidCanvas> scaledCanvas(QPainter &painter)
{
    const std::optional<PainterPixels> pixels = painterPixels(painter, PixelMapping::scale);
    if (!pixels || !pixels->redirected)
        return std::nullopt;
    bool invertible = false;
    const QTransform redirection = painter.combinedTransform().inverted(&invertible) * pixels->toDevice;
    if (!invertible || redirection.type() <= QTransform::TxTranslate)
        return std::nullopt;
    return laidCanvas(pixels);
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

// The rows [first, end) that a triangle or a piece fills at most, as rasterise finds them from its corners (whole
// numbers held as doubles); none when a corner is not finite, as rasterise draws nothing then. A stripe skips what
// does not reach its rows before any setting up.
struct RowRange {
    double first = INFINITY;
    double end = -INFINITY;

    void take(double top, double bottom)
    {
        first = std::min(first, std::ceil(top - 0.5));
        end = std::max(end, std::ceil(bottom - 0.5));
    }
    bool meets(double top, double bottom) const { return first < bottom && end > top; }
};

// The most rows a stripe laid over a canvas holds in its own layer.
constexpr int maximumLayerRows = 128;

// The widest loops of the spans the path in force takes: a run capped below SSE2 takes the plain ones.
SpanLoops spanLoops()
{
#if defined(VELKOR_MESH_AVX2)
    if (cpuRuns(CpuPath::avx2))
        return SpanLoops::avx2;
#endif
#if defined(__SSE2__)
    if (cpuRuns(CpuPath::sse2))
        return SpanLoops::sse2;
#endif
    return SpanLoops::plain;
}

} // namespace

void drawMeshPieces(QPainter &painter, std::span<const MeshPiece> pieces)
{
    const std::optional<LaidCanvas> scaled = scaledCanvas(painter);
    if (scaled) {
        // The pieces' hidden pixels are the widget's, not the picture's: all of every piece is drawn there.
        thread_local std::vector<MeshPiece> unhidden;
        unhidden.assign(pieces.begin(), pieces.end());
        for (MeshPiece &piece : unhidden)
            piece.hidden = {};
        pieces = unhidden;
    }
    const double ratio = scaled ? 1.0 : painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // From the painter's coordinates to device pixels: the device's pixel ratio is part of it.
    const QTransform toView = scaled ? painter.deviceTransform() : painter.combinedTransform();

    // Device positions of every piece's vertices, one after another, and the part of the view the pieces cover;
    // kept between calls, like the layer below. The threads that share the rows read the caller's list through the
    // reference.
    thread_local std::vector<QPointF> kept;
    std::vector<QPointF> &device = kept;
    device.clear();
    // The rows each piece and each of its triangles reach, one after another like the vertices.
    thread_local std::vector<RowRange> keptPieceRows, keptTriangleRows;
    std::vector<RowRange> &pieceRows = keptPieceRows;
    std::vector<RowRange> &triangleRows = keptTriangleRows;
    pieceRows.assign(pieces.size(), RowRange());
    triangleRows.clear();
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const MeshPiece &piece = pieces[p];
        const std::size_t first = device.size();
        device.resize(first + piece.vertices.size());
        const auto count = static_cast<int>(piece.vertices.size());
        for (const TexturedMesh::Triangle &triangle : piece.triangles) {
            RowRange &rows = triangleRows.emplace_back();
            if (!validMeshTriangle(triangle, count))
                continue;
            double high = INFINITY, low = -INFINITY;
            bool finite = true;
            for (int index : triangle) {
                const QPointF at = toView.map(piece.vertices[std::size_t(index)].position);
                device[first + std::size_t(index)] = at; // a triangle with a corner not finite has no area
                if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
                    finite = false;
                    continue;
                }
                high = std::min(high, at.y());
                low = std::max(low, at.y());
                left = std::min(left, at.x());
                top = std::min(top, at.y());
                right = std::max(right, at.x());
                bottom = std::max(bottom, at.y());
            }
            if (finite) {
                rows.take(high, low);
                pieceRows[p].take(high, low);
            }
        }
    }
    if (left > right || top > bottom)
        return;
    // The viewport is in the device's own units, logical on some devices and pixels on others: scaled by the
    // ratio it covers at least the device's pixels either way.
    const QRectF view = scaled ? QRectF(scaled->clip)
                               : QRectF(QRectF(painter.viewport()).topLeft() * ratio,
                                        QRectF(painter.viewport()).size() * ratio);
    QRectF visible = view;
    if (painter.hasClipping() && !scaled)
        visible = visible.intersected(toView.mapRect(painter.clipBoundingRect()));
    const QRectF covered = QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1)).intersected(visible);
    QRect box(QPoint(int(std::floor(covered.left())), int(std::floor(covered.top()))),
              QPoint(int(std::ceil(covered.right())) - 1, int(std::ceil(covered.bottom())) - 1));
    if (box.isEmpty())
        return;

    // Into `bits` (the box's pixels), or with `canvas` each stripe into a layer of its own laid over the canvas by
    // the thread that drew it.
    const auto drawInto = [&](uchar *bits, qsizetype stride, const LaidCanvas *canvas) {
        Target target{bits, stride, box.width(), box.height(), box.topLeft(), int(std::floor(view.left())),
                     int(std::ceil(view.right()))};
        target.loops = spanLoops();
        const int threads = poolThreadsFor(qsizetype(box.width()) * box.height());
        // Four stripes a thread, so that one that finishes early takes over from one that lags. A stripe's own
        // layer is at most a few hundred rows, which is all a thread keeps.
        int stripeRows = threads > 1 ? std::max(32, (box.height() + 4 * threads - 1) / (4 * threads)) : box.height();
        if (canvas != nullptr)
            stripeRows = std::min(stripeRows, maximumLayerRows);
        const int stripes = (box.height() + stripeRows - 1) / stripeRows;
        const auto fill = [&](int stripe) {
            thread_local std::vector<quint16> scratch; // kept: a frame's spans allocate nothing
            const int top = box.top() + stripe * stripeRows;
            const int rows = std::min(stripeRows, box.top() + box.height() - top);
            Target mine = target.stripe(top, rows);
            // Kept as the scratch row, and clear between stripes: each stripe clears what it laid.
            thread_local std::vector<quint32> layer;
            thread_local std::vector<ColumnRange> touched;
            if (canvas != nullptr) {
                const std::size_t pixels = std::size_t(rows) * std::size_t(box.width());
                if (layer.size() < pixels)
                    layer.resize(pixels);
                touched.assign(std::size_t(rows), ColumnRange());
                mine.bits = reinterpret_cast<uchar *>(layer.data());
                mine.stride = qsizetype(box.width()) * 4;
                mine.touched = touched.data();
            }
            mine.scratch = &scratch;
            const double stripeTop = mine.origin.y(), stripeEnd = mine.origin.y() + mine.height;
            std::size_t first = 0;
            const RowRange *triangleRange = triangleRows.data();
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const MeshPiece &piece = pieces[p];
                const RowRange *pieceTriangles = triangleRange;
                triangleRange += piece.triangles.size();
                if (!pieceRows[p].meets(stripeTop, stripeEnd)) {
                    first += piece.vertices.size();
                    continue;
                }
                const mesh_spans::RepeatingTexture texture(piece.picture);
                const auto count = static_cast<int>(piece.vertices.size());
                if (const auto corners = parallelogram(piece, device.data() + first)) {
                    const QPointF points[3] = {piece.vertices[0].texture, piece.vertices[1].texture,
                                               piece.vertices[2].texture};
                    const QRgb colours[3] = {piece.vertices[0].colour, piece.vertices[0].colour,
                                             piece.vertices[0].colour};
                    rasteriseOnto(mine, texture, *corners, points, colours, piece.hidden, piece.fog, piece.crossFade);
                    first += piece.vertices.size();
                    continue;
                }
                for (std::size_t i = 0; i < piece.triangles.size(); ++i) {
                    const TexturedMesh::Triangle &triangle = piece.triangles[i];
                    if (!pieceTriangles[i].meets(stripeTop, stripeEnd) || !validMeshTriangle(triangle, count))
                        continue;
                    const auto &a = piece.vertices[std::size_t(triangle[0])];
                    const auto &b = piece.vertices[std::size_t(triangle[1])];
                    const auto &c = piece.vertices[std::size_t(triangle[2])];
                    const QPointF positions[3] = {device[first + std::size_t(triangle[0])],
                                                  device[first + std::size_t(triangle[1])],
                                                  device[first + std::size_t(triangle[2])]};
                    const QPointF points[3] = {a.texture, b.texture, c.texture};
                    const QRgb colours[3] = {a.colour, b.colour, c.colour};
                    rasteriseOnto(mine, texture, positions, points, colours, piece.hidden);
                }
                first += piece.vertices.size();
            }
            if (canvas != nullptr) {
                // The stripe's finished rows laid as the raster engine lays a picture drawn there; the rest of each
                // row is clear and would leave the picture as it is.
                for (int y = 0; y < rows; ++y) {
                    const ColumnRange &laid = touched[std::size_t(y)];
                    if (laid.first >= laid.end)
                        continue;
                    const int count = laid.end - laid.first;
                    quint32 *const from = mine.row(top + y) + (laid.first - box.left());
                    const qsizetype canvasRow = qsizetype(top + y + canvas->shift.y()) * canvas->stride;
                    quint32 *const onto =
                        reinterpret_cast<quint32 *>(canvas->bits + canvasRow) + (laid.first + canvas->shift.x());
                    layRowOverAndClear(from, onto, count);
                }
            }
        };
        if (stripes == 1)
            fill(0);
        else
            runPoolJobs(stripes, threads, fill);
    };

    if (scaled) {
        box &= scaled->clip;
        if (!box.isEmpty())
            drawInto(nullptr, 0, &*scaled);
        return;
    }

    // The mesh maps its corners itself: the painter is read with its own transform set aside, in device pixels.
    const bool shiftedOnly = painter.combinedTransform().type() <= QTransform::TxTranslate;
    painter.save();
    painter.resetTransform();
    const std::optional<PainterPixels> pixels = ratio == 1 ? painterPixels(painter) : std::nullopt;
    painter.restore();

    // A picture painted source-over, untransformed but for a shift and clipped to at most a rectangle, takes the
    // triangles straight into its pixels (a scene layer kept as a picture does): no layer to clear and lay over.
    if (pixels && !pixels->redirected && shiftedOnly && pixels->premultipliedRows()
        && pixels->writable.rectCount() <= 1) {
        box &= pixels->writable.boundingRect(); // empty: nothing of the mesh shows
        if (box.isEmpty())
            return;
        drawInto(pixels->bits + box.top() * pixels->bytesPerLine + box.left() * 4, pixels->bytesPerLine, nullptr);
        return;
    }

    // A painter laying onto a picture one to one (a widget rendered into one, as a scene layer is grabbed): each
    // stripe is drawn into a layer of its own and laid over the picture by the thread that drew it, where the
    // raster engine would lay one layer of the whole box on the painting thread. The same bytes: every pixel of
    // a stripe's layer is finished when it is laid.
    const std::optional<LaidCanvas> canvas = laidCanvas(pixels);
    if (canvas) {
        box &= canvas->clip.translated(-canvas->shift);
        if (!box.isEmpty())
            drawInto(nullptr, 0, &*canvas);
        return;
    }

    // One layer per thread, kept between calls: a ground drawn every frame then allocates nothing.
    thread_local QImage layer;
    if (layer.width() < box.width() || layer.height() < box.height())
        layer = QImage(std::max(layer.width(), box.width()), std::max(layer.height(), box.height()),
                       QImage::Format_ARGB32_Premultiplied);
    QImage target(layer.bits(), box.width(), box.height(), layer.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    drawInto(target.bits(), target.bytesPerLine(), nullptr);
    target.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    const QPointF at = QPointF(box.topLeft()) / ratio;
    paintInRowBands(painter, QRectF(at, QSizeF(box.size()) / ratio), [&](QPainter &p) { p.drawImage(at, target); });
    painter.restore();
}

} // namespace velkor
