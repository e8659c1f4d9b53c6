#pragma once

// The program's line icons, drawn in code so they take whatever colour a screen gives them. Every screen takes
// its icons from here, so the set keeps one stroke and one size.

#include <QColor>
#include <QIcon>

namespace velkor::line_icons {

QIcon timer(const QColor &colour);
QIcon close(const QColor &colour);
QIcon save(const QColor &colour);
QIcon warning(const QColor &colour);
QIcon back(const QColor &colour);
QIcon target(const QColor &colour);
QIcon zoom(const QColor &colour);
QIcon sliders(const QColor &colour);
QIcon history(const QColor &colour);
QIcon laser(const QColor &colour);
QIcon speaker(const QColor &colour);
QIcon speakerMuted(const QColor &colour);
QIcon help(const QColor &colour);
QIcon play(const QColor &colour);
QIcon pause(const QColor &colour);
QIcon twoWayArrow(const QColor &colour);
QIcon flatLine(const QColor &colour);
QIcon refresh(const QColor &colour);
QIcon camera(const QColor &colour);
QIcon cameraOff(const QColor &colour);
QIcon enlarge(const QColor &colour);
// A save symbol inside a turning arc, `turn` in 0..1 of a revolution: a write under way.
QIcon saving(const QColor &colour, double turn);

} // namespace velkor::line_icons
