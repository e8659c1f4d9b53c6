#pragma once

// The low-light veil of the projection stage: the whole stage darkened except a round spot of light, as if lit by
// a torch. The stage draws it above its targets whenever the stage's low-light option is on.

#include <QPointF>
#include <QSizeF>

class QPainter;

namespace velkor {

class LowLightPainter {
public:
    // Where the spot should be, in the painter's pixels; the spot keeps clear of the edges (spotCentre).
    QPointF focus;

    void paint(QPainter &painter, QSizeF size) const;

    // The focus held inside 18–82 % of the width and 20–78 % of the height, so the whole spot stays on the stage.
    static QPointF spotCentre(QPointF focus, QSizeF size);
    // A third of the shorter side, a little more.
    static double spotRadius(QSizeF size);
};

} // namespace velkor
