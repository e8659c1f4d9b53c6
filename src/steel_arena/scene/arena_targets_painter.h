#pragma once

#include "steel_arena/scene_painter.h"

#include <QImage>

namespace velkor {

class SteelArenaModel;

// How a plate is drawn at a moment of its rise and fall.
struct PlatePose {
    double squash = 1;  // vertical scale: the plate tips back as it falls
    double y = 0;       // centre height in scene pixels
    double opacity = 1; // multiplies every colour of the plate and its post
    double fallen = 0;  // eased fall progress: the face turns teal with it
};

// The pose of a plate whose resting centre height is `restY` and radius `radius`, at rise and fall progress 0..1:
// it springs up from 2.8 radii below its place (briefly past it), and when hit it tips back to at least 6 % of
// its height, sinks 1.7 radii and fades to 24 %.
PlatePose platePose(double rise, double fall, double restY, double radius);

// The steel arena's plates on their posts, with ground shadows and lane lamps, and the recent shots as growing
// rings (with sparks for hits). Reads the model on every paint; holds only the blurred shadow it reuses.
class ArenaTargetsPainter : public ScenePainter {
public:
    explicit ArenaTargetsPainter(const SteelArenaModel &model);

    void paint(QPainter &painter, QSizeF size) override;

private:
    const QImage &groundShadow(double radius, double devicePixelRatio);

    const SteelArenaModel &m_model;
    QImage m_shadow;
    double m_shadowRadius = -1;
    double m_shadowRatio = 0;
};

} // namespace velkor
