#pragma once

// The pixels a painter draws on, for writing them row by row in its place (from pool threads, while the painter
// waits): the picture's rows and the device pixels its clips leave.

#include <QPoint>
#include <QRegion>

#include <optional>

class QImage;
class QPainter;

namespace velkor {

struct PainterPixels {
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    QRegion writable; // the device pixels the painter draws on: its picture within the clip a repaint set
    QPoint origin;    // the device pixel of the painter's (0, 0)

    quint32 *row(int y) const { return reinterpret_cast<quint32 *>(bits + bytesPerLine * y); }
};

// For a painter whose drawing of a picture is a plain copy or source-over of its pixels: on a picture of
// premultiplied ARGB32 or RGB32 at pixel ratio 1 through the raster engine, at full opacity in source-over mode,
// moved by whole pixels only and without a clip of its own (the system clip a widget's repaint sets is read). A
// widget's painter in its paint event qualifies when the picture it is redirected into does (the window's backing
// store, or the picture QWidget::render paints into). Nothing for any other painter, which then draws itself.
std::optional<PainterPixels> painterPixels(QPainter &painter);

// The picture a painter's raster engine draws into (for a widget's painter, the picture it is redirected into),
// where it draws at full opacity in source-over mode; null otherwise. Format, transform and clips are the caller's
// to check.
QImage *plainlyPaintedPicture(QPainter &painter);

} // namespace velkor
