#include "scene_kit/textured_mesh.h"

#include <QBrush>
#include <QPainter>
#include <QPaintDevice>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkor {

namespace {

constexpr QRgb plainWhite = 0xFFFFFFFF;

// x / 255 rounded, for x up to 255 × 255.
inline quint32 divide255(quint32 x)
{
    return (x + (x >> 8) + 0x80) >> 8;
}

// Every channel of a premultiplied pixel times `a` / 255.
inline quint32 scalePixel(quint32 x, quint32 a)
{
    quint32 redBlue = (x & 0x00FF00FFu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    quint32 alphaGreen = ((x >> 8) & 0x00FF00FFu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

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

// Where the edge a-b crosses the line y. The end points are put in one fixed order first, so the two triangles
// that share an edge get the very same crossing and meet without a gap or an overlap.
inline double crossing(QPointF a, QPointF b, double y)
{
    if (b.y() < a.y() || (b.y() == a.y() && b.x() < a.x()))
        std::swap(a, b);
    return a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
}

// A premultiplied picture read with bilinear filtering, repeated without end in both directions. Coordinates
// are in 1/65536 of a texel, already wrapped into the picture.
struct RepeatingTexture {
    const uchar *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    bool opaque = false; // every texel has alpha 255

    qint64 wrapX() const { return qint64(width) << 16; }
    qint64 wrapY() const { return qint64(height) << 16; }

    // `value` (texels) moved into [0, size) and turned into fixed point.
    static qint64 wrapped(double value, int size)
    {
        double inside = value - std::floor(value / size) * size;
        auto fixed = static_cast<qint64>(std::floor(inside * 65536.0));
        const qint64 wrap = qint64(size) << 16;
        if (fixed >= wrap)
            fixed -= wrap;
        return std::max<qint64>(0, fixed);
    }
    // A step per pixel (texels), shortened by whole pictures to less than one picture.
    static qint64 step(double value, int size)
    {
        return static_cast<qint64>(std::llround(std::fmod(value, double(size)) * 65536.0));
    }

    quint32 sample(qint64 u, qint64 v) const
    {
        const int x0 = int(u >> 16);
        const int y0 = int(v >> 16);
        const int x1 = x0 + 1 == width ? 0 : x0 + 1;
        const int y1 = y0 + 1 == height ? 0 : y0 + 1;
        // Weights in sixteenths: each product of a channel and its weight stays within its 16-bit lane, so two
        // channels mix in one multiplication.
        const auto fx = quint32((u >> 12) & 0xF);
        const auto fy = quint32((v >> 12) & 0xF);
        const auto *top = reinterpret_cast<const quint32 *>(bits + y0 * stride);
        const auto *bottom = reinterpret_cast<const quint32 *>(bits + y1 * stride);
        const quint32 wbr = fx * fy;
        const quint32 wtr = 16 * fx - wbr;
        const quint32 wbl = 16 * fy - wbr;
        const quint32 wtl = 256 - wtr - wbl - wbr;
        const quint32 tl = top[x0], tr = top[x1], bl = bottom[x0], br = bottom[x1];
        const quint32 redBlue = ((tl & 0x00FF00FFu) * wtl + (tr & 0x00FF00FFu) * wtr + (bl & 0x00FF00FFu) * wbl
                                 + (br & 0x00FF00FFu) * wbr) >> 8;
        const quint32 alphaGreen = ((tl >> 8) & 0x00FF00FFu) * wtl + ((tr >> 8) & 0x00FF00FFu) * wtr
                                   + ((bl >> 8) & 0x00FF00FFu) * wbl + ((br >> 8) & 0x00FF00FFu) * wbr;
        return (redBlue & 0x00FF00FFu) | (alphaGreen & 0xFF00FF00u);
    }
};

// One triangle, modulated by its corner colours, laid source-over into `layer`, whose pixel (0, 0) is the
// device pixel `origin`. Pixels whose centre lies inside are filled: left edges and top rows in, right edges
// and bottom rows out.
void rasterise(QImage &layer, QPoint origin, const RepeatingTexture &texture, const QPointF (&p)[3],
               const QPointF (&t)[3], const QRgb (&c)[3])
{
    const double area2 = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y())
                         - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (!std::isfinite(area2) || std::abs(area2) < 1e-9)
        return;
    const Plane u = planeThrough(p, t[0].x() - 0.5, t[1].x() - 0.5, t[2].x() - 0.5, area2);
    const Plane v = planeThrough(p, t[0].y() - 0.5, t[1].y() - 0.5, t[2].y() - 0.5, area2);
    // Premultiplied colour channels, alpha, red, green, blue, on 0..255.
    Plane colour[4];
    for (int k = 0; k < 4; ++k) {
        double value[3];
        for (int i = 0; i < 3; ++i) {
            const double alpha = qAlpha(c[i]);
            const int shift = 24 - 8 * k;
            value[i] = k == 0 ? alpha : ((c[i] >> shift) & 0xFF) * alpha / 255.0;
        }
        colour[k] = planeThrough(p, value[0], value[1], value[2], area2);
    }

    const double top = std::min({p[0].y(), p[1].y(), p[2].y()});
    const double bottom = std::max({p[0].y(), p[1].y(), p[2].y()});
    const int firstRow = std::max(origin.y(), int(std::ceil(top - 0.5)));
    const int endRow = std::min(origin.y() + layer.height(), int(std::ceil(bottom - 0.5)));
    const int layerRight = origin.x() + layer.width();
    const qint64 wrapX = texture.wrapX();
    const qint64 wrapY = texture.wrapY();
    const qint64 du = RepeatingTexture::step(u.dx, texture.width);
    const qint64 dv = RepeatingTexture::step(v.dx, texture.height);
    qint64 dc[4];
    for (int k = 0; k < 4; ++k)
        dc[k] = std::llround(colour[k].dx * 65536.0);

    for (int y = firstRow; y < endRow; ++y) {
        const double yc = y + 0.5;
        double left = 0, right = 0;
        int found = 0;
        for (int e = 0; e < 3; ++e) {
            const QPointF a = p[e];
            const QPointF b = p[(e + 1) % 3];
            if (a.y() == b.y())
                continue;
            if (yc < std::min(a.y(), b.y()) || yc >= std::max(a.y(), b.y()))
                continue;
            const double x = crossing(a, b, yc);
            if (found == 0) {
                left = right = x;
            } else {
                left = std::min(left, x);
                right = std::max(right, x);
            }
            ++found;
        }
        if (found < 2)
            continue;
        const int firstColumn = std::max(origin.x(), int(std::ceil(left - 0.5)));
        const int endColumn = std::min(layerRight, int(std::ceil(right - 0.5)));
        if (firstColumn >= endColumn)
            continue;
        const double xc = firstColumn + 0.5;
        qint64 su = RepeatingTexture::wrapped(u.at(xc, yc), texture.width);
        qint64 sv = RepeatingTexture::wrapped(v.at(xc, yc), texture.height);
        qint64 sc[4];
        for (int k = 0; k < 4; ++k)
            sc[k] = std::llround(colour[k].at(xc, yc) * 65536.0);
        auto *out = reinterpret_cast<quint32 *>(layer.scanLine(y - origin.y())) + (firstColumn - origin.x());
        auto *const end = out + (endColumn - firstColumn);
        // A colour that changes by less than a step over the span is taken as constant, and an opaque texture under
        // an opaque colour is simply stored: the common case of a ground, kept to a few operations a pixel.
        const qint64 span = endColumn - firstColumn;
        bool constant = true;
        for (int k = 0; k < 4; ++k)
            constant = constant && std::abs(dc[k] * span) < 32768;
        const auto channel = [](qint64 value) { return quint32(std::clamp<qint64>(value >> 16, 0, 255)); };
        if (constant && texture.opaque && channel(sc[0]) == 255) {
            // Red, green and blue factors on 0..256.
            const quint32 fr = channel(sc[1]) + (channel(sc[1]) >> 7);
            const quint32 fg = channel(sc[2]) + (channel(sc[2]) >> 7);
            const quint32 fb = channel(sc[3]) + (channel(sc[3]) >> 7);
            for (; out != end; ++out) {
                const quint32 texel = texture.sample(su, sv);
                *out = 0xFF000000u | ((((texel >> 16) & 0xFF) * fr >> 8) << 16) | ((((texel >> 8) & 0xFF) * fg >> 8) << 8)
                       | ((texel & 0xFF) * fb >> 8);
                su += du;
                su += su >= wrapX ? -wrapX : (su < 0 ? wrapX : 0);
                sv += dv;
                sv += sv >= wrapY ? -wrapY : (sv < 0 ? wrapY : 0);
            }
            continue;
        }
        for (; out != end; ++out) {
            const quint32 texel = texture.sample(su, sv);
            const quint32 alpha = divide255((texel >> 24) * channel(sc[0]));
            const quint32 red = divide255(((texel >> 16) & 0xFF) * channel(sc[1]));
            const quint32 green = divide255(((texel >> 8) & 0xFF) * channel(sc[2]));
            const quint32 blue = divide255((texel & 0xFF) * channel(sc[3]));
            const quint32 source = (alpha << 24) | (red << 16) | (green << 8) | blue;
            if (alpha == 255)
                *out = source;
            else if (alpha != 0)
                *out = source + scalePixel(*out, 255 - alpha);
            su += du;
            su += su >= wrapX ? -wrapX : (su < 0 ? wrapX : 0);
            sv += dv;
            sv += sv >= wrapY ? -wrapY : (sv < 0 ? wrapY : 0);
            for (int k = 0; k < 4; ++k)
                sc[k] += dc[k];
        }
    }
}

bool validTriangle(const TexturedMesh::Triangle &triangle, int count)
{
    return triangle[0] >= 0 && triangle[1] >= 0 && triangle[2] >= 0 && triangle[0] < count && triangle[1] < count
           && triangle[2] < count;
}

// Whether every texel is opaque, remembered for the last picture asked about (a ground asks every frame).
bool isOpaque(const QImage &texture)
{
    if (texture.format() == QImage::Format_RGB32)
        return true;
    thread_local qint64 lastKey = 0;
    thread_local bool lastOpaque = false;
    if (texture.cacheKey() == lastKey)
        return lastOpaque;
    bool opaque = true;
    for (int y = 0; y < texture.height() && opaque; ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(texture.constScanLine(y));
        for (int x = 0; x < texture.width(); ++x)
            opaque = opaque && (row[x] >> 24) == 0xFF;
    }
    lastKey = texture.cacheKey();
    lastOpaque = opaque;
    return opaque;
}

// The painter's picture when the triangles may be written straight into it over `box` (device pixels): premultiplied
// ARGB32 or RGB32 not shared with a copy, painted source-over at full opacity with no scaling, and clipped, if at
// all, to one rectangle that holds the box. Else nothing.
QImage *directTarget(QPainter &painter, QRect &box)
{
    QPaintDevice *device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        || !image->isDetached() || image->devicePixelRatio() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1
        || painter.combinedTransform().type() > QTransform::TxTranslate)
        return nullptr;
    QRect inside = box.intersected(image->rect());
    if (painter.hasClipping()) {
        const QRegion clip = painter.combinedTransform().map(painter.clipRegion());
        if (clip.rectCount() != 1)
            return nullptr;
        inside = inside.intersected(clip.boundingRect());
    }
    box = inside; // empty: nothing of the mesh shows
    return image;
}

// The modulated road of TexturedMesh::draw: every triangle rasterised into one layer over the mesh's part of
// the device, which the painter then draws untransformed.
void drawModulated(QPainter &painter, const QImage &picture, std::span<const MeshVertex> vertices,
                   std::span<const TexturedMesh::Triangle> triangles)
{
    // RGB32 keeps its padding byte at 0xFF, which reads as an opaque premultiplied pixel.
    const bool premultiplied = picture.format() == QImage::Format_ARGB32_Premultiplied
                               || picture.format() == QImage::Format_RGB32;
    const QImage texture = premultiplied
                               ? picture
                               : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const RepeatingTexture repeating{texture.constBits(), texture.bytesPerLine(), texture.width(), texture.height(),
                                     isOpaque(texture)};
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toView = painter.combinedTransform();
    const auto count = static_cast<int>(vertices.size());

    // Device positions, and the part of the view the mesh covers.
    std::vector<QPointF> device(vertices.size());
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const TexturedMesh::Triangle &triangle : triangles) {
        if (!validTriangle(triangle, count))
            continue;
        for (int index : triangle) {
            const QPointF at = toView.map(vertices[static_cast<std::size_t>(index)].position) * ratio;
            device[static_cast<std::size_t>(index)] = at; // a triangle with a corner not finite has no area
            if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
                continue;
            left = std::min(left, at.x());
            top = std::min(top, at.y());
            right = std::max(right, at.x());
            bottom = std::max(bottom, at.y());
        }
    }
    if (left > right || top > bottom)
        return;
    QRectF view(QRectF(painter.viewport()).topLeft() * ratio, QRectF(painter.viewport()).size() * ratio);
    if (painter.hasClipping()) {
        const QRectF clip = toView.mapRect(painter.clipBoundingRect());
        view = view.intersected(QRectF(clip.topLeft() * ratio, clip.size() * ratio));
    }
    const QRectF covered = QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1)).intersected(view);
    QRect box(QPoint(int(std::floor(covered.left())), int(std::floor(covered.top()))),
                    QPoint(int(std::ceil(covered.right())) - 1, int(std::ceil(covered.bottom())) - 1));
    if (box.isEmpty())
        return;

    const auto drawInto = [&](QImage &target) {
        for (const TexturedMesh::Triangle &triangle : triangles) {
            if (!validTriangle(triangle, count))
                continue;
            const auto &a = vertices[static_cast<std::size_t>(triangle[0])];
            const auto &b = vertices[static_cast<std::size_t>(triangle[1])];
            const auto &c = vertices[static_cast<std::size_t>(triangle[2])];
            const QPointF positions[3] = {device[static_cast<std::size_t>(triangle[0])],
                                          device[static_cast<std::size_t>(triangle[1])],
                                          device[static_cast<std::size_t>(triangle[2])]};
            const QPointF points[3] = {a.texture, b.texture, c.texture};
            const QRgb colours[3] = {a.colour, b.colour, c.colour};
            rasterise(target, box.topLeft(), repeating, positions, points, colours);
        }
    };

    // A picture painted source-over, untransformed but for a shift and clipped to at most a rectangle, takes the
    // triangles straight into its pixels (a scene layer kept as a picture does): no layer to clear and lay over.
    if (auto *image = directTarget(painter, box); image != nullptr) {
        if (box.isEmpty())
            return;
        QImage target(image->bits() + box.top() * image->bytesPerLine() + box.left() * 4, box.width(), box.height(),
                      image->bytesPerLine(), image->format());
        drawInto(target);
        return;
    }

    // One layer per thread, kept between calls: a ground drawn every frame then allocates nothing.
    thread_local QImage layer;
    if (layer.width() < box.width() || layer.height() < box.height())
        layer = QImage(std::max(layer.width(), box.width()), std::max(layer.height(), box.height()),
                       QImage::Format_ARGB32_Premultiplied);
    QImage target(layer.bits(), box.width(), box.height(), layer.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    drawInto(target);
    target.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(box.topLeft()) / ratio, target);
    painter.restore();
}

} // namespace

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
    if (texture.isNull() || texture.width() <= 0 || texture.height() <= 0)
        return;
    if (std::ranges::any_of(vertices, [](const MeshVertex &v) { return v.colour != plainWhite; })) {
        drawModulated(painter, texture, vertices, triangles);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    QBrush brush(texture);
    const auto count = static_cast<int>(vertices.size());
    for (const Triangle &triangle : triangles) {
        if (!validTriangle(triangle, count))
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
