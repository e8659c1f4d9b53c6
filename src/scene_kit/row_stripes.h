#pragma once

// A full-screen fill that changes on every frame (a picture scaled and moved with the camera, a tint over it) is the
// largest single cost of a frame, and it is all on the thread that paints the window. Cut into stripes of rows,
// it is shared with up to three threads of the global pool: each draws the stripes it takes through a painter of its
// own on the same pixels, with the clip narrowed to the stripe's rows. A clip of whole rows changes no pixel (as
// with paintInRowBands), so the picture is the one the fill drawn at once gives.
//
//     paintInRowStripes(painter, area, [&](QPainter &p) { p.drawImage(target, picture, source); });

#include <QRectF>

#include <functional>

class QPainter;

namespace velkor {

// Calls `draw` once for each stripe of device rows that `area` (the painter's coordinates) covers, each stripe on
// the painting thread or a helper, and returns once all are drawn. A helper's painter maps the same coordinates to
// the same device pixels as `painter` (on a picture of pixel ratio 1) and has its clip, render hints, opacity and
// composition mode; `draw` sets anything else it uses and may run on several threads at once, so it only reads
// what it shares. Where the stripes cannot be shared (a device other than
// a premultiplied picture, a clip of more than one rectangle, a transform that rotates, a small area, or a caller
// that is a pool thread itself), `draw` is called in row bands on the painting thread alone. `pixelCost` says how
// many plain fills a pixel of `draw` costs: drawing that lays several textured layers on every pixel pays for a
// helper over a smaller area.
void paintInRowStripes(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw,
                       int pixelCost = 1);

} // namespace velkor
