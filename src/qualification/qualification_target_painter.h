#pragma once

// The QIT-99 board as a paper target on its board, optionally on a wooden stand, with the shots as holes. Drawn by
// the qualification screen (the board at its simulated distance), by the summary's stage pictures (a fixed board,
// no stand) and by the catalogue card (the default placement).

#include "scene_framework/arena_shot.h"
#include "scene_framework/scene_painter.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace velkor {

class QualificationTargetPainter final : public ScenePainter {
public:
    // `board` in canvas pixels (none: the default placement); shots with board-normalised x and y.
    QualificationTargetPainter(std::optional<QRectF> board, std::vector<ArenaShot> shots, bool showStand);

    const std::optional<QRectF> &board() const { return m_board; }
    const std::vector<ArenaShot> &shots() const { return m_shots; }
    bool showStand() const { return m_showStand; }

    // The board a canvas of `size` shows without a board rectangle: centred a little above the middle, 0.52 of
    // the height tall, in the board's proportions on the outline grid.
    static QRectF defaultBoard(QSizeF size);
    // The radius of a hole in a board `boardWidth` pixels wide; holes stay visible on small boards.
    static double holeRadius(double boardWidth);

    void paint(QPainter &painter, QSizeF size) override;

private:
    std::optional<QRectF> m_board;
    std::vector<ArenaShot> m_shots;
    bool m_showStand;
};

} // namespace velkor
