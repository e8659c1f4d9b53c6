#pragma once

// A cover barricade: a panel with planks, hazard stripes along its foot and a "COVER" plate.

#include <QSizeF>

class QPainter;

namespace velkor {

class ObstacleTargetPainter {
public:
    void paint(QPainter &painter, QSizeF size) const;
};

} // namespace velkor
