#pragma once

// A drawing kept as transparent pictures laid one over another, so that a drawing repainted under every frame of a
// scene is copied instead of laid out, styled and rasterised again.
//
// The drawing is recorded drawing call by drawing call: each fill, picture and text is rasterised alone over
// transparency, and calls that touch no pixel of one another share a picture. Copying the pictures in order gives
// the pixels of the drawing itself over whatever lies beneath: a colour laid with a coverage and a picture pixel of
// that colour times the coverage blend alike, and every pixel of a picture was laid by one call. Strokes are drawn
// in place between the pictures (a thin pen lays some pixels twice). The layers are checked once against the
// drawing itself over noisy backdrops in the pixel format it is painted into; a drawing that does not match there
// (glyphs blended otherwise into that format) or that composes otherwise than over is not kept.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace velkor {

// A kept picture copied at `at`, or a drawing made in place.
struct KeptLayer {
    QPoint at;
    QImage pixels;
    std::function<void(QPainter &)> live;
};
using KeptLayers = std::vector<KeptLayer>;

// Records what `paint` draws on a device of `size` at one pixel a unit as layers, and checks them against what it
// draws itself into pictures of the `target` format; nothing when the drawing cannot be kept so. `paint` is called
// several times, each time on a fresh device.
std::optional<KeptLayers> recordKeptLayers(QSize size, QImage::Format target,
                                           const std::function<void(QPaintDevice *)> &paint);

// Lays `layers` with their pictures' origin at `offset`; a drawing made in place draws where it was recorded.
void paintKeptLayers(QPainter &painter, const KeptLayers &layers, QPoint offset = {});

// The format of the picture `painter` paints into; invalid when it is no picture.
QImage::Format paintedPictureFormat(QPainter &painter);

} // namespace velkor
