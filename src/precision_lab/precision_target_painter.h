#pragma once

#include "scene_framework/scene_painter.h"

#include <QImage>

namespace velkor {

class PrecisionModel;

// The precision lab's target: a board on a wooden stand, the ring paper on it (fading with the exposure), clips
// on top, the numbered holes with the group's centre and, during a break, the word "PRZERWA" ("BREAK" when the
// painter was made under English). Holes show only while the paper is fully up, and all of them at completion.
//
// The board with its stand and shadow and the ring paper with its grain depend only on the size: each is drawn
// once into a picture and then copied, so a frame costs two copies and the holes. The paper is one picture, so
// its fade is one translucent copy: rings and grain fade together.
class PrecisionTargetPainter : public ScenePainter {
public:
    explicit PrecisionTargetPainter(const PrecisionModel &model);

    void paint(QPainter &painter, QSizeF size) override;
    // The board with its stand and shadow, the holes with their numbers, the group's centre and the break's
    // word: the rest of the range stays untouched.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The paper's fade, the holes and the break follow the run time; the board stands still. Only the exposure's
    // length is set apart from the run: a layer painted for another length is painted once more.
    bool followsRunTimeOnly() const override;

private:
    void fitPictures(QSizeF size, double devicePixelRatio);

    const PrecisionModel &m_model;
    bool m_english;
    QSizeF m_size;
    double m_radius = -1;
    double m_ratio = 0;
    double m_paintedExposure = 0; // the exposure the last paint drew for
    QImage m_board;  // stand, shadow and board
    QPointF m_boardAt;
    QImage m_paper;  // paper, grain and rings
    QPointF m_paperAt;
};

} // namespace velkor
