/*
 * Draws textured triangles in one of two ways. A mesh whose vertices are all plain white goes
 * through QPainter, one texture brush transform per triangle; a single coloured vertex sends the
 * whole mesh to drawMeshPieces as one piece of premultiplied pixels. What that second way has to
 * learn about a picture, its converted copy and its opacity, is remembered per thread by the
 * picture's cache key. The cover functions prepare a picture at a scene's size by cropping it
 * around its centre.
 */
#include "scene_kit/textured_mesh.h"

#include "scene_kit/mesh_raster.h"

#include <QBrush>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

constexpr QRgb plainWhite = 0xFFFFFFFF;

// What was last worked out about a few pictures, by their cache keys (a key changes whenever its picture does):
// the floor and the soil strip ask about their two pictures in turn on every frame.
template <typename Value>
class RecentPictures {
public:
    // Looks the key up among four entries and, on a miss, overwrites them in turn, so a fifth
    // picture pushes out the one stored first, even if that was just used. The reference points
    // into the entry and holds only until the entry is reused; the callers here copy the value at
    // once.
    template <typename Make>
    const Value &get(const QImage &picture, Make &&make)
    {
        const qint64 key = picture.cacheKey();
        for (const Entry &entry : m_entries)
            if (entry.key == key)
                return entry.value;
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        // If make() throws, the entry then no longer answers to the old key with a half-replaced
        // value.
        entry.key = 0; // until the new value is in
        entry.value = make();
        entry.key = key;
        return entry.value;
    }

private:
    struct Entry {
        qint64 key = 0; // a null picture's; never asked about
        Value value{};
    };
    std::array<Entry, 4> m_entries;
    std::size_t m_next = 0;
};

// Whether every texel is opaque.
bool isOpaque(const QImage &texture)
{
    if (texture.format() == QImage::Format_RGB32)
        return true;
    thread_local RecentPictures<bool> known;
    return known.get(texture, [&texture] {
        for (int y = 0; y < texture.height(); ++y) {
            // Reads four bytes per pixel with alpha on top, so the texture must be in a 32-bit
            // format; draw passes the result of premultipliedTexture.
            const auto *row = reinterpret_cast<const quint32 *>(texture.constScanLine(y));
            for (int x = 0; x < texture.width(); ++x)
                if ((row[x] >> 24) != 0xFF)
                    return false;
        }
        return true;
    });
}

// `picture` as premultiplied ARGB32; a converted copy is kept while the same picture comes back.
QImage premultipliedTexture(const QImage &picture)
{
    // RGB32 keeps its padding byte at 0xFF, which reads as an opaque premultiplied pixel.
    if (picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32)
        return picture;
    // One store per thread needs no lock, but each keeps up to four converted pictures alive.
    thread_local RecentPictures<QImage> converted;
    return converted.get(picture, [&picture] { return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied); });
}

} // namespace


// Solves the map from the two edges leaving a, then picks the shift that puts a in place. With
// texture edges (10, 0) and (0, 10) and position edges (20, 0) and (0, 30), det is 100, m11 is 2,
// m22 is 3 and the cross terms are 0. A texture point (5, 5) drawn at (100, 50) then gives dx 90
// and dy 35.
QTransform TexturedMesh::triangleMap(const MeshVertex &a, const MeshVertex &b, const MeshVertex &c)
{
    const QPointF e1 = b.texture - a.texture;
    const QPointF e2 = c.texture - a.texture;
    const QPointF f1 = b.position - a.position;
    const QPointF f2 = c.position - a.position;
    const double det = e1.x() * e2.y() - e2.x() * e1.y();
    // det is twice the signed area of the texture triangle; near zero the divisions below would
    // blow up.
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
    if (texture.isNull() || texture.width() <= 0 || texture.height() <= 0)
        return;
    // The test covers the whole vertex list, including vertices no triangle uses.
    if (std::ranges::any_of(vertices, [](const MeshVertex &v) { return v.colour != plainWhite; })) {
        const QImage premultiplied = premultipliedTexture(texture);
        // The piece only points at the pixels, vertices and triangles, so premultiplied has to
        // live until drawMeshPieces returns.
        MeshPiece piece;
        piece.picture.bits = premultiplied.constBits();
        piece.picture.stride = premultiplied.bytesPerLine();
        piece.picture.width = premultiplied.width();
        piece.picture.height = premultiplied.height();
        piece.picture.opaque = isOpaque(premultiplied);
        piece.vertices = vertices;
        piece.triangles = triangles;
        drawMeshPieces(painter, std::span(&piece, 1));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    QBrush brush(texture);
    const auto count = static_cast<int>(vertices.size());
    for (const Triangle &triangle : triangles) {
        // The check comes before the indices are used; a triangle that fails it is skipped and the
        // rest are still drawn.
        if (!validMeshTriangle(triangle, count))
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
    // The larger ratio fills both sides, and the excess is cropped. A 400 by 200 picture for 100
    // by 100 has ratios 0.25 and 0.5; 0.5 gives a 200 by 200 source starting at (100, 0).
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
    // Transparent parts of the picture come out over black, so the fitted image is opaque.
    fitted.fill(Qt::black);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), picture, source);
    return fitted;
}

} // namespace velkor
