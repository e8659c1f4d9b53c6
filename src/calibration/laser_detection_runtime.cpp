/*
 * Holds the laser state shared between screens and signals its changes. Each setter stores the new
 * value before it emits, so a slot that reads the getter already sees the new value.
 */
#include "calibration/laser_detection_runtime.h"

#include "platform/number_format.h"

namespace velkor {

LaserDetectionRuntime &LaserDetectionRuntime::instance()
{
    // Deliberately leaked: listeners may still read it while the program shuts down.
    static auto *runtime = new LaserDetectionRuntime;
    return *runtime;
}

// Starting from the indoor profile means settings() is never null, since setSettings() refuses a
// null one.
LaserDetectionRuntime::LaserDetectionRuntime()
    : m_settings(LaserDetectionSettings::indoor()), m_cameraFrameRate(waitingForFramesText())
{
}

LaserDetectionSettingsPtr LaserDetectionRuntime::defaultsForScene(const QString &sceneKey)
{
    // The match is exact and case-sensitive; an empty key or a longer one with the same beginning
    // gets the indoor profile.
    if (sceneKey == QLatin1String("training:precision_lab_sessions"))
        return LaserDetectionSettings::precisionLab();
    return LaserDetectionSettings::indoor();
}

QString LaserDetectionRuntime::waitingForFramesText()
{
    return QStringLiteral("Czekam na klatki kamery");
}

QString LaserDetectionRuntime::frameRateText(double framesPerSecond, int width, int height)
{
    return QStringLiteral("Odebrane ") + formatFixed(framesPerSecond, 1) + QStringLiteral(" kl./s · ")
        + QString::number(width) + QStringLiteral("×") + QString::number(height);
}

void LaserDetectionRuntime::setSettings(LaserDetectionSettingsPtr settings)
{
    // Pointers are compared, so a copy with equal numbers still replaces the profile and notifies.
    if (!settings || settings == m_settings)
        return;
    m_settings = std::move(settings);
    emit settingsChanged();
}

void LaserDetectionRuntime::setLastSample(const LaserColorSample &sample)
{
    m_lastSample = sample;
    emit lastSampleChanged();
}

void LaserDetectionRuntime::setCameraFrameRate(const QString &text)
{
    if (text == m_cameraFrameRate)
        return;
    m_cameraFrameRate = text;
    emit cameraFrameRateChanged();
}

} // namespace velkor
