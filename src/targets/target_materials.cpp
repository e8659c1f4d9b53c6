#include "targets/target_materials.h"

#include "platform/image_blur.h"

#include <QCache>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace velkor {

namespace {

QPen flatPen(QColor color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintTargetStand(QPainter &painter, const QRectF &targetRect, double groundY)
{
    const double w = targetRect.width();
    const double h = targetRect.height();
    painter.save();
    for (const int side : {-1, 1}) {
        const double centre = targetRect.left() + w / 2 + side * 0.32 * w;
        const double top = targetRect.top() + 0.18 * h;
        const QRectF post(centre - 0.018 * w, top, 0.036 * w, groundY - top);

        QLinearGradient wood(post.left(), 0, post.right(), 0);
        wood.setColorAt(0, QColor::fromRgba(0xFF705638));
        wood.setColorAt(0.5, QColor::fromRgba(0xFFB3986B));
        wood.setColorAt(1, QColor::fromRgba(0xFF87704D));
        painter.fillRect(post, wood);

        painter.setPen(flatPen(QColor::fromRgba(0x55594228), 0.6));
        for (int j = 0; j < 3; ++j) {
            painter.drawLine(QPointF(centre + (j - 1) * 0.007 * w, top), QPointF(centre + (j - 1) * 0.006 * w, groundY));
        }

        QPainterPath shadow;
        shadow.addEllipse(QPointF(centre, groundY + 2), 0.33 * w / 2, 0.055 * w / 2);
        drawBlurredShape(painter, shadow, {}, 3.0, QColor::fromRgba(0x46000000));

        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF3B4545));
        painter.drawRoundedRect(QRectF(centre - 0.13 * w, groundY - 0.0175 * w, 0.26 * w, 0.035 * w), 2, 2);
    }
    painter.restore();
}

// The blur of a black shape lies in its alpha alone. Four strips of the shape's picture (its longer side cut in four),
// each with the rows or columns the blur reaches into from its neighbours, ride in the four channels of one picture
// about a quarter of the size, and that picture is blurred once. The blur treats every channel on its own, so each
// strip's own part comes out as the blur of the whole picture gives it. Null when strips would not be smaller.
QImage blurredBlackShape(const QImage &shape, double sigma)
{
    const std::array<int, 3> radii = gaussianBoxRadii(sigma);
    const int reach = radii[0] + radii[1] + radii[2];
    const bool columns = shape.width() > shape.height();
    const int length = columns ? shape.width() : shape.height();
    const int strip = (length + 3) / 4;
    const int packedLength = strip + 2 * reach;
    if (reach <= 0 || 2 * packedLength > length)
        return {};
    std::array<int, 4> start{};
    for (int c = 0; c < 4; ++c)
        start[std::size_t(c)] = std::clamp(c * strip - reach, 0, length - packedLength);

    const QSize packedSize = columns ? QSize(packedLength, shape.height()) : QSize(shape.width(), packedLength);
    QImage packed(packedSize, QImage::Format_ARGB32_Premultiplied);
    if (packed.isNull())
        return {};
    packed.fill(0);
    const auto pixelsOf = [](const QImage &image, int y) {
        return reinterpret_cast<const quint32 *>(image.constScanLine(y));
    };
    const auto rowOf = [](QImage &image, int y) { return reinterpret_cast<quint32 *>(image.scanLine(y)); };
    // Plain loops over whole rows, which the compiler vectorises.
    for (int c = 0; c < 4; ++c) {
        const int from = start[std::size_t(c)];
        for (int y = 0; y < packedSize.height(); ++y) {
            const quint32 *source = columns ? pixelsOf(shape, y) + from : pixelsOf(shape, y + from);
            quint32 *target = rowOf(packed, y);
            for (int x = 0; x < packedSize.width(); ++x)
                target[x] |= (source[x] >> 24) << (8 * c);
        }
    }
    const QImage blurred = gaussianBlur(packed, sigma);
    QImage result(shape.size(), QImage::Format_ARGB32_Premultiplied);
    if (blurred.size() != packedSize || result.isNull())
        return {};
    // The sizes are read once: a call in a loop's bound is made for every pixel and keeps the loop from being
    // vectorised.
    const int width = shape.width();
    const int height = shape.height();
    for (int y = 0; y < height; ++y) {
        quint32 *target = rowOf(result, y);
        for (int c = 0; c < 4; ++c) {
            const int from = start[std::size_t(c)];
            if (columns) {
                const quint32 *source = pixelsOf(blurred, y);
                const int end = std::min((c + 1) * strip, width);
                for (int x = c * strip; x < end; ++x)
                    target[x] = ((source[x - from] >> (8 * c)) & 0xFF) << 24;
            } else if (c == std::min(y / strip, 3)) {
                const quint32 *source = pixelsOf(blurred, y - from);
                for (int x = 0; x < width; ++x)
                    target[x] = ((source[x] >> (8 * c)) & 0xFF) << 24;
            }
        }
    }
    return result;
}

} // namespace

void drawPaperGrain(QPainter &painter, const QPainterPath &path, bool cardboard)
{
    const QRectF bounds = path.boundingRect();
    const double w = bounds.width();
    const double h = bounds.height();
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setPen(flatPen(cardboard ? QColor::fromRgba(0x24705031) : QColor::fromRgba(0x187B7564), 0.55));
    // Two co-prime steps walk the bounds in a fixed, even-looking scatter without any random state.
    for (int i = 0; i < 450; ++i) {
        const double x = bounds.left() + ((173 * i) % 457) * w / 457.0;
        const double y = bounds.top() + ((113 * i) % 449) * h / 449.0;
        painter.drawLine(QPointF(x, y), QPointF(x + 0.008 * w, y + 0.3));
    }
    painter.restore();
}

void drawTargetStand(QPainter &painter, const QRectF &targetRect, double groundY)
{
    // Travelling targets draw their stands at a new fractional place on every frame, and a blurred shadow would be
    // made anew each time: the stand is kept as a picture in device pixels instead, keyed by its size and by where
    // it sits within a pixel to a quarter of a pixel, and a repaint blits it at the whole-pixel origin.
    const QTransform world = painter.worldTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double sx = world.m11() * dpr;
    const double sy = world.m22() * dpr;
    const double w = targetRect.width();
    const double h = targetRect.height();
    if (world.type() > QTransform::TxScale || !(sx > 0) || !(sy > 0) || !(w > 0) || !(h > 0)
        || !(groundY > targetRect.top() + 0.18 * h)) {
        paintTargetStand(painter, targetRect, groundY);
        return;
    }
    const auto quarter = [](double v) { return std::round(v * 4) / 4; };
    const QPointF deviceTopLeft = world.map(targetRect.topLeft()) * dpr;
    const QPointF snapped(quarter(deviceTopLeft.x()), quarter(deviceTopLeft.y()));
    const double deviceGround = quarter(world.map(QPointF(0, groundY)).y() * dpr) - snapped.y();

    // The shadow's blur (sigma 3, three sigmas wide in device pixels) and the foot reach past the stand by less
    // than the padding.
    const double reach = 9 * std::sqrt(sx * sy) + 3;
    const double padX = reach / sx;
    const double padY = reach / sy;
    const QRectF area(-padX, 0.18 * h - padY, w + 2 * padX, deviceGround / sy - 0.18 * h + 0.03 * w + 2 + 2 * padY);
    const QPoint origin(int(std::floor(snapped.x() + area.left() * sx)), int(std::floor(snapped.y() + area.top() * sy)));
    const QPointF phase = snapped - QPointF(origin);
    const QSize pixels(int(std::ceil(phase.x() + area.right() * sx)) + 1, int(std::ceil(phase.y() + area.bottom() * sy)) + 1);
    if (pixels.width() > 8192 || pixels.height() > 8192) {
        paintTargetStand(painter, targetRect, groundY);
        return;
    }
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);

    QByteArray key;
    {
        QDataStream stream(&key, QIODevice::WriteOnly);
        stream << w << h << sx << sy << phase << deviceGround << smooth;
    }
    static QCache<QByteArray, QImage> cache(16 * 1024 * 1024);
    const QImage *picture = cache.object(key);
    if (!picture) {
        auto image = std::make_unique<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        {
            QPainter stand(image.get());
            stand.setRenderHint(QPainter::Antialiasing, smooth);
            stand.translate(phase);
            stand.scale(sx, sy);
            paintTargetStand(stand, QRectF(0, 0, w, h), deviceGround / sy);
        }
        image->setDevicePixelRatio(dpr);
        const auto bytes = qsizetype(image->sizeInBytes());
        picture = image.get();
        if (!cache.insert(key, image.release(), bytes)) {
            // Too large to keep: drawn once straight away.
            paintTargetStand(painter, targetRect, groundY);
            return;
        }
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(origin) / dpr, *picture);
    painter.restore();
}

void drawPaperClips(QPainter &painter, const QRectF &rect)
{
    const double w = rect.width();
    painter.save();
    for (const int side : {-1, 1}) {
        const QPointF centre(rect.left() + w / 2 + side * 0.31 * w, rect.top() + 3);
        const QRectF clip(centre.x() - 0.0325 * w, centre.y() - 0.0275 * w, 0.065 * w, 0.055 * w);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF303B3A));
        painter.drawRoundedRect(clip, 2, 2);
        painter.setPen(flatPen(QColor::fromRgba(0xFFAAB2A8), 1));
        painter.drawLine(QPointF(clip.left() + 1, clip.top() + 2), QPointF(clip.right() - 1, clip.top() + 2));
    }
    painter.restore();
}

void drawBlurredShape(QPainter &painter, const QPainterPath &path, QPointF offset, double sigma, QColor color)
{
    // The shape is drawn and blurred in device pixels, so the softness follows the painter's scale and a
    // stretched canvas blurs as much as it is stretched on average.
    const QTransform toDevice = painter.worldTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = std::sqrt(std::abs(toDevice.determinant())) * dpr;
    const double deviceSigma = std::max(0.0, sigma * scale);
    const QPainterPath devicePath = toDevice.map(path.translated(offset));
    const double pad = std::ceil(3 * deviceSigma / dpr) + 1;
    const QRectF shapeBounds = devicePath.boundingRect();
    const QRectF bounds = shapeBounds.adjusted(-pad, -pad, pad, pad);
    if (bounds.isEmpty())
        return;

    // Shadows under moving figures sit at a new fraction of a pixel on every frame. The blur is kept per shape,
    // taken relative to its own corner, and per quarter of a pixel where that corner falls, so a moving shape is
    // blurred once and then only drawn: it lands within an eighth of a pixel of its place, which a blur this soft
    // does not show.
    const auto quarter = [](double v) { return std::round(v * 4) / 4; };
    const QPointF corner = shapeBounds.topLeft();
    const QPointF snapped(quarter(corner.x() * dpr), quarter(corner.y() * dpr));
    const QPoint origin(int(std::floor(snapped.x() - pad * dpr)), int(std::floor(snapped.y() - pad * dpr)));
    const QPointF phase = snapped - QPointF(origin);
    const QSize pixels(int(std::ceil(phase.x() + (shapeBounds.width() + pad) * dpr)),
                       int(std::ceil(phase.y() + (shapeBounds.height() + pad) * dpr)));
    if (pixels.isEmpty() || pixels.width() > 8192 || pixels.height() > 8192)
        return;

    // The shape in device pixels from its corner; its points are keyed to 1/256 of a pixel, so the rounding of
    // moving it does not tell two copies of one shape apart. Painting happens on the user-interface thread only.
    QPainterPath localPath = QTransform::fromScale(dpr, dpr).map(devicePath);
    localPath.translate(-corner * dpr);
    QByteArray key;
    {
        QDataStream stream(&key, QIODevice::WriteOnly);
        stream << pixels << phase << dpr << deviceSigma << color.rgba() << qint32(localPath.fillRule());
        for (int i = 0; i < localPath.elementCount(); ++i) {
            const QPainterPath::Element element = localPath.elementAt(i);
            stream << qint8(element.type) << qint64(std::llround(element.x * 256)) << qint64(std::llround(element.y * 256));
        }
    }
    static QCache<QByteArray, QImage> cache(16 * 1024 * 1024);
    const QImage *picture = cache.object(key);
    QImage uncached;
    if (!picture) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter shape(&image);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.translate(phase);
            shape.fillPath(localPath, color);
        }
        if (color.red() == 0 && color.green() == 0 && color.blue() == 0)
            uncached = blurredBlackShape(image, deviceSigma);
        if (uncached.isNull())
            uncached = gaussianBlur(image, deviceSigma);
        uncached.setDevicePixelRatio(dpr);
        auto kept = std::make_unique<QImage>(uncached);
        const auto bytes = qsizetype(kept->sizeInBytes());
        if (cache.insert(key, kept.release(), bytes))
            picture = cache.object(key);
        if (!picture)
            picture = &uncached;
    }

    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(origin) / dpr, *picture);
    painter.restore();
}

void drawElevationShadow(QPainter &painter, const QPainterPath &path, double elevation)
{
    if (!(elevation > 0))
        return;
    drawBlurredShape(painter, path, QPointF(0, elevation * 0.5), elevation * 0.5, QColor(0, 0, 0, 72));
}

} // namespace velkor
