// The forest motion boar sheet: 4 × 2 square cells, an eight-frame walk facing right on a transparent ground. The
// scene draws each cell into a square centred 0.35 of its side above the feet, so the hooves land at 0.85 of the
// cell height, and takes its demonstration shots at the square's centre, so the back runs above the centre. The
// boar is the drawing of the still boar pictures, a little stockier (3 : 2) to fill the square.
#include "asset_recipe.h"
#include "boar_drawing.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace velkor::forge {

namespace {

using std::numbers::pi;
constexpr int sheetColumns = 4;
constexpr int sheetRows = 2;
constexpr int cellPixels = 256;
constexpr double boarWidth = 0.96;  // of the cell
constexpr double boarHeight = 0.64; // of the cell
constexpr double hoofLine = 0.85;  // of the cell height
constexpr double hoofInBox = 0.855;

void drawForestBoarSheet(QPainter &p, QSizeF s)
{
    const double cellWidth = 1.0 / sheetColumns;
    const double cellHeight = 1.0 / sheetRows;
    for (int frame = 0; frame < sheetColumns * sheetRows; ++frame) {
        const double left = (frame % sheetColumns) * cellWidth;
        const double top = (frame / sheetColumns) * cellHeight;
        const double phase = frame * 2 * pi / (sheetColumns * sheetRows);
        const double width = boarWidth * cellWidth;
        const double height = boarHeight * cellHeight;
        const double bob = 0.01 * std::sin(2 * phase);
        const double boxTop = top + hoofLine * cellHeight - hoofInBox * height;
        drawBoar(p, s, QRectF(left + (cellWidth - width) / 2, boxTop, width, height), phase, bob, true);
    }
}

} // namespace

std::vector<AssetRecipe> forestPictures()
{
    return {
        picture("assets/images/animals/forest-boar-walk-v2.png", {sheetColumns * cellPixels, sheetRows * cellPixels},
                drawForestBoarSheet),
    };
}

} // namespace velkor::forge
