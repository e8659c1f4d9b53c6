#pragma once

#include "scene_framework/arena_model.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace velkor {

// A plate shot off the rotor: where it was when hit and how fast the frame was carrying it.
struct RotorFallingPlate {
    QPointF center;   // scene pixels
    QPointF velocity; // scene pixels per second
};

// Six steel plates on the arms of a frame that turns on a hub. With all six on, the frame is balanced and only
// slows down; every plate shot off leaves the others' weight to speed it up, slow it or turn it back. The frame
// turns with the run time only (not in the lead-in, while waiting for the signal, paused or after the sixth
// hit), and only in the turning mode (motion on). Arms and hub never score.
class RotorModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int plateCount = fallTimeSlots;
    static constexpr double initialAngle = -0.25;
    static constexpr double initialVelocity = 0.65;
    // The turning is integrated in steps of at most 1/stepsPerSecond of run time.
    static constexpr double stepsPerSecond = 120;

    using FallingPlates = std::array<std::optional<RotorFallingPlate>, plateCount>;

    // Angle −0.25 rad, 0.65 rad/s, the turning mode on.
    RotorModel();

    void reset(const ResetOptions &options = {}) override;
    void advance(QSizeF size, double dt) override;
    // The highest-numbered standing plate whose disc holds the point (its rim included).
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    // A plate that is hit leaves along the tangent of its circle at the frame's speed (straight down when the
    // frame stands still).
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;

    QPointF hub(QSizeF size) const;
    double arm(QSizeF size) const;
    double radius(QSizeF size) const;
    QPointF center(int index, QSizeF size) const;

    double angle() const { return m_angle; }
    double angularVelocity() const { return m_angularVelocity; }
    const FallingPlates &falling() const { return m_falling; }
    // Number of fixed steps a frame of `runSeconds` of run time is integrated in.
    static int integrationSteps(double runSeconds);
    // The frame's moment of inertia with `fallen` plates shot off.
    static double inertia(int fallen);

    QString sceneName() const override;
    QString modeLabel() const override;

private:
    void turn(double runSeconds);
    void takeRotorDemonstrationShot(QSizeF size);

    double m_angle = initialAngle;
    double m_angularVelocity = initialVelocity;
    FallingPlates m_falling;
};

} // namespace velkor
