#pragma once

// Qt's raster engine hands a fill of more than about a hundred rows (a gradient over the scene, a picture scaled
// onto it, a translucent tint) to its worker threads and waits for them. At a scene's frame rate the hand-over
// costs more than the fill itself, and the waiting thread is the one that paints the frame. Cut into bands of
// fewer rows, each part of the fill stays on the painting thread. A band only clips, so a fill's pixels are the
// same; an antialiased stroke or a smoothed picture drawn in bands may come out a few levels apart where an edge
// meets a band's edge.
//
//     paintInRowBands(painter, area, [&](QPainter &p) { p.fillRect(area, gradient); });

#include <QRectF>

#include <functional>

class QPainter;

namespace velkor {

// Calls `draw` once for each band of device rows that `area` (the painter's coordinates) covers, with the
// painter's clip narrowed to that band. Under a transform that rotates or shears, and for an area of few rows,
// `draw` is called once as it is.
void paintInRowBands(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw);
// The same in bands of `bandHeight` device rows: for a drawing that lays several spans a row (antialiased edges
// that slant give one for each pixel they cross), so that a band still stays under a hundred spans.
void paintInRowBands(QPainter &painter, const QRectF &area, int bandHeight,
                     const std::function<void(QPainter &)> &draw);

} // namespace velkor
