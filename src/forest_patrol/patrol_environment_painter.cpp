#include "forest_patrol/patrol_environment_painter.h"

#include "forest_patrol/patrol_model.h"
#include "platform/image_blur.h"
#include "scene_kit/row_bands.h"
#include "scene_kit/scene_gradients.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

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
    const QPointF offset = m_model ? m_model->cameraOffset(size) : QPointF();
    return QRectF(0.15 * offset.x() - 12, 0.15 * offset.y() - 12, size.width() + 24, 0.46 * size.height() + 12);
}

void PatrolEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    const QRectF area(QPointF(0, 0), size);
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, QColor::fromRgba(hazeColour));
    if (m_model) {
        paintBackdrop(painter, size);
        ground(painter, size, false);
        ground(painter, size, true);
    }

    // Haze along the horizon (0.43 of the height), thickest a little above it.
    fillHorizonHaze(painter, QRectF(0, 0.38 * size.height(), size.width(), 0.14 * size.height()), hazeColour, 0.42);

    if (m_model)
        paintPatches(painter, size);

    fillVignette(painter, area, 0x58081512, 0x22070D09);
    painter.restore();
}

void PatrolEnvironmentPainter::paintBackdrop(QPainter &painter, QSizeF size)
{
    const QImage &picture = m_model->pictures().backgroundPicture();
    if (picture.isNull())
        return;
    const QRectF target = backdropRect(size);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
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
    paintInRowBands(painter, target, [&](QPainter &p) { p.drawImage(target.topLeft(), m_backdrop); });
}

void PatrolEnvironmentPainter::ground(QPainter &painter, QSizeF size, bool soil)
{
    if (!m_model)
        return;
    const PatrolModel &model = *m_model;
    const QImage &texture = soil ? model.pictures().soilPicture() : model.pictures().floorPicture();
    PatrolGroundMesh::View view;
    view.distance = model.distance();
    view.cameraX = model.cameraX();
    view.focal = model.focal(size);
    view.size = size;
    PatrolGroundMesh::build(m_vertices, soil, view, texture.size(),
                            [&model, size](double x, double z) { return model.project(size, x, z); });
    TexturedMesh::draw(painter, texture, m_vertices, PatrolGroundMesh::triangles());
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
    for (const Patch &p : patches(size)) {
        const double scale = p.width / (0.65 * patchScale);
        const QSizeF drawn(pictureSize.width() * scale, pictureSize.height() * scale);
        m_patches.addPicture(patch, QRectF(QPointF(1, 1), pictureSize),
                             QRectF(p.centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), QTransform(), 1);
    }
    m_patches.draw(painter);
}

} // namespace velkor
