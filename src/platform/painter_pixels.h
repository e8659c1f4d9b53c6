#pragma once

// The pixels a painter draws on, for writing them in its place (row by row, from pool threads while the painter
// waits, or kept and written again): the picture its raster engine draws into, how the painter's coordinates fall
// on its pixels and which of them its clips leave. Every reading of the painter's engine, device, redirection and
// clips is here, and rests on how Qt 6.4's raster engine works: re-check it after an upgrade (its table test,
// tests/platform/painter_pixels_test.cpp, compares every answer with the pixels the engine itself fills).

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QTransform>

#include <optional>

class QPainter;

namespace velkor {

// How the painter's coordinates may fall on the picture's pixels for a caller.
enum class PixelMapping {
    wholePixelShift, // moved by whole pixels alone: a pixel written is the painter's pixel, shifted
    scale,           // scaled and moved, not turned (a widget rendered smaller, as the light guard's copy is)
    any,             // the caller works in the picture's pixels alone
};

struct PainterPixels {
    QImage *picture = nullptr; // the engine draws into it; a widget's painter is redirected into it
    uchar *bits = nullptr;     // taken once: the picture's bits() is not for several threads at once
    qsizetype bytesPerLine = 0;
    QTransform toDevice; // from the painter's coordinates to the picture's pixels
    QPoint origin;       // under a whole-pixel shift, the picture's pixel of the painter's (0, 0)
    QRegion writable;    // the picture's pixels the painter draws on: within the system clip and its own clip
    bool redirected = false; // the picture is not the painter's own device (a widget's painter, a pixmap's)

    quint32 *row(int y) const { return reinterpret_cast<quint32 *>(bits + bytesPerLine * y); }
    // Rows of premultiplied 32-bit pixels (RGB32 being premultiplied ARGB32 whose alpha is always full).
    bool premultipliedRows() const
    {
        return picture->format() == QImage::Format_ARGB32_Premultiplied || picture->format() == QImage::Format_RGB32;
    }
};

// For a painter whose drawing of a picture's pixels is a plain copy or source-over of them: active on the raster
// engine, drawing into a picture of whole bytes a pixel at pixel ratio 1, at full opacity in source-over mode, its
// coordinates falling on the pixels as `mapping` allows. A clip of its own is read where it is one rectangle the
// engine keeps whole pixels of: with edges on whole pixels, or under a scale (a widget's clip in its own pixels,
// rendered smaller), rounded as the engine rounds a rectangle's. Under a shift a clip cutting pixels could be a
// path's antialiased edge, which no reading can tell from a rectangle's. The system clip a widget's repaint or render
// sets is read too. Nothing for any other painter, which then draws itself. The format is the caller's to check.
std::optional<PainterPixels> painterPixels(QPainter &painter, PixelMapping mapping = PixelMapping::wholePixelShift);

} // namespace velkor
