#pragma once

// A person target: a dark figure with an aim ring over its centre.

#include <QSizeF>

class QPainter;

namespace velkor {

class SilhouetteTargetPainter {
public:
    void paint(QPainter &painter, QSizeF size) const;
};

} // namespace velkor
