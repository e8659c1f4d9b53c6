#pragma once

// The TS-9 target drawn by hand, for when its picture cannot be loaded: a light figure on a near-black sheet with
// its zone numbers. The picture depends only on the size.

#include <QSizeF>

class QPainter;

namespace velkor {

class Ts9FrancuzTargetPainter {
public:
    void paint(QPainter &painter, QSizeF size) const;
};

} // namespace velkor
