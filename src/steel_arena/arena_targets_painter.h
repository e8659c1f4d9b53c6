#pragma once

#include "scene_framework/scene_painter.h"

#include <QHash>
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
// rings (with sparks for hits). Reads the model on every paint.
//
// Translucent and gradient fills of large shapes are slow in the raster engine (it hands them to worker threads
// shape by shape), so the shapes that repeat from frame to frame are drawn once into pictures and then only
// copied: the blurred ground shadow, the post's cross-section, the plate in each of its looks (standing, hit, a
// step of its fall) and the shot ring at each half pixel of its radius. Fades apply to the copies.
class ArenaTargetsPainter : public ScenePainter {
public:
    explicit ArenaTargetsPainter(const SteelArenaModel &model);

    void paint(QPainter &painter, QSizeF size) override;
    // The row of plates with their posts, shadows and lamps, and a square around each shot's ring and sparks.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // Once every plate has risen and every hit one has landed, and the plates do not sway, only the markers
    // move with the clock.
    bool followsRunTimeOnly() const override;

private:
    // Forgets every picture when the plate radius or the device pixel ratio changes.
    void fitPictures(double radius, double devicePixelRatio);
    const QImage &plate(bool hit, int fallStep);
    const QImage &post();
    const QImage &ring(bool hit, double radius);

    const SteelArenaModel &m_model;
    double m_radius = -1;
    double m_ratio = 0;
    QImage m_shadow;
    QHash<int, QImage> m_plates;
    QImage m_post;
    QHash<int, QImage> m_rings;
};

} // namespace velkor
