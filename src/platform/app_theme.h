#pragma once

class QApplication;
class QFont;

namespace velkor {

// The program's one look: a dark palette and style sheet, and Liberation Sans for the "Arial" texts
// (same metrics, shipped by Debian).
void applyAppTheme(QApplication &app);

// The family that stands in for "Arial" in painters and style sheets.
const char *appFontFamily();
// That family at a size in pixels, bold or regular.
QFont appFont(int pixelSize, bool bold = false);

} // namespace velkor
