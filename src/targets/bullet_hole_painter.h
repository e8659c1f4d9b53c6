#pragma once

// A bullet hole with its glow, scorch and cracks. The cracks keep their lengths in layout units at any size.

#include <QSizeF>

class QPainter;

namespace velkor {

class BulletHolePainter {
public:
    void paint(QPainter &painter, QSizeF size) const;
};

} // namespace velkor
