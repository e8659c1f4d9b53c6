#pragma once

// The two receivers the camera service hands its output to. They live apart from the service so that whoever only
// installs one (the home state, the window) does not compile the service and the detector behind it.

#include <functional>

namespace velkor {

struct LaserHitSpots;
struct MethodCall;

// Receives the camera's events ("laserDiagnostics", "cameraFrameRate") on the user-interface thread.
using CameraEventHandler = std::function<void(const MethodCall &call)>;
// Takes each frame's laser hit on the user-interface thread: the window's laser road.
using LaserHitReceiver = std::function<void(const LaserHitSpots &hit)>;

} // namespace velkor
