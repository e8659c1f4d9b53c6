#include "platform/painter_pixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRectF>

#include <cmath>

namespace velkor {

namespace {

bool onWholePixel(double at)
{
    // A clip set in device rows and taken back through the painter's transform comes back a hair off.
    return std::abs(at - std::round(at)) < 1e-6;
}

// The picture's pixels the painter's own clip leaves: an empty rectangle for an empty clip, nothing where they cannot
// be told.
std::optional<QRect> ownClipPixels(QPainter &painter, const QTransform &toDevice)
{
    // A path, or several rectangles, give a region of several.
    const QRegion region = painter.clipRegion();
    if (region.rectCount() > 1 || toDevice.type() > QTransform::TxScale)
        return std::nullopt;
    if (region.isEmpty())
        return QRect();
    const QRectF mapped = toDevice.mapRect(painter.clipBoundingRect());
    if (toDevice.type() <= QTransform::TxTranslate
        && !(onWholePixel(mapped.left()) && onWholePixel(mapped.top()) && onWholePixel(mapped.right())
             && onWholePixel(mapped.bottom())))
        return std::nullopt;
    // The engine keeps the pixels between a rectangle's edges, each rounded to the nearest whole pixel.
    return QRect(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                 QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
}

bool mappingAllows(PixelMapping mapping, const QTransform &toDevice)
{
    switch (mapping) {
    case PixelMapping::wholePixelShift:
        return toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::round(toDevice.dx())
               && toDevice.dy() == std::round(toDevice.dy());
    case PixelMapping::scale:
        return toDevice.type() <= QTransform::TxScale;
    case PixelMapping::any:
        return true;
    }
    return false;
}

} // namespace

std::optional<PainterPixels> painterPixels(QPainter &painter, PixelMapping mapping)
{
    QPaintEngine *const engine = painter.paintEngine();
    // The picture the engine draws into: a widget's painter is redirected into the window's backing store, or into
    // the picture QWidget::render paints it into; a pixmap's into the picture that holds its pixels.
    QPaintDevice *const device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (!painter.isActive() || engine == nullptr || engine->type() != QPaintEngine::Raster || device == nullptr
        || device->devType() != QInternal::Image || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    auto *const picture = static_cast<QImage *>(device);
    if (picture->devicePixelRatio() != 1.0 || picture->depth() % 8 != 0)
        return std::nullopt;
    const QTransform toDevice = painter.deviceTransform();
    if (!mappingAllows(mapping, toDevice))
        return std::nullopt;
    PainterPixels pixels;
    pixels.writable = picture->rect();
    // In the picture's pixels already, wherever the painter's transform puts the widget; none means the whole
    // picture.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        pixels.writable &= system;
    if (painter.hasClipping()) {
        const std::optional<QRect> own = ownClipPixels(painter, toDevice);
        if (!own)
            return std::nullopt;
        pixels.writable &= *own;
    }
    pixels.picture = picture;
    // The painter writes these very pixels: a picture being painted on is copied, never shared, so its bits are its
    // own.
    pixels.bits = const_cast<uchar *>(picture->constBits());
    pixels.bytesPerLine = picture->bytesPerLine();
    pixels.toDevice = toDevice;
    if (mapping == PixelMapping::wholePixelShift)
        pixels.origin = QPoint(int(toDevice.dx()), int(toDevice.dy()));
    pixels.redirected = picture != painter.device();
    return pixels;
}

} // namespace velkor
