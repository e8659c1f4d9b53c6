#include "scene_kit/textured_mesh.h"

#include <QBrush>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace velkor {

QTransform TexturedMesh::triangleMap(const MeshVertex &a, const MeshVertex &b, const MeshVertex &c)
{
    const QPointF e1 = b.texture - a.texture;
    const QPointF e2 = c.texture - a.texture;
    const QPointF f1 = b.position - a.position;
    const QPointF f2 = c.position - a.position;
    const double det = e1.x() * e2.y() - e2.x() * e1.y();
    if (!std::isfinite(det) || std::abs(det) < 1e-12)
        return {};
    const double m11 = (f1.x() * e2.y() - f2.x() * e1.y()) / det; // x' per texture x
    const double m21 = (f2.x() * e1.x() - f1.x() * e2.x()) / det; // x' per texture y
    const double m12 = (f1.y() * e2.y() - f2.y() * e1.y()) / det; // y' per texture x
    const double m22 = (f2.y() * e1.x() - f1.y() * e2.x()) / det; // y' per texture y
    const double dx = a.position.x() - (m11 * a.texture.x() + m21 * a.texture.y());
    const double dy = a.position.y() - (m12 * a.texture.x() + m22 * a.texture.y());
    return QTransform(m11, m12, m21, m22, dx, dy);
}

void TexturedMesh::draw(QPainter &painter, const QImage &texture, std::span<const MeshVertex> vertices,
                        std::span<const Triangle> triangles)
{
    if (texture.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    QBrush brush(texture);
    const auto count = static_cast<int>(vertices.size());
    for (const Triangle &triangle : triangles) {
        if (triangle[0] < 0 || triangle[1] < 0 || triangle[2] < 0 || triangle[0] >= count || triangle[1] >= count
            || triangle[2] >= count)
            continue;
        const MeshVertex &a = vertices[static_cast<std::size_t>(triangle[0])];
        const MeshVertex &b = vertices[static_cast<std::size_t>(triangle[1])];
        const MeshVertex &c = vertices[static_cast<std::size_t>(triangle[2])];
        brush.setTransform(triangleMap(a, b, c));
        painter.setBrush(brush);
        const QPointF corners[3] = {a.position, b.position, c.position};
        painter.drawConvexPolygon(corners, 3);
    }
    painter.restore();
}

QRectF TexturedMesh::coverSource(QSize pictureSize, QSizeF size)
{
    if (pictureSize.isEmpty() || size.isEmpty())
        return {};
    const double scale = std::max(size.width() / pictureSize.width(), size.height() / pictureSize.height());
    const double w = size.width() / scale;
    const double h = size.height() / scale;
    return QRectF((pictureSize.width() - w) / 2, (pictureSize.height() - h) / 2, w, h);
}

QImage TexturedMesh::coverFitted(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    const QRectF source = coverSource(picture.size(), QSizeF(size));
    QImage fitted(size, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::black);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), picture, source);
    return fitted;
}

} // namespace velkor
