#pragma once

// Qt's raster engine hands a drawing of 96 spans or more to the threads of its pool in parts and waits for them,
// unless the painting thread is one of them; a plain fill and a picture laid without a turn or a scale lay one span a
// row. Drawn under a clip of at most 64 whole device rows at a time, such a drawing stays on the painting thread,
// with the bytes of one drawing. Over a small picture (the light guard's copy of the window) the hand-over costs
// more than the drawing.
//
// The bands are cut in device pixels whatever lies between the painter and its device (a widget's place in the
// picture QWidget::render paints it into, and the scale it paints at); scene painters cut theirs in their own
// coordinates (scene_kit/row_bands.h).
//
//     paintInDeviceRows(painter, rect, [&](QPainter &p) { p.fillRect(rect, colour); });

#include <QRectF>

#include <functional>

class QPainter;

namespace velkor {

// Calls `draw` once for each band of device rows that `area` (the painter's coordinates) covers, under the painter's
// clip narrowed to that band; once as it is under a transform that turns or shears, or for an area of 64 rows or
// fewer. Returns how many times it called `draw`.
int paintInDeviceRows(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &draw);

} // namespace velkor
