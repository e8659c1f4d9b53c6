#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>
#include <optional>

#include "calibration/camera_capture.h"
#include "calibration/laser_spot_detector.h"

namespace velkor {

// The laser-spot detector as the camera's frames meet it: frames are analysed on the capture thread that
// delivers them, and only what the detector reports goes on, through the forward function. The window
// thread sets the settings, reads the last frame and opens and closes streams; those calls never wait for
// an analysis, except opening and closing, which drop the detector's planes.
//
// Every stream has a number; frames of a stream that is no longer the open one are ignored, so a camera
// that is closing cannot disturb the next.
class LaserFrameAnalyzer {
public:
    // Receives the diagnostics and the spots of one frame (at least one of them), on the capture thread.
    using Forward = std::function<void(const LaserSpotResult &result)>;

    explicit LaserFrameAnalyzer(LaserSpotDetector::Clock clock = {});

    void setForward(Forward forward);
    // Takes effect from the next analysed frame.
    void setSettings(const LaserSpotSettings &settings);
    LaserSpotSettings settings() const;
    // The most recent frame of the open stream, analysed or not; none after an open or a close.
    std::optional<CameraFrame> lastFrame() const;
    bool hasPlanes() const;

    // Opens a new stream, ending any other, and returns its number.
    quint64 openStream();
    void closeStream();

    // Capture thread: keeps the frame as the last one and runs the detector on it, with the frame's arrival
    // as its time (the clock's when it carries none); what it reports carries the frame's arrival on the monotonic
    // clock (now when the frame carries none). A frame without a usable plane is kept but not analysed.
    void analyse(quint64 stream, const CameraFrame &frame);

private:
    void dropPlanes();

    // Guards the fields below it; held only for short copies, never during an analysis.
    mutable std::mutex m_mutex;
    LaserSpotSettings m_settings;
    std::optional<CameraFrame> m_lastFrame;
    quint64 m_openStream = 0;
    quint64 m_streams = 0;
    Forward m_forward;

    // Held while a frame is analysed.
    mutable std::mutex m_detectorMutex;
    LaserSpotDetector m_detector;
};

} // namespace velkor
