#pragma once

// Forest motion: six boars cross a clearing one after another, each at its own depth, behind two tree trunks with
// ferns at their feet. Only the boar out now can be hit; the transparent gaps of its frame (between the legs) and
// the trunks and leaflets in front of it stop a shot. A hit boar freezes where it was hit and fades out, and the
// next one sets out from the centre 0.9 s later; the sixth hit completes the run at the clock of that shot. In the
// walking mode the boars walk their rounds out beyond the edges and back at a pace of 0.5 to 1.5; in the static
// mode each stands in the middle in its first frame.
//
// The foreground paths are made at most once per thirtieth of a second of scene clock and per size (once per size
// in the static mode) and shared by the painter and the hit test.

#include "forest_motion/forest_mask.h"
#include "forest_motion/forest_pose.h"
#include "scene_framework/arena_model.h"

#include <QPainterPath>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

namespace velkor {

class ForestModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int boarCount = fallTimeSlots;
    static constexpr double minimumSpeed = 0.5;
    static constexpr double maximumSpeed = 1.5;
    static constexpr double speedStep = 0.25;
    // Seconds between a hit and the next boar setting out.
    static constexpr double nextBoarDelay = 0.9;
    // A demonstration shoots each boar this many seconds into its walk.
    static constexpr double demonstrationShotAfter = 2.2;

    explicit ForestModel(ForestMask mask);

    const ForestMask &mask() const { return m_mask; }
    double speed() const { return m_speed; }
    double walkStart() const { return m_walkStart; }
    const std::array<std::optional<ForestPose>, boarCount> &frozen() const { return m_frozen; }

    // The first boar not yet hit; −1 when all six are.
    int active() const;
    // Clock seconds the active boar has walked (not scaled by the speed); stops at the completion.
    double walkTime() const;
    ForestPose pose(int boar, QSizeF size) const;
    QPointF center(int boar, QSizeF size) const { return pose(boar, size).position; }
    // The foreground paths for `size` at the present scene time; the reference lasts until the next call.
    const std::vector<QPainterPath> &cover(QSizeF size) const;

    // Speed += delta, kept within 0.5..1.5.
    void changeSpeed(double delta);

    void reset(const ResetOptions &options = {}) override;
    void beginOnSignal() override;
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;

    QString modeLabel() const override;
    QString sceneName() const override;

protected:
    void takeDemonstrationShot(QSizeF size) override;

private:
    ForestMask m_mask;
    double m_speed = 1;
    double m_walkStart = 0;
    std::array<std::optional<ForestPose>, boarCount> m_frozen;

    mutable QSizeF m_coverSize;
    mutable int m_coverTick = -1;
    mutable std::vector<QPainterPath> m_coverPaths;
};

} // namespace velkor
