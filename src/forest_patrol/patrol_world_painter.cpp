#include "forest_patrol/patrol_world_painter.h"

#include "forest_patrol/patrol_model.h"
#include "platform/image_blur.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/row_bands.h"
#include "scene_kit/united_rects.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace velkor {

namespace {

// Blurred shadow ellipses, made once per shape and drawn scaled. A shape is the ellipse's height and blur as
// shares of its width, each rounded to a step of 4 % on a log scale, so that every pose of one picture shares a few
// shapes whatever its size. A shape is drawn at most about 150 px wide with its blur margins: a thin, far pose whose
// blur is many times its width stays a small picture.
constexpr double shapeStep = 1.04;

struct ShadowShape {
    MeshTexture image;
    double width = 0; // the ellipse's width in the picture's pixels
};

// A pose's soft shadow: which blurred shape and where it is drawn.
struct ShadowPlacement {
    const ShadowShape *shape = nullptr;
    QRectF target;
};

int shapeKey(double share)
{
    return int(std::lround(std::log(share) / std::log(shapeStep)));
}

const ShadowShape &blurredShadow(double heightShare, double blurShare)
{
    static QHash<QPair<int, int>, ShadowShape> cache;
    const auto key = qMakePair(shapeKey(heightShare), shapeKey(blurShare));
    auto found = cache.find(key);
    if (found != cache.end())
        return *found;
    heightShare = std::pow(shapeStep, key.first);
    blurShare = std::pow(shapeStep, key.second);
    ShadowShape shape;
    shape.width = std::min({100.0, 150 / (1 + 6 * blurShare), 150 / (heightShare + 6 * blurShare)});
    QImage ellipse = blurredEllipse(shape.width, heightShare * shape.width, blurShare * shape.width, Qt::black);
    // Drawn at a quarter strength at most, the blur's faint tail (alpha 3 or less) adds nothing: cleared, it is
    // not filled at all.
    for (int y = 0; y < ellipse.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(ellipse.scanLine(y));
        for (int x = 0; x < ellipse.width(); ++x)
            if (qAlpha(line[x]) <= 3)
                line[x] = 0;
    }
    shape.image = MeshTexture(MeshTexture::padded(ellipse));
    return *cache.insert(key, std::move(shape));
}

// The shadow of a pose standing on its bottom edge: an ellipse 0.55 (a walker) or 0.65 of the pose wide.
std::optional<ShadowPlacement> shadowPlacement(const PatrolPose &pose, bool walker)
{
    const double w = pose.rect.width(), h = pose.rect.height();
    const double width = (walker ? 0.55 : 0.65) * w;
    if (!(width > 0))
        return std::nullopt;
    const double height = std::max(1.0, 0.018 * h);
    const double sigma = std::max(1.0, 0.04 * w);
    const ShadowShape &shadow = blurredShadow(height / width, sigma / width);
    const QImage &image = shadow.image.image();
    const double scale = width / shadow.width;
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const QPointF centre(pose.rect.center().x(), pose.rect.bottom());
    return ShadowPlacement{&shadow, QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn)};
}

// `rect` widened to the nearest multiples of 16 columns and 32 rows outside it.
QRect onAreaGrid(const QRect &rect)
{
    constexpr int columns = 16, rows = 32;
    const auto below = [](int at, int step) { return at >= 0 ? at / step * step : -((step - 1 - at) / step * step); };
    return QRect(QPoint(below(rect.left(), columns), below(rect.top(), rows)),
                 QPoint(below(rect.right(), columns) + columns - 1, below(rect.bottom(), rows) + rows - 1));
}

// The largest rectangle of texels with alpha 255, by the tallest opaque run above each texel of a row.
QRect largestOpaqueRect(const QImage &picture)
{
    const int width = picture.width();
    std::vector<int> heights(std::size_t(width), 0);
    std::vector<int> rising; // columns of increasing height
    QRect best;
    qint64 bestArea = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            heights[std::size_t(x)] = qAlpha(row[x]) == 255 ? heights[std::size_t(x)] + 1 : 0;
        rising.clear();
        for (int x = 0; x <= width; ++x) {
            const int height = x < width ? heights[std::size_t(x)] : 0;
            while (!rising.empty() && heights[std::size_t(rising.back())] >= height) {
                const int top = heights[std::size_t(rising.back())];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                if (qint64(top) * (x - left) > bestArea) {
                    bestArea = qint64(top) * (x - left);
                    best = QRect(left, y - top + 1, x - left, top);
                }
            }
            rising.push_back(x);
        }
    }
    return best;
}

// A cover pose at least this many pixels tall is marked band by band of its rows; a smaller one by its bounding
// rectangle: every part costs the host region work that a small pose's bare corners do not pay for.
constexpr double bandedHeight = 256;

// The columns [left, right] of `picture` that hold a pixel of any alpha in its rows [top, bottom]; none when the rows
// are clear.
std::optional<std::pair<int, int>> drawnColumns(const QImage &picture, int top, int bottom)
{
    int left = picture.width(), right = -1;
    for (int y = std::max(0, top); y <= std::min(bottom, picture.height() - 1); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < left; ++x) {
            if (qAlpha(row[x]) != 0) {
                left = x;
                break;
            }
        }
        for (int x = picture.width() - 1; x > right; --x) {
            if (qAlpha(row[x]) != 0) {
                right = x;
                break;
            }
        }
    }
    if (right < left)
        return std::nullopt;
    return std::pair(left, right);
}

// A cover picture leans about its foot and is mirrored about its centre line when flipped.
QTransform leanOf(const PatrolPose &pose)
{
    const QRectF &r = pose.rect;
    const QPointF foot(r.center().x(), r.bottom());
    return QTransform::fromTranslate(-foot.x(), -foot.y()) * QTransform::fromScale(pose.flip ? -1 : 1, 1)
           * QTransform(1, 0, pose.sway, 1, 0, 0) * QTransform::fromTranslate(foot.x(), foot.y());
}

} // namespace

PatrolWorldPainter::PatrolWorldPainter(const PatrolModel &model)
    : m_model(model)
{
}

bool PatrolWorldPainter::offScene(const PatrolPose &pose, QSizeF size)
{
    if (!(pose.opacity > 0))
        return true;
    const double widen = std::abs(pose.sway) * pose.rect.height();
    const QRectF reach = pose.rect.adjusted(-widen, -widen, widen, widen);
    // Touching edges do not overlap.
    return !(reach.right() > 0 && reach.left() < size.width() && reach.bottom() > 0 && reach.top() < size.height());
}

std::optional<PatrolWorldPainter::Ring> PatrolWorldPainter::ring(double age)
{
    if (!(age <= ringLife))
        return std::nullopt;
    return Ring{3 + 22 * age, std::clamp(1 - age / ringLife, 0.0, 1.0)};
}

double PatrolWorldPainter::hazeAmount(double depth)
{
    return std::clamp((depth - 25) / 55, 0.0, 0.48);
}

void PatrolWorldPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    m_paintedRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    drawPoses(painter, size);
    drawQueued(painter);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const ShotMarker &marker : m_model.markers()) {
        const auto shown = ring(m_model.clock() - marker.at);
        if (!shown)
            continue;
        QColor colour = QColor::fromRgba(marker.hit ? hitRing : missRing);
        colour.setAlphaF(float(shown->opacity));
        painter.setPen(QPen(colour, 2));
        painter.drawEllipse(marker.point, shown->radius, shown->radius);
    }
    if (m_model.outcome() == QStringLiteral("reached_player"))
        paintInRowBands(painter, QRectF(QPointF(0, 0), size),
                        [&](QPainter &p) { p.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(veil)); });
    painter.restore();
}

void PatrolWorldPainter::drawPoses(QPainter &painter, QSizeF size)
{
    for (const PatrolPose &pose : m_model.poses(size))
        drawPose(painter, size, pose);
}

std::optional<QRegion> PatrolWorldPainter::paintedArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    if (m_model.outcome() == QStringLiteral("reached_player"))
        return std::nullopt;
    std::vector<QRect> &rects = clearedAreaRects();
    for (const PatrolPose &pose : m_model.poses(size))
        addPoseAreas(rects, size, pose);
    for (const ShotMarker &marker : m_model.markers()) {
        if (const auto shown = ring(m_model.clock() - marker.at)) {
            const double reach = shown->radius + 1; // half the ring's pen
            rects.push_back(covering(QRectF(marker.point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach))));
        }
    }
    // The bands' edges fall on many rows, and the host's region of them would hold many rectangles, each a part
    // the host clears, recolours and lays on its own: on a grid of 32 rows and 16 columns they share their edges.
    for (QRect &rect : rects)
        rect = onAreaGrid(rect);
    return unitedAreaByRows(size);
}

std::optional<QRegion> PatrolWorldPainter::opaqueArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    if (!paintedOnce())
        return std::nullopt;
    std::vector<QRect> cores;
    for (const PatrolPose &pose : m_model.poses(size)) {
        if (!offScene(pose, size))
            cores.push_back(coreInLayer(pose));
    }
    return unitedRects(cores) & QRectF(QPointF(0, 0), size).toAlignedRect();
}

QRect PatrolWorldPainter::coreInLayer(const PatrolPose &pose) const
{
    const PatrolPoseLook look = patrolPoseLook(pose);
    const QRectF &r = pose.rect;
    if (look.walker || look.index < 0 || look.index >= m_model.pictures().coverCount() || r.isEmpty()
        || m_paintedRatio <= 0)
        return {};
    const Prepared *made = preparedIfMade(look.index, look.trim);
    if (!made)
        return {};
    const qreal ratio = m_paintedRatio;
    const QRect device =
        coreOnDevice(QTransform::fromScale(ratio, ratio), made->level(r.height() * ratio), pose);
    if (device.isEmpty())
        return {};
    // The layer pixels all of whose device pixels lie in the core.
    const int left = int(std::ceil(device.left() / ratio)), top = int(std::ceil(device.top() / ratio));
    const int right = int(std::floor((device.right() + 1) / ratio)) - 1;
    const int bottom = int(std::floor((device.bottom() + 1) / ratio)) - 1;
    if (right < left || bottom < top)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

const PatrolWorldPainter::Prepared *PatrolWorldPainter::preparedIfMade(int index, double trim) const
{
    const QImage &source = m_model.pictures().coverPicture(index);
    const auto found = m_prepared.constFind(qMakePair(source.cacheKey(), int(std::lround(trim * 10000))));
    return found == m_prepared.constEnd() ? nullptr : &*found;
}

std::vector<QRect> &PatrolWorldPainter::clearedAreaRects() const
{
    m_areaRects.clear();
    return m_areaRects;
}

QRegion PatrolWorldPainter::unitedArea(QSizeF size) const
{
    const QRect scene = QRectF(QPointF(0, 0), size).toAlignedRect();
    if (m_areaRects != m_unitedRects || scene != m_unitedScene) {
        m_united = unitedRects(m_areaRects) & scene;
        m_unitedRects.swap(m_areaRects);
        m_unitedScene = scene;
    }
    return m_united;
}

QRegion PatrolWorldPainter::unitedAreaByRows(QSizeF size) const
{
    const QRect scene = QRectF(QPointF(0, 0), size).toAlignedRect();
    if (m_areaRects == m_unitedRects && scene == m_unitedScene)
        return m_united;
    // Kept between asks, so that a frame allocates only the region.
    thread_local std::vector<QRect> keptShown, keptBanded;
    thread_local std::vector<int> keptEdges;
    thread_local std::vector<std::pair<int, int>> keptSpans, keptAbove;
    std::vector<QRect> &shown = keptShown, &banded = keptBanded;
    std::vector<int> &edges = keptEdges;
    std::vector<std::pair<int, int>> &spans = keptSpans, &above = keptAbove;
    shown.clear();
    edges.clear();
    for (const QRect &rect : m_areaRects) {
        const QRect inside = rect & scene;
        if (!inside.isEmpty()) {
            shown.push_back(inside);
            edges.push_back(inside.top());
            edges.push_back(inside.bottom() + 1);
        }
    }
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    banded.clear();
    above.clear();
    std::size_t aboveFirst = 0; // where the band above starts in `banded`
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e], end = edges[e + 1];
        // The columns [left, right] the rectangles cover over the rows [top, end), joined where they meet.
        spans.clear();
        for (const QRect &rect : shown) {
            if (rect.top() <= top && rect.bottom() + 1 >= end)
                spans.emplace_back(rect.left(), rect.right());
        }
        std::ranges::sort(spans);
        std::size_t joined = 0;
        for (const auto &span : spans) {
            if (joined > 0 && span.first <= spans[joined - 1].second + 1)
                spans[joined - 1].second = std::max(spans[joined - 1].second, span.second);
            else
                spans[joined++] = span;
        }
        spans.resize(joined);
        // A band with the columns of the band right above it lengthens that band, as a region holds it.
        if (!spans.empty() && spans == above) {
            for (std::size_t k = aboveFirst; k < banded.size(); ++k)
                banded[k].setBottom(end - 1);
            continue;
        }
        aboveFirst = banded.size();
        for (const auto &[left, right] : spans)
            banded.push_back(QRect(QPoint(left, top), QPoint(right, end - 1)));
        above.swap(spans);
    }
    m_united = QRegion();
    m_united.setRects(banded.data(), int(banded.size()));
    m_unitedRects = m_areaRects;
    m_unitedScene = scene;
    return m_united;
}

QRectF PatrolWorldPainter::poseArea(QSizeF size, const PatrolPose &pose) const
{
    if (offScene(pose, size))
        return {};
    const PatrolPoseLook look = patrolPoseLook(pose);
    QRectF drawn;
    if (const auto shadow = shadowPlacement(pose, look.walker))
        drawn = shadow->target;
    if (look.walker) {
        if (look.index >= 0 && look.index < m_model.pictures().walkerCount())
            drawn |= pose.rect;
    } else if (look.index >= 0 && look.index < m_model.pictures().coverCount()) {
        drawn |= leanOf(pose).mapRect(pose.rect);
    }
    return drawn;
}

void PatrolWorldPainter::addPoseAreas(std::vector<QRect> &rects, QSizeF size, const PatrolPose &pose) const
{
    if (offScene(pose, size))
        return;
    const PatrolPoseLook look = patrolPoseLook(pose);
    if (const auto shadow = shadowPlacement(pose, look.walker))
        rects.push_back(covering(shadow->target));
    if (look.walker) {
        if (look.index >= 0 && look.index < m_model.pictures().walkerCount())
            rects.push_back(covering(pose.rect));
        return;
    }
    if (look.index < 0 || look.index >= m_model.pictures().coverCount())
        return;
    const QRectF &r = pose.rect;
    const QTransform lean = leanOf(pose);
    if (r.height() < bandedHeight) {
        rects.push_back(covering(lean.mapRect(r)));
        return;
    }
    // The levels the pose may be drawn from: the full size, and every level with at least as many rows as the pose
    // has device pixels at the ratio of the last paint, or at 1 before it (a paint takes the smallest of them).
    const std::vector<Level> &levels = prepared(look.index, look.trim).levels;
    const double rows = r.height() * (paintedOnce() ? std::min(1.0, m_paintedRatio) : 1.0);
    // Neighbouring bands of much the same width go as one rectangle: the host pays for every part.
    QRect held;
    for (int band = 0; band < reachBands; ++band) {
        double left = qInf(), right = -qInf();
        for (std::size_t k = 0; k < levels.size() && (k == 0 || levels[k].shown.height() >= rows); ++k) {
            left = std::min(left, levels[k].reach[std::size_t(band)].left);
            right = std::max(right, levels[k].reach[std::size_t(band)].right);
        }
        if (!(left < right))
            continue;
        const QRectF part(r.left() + left * r.width(), r.top() + band * r.height() / reachBands,
                          (right - left) * r.width(), r.height() / reachBands);
        const QRect marked = covering(lean.mapRect(part));
        const QRect both = held | marked;
        const qint64 heldArea = qint64(held.width()) * held.height();
        const qint64 markedArea = qint64(marked.width()) * marked.height();
        const qint64 added = qint64(both.width()) * both.height() - heldArea - markedArea;
        if (held.isEmpty() || 8 * added <= std::min(heldArea, markedArea)) {
            held = both;
            continue;
        }
        rects.push_back(held);
        held = marked;
    }
    if (!held.isEmpty())
        rects.push_back(held);
}

void PatrolWorldPainter::drawPose(QPainter &painter, QSizeF size, const PatrolPose &pose)
{
    if (offScene(pose, size))
        return;
    const PatrolPoseLook look = patrolPoseLook(pose);
    drawShadow(pose, look.walker);
    if (look.walker)
        drawWalker(pose, look.index);
    else
        drawPicture(painter, pose, look.index, look.trim);
}

void PatrolWorldPainter::drawShadow(const PatrolPose &pose, bool walker)
{
    const auto shadow = shadowPlacement(pose, walker);
    if (!shadow)
        return;
    const QImage &image = shadow->shape->image.image();
    m_queued.addPicture(shadow->shape->image, QRectF(QPointF(0, 0), QSizeF(image.size())), shadow->target, QTransform(),
                        0.25 * std::clamp(pose.opacity, 0.0, 1.0));
}

void PatrolWorldPainter::drawQueued(QPainter &painter)
{
    m_queued.draw(painter);
}

const PatrolWorldPainter::Level &PatrolWorldPainter::Prepared::level(double height) const
{
    std::size_t chosen = 0;
    while (chosen + 1 < levels.size() && levels[chosen + 1].shown.height() >= height)
        ++chosen;
    return levels[chosen];
}

const PatrolWorldPainter::Prepared &PatrolWorldPainter::prepared(int index, double trim) const
{
    if (const Prepared *made = preparedIfMade(index, trim))
        return *made;
    const QImage &source = m_model.pictures().coverPicture(index);
    const auto key = qMakePair(source.cacheKey(), int(std::lround(trim * 10000)));
    const QRect bounds = m_model.pictures().coverBounds(index);
    // The drawn share may end inside a row: the picture keeps that row whole and `shown` cuts it where the hit test
    // stops sampling.
    const double shown = trim * bounds.height();
    const int rows = std::clamp(int(std::ceil(shown)), 1, std::max(1, bounds.height()));
    Level full;
    full.shown = QRectF(0, 0, bounds.width(), shown);
    full.picture = source.copy(QRect(bounds.left(), bounds.top(), bounds.width(), rows))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (trim < 1) {
        // The lowest share of the drawn picture fades out, so a trimmed trunk melts into the ground.
        QPainter fade(&full.picture);
        fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, shown));
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1 - patrolTreeFadeShare, Qt::white);
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        fade.fillRect(full.picture.rect(), gradient);
    }
    Prepared made;
    made.levels.push_back(std::move(full));
    while (made.levels.back().picture.height() >= 64 && made.levels.back().picture.width() >= 4) {
        const Level &larger = made.levels.back();
        Level half;
        half.picture = larger.picture.scaled((larger.picture.width() + 1) / 2, (larger.picture.height() + 1) / 2,
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const double sx = double(half.picture.width()) / larger.picture.width();
        const double sy = double(half.picture.height()) / larger.picture.height();
        half.shown = QRectF(0, 0, larger.shown.width() * sx, larger.shown.height() * sy);
        made.levels.push_back(std::move(half));
    }
    for (Level &level : made.levels) {
        // What the level reaches, band by band of the drawn rows. A pixel's sample mixes the texels within a texel
        // of it, so each band takes in a texel more all round: a pose's pixels between the band's rows lie inside
        // the columns found.
        const double rows = level.shown.height(), columns = level.shown.width();
        for (int band = 0; columns > 0 && band < reachBands; ++band) {
            const auto drawn = drawnColumns(level.picture, int(std::floor(band * rows / reachBands)) - 1,
                                            int(std::ceil((band + 1) * rows / reachBands)) + 1);
            if (drawn)
                level.reach[std::size_t(band)] = {std::max(0.0, (drawn->first - 1) / columns),
                                                  std::min(1.0, (drawn->second + 2) / columns)};
        }
        // A transparent border keeps the filter from reading the far edge where the picture repeats.
        level.texture = MeshTexture(MeshTexture::padded(level.picture));
        level.shown.translate(1, 1);
        // Within the shown part, half a texel in from its edges: pixels whose centres lie on the pose's edge may
        // be left to the pose beside it.
        const QRect opaque = largestOpaqueRect(level.picture).translated(1, 1);
        const QRectF inside = level.shown.adjusted(0.5, 0.5, -0.5, -0.5);
        if (opaque.width() > 2 && opaque.height() > 2 && !inside.isEmpty())
            level.core = QRectF(opaque).adjusted(1, 1, -1, -1).intersected(inside);
        level.picture = QImage();
    }
    return *m_prepared.insert(key, std::move(made));
}

void PatrolWorldPainter::drawPicture(QPainter &painter, const PatrolPose &pose, int index, double trim)
{
    if (index < 0 || index >= m_model.pictures().coverCount())
        return;
    const QRectF &r = pose.rect;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Level &picture = prepared(index, trim).level(r.height() * ratio);
    // Far covers take on the haze over their opaque pixels.
    m_queued.addPicture(picture.texture, picture.shown, r, leanOf(pose), 1, hazeTint, hazeAmount(pose.depth));
    // What the batch drew before under the core would be overwritten: it is left out.
    m_queued.coverLast(coreOnDevice(painter.combinedTransform(), picture, pose));
}

QRect PatrolWorldPainter::opaqueCore(const QPainter &painter, const PatrolPose &pose)
{
    const PatrolPoseLook look = patrolPoseLook(pose);
    const QRectF &r = pose.rect;
    if (look.walker || look.index < 0 || look.index >= m_model.pictures().coverCount() || r.isEmpty())
        return {};
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return coreOnDevice(painter.combinedTransform(), prepared(look.index, look.trim).level(r.height() * ratio), pose);
}

QRect PatrolWorldPainter::coreOnDevice(const QTransform &toDevice, const Level &picture, const PatrolPose &pose)
{
    const QRectF &r = pose.rect;
    if (picture.core.isEmpty() || r.isEmpty() || toDevice.type() > QTransform::TxScale)
        return {};
    // The core's corners as drawPicture places the texture: its shown part over the pose, leaning and mirrored.
    // The lean shifts rows sideways only, so the core's top and bottom stay level and its sides slant.
    const QRectF &shown = picture.shown;
    const QTransform place = QTransform::fromTranslate(-shown.left(), -shown.top())
                             * QTransform::fromScale(r.width() / shown.width(), r.height() / shown.height())
                             * QTransform::fromTranslate(r.left(), r.top()) * leanOf(pose) * toDevice;
    const QRectF &core = picture.core;
    const QPointF topLeft = place.map(core.topLeft()), topRight = place.map(core.topRight());
    const QPointF bottomLeft = place.map(core.bottomLeft()), bottomRight = place.map(core.bottomRight());
    const double left = std::max(std::min(topLeft.x(), topRight.x()), std::min(bottomLeft.x(), bottomRight.x()));
    const double right = std::min(std::max(topLeft.x(), topRight.x()), std::max(bottomLeft.x(), bottomRight.x()));
    const double top = std::min(topLeft.y(), bottomLeft.y()), bottom = std::max(topLeft.y(), bottomLeft.y());
    // The pixels whose centres lie within.
    const int firstColumn = int(std::ceil(left - 0.5)), lastColumn = int(std::floor(right - 0.5));
    const int firstRow = int(std::ceil(top - 0.5)), lastRow = int(std::floor(bottom - 0.5));
    if (lastColumn < firstColumn || lastRow < firstRow)
        return {};
    return QRect(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow));
}

void PatrolWorldPainter::drawWalker(const PatrolPose &pose, int index)
{
    if (index < 0 || index >= m_model.pictures().walkerCount())
        return;
    const CityAtlas &atlas = m_model.pictures().walkerAtlas(index);
    auto sheet = m_sheets.find(atlas.image().cacheKey());
    if (sheet == m_sheets.end())
        sheet = m_sheets.insert(atlas.image().cacheKey(), MeshTexture(atlas.image()));
    const int frame = ((pose.frame % 16) + 16) % 16;
    const double blend = std::clamp(pose.blend, 0.0, 1.0);
    const double opacity = std::clamp(pose.opacity, 0.0, 1.0);
    // The two frames cross-fade by adding their shares, and the sum is laid over the scene at the pose's opacity.
    if (blend <= 0)
        m_queued.addPicture(*sheet, atlas.sourceRect(frame), pose.rect, QTransform(), opacity);
    else
        m_queued.addCrossFade(*sheet, atlas.sourceRect(frame), atlas.sourceRect((frame + 1) % 16), blend, pose.rect,
                              QTransform(), opacity);
}

} // namespace velkor
