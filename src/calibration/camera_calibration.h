#pragma once

// The one calibration controller of the program, made of four parts that each notify on their own:
// - run(): the calibration run and its profile, the active mapping and the laser road's mapping questions;
// - hitTest(): the hit test that follows a calibration;
// - diagnostics(): the detector's diagnostic texts, the lighting reading and the diagnostic recording;
// - visuals(): the scene's visual values (brightness, palette strength, palette switch).
// A view connects to the part it shows, so a once-a-second diagnostics update wakes only the diagnostics views.
//
// The controller knows no widget: it finds views on screen through a lookup from a view's key to its rectangle,
// which the program's window wiring fills from its view registry. Everything runs on the user-interface thread.

#include "calibration/calibration_diagnostics.h"
#include "calibration/calibration_hit_test.h"
#include "calibration/calibration_run.h"
#include "calibration/scene_visual_values.h"
#include "calibration/view_rect_lookup.h"

#include <QCoroTask>

#include <chrono>

namespace velkor {

class CameraCalibration {
public:
    using PickCallback = CalibrationRun::PickCallback;
    using CameraMethod = CalibrationRun::CameraMethod;
    using Clock = CalibrationRun::Clock;

    static constexpr std::chrono::milliseconds boardSettleTime = CalibrationRun::boardSettleTime;

    // The program's controller, created on first use over platformChannel() and programViews().
    static CameraCalibration &instance();
    // The camera facade of the program's controller: PlatformCameraChannel, replaceable for tests.
    static CameraMethod &platformChannel();
    // Where the program's controller finds views by key; the window wiring fills it (nothing is found before).
    static ViewRectLookup &programViews();

    // A separate controller (tests); without `camera` it calls platformChannel(), without `views` programViews().
    explicit CameraCalibration(CameraMethod camera = {}, ViewRectLookup views = {});
    CameraCalibration(const CameraCalibration &) = delete;
    CameraCalibration &operator=(const CameraCalibration &) = delete;
    ~CameraCalibration();

    // Test seams: the wall clock (board tags, check time, lighting readings) and the pause that lets the camera
    // see the markers before the snapshot.
    void setClock(Clock clock);
    void setBoardSettleTime(std::chrono::milliseconds delay) { m_run.setBoardSettleTime(delay); }

    CalibrationRun &run() { return m_run; }
    const CalibrationRun &run() const { return m_run; }
    CalibrationHitTest &hitTest() { return m_hitTest; }
    const CalibrationHitTest &hitTest() const { return m_hitTest; }
    CalibrationDiagnostics &diagnostics() { return m_diagnostics; }
    const CalibrationDiagnostics &diagnostics() const { return m_diagnostics; }
    SceneVisualValues &visuals() { return m_visuals; }
    const SceneVisualValues &visuals() const { return m_visuals; }

    // Stores the active visual values for the active scene, or without one in the profile file.
    QCoro::Task<> saveSceneBrightness() { return m_run.saveSceneBrightness(); }

private:
    // Declared in the order the parts depend on each other; destroyed the other way round.
    SceneVisualValues m_visuals;
    CalibrationRun m_run;
    CalibrationDiagnostics m_diagnostics;
    CalibrationHitTest m_hitTest;
};

} // namespace velkor
