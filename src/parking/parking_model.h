#pragma once

// The parking decision drill: an opponent pops up for a second or two at one of six places of a car park, never
// twice running at the same place, while three pedestrians walk across in front of it. Eight shots: the opponent
// scores 5 and vanishes until its next appearance; a pedestrian is a no-shoot, and one standing in front of the
// opponent takes the shot. The run ends at the eighth shot or at the time limit (24 s for the evening vehicle
// escape with its short exposures, 35 s for the office car park), at the limit's exact clock whatever the frame
// length. The painter draws the poses of people() and board(); the hit test reads the same ones.

#include "parking/silhouette_mask.h"
#include "scene_framework/arena_model.h"
#include "scene_kit/pedestrian_mask.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <random>
#include <vector>

namespace velkor {

// One pedestrian as drawn at one moment.
struct PedestrianPose {
    QRectF rect;       // the figure's box in scene pixels; its bottom is the feet's line
    int frame = 0;     // walk frame 0..15 of its sheet
    int sprite = 0;    // sheet 0 or 1
    bool flip = false; // drawn mirrored: walking right to left
    double blend = 0;  // 0..1, the share of the next frame in the cross-fade
};

// One appearance of the opponent.
struct ParkingExposure {
    double start = 0;    // run seconds at which it begins
    double duration = 0; // seconds it lasts
    int slot = 0;        // place 0..5
    double x = 0;        // centre, a fraction of the scene width
    double ground = 0;   // the feet's line, a fraction of the scene height
    double height = 0;   // figure height, a fraction of the scene height
};

class ParkingModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int shotsPerRun = 8;
    static constexpr int hitPoints = 5;
    static constexpr double fade = 0.12;
    static constexpr double fullyShown = 0.999;
    static constexpr double demonstrationLoopDelay = 4.0;
    static constexpr std::array<double, 6> slotCentres{0.12, 0.22, 0.29, 0.72, 0.81, 0.9};

    // The masks are the pictures' own (shared, not copied); `random` draws every schedule of the model's life.
    ParkingModel(std::array<PedestrianMask, 2> walkerMasks, bool vehicleEscape, SilhouetteMask opponentMask,
                 std::mt19937 random = std::mt19937(std::random_device{}()));
    ~ParkingModel() override;

    bool vehicleEscape() const { return m_vehicleEscape; }
    double timeLimit() const { return m_vehicleEscape ? 24.0 : 35.0; }
    const std::vector<ParkingExposure> &exposures() const { return m_exposures; }
    int hitAppearance() const { return m_hitAppearance; }
    const std::array<PedestrianMask, 2> &walkerMasks() const { return m_walkerMasks; }
    const SilhouetteMask &opponentMask() const { return m_opponentMask; }

    // The present appearance: the last one begun by now (0 before the first).
    int appearance() const;
    double phase() const;
    double exposure() const;
    int activeTarget() const;
    // 0..1: 0 once the appearance was hit or is over, 1 while the run awaits its start signal, else the rise
    // and drop of 0.12 s at both ends.
    double visibility() const;

    // Where the opponent of the present appearance is drawn.
    QRectF board(QSizeF size) const;
    // The pedestrians' clock: the scene clock (held at completion) while they walk, 0 while they stand.
    double walkTime() const { return !m_motion ? 0.0 : m_completedAt.value_or(m_clock); }
    // The three pedestrians, in pedestrian order.
    std::array<PedestrianPose, 3> people(QSizeF size) const;
    // Whether a pedestrian's drawn figure (its cross-fade of two frames) covers the point.
    bool personAt(QPointF point, QSizeF size) const;

    void reset(const ResetOptions &options = {}) override;
    void advance(QSizeF size, double dt) override;
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    std::optional<int> shoot(QPointF point, QSizeF size, const ShotOptions &options = {}) override;

    int cleared() const override;
    int goalCount() const override;
    QString sceneName() const override;
    QString scoringMode() const override;
    QString modeLabel() const override;
    QString hudResult() const override;

private:
    double nextUniform();
    int nextBelow(int n);
    // A new time plan of the opponent's appearances for one run.
    void schedule();
    // Ends the run at the time limit's own clock once the run has reached it.
    bool completeAtLimit();

    std::array<PedestrianMask, 2> m_walkerMasks;
    bool m_vehicleEscape;
    SilhouetteMask m_opponentMask;
    std::mt19937 m_random;
    std::vector<ParkingExposure> m_exposures;
    int m_hitAppearance = -1;
};

} // namespace velkor
