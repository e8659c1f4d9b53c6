#include "program_icon.h"

#include "asset_recipe.h"
#include "little_endian_bytes.h"
#include "paint_kit.h"

#include <QPainter>
#include <QtEndian>

namespace velkor::forge {

namespace {

// A target face on a dark tile with the red laser dot just off the centre; small sizes drop the inner rings so
// the picture stays readable.
void drawIcon(QPainter &p, QSizeF s)
{
    const double side = s.width();
    const QRectF tile(side * 0.03, side * 0.03, side * 0.94, side * 0.94);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 34, 40));
    p.drawRoundedRect(tile, side * 0.18, side * 0.18);
    const QPointF centre = frac(s, 0.5, 0.5);
    const int rings = side < 24 ? 2 : side < 48 ? 3 : 4;
    for (int ring = 0; ring < rings; ++ring) {
        const double radius = side * 0.38 * (1.0 - double(ring) / rings);
        p.setBrush(ring % 2 == 0 ? QColor(236, 232, 220) : QColor(40, 44, 48));
        p.drawEllipse(centre, radius, radius);
    }
    const QPointF dot = centre + QPointF(side * 0.07, -side * 0.06);
    const double dotRadius = std::max(1.5, side * 0.075);
    p.setBrush(QColor(255, 40, 30, 90));
    p.drawEllipse(dot, dotRadius * 1.9, dotRadius * 1.9);
    p.setBrush(QColor(255, 44, 32));
    p.drawEllipse(dot, dotRadius, dotRadius);
}

// The icon bitmap: header with the doubled height of image plus mask, BGRA rows bottom up, then the 1-bit mask
// (all zero: the alpha channel decides).
QByteArray iconBitmap(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int side = argb.width();
    const int maskStride = ((side + 31) / 32) * 4;
    QByteArray bytes;
    appendLe32(bytes, 40);
    appendLe32(bytes, quint32(side));
    appendLe32(bytes, quint32(side * 2));
    appendLe16(bytes, 1);
    appendLe16(bytes, 32);
    appendLe32(bytes, 0); // BI_RGB
    appendLe32(bytes, quint32(side * side * 4 + maskStride * side));
    for (int i = 0; i < 4; ++i)
        appendLe32(bytes, 0);
    for (int y = side - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < side; ++x)
            appendLe32(bytes, row[x]); // 0xAARRGGBB little-endian is B, G, R, A
    }
    bytes.append(QByteArray(maskStride * side, '\0'));
    return bytes;
}

} // namespace

std::vector<QImage> programIconImages()
{
    std::vector<QImage> images;
    for (int side : {16, 24, 32, 48, 256})
        images.push_back(render(QSize(side, side), drawIcon));
    return images;
}

QByteArray encodeIco(const std::vector<QImage> &images)
{
    std::vector<QByteArray> payloads;
    for (const QImage &image : images)
        payloads.push_back(image.width() >= 256 ? encodePng(image) : iconBitmap(image));
    QByteArray bytes;
    appendLe16(bytes, 0);
    appendLe16(bytes, 1); // icon
    appendLe16(bytes, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        bytes.append(char(side >= 256 ? 0 : side)); // 0 stands for 256
        bytes.append(char(side >= 256 ? 0 : side));
        bytes.append(char(0)); // no palette
        bytes.append(char(0));
        appendLe16(bytes, 1);  // planes
        appendLe16(bytes, 32); // bits per pixel
        appendLe32(bytes, quint32(payloads[i].size()));
        appendLe32(bytes, offset);
        offset += quint32(payloads[i].size());
    }
    for (const QByteArray &payload : payloads)
        bytes.append(payload);
    return bytes;
}

} // namespace velkor::forge
