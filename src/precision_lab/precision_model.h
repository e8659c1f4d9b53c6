#pragma once

#include "scene_framework/arena_model.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velkor {

// A series of ten shots at one ring target. In the fixed mode the target stays up; in the exposure mode (motion
// on) it shows for `exposure` seconds, fading in and out over 0.2 s at either end, then hides for 2 s, and a shot
// while it is not fully up is a miss without a position. Shots carry their ring points and, while the target is
// up, their offset from its centre in target radii (the group the panel and the painter show).
class PrecisionModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int seriesLength = 10;
    static constexpr double breakSeconds = 2;
    static constexpr double fadeSeconds = 0.2;
    static constexpr double minimumExposure = 1;
    static constexpr double maximumExposure = 10;

    PrecisionModel();

    void advance(QSizeF size, double dt) override;
    // Target 0 while the point is within the ring face of an exposed target.
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;

    QPointF center(int index, QSizeF size) const;
    double radius(QSizeF size) const;

    double exposure() const { return m_exposure; }
    // The exposure length within 1..10 s; it survives resets and mode changes.
    void changeExposure(double delta);

    // Seconds into the current show-and-break cycle of the run time.
    double exposurePhase() const;
    // 0..1: how far the paper is shown; always 1 in the fixed mode.
    double visibility() const;
    bool exposed() const;

    int goalCount() const override;
    QString scoringMode() const override;
    QString sceneName() const override;
    QString modeLabel() const override;
    int cleared() const override;
    int progress() const override;
    QString progressLabel() const override;
    // The HUD row counts shots against the series' points, so it is labelled with points rather than targets.
    QString hudLabel() const override;
    QString hudResult() const override;

protected:
    // One shot every 0.8 s of run time while the target is up, walking round the middle of the face.
    void takeDemonstrationShot(QSizeF size) override;

private:
    double m_exposure = 3;
};

} // namespace velkor
