#include "forest_motion/forest_targets_painter.h"

#include "forest_motion/forest_cover.h"
#include "forest_motion/forest_model.h"
#include "platform/app_palette.h"
#include "platform/cpu_features.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/united_rects.h"
#include "targets/target_materials.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

constexpr double fadeSeconds = 0.65;
constexpr double wideShadowSigma = 7;
constexpr double narrowShadowSigma = 3;
constexpr double shadowMargin = 3 * wideShadowSigma + 2;

double wrapUnit(double value)
{
    const double wrapped = std::fmod(value, 1.0);
    return wrapped < 0 ? wrapped + 1 : wrapped;
}

double ringRadius(double age)
{
    return 6 + 25 * std::max(0.0, age);
}

int mixChannel(int from, int to, double t)
{
    return static_cast<int>(std::lround(from + (to - from) * t));
}

// Where a filled path lies, as one rectangle for each band of rows it spans: a trunk that flares at its foot then
// marks its width row by row rather than the flare's all the way up. The bands are whole rows that meet without
// overlapping, so each is one rectangle of the region; antialiased edges and rounding take a few pixels more.
void addBandsOf(const QPainterPath &path, std::vector<QRect> &rects)
{
    constexpr int bandRows = 64;
    constexpr double margin = 4;
    const QPolygonF outline = path.toFillPolygon();
    const QRectF bounds = outline.boundingRect();
    const int first = int(std::floor(bounds.top() - margin));
    const int end = int(std::ceil(bounds.bottom() + margin));
    for (int top = first; top < end; top += bandRows) {
        const int bottom = std::min(end, top + bandRows);
        // The rows the band's pixels see, and the margin above and below them.
        const double from = std::max(bounds.top(), top - margin);
        const double to = std::min(bounds.bottom(), bottom + margin);
        double left = INFINITY;
        double right = -INFINITY;
        // Each edge's part within those rows: its ends there are the farthest it reaches either way.
        for (qsizetype k = 0; k < outline.size(); ++k) {
            const QPointF a = outline[k];
            const QPointF b = outline[(k + 1) % outline.size()];
            const double low = std::max(from, std::min(a.y(), b.y()));
            const double high = std::min(to, std::max(a.y(), b.y()));
            if (low > high)
                continue;
            if (a.y() == b.y()) {
                left = std::min({left, a.x(), b.x()});
                right = std::max({right, a.x(), b.x()});
                continue;
            }
            for (const double y : {low, high}) {
                const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left <= right)
            rects.push_back(QRect(QPoint(int(std::floor(left - margin)), top),
                                  QPoint(int(std::ceil(right + margin)) - 1, bottom - 1)));
    }
}

} // namespace

ForestTargetsPainter::ForestTargetsPainter(const ForestModel &model, ForestAssets assets)
    : m_model(&model), m_assets(std::move(assets))
{
}

QRgb ForestTargetsPainter::lightTint(double xFraction)
{
    const double along = (xFraction - 0.57) / 0.22;
    const double t = std::isfinite(along) ? std::exp(-along * along) : 0;
    const QRgb shade = 0xFFC0C6BA;
    const QRgb light = 0xFFFFF6E5;
    return qRgb(mixChannel(qRed(shade), qRed(light), t), mixChannel(qGreen(shade), qGreen(light), t),
                mixChannel(qBlue(shade), qBlue(light), t));
}

double ForestTargetsPainter::fade(double clock, double fallTime)
{
    return std::clamp(1 - (clock - fallTime) / fadeSeconds, 0.0, 1.0);
}

bool ForestTargetsPainter::followsRunTimeOnly() const
{
    if (!m_model)
        return true;
    const ForestModel &model = *m_model;
    if (model.motion() || model.clock() < model.walkStart())
        return false;
    return std::ranges::none_of(model.fallTimes(), [&model](const std::optional<double> &fell) {
        return fell && fade(model.clock(), *fell) > 0;
    });
}

void ForestTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    if (!m_model || size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int boar = 0; boar < ForestModel::boarCount; ++boar) {
        if (shown(boar))
            paintBoar(painter, size, boar);
    }
    paintCover(painter, size);
    paintMotes(painter, size);
    paintRings(painter);
    painter.restore();
}

bool ForestTargetsPainter::shown(int boar) const
{
    const ForestModel &model = *m_model;
    const bool hit = model.fallTimes()[static_cast<std::size_t>(boar)].has_value();
    return hit || (boar == model.active() && model.clock() >= model.walkStart());
}

const QRegion &ForestTargetsPainter::coverArea(const std::vector<QPainterPath> &cover) const
{
    if (cover != m_areaCover || cover.empty()) { // the model's kept paths compare by their shared data
        std::vector<QRect> rects;
        rects.reserve(cover.size());
        // A frond's stem and leaflets, which overlap along the stem, are marked as one rectangle: a few dozen
        // rectangles are far cheaper to unite on every sway, and for the host to grab and recolour part by part,
        // than one for each of the 268 paths, for a few more pixels round each frond.
        const bool trunkByTrunk = cover.size() == std::size_t(forestCoverPathCount);
        constexpr std::size_t frondPaths = 1 + forestLeafletsPerFrond;
        std::vector<QPainterPath> trunks;
        for (std::size_t at = 0; at < cover.size();) {
            const bool frond = trunkByTrunk && at % forestPathsPerTrunk != 0;
            if (trunkByTrunk && !frond) {
                trunks.push_back(cover[at++]);
                continue;
            }
            const std::size_t end = frond ? at + frondPaths : at + 1;
            QRectF bounds;
            for (; at < end; ++at)
                bounds |= cover[at].boundingRect();
            rects.push_back(covering(bounds));
        }
        // The trunks stand still while the ferns sway: their bands are worked out again only for other trunks.
        if (trunks != m_areaTrunks) {
            std::vector<QRect> bands;
            for (const QPainterPath &trunk : trunks)
                addBandsOf(trunk, bands);
            m_trunkArea = unitedRects(bands);
            m_areaTrunks = std::move(trunks);
        }
        m_coverArea = unitedRects(rects) | m_trunkArea;
        m_areaCover = cover;
    }
    return m_coverArea;
}

std::optional<QRegion> ForestTargetsPainter::paintedArea(QSizeF size) const
{
    if (!m_model || size.isEmpty())
        return QRegion();
    const ForestModel &model = *m_model;
    std::vector<QRect> rects;
    rects.reserve(2 * ForestModel::boarCount + moteCount + model.markers().size());
    for (int boar = 0; boar < ForestModel::boarCount; ++boar) {
        if (!shown(boar))
            continue;
        const ForestPose pose = model.pose(boar, size);
        if (!(pose.size > 0))
            continue;
        const QRectF body(pose.position - QPointF(pose.size / 2, pose.size / 2), QSizeF(pose.size, pose.size));
        // The kept shadow picture of paintShadow, a pixel larger for its rounding up.
        const QSizeF shadow(0.74 * pose.size + 2 * shadowMargin + 2, 0.09 * pose.size + 2 * shadowMargin + 2);
        const QPointF shadowCentre(pose.position.x(), pose.position.y() + 0.35 * pose.size);
        rects.push_back(covering(body));
        rects.push_back(covering(QRectF(shadowCentre - QPointF(shadow.width() / 2, shadow.height() / 2), shadow)));
    }
    for (const QRectF &mote : motes(size))
        rects.push_back(covering(mote));
    for (const ShotMarker &marker : model.markers()) {
        const double age = model.clock() - marker.at;
        if (!(1 - age > 0))
            continue;
        const double reach = ringRadius(age) + 1;
        rects.push_back(covering(QRectF(marker.point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach))));
    }
    // The cover's part, many small rectangles, is kept while its paths stay: the rest is a handful.
    return (unitedRects(rects) | coverArea(model.cover(size))) & QRectF(QPointF(), size).toAlignedRect();
}

void ForestTargetsPainter::paintBoar(QPainter &painter, QSizeF size, int boar)
{
    const ForestModel &model = *m_model;
    const std::optional<double> fell = model.fallTimes()[static_cast<std::size_t>(boar)];
    const double opacity = fell ? fade(model.clock(), *fell) : 1.0;
    if (opacity <= 0)
        return;
    const ForestPose pose = model.pose(boar, size);
    if (!(pose.size > 0))
        return;

    paintShadow(painter, QPointF(pose.position.x(), pose.position.y() + 0.35 * pose.size), pose.size, opacity);

    const QImage &cell = tintedCell(pose.frame, lightTint(pose.position.x() / size.width()));
    if (cell.isNull())
        return;
    painter.save();
    painter.translate(pose.position);
    painter.scale(pose.direction, 1);
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(-pose.size / 2, -pose.size / 2, pose.size, pose.size), cell);
    painter.restore();
}

void ForestTargetsPainter::tintRow(const QRgb *from, QRgb *to, int count, QRgb tint)
{
    int x = 0;
#if defined(__SSE2__)
    const int fours = cpuRuns(CpuPath::sse2) ? count : 0;
    // Four pixels at a time in 16-bit lanes: a product and its 127 stay below 65 536, where (t + 1 + (t >> 8)) >> 8
    // is t / 255 exactly; alpha is multiplied by 255, which the division gives back.
    const __m128i factor = _mm_setr_epi16(qint16(qBlue(tint)), qint16(qGreen(tint)), qint16(qRed(tint)), 255,
                                          qint16(qBlue(tint)), qint16(qGreen(tint)), qint16(qRed(tint)), 255);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    const auto modulate = [&](__m128i channels) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, factor), half);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    };
    for (; x + 4 <= fours; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
        const __m128i low = modulate(_mm_unpacklo_epi8(four, zero));
        const __m128i high = modulate(_mm_unpackhi_epi8(four, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x) {
        const QRgb p = from[x];
        to[x] = qRgba((qRed(p) * qRed(tint) + 127) / 255, (qGreen(p) * qGreen(tint) + 127) / 255,
                      (qBlue(p) * qBlue(tint) + 127) / 255, qAlpha(p));
    }
}

const QImage &ForestTargetsPainter::tintedCell(int frame, QRgb tint)
{
    if (frame == m_tintedFrame && tint == m_tintedWith && !m_tinted.isNull())
        return m_tinted;
    const QImage &sheet = m_assets.mask.image();
    const QRectF cell = m_assets.mask.cellRect(frame);
    const QRect pixels(QPoint(int(std::floor(cell.left())), int(std::floor(cell.top()))),
                       QPoint(int(std::floor(cell.right())) - 1, int(std::floor(cell.bottom())) - 1));
    if (sheet.isNull() || pixels.isEmpty()) {
        m_tinted = QImage();
        return m_tinted;
    }
    if (m_tinted.size() != pixels.size())
        m_tinted = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    // Modulate: every premultiplied channel times the tint's, rounded, so the alpha and the transparent gaps stay
    // as drawn. The boar's light changes as it walks, so the cell is tinted again on most frames.
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(sheet.constScanLine(pixels.top() + y)) + pixels.left();
        tintRow(from, reinterpret_cast<QRgb *>(m_tinted.scanLine(y)), pixels.width(), tint);
    }
    m_tintedFrame = frame;
    m_tintedWith = tint;
    return m_tinted;
}

void ForestTargetsPainter::paintShadow(QPainter &painter, QPointF centre, double size, double opacity)
{
    const int key = static_cast<int>(std::lround(size));
    if (key != m_shadowSize) {
        // Both ovals blurred once for this boar size; every frame then copies them.
        const double width = 0.74 * key + 2 * shadowMargin;
        const double height = 0.09 * key + 2 * shadowMargin;
        m_shadow = QImage(QSize(int(std::ceil(width)), int(std::ceil(height))), QImage::Format_ARGB32_Premultiplied);
        m_shadow.fill(Qt::transparent);
        QPainter onto(&m_shadow);
        onto.setRenderHint(QPainter::Antialiasing);
        const QPointF middle(m_shadow.width() / 2.0, m_shadow.height() / 2.0);
        QPainterPath wide;
        wide.addEllipse(middle, 0.37 * key, 0.045 * key);
        drawBlurredShape(onto, wide, {}, wideShadowSigma, QColor(0, 0, 0, qRound(0.28 * 255)));
        QPainterPath narrow;
        narrow.addEllipse(middle, 0.28 * key, 0.0125 * key);
        drawBlurredShape(onto, narrow, {}, narrowShadowSigma, QColor(0, 0, 0, qRound(0.22 * 255)));
        onto.end();
        m_shadowSize = key;
    }
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(centre - QPointF(m_shadow.width() / 2.0, m_shadow.height() / 2.0), m_shadow);
    painter.restore();
}

void ForestTargetsPainter::paintCover(QPainter &painter, QSizeF size)
{
    const std::vector<QPainterPath> &cover = m_model->cover(size);
    if (cover != m_cover) { // paths the model kept compare by their shared data, new ones point by point
        m_cover = cover;
        std::vector<QPainterPath> trunks;
        m_frondPaths.clear();
        m_trunkBounds = QRectF();
        // The ferns' rectangle only grows at one size: the sway keeps it, and their picture is drawn again in place.
        if (size != m_frondBoundsSize) {
            m_frondBounds = QRectF();
            m_frondBoundsSize = size;
        }
        for (const QPainterPath &path : m_cover) {
            const QRectF bounds = path.boundingRect();
            // A path taller than 0.3 of the scene is a trunk; the rest are the ferns' stems and leaflets.
            const bool trunk = bounds.height() > 0.3 * size.height();
            (trunk ? trunks : m_frondPaths).push_back(path);
            QRectF &kind = trunk ? m_trunkBounds : m_frondBounds;
            kind = kind.united(bounds);
        }
        if (trunks != m_trunkPaths) {
            m_trunkPaths = std::move(trunks);
            m_trunks = StaticLayerPicture();
        }
        m_fronds.redraw();
    }
    // One pixel around each for the antialiased edges. The ferns of one trunk never reach the other, so both trunks
    // may go first.
    m_trunks.paint(painter, size, m_trunkBounds.adjusted(-1, -1, 1, 1), [this](QPainter &p) { paintTrunks(p); });
    m_fronds.paint(painter, size, m_frondBounds.adjusted(-1, -1, 1, 1), [this](QPainter &p) { paintFronds(p); });
}

void ForestTargetsPainter::paintTrunks(QPainter &painter) const
{
    const QImage &bark = m_assets.background;
    const QRectF barkStrip(0.077 * bark.width(), 0.01 * bark.height(), 0.052 * bark.width(), 0.48 * bark.height());
    painter.setPen(Qt::NoPen);
    for (const QPainterPath &path : m_trunkPaths) {
        const QRectF bounds = path.boundingRect();
        QLinearGradient wood(QPointF(bounds.left(), bounds.center().y()), QPointF(bounds.right(), bounds.center().y()));
        wood.setColorAt(0, QColor::fromRgba(0xFF141A14));
        wood.setColorAt(0.5, QColor::fromRgba(0xFF454436));
        wood.setColorAt(1, QColor::fromRgba(0xFF1E211B));
        painter.fillPath(path, wood);
        // The bark is a strip of the clearing picture stretched over the trunk.
        painter.save();
        painter.setClipPath(path);
        if (!bark.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(bounds, bark, barkStrip);
        }
        painter.fillRect(bounds, QColor::fromRgba(0x350B160E));
        painter.restore();
    }
}

void ForestTargetsPainter::paintFronds(QPainter &painter) const
{
    painter.setPen(Qt::NoPen);
    for (const QPainterPath &path : m_frondPaths) {
        const QRectF bounds = path.boundingRect();
        QLinearGradient leaf(bounds.bottomLeft(), bounds.topRight());
        leaf.setColorAt(0, QColor::fromRgba(0xFF182A14));
        leaf.setColorAt(0.68, QColor::fromRgba(0xFF536037));
        leaf.setColorAt(1, QColor::fromRgba(0xFF7B8048));
        painter.fillPath(path, leaf);
    }
}

std::array<QRectF, ForestTargetsPainter::moteCount> ForestTargetsPainter::motes(QSizeF size) const
{
    const double tc = m_model->motion() ? m_model->clock() : 0;
    std::array<QRectF, moteCount> all;
    for (int j = 0; j < moteCount; ++j) {
        const int r = j % 3;
        const double phase = wrapUnit(0.173 * j + (0.012 + 0.003 * r) * tc);
        const double x = wrapUnit(0.137 * j + 0.006 * tc + 0.008 * std::sin(0.55 * tc + j));
        const QPointF centre(x * size.width(), (0.32 + 0.47 * phase) * size.height());
        const QSizeF radii((r + 1.5) / 2, ((j % 2) + 1) / 2.0);
        all[static_cast<std::size_t>(j)] = QRectF(centre - QPointF(radii.width(), radii.height()), 2 * radii);
    }
    return all;
}

void ForestTargetsPainter::paintMotes(QPainter &painter, QSizeF size)
{
    const ForestModel &model = *m_model;
    const double tc = model.motion() ? model.clock() : 0;
    const std::array<QRectF, moteCount> places = motes(size);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int j = 0; j < moteCount; ++j) {
        const int r = j % 3;
        const double phase = wrapUnit(0.173 * j + (0.012 + 0.003 * r) * tc);
        QColor mote = QColor::fromRgba(0xFFD2C58C);
        mote.setAlphaF(static_cast<float>(std::clamp(0.23 * std::sin(std::numbers::pi * phase), 0.0, 1.0)));
        painter.setBrush(mote);
        painter.drawEllipse(places[static_cast<std::size_t>(j)]);
    }
    painter.restore();
}

void ForestTargetsPainter::paintRings(QPainter &painter)
{
    const ForestModel &model = *m_model;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const ShotMarker &marker : model.markers()) {
        const double age = model.clock() - marker.at;
        const double alpha = std::clamp(1 - age, 0.0, 1.0);
        if (alpha <= 0)
            continue;
        QColor ring = marker.hit ? AppPalette::hitMark : AppPalette::attention;
        ring.setAlphaF(static_cast<float>(alpha));
        painter.setPen(QPen(ring, 2));
        const double radius = ringRadius(age);
        painter.drawEllipse(marker.point, radius, radius);
    }
    painter.restore();
}

} // namespace velkor
