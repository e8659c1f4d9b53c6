#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace velkor::forge {

// One boar facing right in `box`, given in fractions of the canvas `s`. `legPhase` swings the legs (walk cycle,
// radians) and `bob` lifts the body by a fraction of the box; `rounded` shades it as a solid body, otherwise it is
// a flat printed cut-out. Its hooves reach 0.855 of the box height.
void drawBoar(QPainter &p, QSizeF s, QRectF box, double legPhase, double bob, bool rounded);

} // namespace velkor::forge
