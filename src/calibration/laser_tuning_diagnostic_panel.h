#pragma once

// The camera diagnostics of the tuning panel: a warning while there is no calibration, the button that records
// eight seconds of camera frames, the detector's own status line and the last recording's outcome.

#include <QWidget>

class QLabel;
class QPushButton;

namespace velkor {

class CameraCalibration;

class CameraDiagnosticControls : public QWidget {
    Q_OBJECT

public:
    explicit CameraDiagnosticControls(CameraCalibration &calibration, QWidget *parent = nullptr);

    // Composed in the active language itself, not through the literal table.
    static QString missingCalibrationWarning(const QString &status, bool english);

    QLabel *warning() const { return m_warning; }
    QPushButton *recordButton() const { return m_record; }
    QLabel *shortcutHint() const { return m_shortcutHint; }
    QLabel *detectorStatus() const { return m_detectorStatus; }
    QLabel *recordingStatus() const { return m_recordingStatus; }

private:
    void refresh();

    CameraCalibration &m_calibration;
    QLabel *m_warning;
    QPushButton *m_record;
    QLabel *m_shortcutHint;
    QLabel *m_detectorStatus;
    QLabel *m_rejectionsHint;
    QLabel *m_recordingStatus;
};

} // namespace velkor
