#pragma once

// What a tap-down on the projection stage does, decided from where it lands alone: the start/stop control's
// rectangle in the bottom-right corner starts or stops the run, the training area between the top bar and the
// control bar becomes a shot, everything else is left to the controls under the tap. Laser hits do not come
// here: the laser road has its own gate for the start/stop control.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velkor {

enum class StageTap { none, startStop, shot };

// The start/stop control's rectangle: 200 × 66 px, 24 px from the right and bottom edges (both edges included).
QRectF stageStartStopRect(QSizeF size);

// The top bar's height on a stage `width` wide: two rows below 1040 px, one row from there.
double stageTopBarHeight(double width);

// A tap at `point` (stage pixels) on a stage of `size`. While the panel is open no tap does anything. Shots need
// y at or below the top band (86 px, or the narrow top bar's 120 px: a tap on the bar is never a shot), at most
// H − 110 (clear of the control bar), and outside the score overlay corner (x > W − 290 with y < 360).
StageTap stageTapAt(QSizeF size, QPointF point, bool panelOpen);

} // namespace velkor
