#pragma once

// The steel of the Texas star, popper-and-pendulum, mechanical and duel scenes, drawn from a sport model on every
// frame, layer over layer: the star's stand, arms and hub; the pendulum frames, rods and release cables; the
// mechanical rails, posts, lamps and numbers; the duel lanes with the rival's plates and the score; then the
// targets (standing, a popper tipping over, any other plate falling to the ground line); the pendulum covers in
// front of the targets; and dust where a plate landed. Every plate, bar, foot and label is drawn by one
// SportTargetsPainter, whose language is read once, when this painter is made.

#include "scene_framework/scene_painter.h"
#include "scene_kit/static_layer_picture.h"
#include "sport_scenes/sport_targets_painter.h"
#include "sport_scenes/steel_plate_stamps.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>

#include <array>
#include <optional>

namespace velkor {

class SportModel;

class SportSceneTargetsPainter : public ScenePainter {
public:
    static constexpr double groundLine = 0.79; // of the height: feet and dust
    static constexpr double fallStop = 0.78;   // of the height: a falling plate stops there

    explicit SportSceneTargetsPainter(const SportModel &model);
    SportSceneTargetsPainter(const SportModel &model, bool english);

    const SportTargetsPainter &steelPainter() const { return m_steel; }
    void paint(QPainter &painter, QSizeF size) override;
    // The stands, the targets where they stand or fall, the covers, labels and dust: the sky and most of the
    // ground stay untouched.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The star turns, the pendulums swing and the rival's plates fold with the run time; only a plate falling,
    // with its dust, moves on the clock itself, and only for a while after its fall.
    bool followsRunTimeOnly() const override;

private:
    // Where fallen target `i` is drawn `fell` seconds into the run: the popper folding about its base, any other
    // plate falling to the ground line; nothing for a plate whose fall was never recorded.
    std::optional<QPainterPath> fallenOutline(int i, double fell, QSizeF size, double u, double r) const;

    void paintTexasStand(QPainter &painter, QSizeF size, double u);
    void paintPendulumFrames(QPainter &painter, QSizeF size, double u, double r);
    void paintMechanicalMounts(QPainter &painter, QSizeF size, double u, double r);
    void paintDuelLanes(QPainter &painter, QSizeF size, double u, double r);
    void paintTargets(QPainter &painter, QSizeF size, double u, double r);
    void paintCovers(QPainter &painter, QSizeF size, double u);
    void paintDust(QPainter &painter, QSizeF size, double u);

    // The dust oval `size` device pixels large, blurred once and kept; its opacity is the painter's.
    const QImage &dustStamp(QSize size, double ratio);
    // A plate as SportTargetsPainter::steel draws it, copied from its picture while it keeps its shape and place.
    void plate(QPainter &painter, const QPainterPath &path, bool dark = false, bool gold = false);

    const SportModel &m_model;
    SportTargetsPainter m_steel;
    QHash<quint64, QImage> m_dustStamps;
    std::array<StaticLayerPicture, 3> m_pendulumFrames; // the legs and bar of each pendulum frame
    StaticLayerPicture m_pendulumCovers; // the three covers with their labels
    StaticLayerPicture m_mechanicalMounts; // the rails with their lamp housings, legs and feet
    double m_mechanicalRadius = -1;        // the target radius the mounts were kept for: the rails sit below it
    SteelPlateStamps m_plates;
};

} // namespace velkor
