#pragma once

// The process-wide laser state that several screens share: the active detection profile, the colour of the last
// laser candidate and the camera frame-rate text. Each value notifies when it is replaced; the profile is compared
// by instance, so handing back the profile already held notifies nobody.

#include "calibration/laser_color_sample.h"
#include "calibration/laser_detection_settings.h"

#include <QObject>
#include <QString>

namespace velkor {

class LaserDetectionRuntime : public QObject {
    Q_OBJECT

public:
    // The one instance of the process, created on first use and never destroyed.
    static LaserDetectionRuntime &instance();

    // A separate instance, for tests; the program uses instance().
    LaserDetectionRuntime();

    // The default profile of a scene: the Precision Lab profile for "training:precision_lab_sessions", the
    // indoor profile for any other key (or none). Both are the shared built-in instances.
    static LaserDetectionSettingsPtr defaultsForScene(const QString &sceneKey);

    static QString waitingForFramesText();
    // "Odebrane 29.9 kl./s · 1280×720": frames per second with one decimal and the frame size.
    static QString frameRateText(double framesPerSecond, int width, int height);

    const LaserDetectionSettingsPtr &settings() const { return m_settings; }
    // Notifies unless `settings` is the instance already held. A null profile is ignored.
    void setSettings(LaserDetectionSettingsPtr settings);

    const LaserColorSample &lastSample() const { return m_lastSample; }
    // Every sample is a new value, so every call notifies.
    void setLastSample(const LaserColorSample &sample);

    const QString &cameraFrameRate() const { return m_cameraFrameRate; }
    // Notifies when the text changes.
    void setCameraFrameRate(const QString &text);

signals:
    void settingsChanged();
    void lastSampleChanged();
    void cameraFrameRateChanged();

private:
    LaserDetectionSettingsPtr m_settings;
    LaserColorSample m_lastSample;
    QString m_cameraFrameRate;
};

} // namespace velkor
