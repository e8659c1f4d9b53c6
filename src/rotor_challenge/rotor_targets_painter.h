#pragma once

#include "platform/image_blur.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/static_layer_picture.h"

#include <QImage>

#include <array>

namespace velkor {

class RotorModel;

// The rotor on its stand: the blurred shadows of the stand, the arms and the plates on the ground, the legs and
// post, the arms with their plates, the hub with its bolts, the feet, the plates shot off as they fall (along the
// tangent in the turning mode, straight down otherwise, gone after 1.2 s) and the recent shots as growing rings.
//
// The shapes that only move are drawn once per plate radius into pictures and then copied: each plate's face (its
// scratches are its own fixed pattern), the blurred ground shadow of a plate, and a blurred arm shadow that a
// frame stretches to the arm's length between its two blurred ends. The stand's shadow, the legs and the post stand
// still and are kept as one picture per scene size. The whole rotor is painted on a thread of the global pool.
class RotorTargetsPainter : public ScenePainter {
public:
    explicit RotorTargetsPainter(const RotorModel &model);

    void paint(QPainter &painter, QSizeF size) override;
    // The rotor with its stand, their shadows on the ground, the falling plates and the shot rings.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The rotor turns with the run time; only a plate shot off falls on the clock itself, for the time of its fall.
    bool followsRunTimeOnly() const override;

    // One plate of `radius` at `centre`, every colour multiplied by `opacity`, squeezed vertically by `tilt`.
    void plate(QPainter &painter, QPointF centre, int index, double radius, double opacity = 1, double tilt = 1);
    // The plate drawn shape by shape (what the kept pictures hold).
    static void paintPlate(QPainter &painter, int index, double radius);

private:
    // paint() on the thread it runs on, for pictures fitted to `ratio`.
    void paintRotor(QPainter &painter, QSizeF size, double ratio);
    void fitPictures(double radius, double armLength, double devicePixelRatio);
    void paintArmShadow(QPainter &painter, QPointF from, QPointF to);

    const RotorModel &m_model;
    double m_radius = -1;
    double m_arm = -1;
    double m_ratio = 0;
    ImageBlur m_blur;
    std::array<QImage, 6> m_plates;
    double m_platePad = 0;
    QImage m_plateShadow;
    QImage m_armShadow; // a blurred line of `armShadowLength` with its ends, lying along x
    double m_armShadowPad = 0;
    StaticLayerPicture m_stand;
};

} // namespace velkor
