#pragma once

// The detector's diagnostics as the calibration views and the tuning panel show them: the detector status text,
// the text on the last spot, the dropped-frames text, the camera lighting reading, and the eight-second diagnostic
// recording asked from the camera.
//
// The laser diagnostics arrive about once a second, so they have their own notifier: changed() wakes only the views
// that show these texts. The lighting reading and the capture health notify on their own signals, and only when
// they change.

#include "calibration/camera_lighting_reading.h"
#include "platform/channel_value.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velkor {

class CalibrationRun;

class CalibrationDiagnostics : public QObject {
    Q_OBJECT

public:
    using CameraMethod = std::function<QCoro::Task<ChannelValue>(QString method, ChannelValue arguments)>;
    // Wall clock in microseconds since the epoch.
    using Clock = std::function<std::int64_t()>;

    // `run` tells whether a run is in progress or a mapping is active when a recording is asked for.
    CalibrationDiagnostics(CameraMethod camera, Clock clock, const CalibrationRun &run, QObject *parent = nullptr);
    ~CalibrationDiagnostics() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }

    const QString &detectorStatus() const { return m_detectorStatus; }
    const QString &lastSpot() const { return m_lastSpot; }
    const std::optional<CameraLightingReading> &lighting() const { return m_lighting; }
    const QString &captureHealth() const { return m_captureHealth; }
    bool recordingDiagnostics() const { return m_recordingDiagnostics; }
    const QString &recordingStatus() const { return m_recordingStatus; }

    // The laser road writes the light guard's reason for a refused hit here; the hit test clears it.
    void setLastSpot(const QString &text);
    void updateLaserDiagnostics(const ChannelMap &event);
    void updateCaptureHealth(const ChannelMap &event);
    // Drops the lighting reading (the calibration was dropped).
    void clearLighting() { setLighting(std::nullopt); }
    // Asks the camera for an eight-second diagnostic recording; one at a time, never during a run.
    QCoro::Task<> recordCameraDiagnostics(bool includeFrames = true);

signals:
    void changed();
    void lightingChanged();
    void captureHealthChanged();

private:
    void setLighting(std::optional<CameraLightingReading> reading);

    CameraMethod m_camera;
    Clock m_clock;
    const CalibrationRun &m_run;
    QString m_detectorStatus;
    QString m_lastSpot;
    std::optional<CameraLightingReading> m_lighting;
    QString m_captureHealth;
    bool m_recordingDiagnostics = false;
    QString m_recordingStatus;
};

} // namespace velkor
