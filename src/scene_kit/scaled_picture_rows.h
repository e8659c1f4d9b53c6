#pragma once

// An opaque picture scaled smoothly over a whole scene on every frame (a backdrop that follows the camera), or a
// large walker scaled up onto it, costs the raster engine a fetch into a buffer, a copy or blend out of it and the
// setting up of both for every row. Where the engine
// would take its simple scaling path (a scale and a shift, no more than halving the picture), these rows are mixed
// with the engine's own arithmetic and written straight into the scene's pixels: the same bytes.
//
//     if (!drawScaledOpaqueRows(p, target, picture, source))
//         p.drawImage(target, picture, source);
//
// A walker's two frames cross-faded into a layer are faded and added the same way, row by row, instead of drawn,
// cleared and added in passes of their own.

#include "scene_kit/alpha_run.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <span>

class QPainter;

namespace velkor {

// The raster engine fetches a row of a scaled picture in chunks of this many pixels, each from its own start.
inline constexpr int rasterFetchChunk = 2048;

// Draws `source` of `picture` (of the opaque 32-bit format) into `target` as the painter's drawImage with smooth
// scaling draws it, straight into the painter's picture, and returns true; returns false and draws nothing where
// it cannot give those very bytes: the painter not on a premultiplied picture (itself, or one a widget is rendered
// into) by a shift of whole pixels at full opacity, a clip of more than one rectangle, a target that leaves part of the clip uncovered, no smooth scaling,
// a picture with an alpha channel, or a scale that more than halves the picture. Rows of the clip only are
// written, so stripes of rows may draw at once, each through a painter of its own.
bool drawScaledOpaqueRows(QPainter &painter, const QRectF &target, const QImage &picture, const QRectF &source);

// The same for a premultiplied `picture` laid over the painter's pixels, as drawImage lays it without
// antialiasing: only the pixels whose centres lie in the target (none where an edge lies too near a centre to
// tell), and within the clip. Returns false and draws nothing under the conditions above, with antialiasing on, or
// for a picture of another format. `figure`, when given, holds every pixel of the picture with any alpha: only the
// rows and columns that can show it are worked; `figureRuns`, when it holds a run for each row of `figure`, the
// columns of those rows with any alpha: each row is then worked only where it samples them.
bool layScaledRows(QPainter &painter, const QRectF &target, const QImage &picture, const QRectF &source,
                   const QRect &figure = {}, std::span<const AlphaRun> figureRuns = {});

// One frame of a cross-fade: `source` of `picture` drawn smoothly, without antialiasing, into `target` through
// `transform` onto the layer, at `opacity`.
struct FadedFrame {
    const QImage *picture = nullptr;
    QRectF target;
    QRectF source;
    QTransform transform;
    double opacity = 1;
    // The pixels of `picture` within `source` that hold any alpha; empty: any of them. The rest is transparent, and
    // the layer is left as cleared where only it is sampled.
    QRect figure;
    // Row by row, the columns of the figure's rows holding any alpha, from figure.top() down (one run a row of
    // `figure`); none: every column of `figure`. A layer row is then worked only where it samples them.
    std::span<const AlphaRun> figureRuns;
};

// Clears `area` of the premultiplied `layer` and draws `first` within it, then adds `second` within `added` (inside
// `area`) as the plus mode adds it: the bytes of drawing `first` on the cleared area through a painter clipped to it,
// `second` the same way on a picture of its own, and adding that picture's `added` pixels to the layer, without the
// passes over the layer between. Each frame is one of the picture's own size at whole pixels, or one the raster
// engine scales on its simple path; returns false and draws nothing otherwise (another format, a turn or flip, more
// than halving, an edge too near a pixel's centre).
// `written`, when it holds a run for each row of `area`, is given the columns of each row either frame may have left
// anything but transparent in.
bool crossFadeRows(QImage &layer, const QRect &area, const QRect &added, const FadedFrame &first,
                   const FadedFrame &second, std::span<AlphaRun> written = {});

// Lays `source` of the premultiplied `picture` over the painter's pixels with its top left at `at` (the painter's
// coordinates, a shift of whole pixels), as drawImage lays it one to one at full opacity, but on each row only the
// columns `runs` names (one run a row of `source`, in the picture's columns): the rest of the row is transparent and
// would leave the scene as it is. False, with nothing drawn, where the painter does not lay pixels so (see
// drawScaledOpaqueRows).
bool layRuns(QPainter &painter, QPoint at, const QImage &picture, const QRect &source, std::span<const AlphaRun> runs);

} // namespace velkor
