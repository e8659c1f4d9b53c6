#pragma once

// The camera calibration panel that the calibration reminder's start opens: an in-window modal as tall as the panel
// wants, scrolling what the window cannot hold.

namespace velkor {

class CameraCalibration;
class OverlayHost;

// Opens the dialog over `host` without waiting for it.
void showHomeCalibrationDialog(OverlayHost &host, CameraCalibration &calibration);

} // namespace velkor
