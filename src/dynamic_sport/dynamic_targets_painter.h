#pragma once

#include "scene_framework/scene_painter.h"
#include "scene_kit/static_layer_picture.h"

#include <QImage>
#include <QTransform>

#include <array>

namespace velkor {

class DynamicSportModel;

// Dynamic sport's gantry, stands, hangers, cardboard silhouettes with their scoring box and number, the cover
// panel in front of the travelling targets, and the recent shots as growing rings.
//
// Every silhouette is the same cardboard shape moved, turned and squeezed: it is drawn face-on once per target
// height (shadow, gradient fill, grain, edge, and for each target its scoring box and number) into pictures, and a
// frame draws each target as its picture under the target's transform of the moment. The gantry with the turning
// targets' stands, and the cover, stand still and are kept as one picture each per scene size.
class DynamicTargetsPainter : public ScenePainter {
public:
    explicit DynamicTargetsPainter(const DynamicSportModel &model);

    void paint(QPainter &painter, QSizeF size) override;
    // The gantry and stands, the targets where they stand, turn, rise or fall, the cover and the fresh rings: the
    // rest of the range stays untouched.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The targets swing, turn and travel with the run time; only a target rising after a reset or falling after
    // a hit moves on the clock itself, and only until it stands or lies still.
    bool followsRunTimeOnly() const override;

private:
    void fitPictures(double height, double shadowElevation, double devicePixelRatio);
    // Where target `i`'s face picture is drawn: the face-on target `h` high at (0, 0) moved, turned and squeezed
    // to its place, turn, rise and fall of the moment.
    QTransform facePose(int i, QSizeF size, double h) const;
    static QRectF standRect(QPointF centre, double h);
    // Where turning target `i`'s stand is drawn, with its feet and shadows.
    QRectF turningStandBounds(QSizeF size, double h, int i) const;
    // Where the gantry and the first turning target's stand are drawn.
    QRectF stillBounds(QSizeF size, double h) const;
    // Where the cover and its blurred shadow are drawn.
    QRectF coverBounds(QSizeF size) const;

    const DynamicSportModel &m_model;
    double m_height = -1;
    double m_elevation = -1;
    double m_ratio = 0;
    QImage m_blank;                 // the face without box and number: rising and falling targets
    std::array<QImage, 6> m_faces;  // the face with target i's scoring box and number
    QPointF m_faceOrigin;           // where the target centre sits in the pictures, in scene pixels
    StaticLayerPicture m_still;       // the gantry and the first turning target's stand
    StaticLayerPicture m_secondStand; // the second turning target's stand, drawn over the first target
    StaticLayerPicture m_cover;
};

} // namespace velkor
