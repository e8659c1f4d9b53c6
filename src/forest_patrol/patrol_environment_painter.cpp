#include "forest_patrol/patrol_environment_painter.h"

#include "forest_patrol/patrol_model.h"
#include "platform/image_blur.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/mesh_raster.h"
#include "scene_kit/row_stripes.h"
#include "scene_kit/scene_gradients.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace velkor {

namespace {

// The part of the backdrop behind the scene, in fractions of the picture.
const QRectF backdropSource(0.25, 0.24, 0.5, 0.26);

// One patch drawn at 100 pixels per metre and blurred, scaled to each patch's size when drawn: the patches
// differ only in size, so one blur serves them all.
constexpr double patchScale = 100;

const MeshTexture &blurredPatch()
{
    static const MeshTexture patch(
        MeshTexture::padded(blurredEllipse(0.65 * patchScale, 0.12 * patchScale, 0.08 * patchScale,
                                           QColor::fromRgba(PatrolEnvironmentPainter::patchColour))));
    return patch;
}

// Where a patch's blurred picture (within its clear border) is drawn.
QRectF patchRect(const PatrolEnvironmentPainter::Patch &patch)
{
    const QSizeF pictureSize = blurredPatch().image().size() - QSize(2, 2);
    const double scale = patch.width / (0.65 * patchScale);
    const QSizeF drawn(pictureSize.width() * scale, pictureSize.height() * scale);
    return QRectF(patch.centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
}

// A ground mesh as TexturedMesh::draw hands it to the rasteriser. Its corners are never plain white (the ground's
// colours lie between the lit ground and the haze), so that routine would take this very way.
MeshPiece groundPiece(const MeshTexture &texture, std::span<const MeshVertex> vertices,
                      std::span<const TexturedMesh::Triangle> triangles)
{
    MeshPiece piece;
    piece.picture.bits = texture.image().constBits();
    piece.picture.stride = texture.image().bytesPerLine();
    piece.picture.width = texture.image().width();
    piece.picture.height = texture.image().height();
    piece.picture.opaque = texture.isOpaque();
    piece.vertices = vertices;
    piece.triangles = triangles;
    return piece;
}

void drawPiece(QPainter &painter, const MeshPiece &piece)
{
    if (piece.picture.width > 0 && piece.picture.height > 0)
        drawMeshPieces(painter, std::span(&piece, 1));
}

// Leaving the floor out under the strip pays only over a stretch of this many pixels.
constexpr int shortestSkip = 32;

// What a pixel of the layer's moving rows costs, in plain fills (paintInRowStripes).
constexpr int groundPixelCost = 4;

} // namespace

PatrolEnvironmentPainter::PatrolEnvironmentPainter(const PatrolModel *model)
    : m_model(model)
{
}

void PatrolEnvironmentPainter::setModel(const PatrolModel *model)
{
    m_model = model;
    m_prepared.reset();
}

// Out of line: the pointer's conversion needs the whole model, which the header only names.
const PatrolModel *PatrolEnvironmentPainter::model() const
{
    return m_model;
}

QRectF PatrolEnvironmentPainter::backdropRect(QSizeF size) const
{
    return backdropRect(size, m_model ? m_model->cameraOffset(size) : QPointF());
}

QRectF PatrolEnvironmentPainter::backdropRect(QSizeF size, QPointF cameraOffset)
{
    return QRectF(0.15 * cameraOffset.x() - 12, 0.15 * cameraOffset.y() - 12, size.width() + 24,
                  0.46 * size.height() + 12);
}

QPoint PatrolEnvironmentPainter::backdropCorner(const QRectF &rect, double ratio)
{
    // Rounded as the raster engine rounds an untransformed picture's place, so that the pixels are those of the
    // picture laid at the rectangle's own corner.
    return QPoint(qRound(rect.left() * ratio), qRound(rect.top() * ratio));
}

void PatrolEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    paintUnder(painter, size, {});
}

void PatrolEnvironmentPainter::paintUnder(QPainter &painter, QSizeF size, const std::function<void(QPainter &)> &over)
{
    if (size.isEmpty())
        return;
    const QRectF area(QPointF(0, 0), size);
    painter.save();
    // Within the clip the host paints under: it repaints its kept picture only where the layer moved.
    painter.setClipRect(area, Qt::IntersectClip);
    // The host paints the parts of one moment one after another: the first prepares what they all read.
    const Moment moment = momentOf(painter, size);
    if (m_prepared != moment) {
        prepareFrame(painter, size);
        m_prepared = moment;
    }
    m_vignette.prepare(painter, size);
    // The ground's rows change whole on every frame of the walk: they are shared out, each stripe laid in order.
    // Size by reference, so that the function object holds no allocation. A pixel of the ground lays two textured
    // meshes, the haze and the vignette: about four plain fills, so that a part of the layer a fifth of the screen
    // high is shared too when the host paints it part by part.
    paintInRowStripes(
        painter, area,
        [this, &size, &over](QPainter &p) {
            paintRows(p, size);
            if (over)
                over(p);
        },
        groundPixelCost);
    painter.restore();
}

PatrolEnvironmentPainter::Moment PatrolEnvironmentPainter::momentOf(const QPainter &painter, QSizeF size) const
{
    Moment moment;
    moment.size = {size.width(), size.height()};
    moment.ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toDevice = painter.deviceTransform();
    moment.toDevice = {toDevice.m11(), toDevice.m12(), toDevice.m13(), toDevice.m21(), toDevice.m22(),
                       toDevice.m23(), toDevice.m31(), toDevice.m32(), toDevice.m33()};
    if (!m_model)
        return moment;
    const PatrolModel &model = *m_model;
    moment.model = &model;
    moment.pictures = {model.pictures().backgroundPicture().cacheKey(), model.pictures().floorPicture().cacheKey(),
                       model.pictures().soilPicture().cacheKey()};
    moment.distance = model.distance();
    moment.cameraX = model.cameraX();
    moment.focal = model.focal(size);
    const QPointF offset = model.cameraOffset(size);
    const QPointF probe = model.project(size, moment.cameraX, 1);
    moment.cameraOffset = {offset.x(), offset.y()};
    moment.probe = {probe.x(), probe.y()};
    return moment;
}

void PatrolEnvironmentPainter::prepareFrame(QPainter &painter, QSizeF size)
{
    m_backdropShown = nullptr;
    m_patchesShown.clear();
    m_groundShown = !m_model.isNull();
    if (m_model) {
        prepareGround(painter, size);
        // Made here on the painting thread: the stripes only read it.
        const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QImage &picture = backdrop(size, ratio);
        if (!picture.isNull()) {
            m_backdropShown = &picture;
            m_backdropCorner = QPointF(backdropCorner(backdropRect(size), ratio)) / ratio;
        }
        forEachPatch(size, [this](const Patch &patch) { m_patchesShown.push_back(patch); });
    }
    findBareRows(painter, size);
}

void PatrolEnvironmentPainter::paintRows(QPainter &painter, QSizeF size) const
{
    const QColor haze = QColor::fromRgba(hazeColour);
    for (int k = 0; k < m_bareRectCount; ++k)
        painter.fillRect(m_bareRects[std::size_t(k)], haze);
    // Laid at whole device pixels: a copy, whatever rows the stripe cuts it to.
    if (m_backdropShown != nullptr)
        painter.drawImage(m_backdropCorner, *m_backdropShown);
    if (m_groundShown)
        paintGroundRows(painter, clippedPixels(painter));

    // Haze along the horizon (0.43 of the height), thickest a little above it.
    fillHorizonHaze(painter, QRectF(0, 0.38 * size.height(), size.width(), 0.14 * size.height()), hazeColour, 0.42);

    if (!m_patchesShown.empty()) {
        const QRectF stripe = painter.clipBoundingRect();
        // One batch for each thread, kept so that a frame allocates nothing.
        thread_local TexturedMeshBatch batch;
        const MeshTexture &patch = blurredPatch();
        const QSizeF pictureSize = patch.image().size() - QSize(2, 2); // within the clear border
        for (const Patch &p : m_patchesShown) {
            const QRectF target = patchRect(p);
            if (target.intersects(stripe))
                batch.addPicture(patch, QRectF(QPointF(1, 1), pictureSize), target, QTransform(), 1);
        }
        batch.draw(painter);
    }

    m_vignette.paint(painter, size);
}

bool PatrolEnvironmentPainter::coversItsArea() const
{
    return m_model && !m_model->pictures().backgroundPicture().isNull() && !m_model->pictures().floorPicture().isNull();
}

std::optional<QRegion> PatrolEnvironmentPainter::movingArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    if (!m_model)
        return std::nullopt;
    const PatrolModel &model = *m_model;
    const QImage &picture = model.pictures().backgroundPicture();
    if (!picture.isNull() && (m_backdrop.isNull() || m_backdropKey != picture.cacheKey()))
        return std::nullopt;
    const QRect scene(QPoint(0, 0), size.toSize());
    // The floor's farthest row lies highest; every row below it moves with the walk and the bob, and the haze and
    // vignette laid over them are laid again with them.
    const double top = model.project(size, model.cameraX(), PatrolGroundMesh::rowDepth(0)).y();
    QRegion area = covering(QRectF(0, top, size.width(), size.height() - top)) & scene;
    forEachPatch(size, [&area](const Patch &patch) { area |= covering(patchRect(patch)); });
    if (!picture.isNull()) {
        const double ratio = m_backdrop.devicePixelRatio();
        const QRectF backdropNow = backdropRect(size);
        if (backdropCorner(backdropNow, ratio) != backdropCorner(backdropRect(size, QPointF()), ratio))
            area |= covering(backdropNow);
    }
    return area & scene;
}

const QImage &PatrolEnvironmentPainter::backdrop(QSizeF size, double ratio)
{
    const QImage &picture = m_model->pictures().backgroundPicture();
    if (picture.isNull())
        return picture;
    const QRectF target = backdropRect(size);
    const QSize pixels(std::max(1, int(std::lround(target.width() * ratio))),
                       std::max(1, int(std::lround(target.height() * ratio))));
    if (m_backdrop.isNull() || m_backdropKey != picture.cacheKey() || m_backdropSize != pixels) {
        // The blur is the costly part: made once per picture and size, then only moved.
        QImage part(pixels, QImage::Format_RGB32);
        part.fill(QColor::fromRgba(hazeColour));
        {
            QPainter scaler(&part);
            scaler.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF source(backdropSource.x() * picture.width(), backdropSource.y() * picture.height(),
                                backdropSource.width() * picture.width(), backdropSource.height() * picture.height());
            scaler.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), picture, source);
        }
        m_backdrop = gaussianBlur(part, backdropBlur * ratio);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdropKey = picture.cacheKey();
        m_backdropSize = pixels;
    }
    return m_backdrop;
}

void PatrolEnvironmentPainter::findBareRows(QPainter &painter, QSizeF size)
{
    const QRectF area(QPointF(0, 0), size);
    m_bareRectCount = 0;
    const auto bare = [this](const QRectF &rect) { m_bareRects[std::size_t(m_bareRectCount++)] = rect; };
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(area);
    // Whole rows are only worked out where the scene lies on whole device pixels unturned; else all is filled.
    if (!m_model || toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0
        || device != QRectF(device.toAlignedRect())) {
        bare(area);
        return;
    }
    const int left = int(device.left()), right = int(device.right());
    // Device rows [first, end) that the backdrop and the floor fill wall to wall with opaque pixels.
    std::array<std::pair<int, int>, 2> covered{};

    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage &picture = backdrop(size, ratio);
    if (!picture.isNull() && !picture.hasAlphaChannel()) {
        const QPoint corner = toDevice.map(QPointF(backdropCorner(backdropRect(size), ratio)) / ratio).toPoint();
        if (corner.x() <= left && corner.x() + picture.width() >= right)
            covered[0] = {corner.y(), corner.y() + picture.height()};
    }

    // The floor is opaque (an opaque picture under opaque corners) and its triangles tile without a gap: every
    // pixel whose centre lies below its far row, above its near row and between its side columns is filled. A
    // quarter pixel of room keeps rows the rasteriser might round either way out of the count.
    const QImage &floor = m_model->pictures().floorPicture();
    if (!floor.isNull() && !floor.hasAlphaChannel() && !m_floor.empty()) {
        constexpr int columns = PatrolGroundMesh::columns;
        constexpr int rows = PatrolGroundMesh::rows;
        double farY = -qInf(), nearY = qInf(), leftX = -qInf(), rightX = qInf();
        for (int j = 0; j < columns; ++j) {
            farY = std::max(farY, toDevice.map(m_floor[std::size_t(j)].position).y());
            nearY = std::min(nearY, toDevice.map(m_floor[std::size_t((rows - 1) * columns + j)].position).y());
        }
        for (int i = 0; i < rows; ++i) {
            leftX = std::max(leftX, toDevice.map(m_floor[std::size_t(i * columns)].position).x());
            rightX = std::min(rightX, toDevice.map(m_floor[std::size_t(i * columns + columns - 1)].position).x());
        }
        if (leftX < left - 1 && rightX > right + 1) {
            const int first = int(std::floor(farY - 0.5 + 0.25)) + 1;
            const int end = int(std::ceil(nearY - 0.5 - 0.25));
            covered[1] = {first, end};
        }
    }

    std::ranges::sort(covered);
    const QTransform fromDevice = toDevice.inverted();
    int row = int(device.top());
    const auto fillRows = [&](int first, int end) {
        if (end > first)
            bare(fromDevice.mapRect(QRectF(left, first, right - left, end - first)));
    };
    for (const auto &[first, end] : covered) {
        if (end <= first)
            continue;
        fillRows(row, std::min(first, int(device.bottom())));
        row = std::max(row, end);
    }
    fillRows(row, int(device.bottom()));
}

void PatrolEnvironmentPainter::ground(QPainter &painter, QSizeF size, bool soil)
{
    if (!m_model)
        return;
    std::vector<MeshVertex> &vertices = soil ? m_soil : m_floor;
    m_prepared.reset();
    buildGround(vertices, size, soil);
    const QImage &texture = soil ? m_model->pictures().soilPicture() : m_model->pictures().floorPicture();
    TexturedMesh::draw(painter, texture, vertices, PatrolGroundMesh::triangles());
}

void PatrolEnvironmentPainter::groundWithStrip(QPainter &painter, QSizeF size)
{
    if (!m_model || size.isEmpty())
        return;
    // Rows found for this painter's place, which the next paint may not share.
    m_prepared.reset();
    prepareGround(painter, size);
    paintInRowStripes(painter, QRectF(QPointF(0, 0), size),
                      [this](QPainter &p) { paintGroundRows(p, clippedPixels(p)); });
}

void PatrolEnvironmentPainter::prepareGround(QPainter &painter, QSizeF size)
{
    buildGround(m_floor, size, false);
    buildGround(m_soil, size, true);
    const PatrolModelPictures &pictures = m_model->pictures();
    if (m_floorKey != pictures.floorPicture().cacheKey()) {
        m_floorTexture = MeshTexture(pictures.floorPicture());
        m_floorKey = pictures.floorPicture().cacheKey();
    }
    if (m_soilKey != pictures.soilPicture().cacheKey()) {
        m_soilTexture = MeshTexture(pictures.soilPicture());
        m_soilKey = pictures.soilPicture().cacheKey();
    }

    constexpr int columns = PatrolGroundMesh::columns;
    const QTransform toDevice = painter.deviceTransform();
    m_groundRows.resize(PatrolGroundMesh::rows);
    m_floorColumns.resize(m_floor.size());
    m_soilColumns.resize(m_soil.size());
    bool level = true;
    bool middleOpaque = true;
    for (int i = 0; i < PatrolGroundMesh::rows; ++i) {
        GroundRow &row = m_groundRows[std::size_t(i)];
        row.top = qInf();
        row.bottom = -qInf();
        for (const auto &[mesh, across] : {std::pair(&m_floor, &m_floorColumns), std::pair(&m_soil, &m_soilColumns)})
            for (int j = 0; j < columns; ++j) {
                const auto k = std::size_t(i * columns + j);
                const QPointF at = toDevice.map((*mesh)[k].position);
                (*across)[k] = at.x();
                // A row not finite reaches every row: its triangles are drawn in every stripe.
                row.top = std::isfinite(at.y()) ? std::min(row.top, at.y()) : -qInf();
                row.bottom = std::isfinite(at.y()) ? std::max(row.bottom, at.y()) : qInf();
            }
        level = level && row.top == row.bottom;
        row.middleLeft = m_soilColumns[std::size_t(i * columns + 1)];
        row.middleRight = m_soilColumns[std::size_t(i * columns + columns - 2)];
        for (int j = 1; j < columns - 1; ++j)
            middleOpaque = middleOpaque && qAlpha(m_soil[std::size_t(i * columns + j)].colour) == 255;
    }
    // The strip's middle columns under an opaque colour over an opaque picture store their pixels whatever lies
    // under them. Where its rows lie level on whole, unscaled device pixels, the stretch of a stripe's rows that the
    // middle covers is found from its corners alone, and the floor is left out there.
    const bool wholePixels = toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::round(toDevice.dx())
                             && toDevice.dy() == std::round(toDevice.dy());
    m_skipUnderStrip = level && middleOpaque && wholePixels && !m_soilTexture.isNull() && m_soilTexture.isOpaque();
    m_deviceOffset = QPoint(int(toDevice.dx()), int(toDevice.dy()));
}

QRect PatrolEnvironmentPainter::clippedPixels(const QPainter &painter)
{
    QRectF pixels(QPointF(0, 0), QSizeF(painter.device()->width(), painter.device()->height())
                                     * painter.device()->devicePixelRatioF());
    if (painter.hasClipping())
        pixels &= painter.deviceTransform().mapRect(painter.clipBoundingRect());
    return pixels.toAlignedRect();
}

void PatrolEnvironmentPainter::paintGroundRows(QPainter &painter, const QRect &clip) const
{
    const int top = clip.top(), end = clip.bottom() + 1;
    if (clip.isEmpty())
        return;
    // The vertex rows whose triangles reach the stripe, with a pixel to spare.
    int first = -1, last = -1;
    for (std::size_t i = 0; i + 1 < m_groundRows.size(); ++i) {
        const double high = std::min(m_groundRows[i].top, m_groundRows[i + 1].top);
        const double low = std::max(m_groundRows[i].bottom, m_groundRows[i + 1].bottom);
        if (high < end + 1 && low > top - 1) {
            first = first < 0 ? int(i) : first;
            last = int(i);
        }
    }
    if (first < 0)
        return;
    // Of those rows, in their order, the triangles of the cells that reach the columns [from, to): the rasteriser
    // looks at every row a triangle spans before it finds the triangle beside the columns it fills, and the
    // floor's outer cells lie far off the scene.
    constexpr int columns = PatrolGroundMesh::columns;
    const std::vector<TexturedMesh::Triangle> &grid = PatrolGroundMesh::triangles();
    const auto cellsWithin = [&](std::vector<TexturedMesh::Triangle> &into, const std::vector<double> &x, int from,
                                 int to) -> std::span<const TexturedMesh::Triangle> {
        into.clear();
        for (int i = first; i <= last; ++i)
            for (int j = 0; j + 1 < columns; ++j) {
                const auto k = std::size_t(i * columns + j);
                const auto [left, right] = std::minmax({x[k], x[k + 1], x[k + columns], x[k + columns + 1]});
                if (right < from - 1 || left > to + 1)
                    continue;
                const auto cell = std::size_t(2 * (i * (columns - 1) + j));
                into.push_back(grid[cell]);
                into.push_back(grid[cell + 1]);
            }
        return into;
    };
    // Kept for each thread, so that a frame allocates nothing.
    thread_local std::vector<TexturedMesh::Triangle> floorCells, soilCells;

    // The strip's opaque middle over the stripe's rows: between its vertex rows at or above the stripe's top and
    // at or below its end, its edges run within the extremes of their corners.
    int skipFirst = 0, skipEnd = 0;
    if (m_skipUnderStrip) {
        std::size_t above = m_groundRows.size(), below = m_groundRows.size();
        for (std::size_t i = 0; i < m_groundRows.size(); ++i) {
            if (m_groundRows[i].bottom <= top)
                above = i;
            if (m_groundRows[i].top >= end && below == m_groundRows.size())
                below = i;
        }
        if (above < below && below < m_groundRows.size()) {
            double left = -qInf(), right = qInf();
            for (std::size_t i = above; i <= below; ++i) {
                left = std::max(left, m_groundRows[i].middleLeft);
                right = std::min(right, m_groundRows[i].middleRight);
            }
            // A pixel to spare on either side: the pixels left out have their centres well inside the middle.
            if (std::isfinite(left) && std::isfinite(right)) {
                skipFirst = int(std::ceil(left)) + 1;
                skipEnd = int(std::floor(right)) - 1;
            }
        }
    }
    if (skipEnd - skipFirst >= shortestSkip) {
        // Device columns, taken back to the painter's by its whole-pixel offset.
        const QRect beside[2] = {QRect(QPoint(clip.left(), top), QPoint(skipFirst - 1, end - 1)),
                                 QRect(QPoint(skipEnd, top), QPoint(clip.right(), end - 1))};
        for (const QRect &part : beside) {
            if (part.isEmpty())
                continue;
            painter.save();
            painter.setClipRect(part.translated(-m_deviceOffset), Qt::IntersectClip);
            drawPiece(painter, groundPiece(m_floorTexture, m_floor,
                                           cellsWithin(floorCells, m_floorColumns, part.left(), part.right() + 1)));
            painter.restore();
        }
    } else {
        drawPiece(painter, groundPiece(m_floorTexture, m_floor,
                                       cellsWithin(floorCells, m_floorColumns, clip.left(), clip.right() + 1)));
    }
    drawPiece(painter, groundPiece(m_soilTexture, m_soil,
                                   cellsWithin(soilCells, m_soilColumns, clip.left(), clip.right() + 1)));
}

void PatrolEnvironmentPainter::buildGround(std::vector<MeshVertex> &vertices, QSizeF size, bool soil) const
{
    const PatrolModel &model = *m_model;
    const QImage &texture = soil ? model.pictures().soilPicture() : model.pictures().floorPicture();
    PatrolGroundMesh::View view;
    view.distance = model.distance();
    view.cameraX = model.cameraX();
    view.focal = model.focal(size);
    view.size = size;
    // Both by reference, so that the projection fits in the function object without an allocation.
    PatrolGroundMesh::build(vertices, soil, view, texture.size(),
                            [&model, &size](double x, double z) { return model.project(size, x, z); });
}

template <typename Take>
void PatrolEnvironmentPainter::forEachPatch(QSizeF size, Take &&take) const
{
    if (!m_model)
        return;
    const double d = m_model->distance();
    const double focal = m_model->focal(size);
    const auto first = static_cast<long long>(std::floor(d / 4));
    for (long long n = first; n <= first + 9; ++n) {
        const double z = 4.0 * double(n) + 4;
        const double depth = z - d;
        if (depth < 2)
            continue;
        const double x = PatrolModel::pathX(z) + 0.65 * std::sin(double(n));
        const double s = focal / depth;
        take(Patch{m_model->project(size, x, depth), 0.65 * s, 0.12 * s, std::max(1.0, 0.08 * s), depth});
    }
}

std::vector<PatrolEnvironmentPainter::Patch> PatrolEnvironmentPainter::patches(QSizeF size) const
{
    std::vector<Patch> all;
    forEachPatch(size, [&all](const Patch &patch) { all.push_back(patch); });
    return all;
}

} // namespace velkor
