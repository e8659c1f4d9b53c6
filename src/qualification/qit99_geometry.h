#pragma once

// The QIT-99 bottle board: its scoring outline, and where it stands in a projected scene at a simulated distance.
// Points on the board are normalised to it: (0, 0) is its top left corner, (1, 1) its bottom right.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

namespace velkor {

struct TrainingTimerSettings;

class Qit99Geometry {
public:
    static constexpr double boardWidthMetres = 0.5842;
    static constexpr double boardHeightMetres = 0.889;

    // The outline is drawn on a grid of 46 columns by 35 rows laid over the board.
    static constexpr double gridColumns = 46;
    static constexpr double gridRows = 35;
    static constexpr std::array<QPointF, 8> outlineGridCorners{{
        {17, 2}, {29, 2}, {29, 8}, {35, 14}, {35, 28}, {11, 28}, {11, 14}, {17, 8}}};

    // Room the screen keeps around the board for its bars and panels.
    static constexpr double topMargin = 90;
    static constexpr double bottomMargin = 125;
    static constexpr double sideMargin = 245;

    // The board-normalised point of grid point (column, row).
    static constexpr QPointF gridPoint(double column, double row) { return {column / gridColumns, row / gridRows}; }

    // The scoring outline as a closed path in board-normalised coordinates.
    static QPainterPath scoringPath();
    // Whether a board-normalised point lies inside the outline; a point on an edge counts as inside.
    static bool isScoring(QPointF point);

    // The board in scene pixels, centred in a scene of `size`, at `distance` metres as the shooter sees it from
    // the calibrated distance on an image of the calibrated width.
    static QRectF board(QSizeF size, const TrainingTimerSettings &settings, double distance);
    // Whether that board keeps the scene margins. A board of no size, or one whose size is not a number, never fits.
    static bool fits(QSizeF size, const TrainingTimerSettings &settings, double distance);
};

} // namespace velkor
