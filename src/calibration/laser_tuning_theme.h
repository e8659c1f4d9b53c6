#pragma once

// The colours of the tuning panel and its dialogs. They float over bright scenes as well as over the dark pages,
// so they carry their own dark palette rather than inheriting whatever the window below them uses.

#include <QPalette>

class QWidget;

namespace velkor {

QPalette laserTuningPalette();

// Fills `widget` with an opaque rounded card in the palette's window colour and a thin border. Style sheets are kept
// off these widgets because a style sheet stops the palette from reaching their children.
void paintLaserTuningCard(QWidget &widget, qreal radius);

} // namespace velkor
