#include "journeys/journey_environment_painter.h"

#include "forest_patrol/patrol_environment_painter.h"
#include "journeys/journey_model.h"
#include "platform/cpu_features.h"
#include "platform/image_blur.h"
#include "platform/laid_rows.h"
#include "platform/pool_jobs.h"
#include "scene_framework/repaint_parts.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/mesh_raster.h"
#include "scene_kit/pool_thread_paint.h"
#include "scene_kit/row_bands.h"
#include "scene_kit/scene_gradients.h"
#include "scene_kit/vignette_rows.h"

#include <QHash>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The night floor's 8-pixel run is built for AVX2 whatever the build targets, and used only where the processor
// has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_JOURNEY_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

constexpr int fixtureCount = 12;
constexpr double fixtureSpacing = 7;
constexpr double bypassBlock = 56;
constexpr int bypassPiecesPerSide = 32;
// Where the ways are filled on the painting thread: their slanting antialiased edges lay a few spans a row, and bands
// this high mostly stay under the raster engine's hand-over to its workers.
constexpr int bypassBandRows = 16;

// The part of a day backdrop behind the scene, in fractions of the picture.
const QRectF backdropSource(0.12, 0.02, 0.76, 0.50);

// One lamp pool drawn at 100 pixels per metre and blurred, scaled to each pool's size when drawn: the pools differ
// only in size, colour and alpha, so one blur per colour serves them all.
constexpr double poolScale = 100;

const QImage &blurredPool(QRgb colour)
{
    static QHash<QRgb, QImage> cache;
    auto found = cache.find(colour);
    if (found != cache.end())
        return *found;
    return *cache.insert(colour, blurredEllipse(1.4 * poolScale, 0.32 * poolScale, 0.14 * poolScale,
                                                QColor::fromRgba(colour | 0xFF000000)));
}

// Whether every pixel of a premultiplied picture is opaque.
bool allOpaque(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb alphas = 0xFF000000;
        for (int x = 0; x < width; ++x)
            alphas &= row[x];
        if (alphas != 0xFF000000)
            return false;
    }
    return true;
}

double squaredSine(double v)
{
    const double s = std::sin(v);
    return s * s;
}

// Where a lamp pool's blurred picture is drawn.
QRectF poolRect(const JourneyEnvironmentPainter::LampPool &pool)
{
    const QImage &image = blurredPool(pool.colour);
    const double scale = pool.width / (1.4 * poolScale);
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    return QRectF(pool.centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
}

// The rectangle a fixture stroke's pen reaches at most.
QRectF strokeReach(const JourneyEnvironmentPainter::Stroke &stroke)
{
    const double half = stroke.width / 2;
    return QRectF(stroke.line.p1(), stroke.line.p2()).normalized().adjusted(-half, -half, half, half);
}

// Whether something drawn within `reach` may set a pixel within the painter's clip.
bool reachesClip(const QPainter &painter, const QRectF &reach)
{
    return !painter.hasClipping() || painter.clipBoundingRect().adjusted(-1, -1, 1, 1).intersects(reach);
}

// Where a side of the torch beam (three of its corners from the top down) crosses the row at `y`.
double beamSideAt(const QPolygonF &beam, std::array<int, 3> side, double y)
{
    const bool upper = y <= beam[side[1]].y();
    const QPointF from = beam[side[upper ? 0 : 1]], to = beam[side[upper ? 1 : 2]];
    return from.x() + (to.x() - from.x()) * (y - from.y()) / (to.y() - from.y());
}

// The rows of the torch beam from `top` (or its own top) down, in a few bands each as wide as the beam at its
// lowest row, with a pixel to spare for the antialiased edge: the beam widens downwards.
QRegion beamBands(QSizeF size, double top)
{
    constexpr int bands = 6;
    const QPolygonF beam = JourneyEnvironmentPainter::nightBeam(size);
    const double from = std::max(top, beam.boundingRect().top());
    QRegion area;
    if (!(from < size.height()))
        return area;
    const double rows = (size.height() - from) / bands;
    for (int band = 0; band < bands; ++band) {
        const double upper = from + rows * band;
        const double lower = band + 1 == bands ? size.height() : upper + rows;
        const double left = beamSideAt(beam, {0, 1, 2}, lower);
        const double right = beamSideAt(beam, {5, 4, 3}, lower);
        area |= covering(QRectF(QPointF(left - 1, upper - 1), QPointF(right + 1, lower)));
    }
    return area;
}

QPainterPath beamPath(QSizeF size)
{
    QPainterPath beam;
    beam.addPolygon(JourneyEnvironmentPainter::nightBeam(size));
    beam.closeSubpath();
    return beam;
}

// Fades the night floor's layer (painted in scene coordinates) in from beamFadeFrom to beamFadeTo of the height.
void fadeBeamLayer(QPainter &layer, QSizeF size, double top)
{
    using P = JourneyEnvironmentPainter;
    QLinearGradient fade(QPointF(0, 0), QPointF(0, size.height()));
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(P::beamFadeFrom, QColor(255, 255, 255, 0));
    fade.setColorAt(P::beamFadeTo, QColor(255, 255, 255, 255));
    fade.setColorAt(1, QColor(255, 255, 255, 255));
    layer.save();
    layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Past beamFadeTo the fade is opaque and keeps the floor as it is: it is laid only above, with a few rows to
    // spare for the steps of its colour table.
    const double faded = std::min(size.height(), std::ceil((P::beamFadeTo + 0.01) * size.height()));
    const QRectF shown(0, top, size.width(), faded - top);
    paintInRowBands(layer, shown, [&](QPainter &p) { p.fillRect(shown, fade); });
    layer.restore();
}

// bytesTimesAlpha over a run of pixels, four at a time where the processor allows.
void fadeRun(QRgb *pixels, int count, uint fade)
{
    int x = 0;
#if defined(__SSE2__)
    const int fours = cpuRuns(CpuPath::sse2) ? count : 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(short(fade));
    const __m128i half = _mm_set1_epi16(0x80);
    const auto scale = [&](__m128i wide) {
        const __m128i t = _mm_mullo_epi16(wide, factor);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    for (; x + 4 <= fours; x += 4) {
        auto *at = reinterpret_cast<__m128i *>(pixels + x);
        const __m128i four = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_packus_epi16(scale(_mm_unpacklo_epi8(four, zero)),
                                              scale(_mm_unpackhi_epi8(four, zero))));
    }
#endif
    for (; x < count; ++x)
        pixels[x] = bytesTimesAlpha(pixels[x], fade);
}

#if defined(VELKOR_JOURNEY_AVX2)

// Each 16-bit lane times its factor on 0..255, rounded as bytesTimesAlpha rounds.
__attribute__((target("avx2"), always_inline)) inline __m256i scaledLanes(__m256i lanes, __m256i factors)
{
    const __m256i t = _mm256_mullo_epi16(lanes, factors);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)),
                             8);
}

// fadeOverRun's pixels eight at a time; returns how many it took.
__attribute__((target("avx2"))) int fadeOverRunAvx2(QRgb *scene, const QRgb *pixels, int count, uint fade)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set1_epi16(short(fade));
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alphas = _mm256_set1_epi32(int(0xFF000000u));
    // An opaque pixel faded keeps `fade` as its alpha: what it leaves of the one under it is the same for all.
    const __m256i leftOfOpaque = _mm256_set1_epi16(short(255 - fade));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + x));
        auto *at = reinterpret_cast<__m256i *>(scene + x);
        const bool opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(eight, alphas), alphas)) == -1;
        if (fade == 255 && opaque) {
            _mm256_storeu_si256(at, eight);
            continue;
        }
        __m256i low = _mm256_unpacklo_epi8(eight, zero);
        __m256i high = _mm256_unpackhi_epi8(eight, zero);
        if (fade != 255) {
            low = scaledLanes(low, factor);
            high = scaledLanes(high, factor);
        }
        __m256i leftLow = leftOfOpaque, leftHigh = leftOfOpaque;
        if (!opaque) {
            leftLow = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(low, 0xFF), 0xFF));
            leftHigh = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(high, 0xFF), 0xFF));
        }
        const __m256i under = _mm256_loadu_si256(at);
        const __m256i keptLow = scaledLanes(_mm256_unpacklo_epi8(under, zero), leftLow);
        const __m256i keptHigh = scaledLanes(_mm256_unpackhi_epi8(under, zero), leftHigh);
        _mm256_storeu_si256(at, _mm256_add_epi8(_mm256_packus_epi16(low, high), _mm256_packus_epi16(keptLow, keptHigh)));
    }
    return x;
}

#endif

// Each of a run of pixels faded by `fade` and laid over its scene pixel, eight or four at a time where the
// processor allows, with the rounding of bytesTimesAlpha and pixelLaidOver.
void fadeOverRun(QRgb *scene, const QRgb *pixels, int count, uint fade)
{
    int x = 0;
    [[maybe_unused]] const CpuPath path = cpuPath();
#if defined(VELKOR_JOURNEY_AVX2)
    if (path >= CpuPath::avx2)
        x = fadeOverRunAvx2(scene, pixels, count, fade);
#endif
#if defined(__SSE2__)
    const int fours = path >= CpuPath::sse2 ? count : 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(short(fade));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i full = _mm_set1_epi16(255);
    const auto mul = [&](__m128i wide, __m128i by) {
        const __m128i t = _mm_mullo_epi16(wide, by);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    // 255 minus each pixel's alpha (lane 3 of its four) in all four of its lanes.
    const auto leftOf = [&](__m128i wide) {
        return _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF));
    };
    const __m128i alphas = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= fours; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + x));
        auto *at = reinterpret_cast<__m128i *>(scene + x);
        // Four opaque pixels left as they are cover what lies under them.
        if (fade == 255
            && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(four, alphas), alphas)) == 0xFFFF) {
            _mm_storeu_si128(at, four);
            continue;
        }
        const __m128i under = _mm_loadu_si128(at);
        const __m128i low = fade == 255 ? _mm_unpacklo_epi8(four, zero) : mul(_mm_unpacklo_epi8(four, zero), factor);
        const __m128i high = fade == 255 ? _mm_unpackhi_epi8(four, zero) : mul(_mm_unpackhi_epi8(four, zero), factor);
        const __m128i keptLow = mul(_mm_unpacklo_epi8(under, zero), leftOf(low));
        const __m128i keptHigh = mul(_mm_unpackhi_epi8(under, zero), leftOf(high));
        _mm_storeu_si128(at, _mm_add_epi8(_mm_packus_epi16(low, high), _mm_packus_epi16(keptLow, keptHigh)));
    }
#endif
    for (; x < count; ++x)
        scene[x] = pixelLaidOver(fade != 255 ? bytesTimesAlpha(pixels[x], fade) : pixels[x], scene[x]);
}

// Rows first..end − 1 of the night floor's layer worked over the pool's threads in jobs of 32 rows, with as many
// threads as the pixels the beam covers in them are worth: `work(top, end)` works rows top..end − 1.
template <typename BeamRows, typename Work>
void shareBeamRows(const BeamRows &rows, int first, int end, Work &&work)
{
    constexpr int jobRows = 32;
    qsizetype shown = 0;
    for (int y = first; y < end; ++y)
        shown += std::max(0, rows[std::size_t(y)].last - rows[std::size_t(y)].first);
    runPoolJobs((end - first + jobRows - 1) / jobRows, poolThreadsFor(shown), [&](int job) {
        const int top = first + job * jobRows;
        work(top, std::min(end, top + jobRows));
    });
}

} // namespace

JourneyEnvironmentPainter::JourneyEnvironmentPainter(const JourneyModel *model)
    : m_model(model)
{
}

JourneyEnvironmentPainter::~JourneyEnvironmentPainter() = default;

void JourneyEnvironmentPainter::setModel(const JourneyModel *model)
{
    m_model = model;
    if (m_forest)
        m_forest->setModel(model);
}

void JourneyEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty() || !m_model)
        return;
    const JourneyModel &model = *m_model;
    const JourneyKind kind = model.kind();
    if (kind == JourneyKind::storm) {
        paintStorm(painter, size);
        return;
    }
    const DrawnView view = drawnView(size);
    if (!m_painted || !(m_painted->view == view)) {
        m_painted = ViewArea{view, m_asked && m_asked->view == view ? m_asked->area : travellingArea(size)};
        m_paintedAnsweredStill = false;
    }
    const QRectF area(QPointF(0, 0), size);
    const QRgb atmosphere = JourneyDescription(kind).atmosphere();
    painter.save();
    // Within the clip the host paints under: it repaints its kept picture only where the layer moved.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, QColor::fromRgba(atmosphere));
    paintBackdrop(painter, size);

    if (kind == JourneyKind::night) {
        paintNightGround(painter, size);
    } else {
        ground(painter, size);
        // Haze along the horizon, thickest a little above the projected horizon at 0.43 of the height.
        fillHorizonHaze(painter, QRectF(0, 0.37 * size.height(), size.width(), 0.2 * size.height()), atmosphere,
                        0.35);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    // The host may paint a frame part by part: a stroke or pool that reaches none of a part's pixels is left out.
    const auto paintFixtures = [&](QPainter &p) {
        for (const Stroke &stroke : strokesNow(size)) {
            if (!reachesClip(p, strokeReach(stroke)))
                continue;
            p.setPen(QPen(QColor::fromRgba(stroke.colour), stroke.width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(stroke.line);
        }
        if (kind == JourneyKind::night)
            paintLampPools(p, size);
    };
    // Near lane dashes reach hundreds of rows: drawn from the painting thread, the raster engine would hand each to
    // its workers and wait, so a pool thread draws them all while the painting thread waits once.
    if (fixturesHandedOn(painter, size))
        paintOnPoolThread([&] { paintFixtures(painter); });
    else
        paintFixtures(painter);

    m_vignette.prepare(painter, size);
    m_vignette.paint(painter, size);
    painter.restore();
}

bool JourneyEnvironmentPainter::fixturesHandedOn(const QPainter &painter, QSizeF size) const
{
    // A fill reaching this many device rows lays as many spans at least, which the raster engine hands on.
    constexpr double handedOnRows = 96;
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(QPointF(0, 0), size);
    const double rowScale = std::abs(painter.deviceTransform().m22());
    bool handedOn = false;
    const auto reaches = [&](const QRectF &drawn) { handedOn |= (drawn & clip).height() * rowScale >= handedOnRows; };
    for (const Stroke &stroke : strokesNow(size))
        reaches(strokeReach(stroke));
    return handedOn;
}

bool JourneyEnvironmentPainter::coversItsArea() const
{
    return m_model && !m_model->pictures().backgroundPicture().isNull()
           && !m_model->pictures().floorPicture().isNull();
}

std::optional<QRegion> JourneyEnvironmentPainter::movingArea(QSizeF size) const
{
    if (size.isEmpty() || !m_model)
        return QRegion();
    const JourneyModel &model = *m_model;
    if (model.kind() == JourneyKind::storm)
        return stormMovingArea(size);
    const QImage &picture = model.pictures().backgroundPicture();
    if (!picture.isNull() && (m_backdrop.isNull() || m_backdropKey != picture.cacheKey()))
        return std::nullopt;
    const DrawnView view = drawnView(size);
    if (m_painted && m_painted->view == view && standsStill()) {
        // The stations' routes have no lamp pools, the one thing that moves with the run time alone.
        m_paintedAnsweredStill = true;
        return QRegion();
    }
    if (!m_asked || !(m_asked->view == view))
        m_asked = ViewArea{view, travellingArea(size)};
    if (m_painted && m_paintedAnsweredStill)
        return m_asked->area | m_painted->area;
    return m_asked->area;
}

bool JourneyEnvironmentPainter::standsStill() const
{
    return m_model && m_model->director().stopped(m_model->elapsed());
}

QRegion JourneyEnvironmentPainter::travellingArea(QSizeF size) const
{
    const QRect scene(QPoint(0, 0), size.toSize());
    const double top = floorTop(size);
    QRegion area = m_model->kind() == JourneyKind::night ? beamBands(size, top)
                                                         : covering(QRectF(0, top, size.width(), size.height() - top));
    area &= scene;
    for (const Stroke &stroke : strokesNow(size))
        area |= covering(strokeReach(stroke));
    forEachLampPool(size, [&](const LampPool &pool) { area |= covering(poolRect(pool)); });
    return area & scene;
}

JourneyEnvironmentPainter::DrawnView JourneyEnvironmentPainter::drawnView(QSizeF size) const
{
    const JourneyModel &model = *m_model;
    const QImage &floor = model.pictures().floorPicture();
    const QPointF offset = model.cameraOffset(size);
    return DrawnView{FloorView{&model,
                               model.kind(),
                               {model.distance(), model.cameraX(), model.focal(size), offset.x(), offset.y(),
                                size.width(), size.height(), double(floor.width()), double(floor.height())}},
                     floor.cacheKey(), model.pictures().backgroundPicture().cacheKey()};
}

std::vector<QRect> JourneyEnvironmentPainter::movingParts(QSizeF size) const
{
    const std::optional<QRegion> area = movingArea(size);
    if (!area || !m_model || m_model->kind() == JourneyKind::storm)
        return {};
    const JourneyKind kind = m_model->kind();
    if (kind != JourneyKind::factory && kind != JourneyKind::garage)
        return std::vector<QRect>(area->begin(), area->end());
    // Standing still, the area is empty, but the host repaints once more where the floor and strokes were shown:
    // their parts keep the strokes whole and the sky between them kept.
    const QRect scene(QPoint(0, 0), size.toSize());
    const double top = floorTop(size);
    std::vector<QRect> parts{covering(QRectF(0, top, size.width(), size.height() - top)) & scene};
    for (const Stroke &stroke : strokesNow(size))
        parts.push_back(covering(strokeReach(stroke)) & scene);
    mergeOverlappingRects(parts);
    return parts;
}

double JourneyEnvironmentPainter::floorTop(QSizeF size) const
{
    // The floor's farthest row lies highest; every row of it moves with the travelled distance and the sway.
    return m_model->project(size, m_model->cameraX(), PatrolGroundMesh::rowDepth(0)).y();
}

std::optional<QRegion> JourneyEnvironmentPainter::stormMovingArea(QSizeF size) const
{
    // The forest is made on the first paint: until then the whole layer is new. The ways around the fallen trees
    // reach 136 m ahead at most, nearer than the floor's far row, so they lie within the floor's moving rows.
    static_assert(bypassBlock + 8 + 0.5 * bypassPiecesPerSide + bypassBlock < PatrolGroundMesh::farthest);
    if (!m_forest)
        return std::nullopt;
    return m_forest->movingArea(size);
}

void JourneyEnvironmentPainter::paintStorm(QPainter &painter, QSizeF size)
{
    if (!m_forest)
        m_forest = std::make_unique<PatrolEnvironmentPainter>(m_model.data());
    // Only the pieces that reach the clip (the host repaints a part of the layer at a time): the rest would fill
    // nothing.
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    const QRectF clip = painter.clipBoundingRect().adjusted(-1, -1, 1, 1);
    painter.restore();
    m_bypass.clear();
    forEachBypassPiece(size, [&](const std::array<QPointF, 4> &piece) {
        const auto [highest, lowest] = std::minmax({piece[0].y(), piece[1].y(), piece[2].y(), piece[3].y()});
        const auto [left, right] = std::minmax({piece[0].x(), piece[1].x(), piece[2].x(), piece[3].x()});
        if (lowest < clip.top() || highest > clip.bottom() || right < clip.left() || left > clip.right())
            return;
        m_bypass.push_back(piece);
    });
    if (m_bypass.empty()) {
        m_forest->paint(painter, size);
        return;
    }
    // The ways lie on the forest's floor: each stripe of the forest's rows fills them last, so that the painting
    // thread waits for one round of stripes, not for a second one of the ways.
    m_forest->paintUnder(painter, size, [this, &size](QPainter &p) { paintBypassRows(p, size); });
}

void JourneyEnvironmentPainter::paintBypassRows(QPainter &painter, QSizeF size) const
{
    // Not antialiased, so that neighbouring pieces meet without a doubly tinted seam.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(bypassColour));
    const QRectF rows = painter.clipBoundingRect();
    // Off the pool, each piece is filled in bands of rows few enough that the raster engine keeps each band's fill
    // on this thread (under 96 spans: a row of a band lays the middle, the partly covered ends and a span for every
    // column each side crosses), instead of handing it to its workers and waiting for them.
    const bool onPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
    constexpr int handedOnSpans = 96;
    const auto across = [](QPointF a, QPointF b) {
        const double rise = std::abs(b.y() - a.y());
        return rise > 1e-9 ? std::ceil(std::abs(b.x() - a.x()) / rise) : double(handedOnSpans);
    };
    for (const std::array<QPointF, 4> &piece : m_bypass) {
        const auto [top, bottom] = std::minmax({piece[0].y(), piece[1].y(), piece[2].y(), piece[3].y()});
        if (bottom < rows.top() - 1 || top > rows.bottom() + 1)
            continue;
        const auto fill = [&piece](QPainter &p) { p.drawPolygon(piece.data(), int(piece.size())); };
        if (onPool) {
            fill(painter);
            continue;
        }
        const double spansARow = 3 + across(piece[1], piece[2]) + across(piece[3], piece[0]);
        const int bandRows = std::clamp(int((handedOnSpans - 1) / spansARow), 1, bypassBandRows);
        paintInRowBands(painter, QRectF(0, top - 1, size.width(), bottom - top + 2), bandRows, fill);
    }
}

QRectF JourneyEnvironmentPainter::backdropRect(QSizeF size) const
{
    if (m_model && m_model->kind() == JourneyKind::night)
        return QRectF(QPointF(0, 0), size);
    return QRectF(QPointF(-4, -4), QPointF(size.width() + 4, 0.47 * size.height()));
}

void JourneyEnvironmentPainter::paintBackdrop(QPainter &painter, QSizeF size)
{
    const QImage &picture = m_model->pictures().backgroundPicture();
    if (picture.isNull())
        return;
    const QRectF target = backdropRect(size);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::lround(target.width() * ratio))),
                       std::max(1, int(std::lround(target.height() * ratio))));
    if (m_backdrop.isNull() || m_backdropKey != picture.cacheKey() || m_backdropSize != pixels) {
        // Scaling with the smooth filter is the costly part: done once per picture and size, then only copied.
        const bool whole = m_model->kind() == JourneyKind::night;
        const QRect source = whole ? picture.rect()
                                   : QRectF(backdropSource.x() * picture.width(), backdropSource.y() * picture.height(),
                                            backdropSource.width() * picture.width(),
                                            backdropSource.height() * picture.height())
                                         .toRect();
        m_backdrop = picture.copy(source)
                         .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // An opaque backdrop laid over anything gives its own pixels: seen as a picture without alpha it is copied
        // row by row instead of blended pixel by pixel.
        if (allOpaque(m_backdrop))
            m_backdrop.reinterpretAsFormat(QImage::Format_RGB32);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdropKey = picture.cacheKey();
        m_backdropSize = pixels;
    }
    paintInRowBands(painter, target, [&](QPainter &p) { p.drawImage(target.topLeft(), m_backdrop); });
}

void JourneyEnvironmentPainter::ground(QPainter &painter, QSizeF size)
{
    // A part of the frame wholly above the floor's farthest row, where every vertex of that row lies, holds none
    // of it: the mesh is not set up for it.
    if (m_model && painter.hasClipping() && painter.clipBoundingRect().bottom() < floorTop(size) - 1)
        return;
    if (!buildFloor(size))
        return;
    const QImage &floor = m_model->pictures().floorPicture();
    if (m_covered.empty()) {
        TexturedMesh::draw(painter, floor, m_vertices, PatrolGroundMesh::triangles());
        return;
    }
    // The same piece TexturedMesh::draw hands the rasteriser, which leaves the covered rectangles as they are.
    MeshPiece piece = floorPiece(PatrolGroundMesh::triangles());
    piece.hidden = m_covered;
    drawMeshPieces(painter, std::span(&piece, 1));
}

MeshPiece JourneyEnvironmentPainter::floorPiece(std::span<const TexturedMesh::Triangle> triangles)
{
    const QImage &floor = m_model->pictures().floorPicture();
    if (m_floorTexture.isNull() || m_floorTextureKey != floor.cacheKey()) {
        m_floorTexture = MeshTexture(floor);
        m_floorTextureKey = floor.cacheKey();
    }
    const QImage &texture = m_floorTexture.image();
    MeshPiece piece;
    piece.picture.bits = texture.constBits();
    piece.picture.stride = texture.bytesPerLine();
    piece.picture.width = texture.width();
    piece.picture.height = texture.height();
    piece.picture.opaque = m_floorTexture.isOpaque();
    piece.vertices = m_vertices;
    piece.triangles = triangles;
    return piece;
}

bool JourneyEnvironmentPainter::leavesCoveredOut() const
{
    return m_model && m_model->kind() != JourneyKind::storm && m_model->kind() != JourneyKind::night;
}

bool JourneyEnvironmentPainter::setCovered(std::span<const QRect> covered)
{
    m_covered.clear();
    if (!leavesCoveredOut() || standsStill())
        return false;
    // A narrow cover costs the floor's rows more in cut spans than it saves.
    constexpr int fewestColumns = 24, fewestRows = 8;
    for (const QRect &rect : covered) {
        if (rect.width() >= fewestColumns && rect.height() >= fewestRows)
            m_covered.push_back(rect);
    }
    return !m_covered.empty();
}

bool JourneyEnvironmentPainter::buildFloor(QSizeF size)
{
    if (!m_model)
        return false;
    const JourneyModel &model = *m_model;
    const QImage &texture = model.pictures().floorPicture();
    if (texture.isNull())
        return false;
    PatrolGroundMesh::View view;
    view.distance = model.distance();
    view.cameraX = model.cameraX();
    view.focal = model.focal(size);
    view.size = size;
    // The host may paint a frame part by part: the vertices of one view and picture size are built once.
    const QPointF offset = model.cameraOffset(size);
    const FloorView built{&model,
                          model.kind(),
                          {view.distance, view.cameraX, view.focal, offset.x(), offset.y(), size.width(), size.height(),
                           double(texture.width()), double(texture.height())}};
    if (m_floorBuilt == built && !m_vertices.empty())
        return true;
    m_floorBuilt = built;
    PatrolGroundMesh::build(m_vertices, false, view, texture.size(),
                            [&model, size](double x, double z) { return model.project(size, x, z); });
    // One colour over the whole floor: no haze towards the distance and no soil strip.
    const QRgb colour = model.kind() == JourneyKind::night ? nightFloor : dayFloor;
    for (MeshVertex &vertex : m_vertices)
        vertex.colour = colour;
    return true;
}

QPolygonF JourneyEnvironmentPainter::nightBeam(QSizeF size)
{
    const double w = size.width(), h = size.height();
    return QPolygonF({QPointF(0.485 * w, 0.56 * h), QPointF(0.35 * w, 0.70 * h), QPointF(0, h), QPointF(w, h),
                      QPointF(0.65 * w, 0.70 * h), QPointF(0.515 * w, 0.56 * h)});
}

void JourneyEnvironmentPainter::paintNightGround(QPainter &painter, QSizeF size)
{
    // Nothing of the floor shows above beamFadeFrom, so the layer starts there.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double top = std::floor(beamFadeFrom * size.height());
    const QSize pixels(std::max(1, int(std::ceil(size.width() * ratio))),
                       std::max(1, int(std::ceil((size.height() - top) * ratio))));
    if (m_beamLayer.size() != pixels)
        m_beamLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_beamLayer.setDevicePixelRatio(1);
    // On whole device pixels the layer's pixels meet the scene's one to one: the fade and the beam's antialiased
    // clip are then the same multiplications on every frame, taken from a mask made once, and the layer is laid
    // without a clip path (whose spans the raster engine blends one by one).
    const QTransform device = painter.combinedTransform();
    const bool onPixels = ratio == 1 && device.type() <= QTransform::TxTranslate
                          && device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
    if (onPixels) {
        const BeamMask &mask = beamMask(size, top, pixels, painter.testRenderHint(QPainter::Antialiasing));
        const std::optional<QRect> clip = wholePixelClip(painter);
        const QPoint at(int(device.dx()), int(device.dy() + top));
        // Laid straight into the scene within its clip, the layer is read only there.
        const QRect needed = clip ? clip->translated(-at) & m_beamLayer.rect() : m_beamLayer.rect();
        if (needed.isEmpty())
            return;
        if (clip) {
            // The host repaints a frame part by part, and the beam lies in the moving area of every frame: the
            // floor of the whole beam is drawn once for the frame, over the rasteriser's threads, and each part
            // lays its own share of it.
            if (!beamFloorCurrent(size, mask))
                drawBeamFloor(size, mask, top);
            // Straight into the scene's pixels, each cut and laid as the raster engine would lay it.
            layCutOver(*static_cast<QImage *>(painter.device()), at, *clip, m_beamLayer, mask);
            return;
        }
        drawBeamFloor(size, mask, top);
        // Cut in place: the layer no longer holds the floor as drawn.
        m_beamFloorDrawn.reset();
        cutToBeam(m_beamLayer, mask);
        // Beside the bands the layer is clear: laying it there would change nothing.
        for (const QRect &band : mask.bands) {
            const QRectF shown = QRectF(band).translated(0, top);
            painter.save();
            painter.setClipRect(shown, Qt::IntersectClip);
            paintInRowBands(painter, shown, [&](QPainter &p) { p.drawImage(QPointF(0, top), m_beamLayer); });
            painter.restore();
        }
        return;
    }
    m_beamFloorDrawn.reset();
    m_beamLayer.fill(Qt::transparent);
    {
        QPainter layer(&m_beamLayer);
        layer.scale(ratio, ratio);
        layer.translate(0, -top);
        ground(layer, size);
        fadeBeamLayer(layer, size, top);
    }
    const QRectF below(0, top, size.width(), size.height() - top);
    m_beamLayer.setDevicePixelRatio(ratio);
    painter.save();
    painter.setClipPath(beamPath(size), Qt::IntersectClip);
    paintInRowBands(painter, below, [&](QPainter &p) { p.drawImage(QPointF(0, top), m_beamLayer); });
    painter.restore();
}

std::optional<JourneyEnvironmentPainter::BeamFloorView> JourneyEnvironmentPainter::beamFloorView(QSizeF size,
                                                                                               const BeamMask &mask)
{
    if (!buildFloor(size))
        return std::nullopt;
    return BeamFloorView{m_floorBuilt, m_model->pictures().floorPicture().cacheKey(), mask.size, mask.pixels, mask.top,
                         mask.antialiased};
}

bool JourneyEnvironmentPainter::beamFloorCurrent(QSizeF size, const BeamMask &mask)
{
    const std::optional<BeamFloorView> view = beamFloorView(size, mask);
    return view && m_beamFloorDrawn && *m_beamFloorDrawn == *view;
}

void JourneyEnvironmentPainter::drawBeamFloor(QSizeF size, const BeamMask &mask, double top)
{
    // Only the columns the beam covers at all are ever read from the layer: those are cleared, and the floor is
    // drawn within the beam's bands alone.
    const int width = m_beamLayer.width();
    // Taken once on this thread: bits() and scanLine() check for sharing and count a change each time.
    uchar *const bits = m_beamLayer.bits();
    const qsizetype bytesPerLine = m_beamLayer.bytesPerLine();
    const auto clearRows = [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const BeamRow &row = mask.rows[std::size_t(y)];
            if (row.first < row.last) {
                auto *pixels = reinterpret_cast<QRgb *>(bits + qsizetype(y) * bytesPerLine);
                std::fill(pixels + row.first, pixels + std::min(row.last, width), QRgb(0));
            }
        }
    };
    shareBeamRows(mask.rows, 0, m_beamLayer.height(), clearRows);
    m_beamFloorDrawn = beamFloorView(size, mask);
    if (!m_beamFloorDrawn || mask.bands.empty())
        return;
    // Beside each band the floor is left out: one call over all of them, whose rows the rasteriser shares.
    QRect bounds;
    m_beamHidden.clear();
    for (const QRect &band : mask.bands) {
        bounds |= band;
        if (band.left() > 0)
            m_beamHidden.emplace_back(QPoint(0, band.top()), QPoint(band.left() - 1, band.bottom()));
        if (band.right() < width - 1)
            m_beamHidden.emplace_back(QPoint(band.right() + 1, band.top()), QPoint(width - 1, band.bottom()));
    }
    // Only the floor's triangles that may reach the beam are drawn: each triangle is drawn alone, so those left
    // out change only pixels the cut clears.
    MeshPiece piece = floorPiece(trianglesInBeam(mask, top));
    piece.hidden = m_beamHidden;
    QPainter layer(&m_beamLayer);
    layer.setClipRect(bounds);
    layer.translate(0, -top);
    drawMeshPieces(layer, std::span(&piece, 1));
}

std::span<const TexturedMesh::Triangle> JourneyEnvironmentPainter::trianglesInBeam(const BeamMask &mask, double top)
{
    const std::vector<TexturedMesh::Triangle> &all = PatrolGroundMesh::triangles();
    m_beamTriangles.clear();
    const int rows = int(mask.reach.size());
    // Two pixels of room: a triangle that far beside every covered pixel has no pixel the beam's edge touches.
    constexpr double room = 2;
    for (const TexturedMesh::Triangle &triangle : all) {
        double left = qInf(), right = -qInf(), bottom = -qInf();
        bool finite = true;
        for (const int index : triangle) {
            if (index < 0 || std::size_t(index) >= m_vertices.size()) {
                finite = false;
                break;
            }
            const QPointF at = m_vertices[std::size_t(index)].position;
            finite = finite && std::isfinite(at.x()) && std::isfinite(at.y());
            left = std::min(left, at.x());
            right = std::max(right, at.x());
            bottom = std::max(bottom, at.y() - top);
        }
        if (finite) {
            // The layer's rows from its top down to the triangle's lowest: the beam is widest within them there.
            const int lowest = int(std::min(double(rows - 1), std::floor(bottom + room)));
            if (lowest < 0)
                continue;
            const BeamRow &reach = mask.reach[std::size_t(lowest)];
            if (reach.first >= reach.last || right < reach.first - room || left > reach.last + room)
                continue;
        }
        m_beamTriangles.push_back(triangle);
    }
    return m_beamTriangles;
}

const JourneyEnvironmentPainter::BeamMask &JourneyEnvironmentPainter::beamMask(QSizeF size, double top, QSize pixels,
                                                                               bool antialiased)
{
    BeamMask &mask = m_beamMask;
    if (mask.size == size && mask.pixels == pixels && mask.top == top && mask.antialiased == antialiased
        && !mask.coverage.isNull())
        return mask;
    const QRectF below(0, top, size.width(), size.height() - top);
    // The fade laid over opaque white leaves its alpha in every pixel; it changes only from row to row.
    QImage faded(pixels, QImage::Format_ARGB32_Premultiplied);
    faded.fill(0xFFFFFFFF);
    {
        QPainter layer(&faded);
        layer.translate(0, -top);
        fadeBeamLayer(layer, size, top);
    }
    mask.fade.resize(std::size_t(pixels.height()));
    const int column = pixels.width() / 2;
    for (int y = 0; y < pixels.height(); ++y)
        mask.fade[std::size_t(y)] = uchar(qAlpha(faded.pixel(column, y)));
    // White filled through the beam's clip gives each pixel the clip's coverage.
    QImage covered(pixels, QImage::Format_ARGB32_Premultiplied);
    covered.fill(Qt::transparent);
    {
        QPainter layer(&covered);
        layer.setRenderHint(QPainter::Antialiasing, antialiased);
        layer.translate(0, -top);
        layer.setClipPath(beamPath(size));
        layer.fillRect(below, Qt::white);
    }
    mask.coverage = covered.convertToFormat(QImage::Format_Alpha8);
    mask.rows.assign(std::size_t(pixels.height()), BeamRow{});
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *coverage = mask.coverage.constScanLine(y);
        BeamRow &row = mask.rows[std::size_t(y)];
        int first = 0, last = pixels.width();
        while (first < last && coverage[first] == 0)
            ++first;
        while (last > first && coverage[last - 1] == 0)
            --last;
        int solidFirst = first, solidLast = last;
        while (solidFirst < last && coverage[solidFirst] != 255)
            ++solidFirst;
        while (solidLast > solidFirst && coverage[solidLast - 1] != 255)
            --solidLast;
        // A row without a solid run is all edge.
        if (solidFirst >= solidLast)
            solidFirst = solidLast = last;
        // Inside the solid run every pixel is whole: a partly covered pixel there keeps the edge's treatment.
        for (int x = solidFirst; x < solidLast; ++x) {
            if (coverage[x] != 255) {
                solidFirst = solidLast = last;
                break;
            }
        }
        row = BeamRow{first, last, solidFirst, solidLast};
    }
    // The columns covered at all in the rows from the top down to each row.
    mask.reach.assign(std::size_t(pixels.height()), BeamRow{pixels.width(), 0, 0, 0});
    BeamRow above{pixels.width(), 0, 0, 0};
    for (int y = 0; y < pixels.height(); ++y) {
        const BeamRow &row = mask.rows[std::size_t(y)];
        if (row.first < row.last) {
            above.first = std::min(above.first, row.first);
            above.last = std::max(above.last, row.last);
        }
        mask.reach[std::size_t(y)] = above;
    }
    // The layer's rows in a few bands of equal height, each cut to the columns its rows cover at all: the beam
    // widens downwards, so a band's lowest row is about its widest.
    constexpr int beamBands = 4;
    mask.bands.clear();
    const int bandRows = (pixels.height() + beamBands - 1) / beamBands;
    for (int first = 0; first < pixels.height(); first += bandRows) {
        const int end = std::min(pixels.height(), first + bandRows);
        int left = pixels.width(), right = 0;
        for (int y = first; y < end; ++y) {
            const BeamRow &row = mask.rows[std::size_t(y)];
            if (row.first < row.last) {
                left = std::min(left, row.first);
                right = std::max(right, row.last);
            }
        }
        if (left < right)
            mask.bands.push_back(QRect(left, first, right - left, end - first));
    }
    mask.size = size;
    mask.pixels = pixels;
    mask.top = top;
    mask.antialiased = antialiased;
    return mask;
}

// The floor's layer faded row by row and then cut by the beam's coverage: the two multiplications the fade's
// DestinationIn and the clipped draw make, in the same order. Beside the beam every pixel is cleared, and within
// its solid middle only the fade is left to apply.
void JourneyEnvironmentPainter::cutToBeam(QImage &layer, const BeamMask &mask)
{
    const int width = layer.width();
    for (int y = 0; y < layer.height(); ++y) {
        auto *pixel = reinterpret_cast<QRgb *>(layer.scanLine(y));
        const uchar *coverage = mask.coverage.constScanLine(y);
        const uint fade = mask.fade[std::size_t(y)];
        const BeamRow &row = mask.rows[std::size_t(y)];
        std::fill(pixel, pixel + row.first, QRgb(0));
        std::fill(pixel + row.last, pixel + width, QRgb(0));
        const auto edge = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const uint c = coverage[x];
                QRgb p = fade != 255 ? bytesTimesAlpha(pixel[x], fade) : pixel[x];
                pixel[x] = c == 0 ? 0 : c != 255 ? bytesTimesAlpha(p, c) : p;
            }
        };
        edge(row.first, row.solidFirst);
        if (fade != 255)
            fadeRun(pixel + row.solidFirst, row.solidLast - row.solidFirst, fade);
        edge(row.solidLast, row.last);
    }
}

// cutToBeam's pixels laid over the scene's, the layer's top left corner at `at` in the scene's pixels, within
// `clip`: the pixels the cut layer drawn there over them gives. The rows are shared over the pool's threads.
void JourneyEnvironmentPainter::layCutOver(QImage &scene, QPoint at, const QRect &clip, const QImage &layer,
                                           const BeamMask &mask)
{
    const QRect rows = QRect(at, layer.size()) & clip;
    if (rows.isEmpty())
        return;
    // The painter writes these very pixels: an image being painted on is never shared, so its bits are its own.
    uchar *const bits = const_cast<uchar *>(scene.constBits());
    const qsizetype bytesPerLine = scene.bytesPerLine();
    const auto layRows = [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const BeamRow &row = mask.rows[std::size_t(y)];
            const int from = std::max(row.first, rows.left() - at.x());
            const int to = std::min(row.last, rows.right() + 1 - at.x());
            if (from >= to)
                continue;
            const auto *pixel = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
            auto *under = reinterpret_cast<QRgb *>(bits + qsizetype(at.y() + y) * bytesPerLine) + at.x();
            const uchar *coverage = mask.coverage.constScanLine(y);
            const uint fade = mask.fade[std::size_t(y)];
            const auto edge = [&](int left, int right) {
                for (int x = std::max(left, from); x < std::min(right, to); ++x) {
                    const uint c = coverage[x];
                    if (c == 0)
                        continue;
                    const QRgb p = fade != 255 ? bytesTimesAlpha(pixel[x], fade) : pixel[x];
                    under[x] = pixelLaidOver(c != 255 ? bytesTimesAlpha(p, c) : p, under[x]);
                }
            };
            edge(row.first, row.solidFirst);
            const int solidFrom = std::max(row.solidFirst, from), solidTo = std::min(row.solidLast, to);
            if (solidFrom < solidTo)
                fadeOverRun(under + solidFrom, pixel + solidFrom, solidTo - solidFrom, fade);
            edge(row.solidLast, row.last);
        }
    };
    shareBeamRows(mask.rows, rows.top() - at.y(), rows.bottom() + 1 - at.y(), layRows);
}

std::optional<QLineF> JourneyEnvironmentPainter::projectedLine(QSizeF size, double x1, double z1, double x2, double z2,
                                                               double height) const
{
    if (!m_model)
        return std::nullopt;
    const double d = m_model->distance();
    // Nothing is projected through a depth near zero.
    if (!(z1 - d >= lineNearest) || !(z2 - d >= lineNearest))
        return std::nullopt;
    return QLineF(m_model->project(size, x1, z1 - d, height), m_model->project(size, x2, z2 - d, height));
}

void JourneyEnvironmentPainter::line(QPainter &painter, QSizeF size, QRgb colour, double x1, double z1, double x2,
                                     double z2, double width, double height) const
{
    const std::optional<QLineF> shown = projectedLine(size, x1, z1, x2, z2, height);
    if (!shown)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colour), width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(*shown);
    painter.restore();
}

template <typename Visit>
void JourneyEnvironmentPainter::forEachFixturePlace(double distance, Visit &&visit)
{
    if (!std::isfinite(distance))
        return;
    const auto first = static_cast<long long>(std::floor(distance / fixtureSpacing));
    for (long long i = first; i < first + fixtureCount; ++i) {
        const double z = fixtureSpacing * double(i) + 5;
        const double depth = z - distance;
        if (depth < fixtureNearest)
            continue;
        visit(Place{i, z, depth});
    }
}

std::vector<JourneyEnvironmentPainter::Place> JourneyEnvironmentPainter::fixturePlaces(double distance)
{
    std::vector<Place> places;
    forEachFixturePlace(distance, [&](const Place &place) { places.push_back(place); });
    return places;
}

template <typename Visit>
void JourneyEnvironmentPainter::forEachFixtureStroke(QSizeF size, Visit &&visit) const
{
    if (!m_model)
        return;
    const JourneyKind kind = m_model->kind();
    const bool hall = kind == JourneyKind::factory || kind == JourneyKind::garage;
    if (!hall && kind != JourneyKind::port)
        return;
    const double focal = m_model->focal(size);
    const auto add = [&](QRgb colour, double x1, double z1, double x2, double z2, double width, double height) {
        if (const std::optional<QLineF> shown = projectedLine(size, x1, z1, x2, z2, height))
            visit(Stroke{*shown, width, colour});
    };
    forEachFixturePlace(m_model->distance(), [&](const Place &place) {
        const double x0 = PatrolModel::pathX(place.z);
        const double s = focal / place.depth;
        const double z = place.z;
        if (hall) {
            add(girderColour, x0 - 5, z, x0 + 5, z, 0.12 * s, 4.8);
            add(tubeColour, x0 - 1, z, x0 + 1, z, std::max(1.0, 0.035 * s), 4.6);
            for (const double side : {-1.0, 1.0})
                add(markingColour, x0 + 1.8 * side, z, x0 + 4.8 * side, z, std::max(1.0, 0.025 * s), 0);
        } else {
            const double width = std::max(1.0, 0.045 * s);
            add(dashColour, x0 - 1.6, z, x0 - 1.6, z + 3, width, 0);
            add(dashColour, x0 + 1.6, z, x0 + 1.6, z + 3, width, 0);
        }
    });
}

const std::vector<JourneyEnvironmentPainter::Stroke> &JourneyEnvironmentPainter::strokesNow(QSizeF size) const
{
    FloorView view;
    if (m_model) {
        const JourneyModel &model = *m_model;
        const QPointF offset = model.cameraOffset(size);
        view = FloorView{&model,
                         model.kind(),
                         {model.distance(), model.cameraX(), model.focal(size), offset.x(), offset.y(), size.width(),
                          size.height(), 0, 0}};
    }
    if (!(m_strokesBuilt == view) || !m_strokesListed) {
        m_strokes.clear();
        forEachFixtureStroke(size, [&](const Stroke &stroke) { m_strokes.push_back(stroke); });
        m_strokesBuilt = view;
        m_strokesListed = true;
    }
    return m_strokes;
}

std::vector<JourneyEnvironmentPainter::Stroke> JourneyEnvironmentPainter::fixtureStrokes(QSizeF size) const
{
    std::vector<Stroke> strokes;
    forEachFixtureStroke(size, [&](const Stroke &stroke) { strokes.push_back(stroke); });
    return strokes;
}

template <typename Visit>
void JourneyEnvironmentPainter::forEachLampPool(QSizeF size, Visit &&visit) const
{
    if (!m_model || m_model->kind() != JourneyKind::night)
        return;
    const double focal = m_model->focal(size);
    const double t = m_model->elapsed();
    forEachFixturePlace(m_model->distance(), [&](const Place &place) {
        const bool odd = place.index % 2 != 0;
        const double x = PatrolModel::pathX(place.z) + (odd ? 2 : -2);
        const double s = focal / place.depth;
        visit(LampPool{m_model->project(size, x, place.depth), 1.4 * s, 0.32 * s, std::max(1.0, 0.14 * s),
                       odd ? coldLamp : warmLamp, 0.1 + 0.035 * std::sin(0.7 * t + double(place.index)),
                       place.index});
    });
}

std::vector<JourneyEnvironmentPainter::LampPool> JourneyEnvironmentPainter::lampPools(QSizeF size) const
{
    std::vector<LampPool> pools;
    forEachLampPool(size, [&](const LampPool &pool) { pools.push_back(pool); });
    return pools;
}

void JourneyEnvironmentPainter::paintLampPools(QPainter &painter, QSizeF size)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double base = painter.opacity();
    forEachLampPool(size, [&](const LampPool &pool) {
        if (!reachesClip(painter, poolRect(pool)))
            return;
        painter.setOpacity(base * std::clamp(pool.alpha, 0.0, 1.0));
        // Scaled with antialiased edges, a pool lays three spans a row: in bands of a few rows each blend stays
        // under the raster engine's hand-over to its workers, so no pool waits for them.
        const QRectF drawn = poolRect(pool);
        paintInRowBands(painter, drawn, lampPoolBandRows,
                        [&](QPainter &p) { p.drawImage(drawn, blurredPool(pool.colour)); });
    });
    painter.restore();
}

template <typename Visit>
void JourneyEnvironmentPainter::forEachBypassPiece(QSizeF size, Visit &&visit) const
{
    if (!m_model)
        return;
    const double d = m_model->distance();
    if (!std::isfinite(d))
        return;
    const auto block = static_cast<long long>(std::floor(d / bypassBlock));
    const auto centre = [](double z, int q, double side) {
        return PatrolModel::pathX(z) + 2.2 * side * squaredSine(std::numbers::pi * q / bypassPiecesPerSide);
    };
    for (long long n = block; n <= block + 1; ++n) {
        for (const double side : {-1.0, 1.0}) {
            for (int k = 0; k < bypassPiecesPerSide; ++k) {
                const double z = bypassBlock * double(n) + 8 + 0.5 * k;
                if (z - d < bypassNearest)
                    continue;
                const double near = centre(z, k, side), far = centre(z + 0.5, k + 1, side);
                const std::array<QPointF, 4> piece{m_model->project(size, near - 0.65, z - d),
                                                   m_model->project(size, near + 0.65, z - d),
                                                   m_model->project(size, far + 0.65, z + 0.5 - d),
                                                   m_model->project(size, far - 0.65, z + 0.5 - d)};
                visit(piece);
            }
        }
    }
}

std::vector<QPolygonF> JourneyEnvironmentPainter::bypassPieces(QSizeF size) const
{
    std::vector<QPolygonF> pieces;
    forEachBypassPiece(size, [&](const std::array<QPointF, 4> &piece) {
        pieces.push_back(QPolygonF({piece[0], piece[1], piece[2], piece[3]}));
    });
    return pieces;
}

} // namespace velkor

// The files batched after this one into the same unit start without it.
#undef VELKOR_JOURNEY_AVX2
