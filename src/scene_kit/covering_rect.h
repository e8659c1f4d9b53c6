#pragma once

// The whole-pixel rectangle a scene painter marks as painted for something drawn within `area`.

#include <QRect>
#include <QRectF>

namespace velkor {

// A few pixels more all round take in antialiased edges, offset shadows and pictures rounded up to whole device
// pixels.
inline QRect covering(const QRectF &area)
{
    return area.adjusted(-4, -4, 4, 4).toAlignedRect();
}

} // namespace velkor
