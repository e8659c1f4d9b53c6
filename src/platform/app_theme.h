#pragma once

class QApplication;

namespace velkor {

// The program's one look: a dark palette and style sheet, and Liberation Sans for the "Arial" texts
// (same metrics, shipped by Debian).
void applyAppTheme(QApplication &app);

// The family that stands in for "Arial" in painters and style sheets.
const char *appFontFamily();

} // namespace velkor
