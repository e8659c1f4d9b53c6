#pragma once

// The settings card that holds the camera calibration panel, as wide as the window allows: 144 pixels narrower than
// the window, at most 780 (and no negative width in a window narrower than 144).

#include <QFrame>

namespace velkor {

class CameraCalibration;
class CameraCalibrationPanel;
class OverlayHost;

class CalibrationSetupCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 780;

    // `overlays` shows the panel's marker-point dialog; `calibration` is the program's when null.
    CalibrationSetupCard(OverlayHost &overlays, int windowWidth, CameraCalibration *calibration = nullptr,
                         QWidget *parent = nullptr);

    static int widthFor(int windowWidth);

    CameraCalibrationPanel *panel() const { return m_panel; }

private:
    CameraCalibrationPanel *m_panel;
};

} // namespace velkor
