#include "platform/painter_pixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace velkor {

QImage *plainlyPaintedPicture(QPainter &painter)
{
    QPaintEngine *const engine = painter.paintEngine();
    // The picture the engine draws into: a widget's painter is redirected into the window's backing store, or
    // into the picture QWidget::render paints it into.
    QPaintDevice *const device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (!painter.isActive() || engine == nullptr || engine->type() != QPaintEngine::Raster || device == nullptr
        || device->devType() != QInternal::Image || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return static_cast<QImage *>(device);
}

std::optional<PainterPixels> painterPixels(QPainter &painter)
{
    QImage *const image = plainlyPaintedPicture(painter);
    if (image == nullptr)
        return std::nullopt;
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return std::nullopt;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::round(toDevice.dx())
        || toDevice.dy() != std::round(toDevice.dy()))
        return std::nullopt;
    // A system rectangle (the widget's, in a repaint into the backing store) only sizes the painter's window; where
    // the widget lies is in the device transform.
    if (painter.hasClipping())
        return std::nullopt;
    // The system clip is in device pixels already; none means the whole picture.
    const QRegion system = painter.paintEngine()->systemClip();
    PainterPixels pixels;
    // The painter writes these very pixels: a picture being painted on is its own (checked above), so its bits are.
    pixels.bits = const_cast<uchar *>(image->constBits());
    pixels.bytesPerLine = image->bytesPerLine();
    pixels.writable = system.isEmpty() ? QRegion(image->rect()) : system & image->rect();
    pixels.origin = QPoint(int(toDevice.dx()), int(toDevice.dy()));
    return pixels;
}

} // namespace velkor
