#pragma once

// The calibration's state at a glance, for the stage's top bar: OK while a camera-to-scene mapping is active,
// TRWA while a mapping is active during a calibration (the new profile is being saved), BRAK without a mapping
// (a new calibration clears the mapping when it starts). The tooltip says what the reading is limited to, or
// without a mapping the calibration's own status text. Follows the calibration and its detector status.

#include <QColor>
#include <QString>
#include <QWidget>

namespace velkor {

class CameraCalibration;

enum class CalibrationBadgeState { ok, running, missing };

CalibrationBadgeState calibrationBadgeState(bool mappingActive, bool calibrating);
// The Polish literal of the state's text, "KALIBRACJA OK" / "KALIBRACJA TRWA" / "KALIBRACJA BRAK".
QString calibrationBadgeLiteral(CalibrationBadgeState state);
QColor calibrationBadgeColour(CalibrationBadgeState state);

class CalibrationStatusBadge : public QWidget {
    Q_OBJECT

public:
    // Follows `calibration`, the program's controller when none is given.
    explicit CalibrationStatusBadge(QWidget *parent = nullptr, CameraCalibration *calibration = nullptr);

    CalibrationBadgeState state() const { return m_state; }
    // The shown (translated) text.
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reread();

    CameraCalibration *m_calibration;
    CalibrationBadgeState m_state = CalibrationBadgeState::missing;
};

} // namespace velkor
