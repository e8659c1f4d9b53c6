#pragma once

// The home screen's projection stage as a taker of laser shots: the window's bottom receiver, which gets a shot when
// no scene screen lies over the home screen. A shot counts only while the stage itself is what the shooter sees
// (no training centre, calibration prompt or panel over it, a ready calibration, the home page on top). A shot on
// the start/stop control presses it (through its gate, which swallows a second flash on it); a shot in the stage's
// control bar is none; any other is the run's shot at that stage point.

#include "calibration/laser_control_gate.h"
#include "home/home_laser_views.h"
#include "platform/laser_shot_receivers.h"

#include <QPointF>
#include <QSizeF>

#include <QString>

#include <chrono>
#include <functional>

namespace velkor {

class CameraCalibration;
class TimerStartController;
class TrainerHomeState;

class HomeStageLaserShots : public LaserShotReceiver {
public:
    // What a laser shot on the stage does.
    struct Actions {
        // A press of the start/stop control.
        std::function<void()> toggleTraining;
        // A shot at `point` (normalised) on the stage of `size`, which reached the program `sinceArrival` ago.
        std::function<void(QPointF point, QSizeF size, std::chrono::milliseconds sinceArrival)> shoot;
    };
    // The home state's own: a press stops a running run with "stop" and its summary, else starts one; a shot is
    // hit-tested and registered by the run (TrainerHomeState::shootStageAt).
    static Actions actionsOf(TrainerHomeState &home);

    // What a laser shot on the stage asks of the home screen.
    struct Queries {
        // The stage's view key, under which the calibration maps a scene point onto the stage.
        std::function<QString()> stageKey;
        // The stage itself is what the shooter sees: no training centre, calibration prompt or panel over it, and
        // a ready calibration.
        std::function<bool()> stageInSight;
        // The run's start sequence, whose voice, wait and signal keep the start/stop control from a press; null
        // when there is none.
        std::function<const TimerStartController *()> trainingStart;
    };
    // The home state's own.
    static Queries queriesOf(const TrainerHomeState &home);

    // The bottom band of the stage (its control bar) where a laser hit is never a shot.
    static constexpr double controlBarHeight = 110.0;

    HomeStageLaserShots(Queries queries, const CameraCalibration &calibration, Actions actions);

    // Set by the view once the stage lies in the window: where the stage and its start/stop area are, and the
    // window's receivers, among which the stage registers once (a later call keeps its first place).
    void showIn(HomeLaserViews views, LaserShotReceivers &receivers);

    void takeLaserShot(const LaserShot &shot) override;

private:
    Queries m_queries;
    const CameraCalibration &m_calibration;
    Actions m_actions;
    HomeLaserViews m_views;
    LaserControlGate m_controlGate;
    LaserShotReceivers::Registration m_registration;
};

} // namespace velkor
