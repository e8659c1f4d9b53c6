#pragma once

// The station status lines of the tuning panel: what the calibration does for the laser, and how many analysis
// frames the camera skipped in the last second.

#include <QWidget>

class QLabel;

namespace velkor {

class CameraCalibration;

class StationTuningControls : public QWidget {
    Q_OBJECT

public:
    explicit StationTuningControls(CameraCalibration &calibration, QWidget *parent = nullptr);

    QString outlineText() const;
    QString captureHealthText() const;

private:
    void refresh();

    CameraCalibration &m_calibration;
    QLabel *m_outline;
    QLabel *m_captureHealth;
};

} // namespace velkor
