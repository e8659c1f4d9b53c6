#include "forest_patrol/patrol_environment_painter.h"

#include "forest_patrol/patrol_model.h"
#include "platform/image_blur.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/row_bands.h"
#include "scene_kit/scene_gradients.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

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

} // namespace

PatrolEnvironmentPainter::PatrolEnvironmentPainter(const PatrolModel *model)
    : m_model(model)
{
}

void PatrolEnvironmentPainter::setModel(const PatrolModel *model)
{
    m_model = model;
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
    if (size.isEmpty())
        return;
    const QRectF area(QPointF(0, 0), size);
    painter.save();
    // Within the clip the host paints under: it repaints its kept picture only where the layer moved.
    painter.setClipRect(area, Qt::IntersectClip);
    if (m_model) {
        buildGround(m_floor, size, false);
        buildGround(m_soil, size, true);
    }
    fillBareRows(painter, size);
    if (m_model) {
        paintBackdrop(painter, size);
        TexturedMesh::draw(painter, m_model->pictures().floorPicture(), m_floor, PatrolGroundMesh::triangles());
        TexturedMesh::draw(painter, m_model->pictures().soilPicture(), m_soil, PatrolGroundMesh::triangles());
    }

    // Haze along the horizon (0.43 of the height), thickest a little above it.
    fillHorizonHaze(painter, QRectF(0, 0.38 * size.height(), size.width(), 0.14 * size.height()), hazeColour, 0.42);

    if (m_model)
        paintPatches(painter, size);

    fillVignette(painter, area, 0x58081512, 0x22070D09);
    painter.restore();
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
    for (const Patch &patch : patches(size))
        area |= covering(patchRect(patch));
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

void PatrolEnvironmentPainter::paintBackdrop(QPainter &painter, QSizeF size)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage &picture = backdrop(size, ratio);
    if (picture.isNull())
        return;
    const QRectF target = backdropRect(size);
    const QPointF corner = QPointF(backdropCorner(target, ratio)) / ratio;
    paintInRowBands(painter, target, [&](QPainter &p) { p.drawImage(corner, picture); });
}

void PatrolEnvironmentPainter::fillBareRows(QPainter &painter, QSizeF size)
{
    const QRectF area(QPointF(0, 0), size);
    const QColor haze = QColor::fromRgba(hazeColour);
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(area);
    // Whole rows are only worked out where the scene lies on whole device pixels unturned; else all is filled.
    if (!m_model || toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0
        || device != QRectF(device.toAlignedRect())) {
        painter.fillRect(area, haze);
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
            painter.fillRect(fromDevice.mapRect(QRectF(left, first, right - left, end - first)), haze);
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
    buildGround(vertices, size, soil);
    const QImage &texture = soil ? m_model->pictures().soilPicture() : m_model->pictures().floorPicture();
    TexturedMesh::draw(painter, texture, vertices, PatrolGroundMesh::triangles());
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

std::vector<PatrolEnvironmentPainter::Patch> PatrolEnvironmentPainter::patches(QSizeF size) const
{
    std::vector<Patch> all;
    if (!m_model)
        return all;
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
        all.push_back({m_model->project(size, x, depth), 0.65 * s, 0.12 * s, std::max(1.0, 0.08 * s), depth});
    }
    return all;
}

void PatrolEnvironmentPainter::paintPatches(QPainter &painter, QSizeF size)
{
    const MeshTexture &patch = blurredPatch();
    const QSizeF pictureSize = patch.image().size() - QSize(2, 2); // within the clear border
    for (const Patch &p : patches(size))
        m_patches.addPicture(patch, QRectF(QPointF(1, 1), pictureSize), patchRect(p), QTransform(), 1);
    m_patches.draw(painter);
}

} // namespace velkor
