#pragma once

// The laser road's access to the calibration: the active mapping's coefficients, the scene point of a detected
// spot, and the projection state that the projection stage builds its calibration overlay from.

#include <QObject>
#include <QPointF>

#include <optional>
#include <vector>

namespace velkor {

class CalibrationRun;

// The calibration overlay of the projection stage. Nothing in the program moves it off its first value; the home
// screen only sets that value again when the calibration reminder is dismissed.
struct CalibrationProjectionState {
    bool overlayVisible = false;
    int markerIndex = -1;
    bool markerFound = false;
    bool finished = false;

    friend bool operator==(const CalibrationProjectionState &, const CalibrationProjectionState &) = default;
};

class CalibrationProjectionNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const CalibrationProjectionState &value() const { return m_value; }
    // Notifies only when the value differs.
    void setValue(const CalibrationProjectionState &value);

signals:
    void changed();

private:
    CalibrationProjectionState m_value;
};

class CalibrationRuntime {
public:
    CalibrationRuntime() = delete;

    // The nine coefficients of the active mapping of the program's calibration, or none.
    static std::vector<double> activeHomography();
    static std::vector<double> activeHomography(const CalibrationRun &calibration);

    // The bounded scene point of a camera point; none while a calibration runs, without a mapping, and for a
    // point that maps outside the window.
    static std::optional<QPointF> mapCameraPointToScene(QPointF cameraPoint);
    static std::optional<QPointF> mapCameraPointToScene(const CalibrationRun &calibration, QPointF cameraPoint);

    // Created on first use, lives as long as the process.
    static CalibrationProjectionNotifier &projection();
};

} // namespace velkor
