// The scene's visual values: brightness, palette strength and palette switch, per scene from the visual settings
// store or from the calibration profile.

#include "calibration/camera_calibration.h"

#include "platform/atomic_file.h"
#include "platform/method_channel.h"

#include <algorithm>

namespace velkor {

// Emits only on a real change, and only the palette signal; a caller that also altered other
// values emits changed() itself, as activateSceneVisual() does.
void CameraCalibration::setPaletteEnabled(bool enabled)
{
    if (enabled == m_paletteEnabled)
        return;
    m_paletteEnabled = enabled;
    emit paletteEnabledChanged();
}

// Out-of-range values are pulled to the nearest limit. This changes the value in memory only;
// saveSceneBrightness() stores it.
void CameraCalibration::setSceneBrightness(double brightness)
{
    m_sceneBrightness = std::clamp(brightness, SceneVisualSettings::minBrightness, SceneVisualSettings::maxBrightness);
    emit changed();
}

QCoro::Task<> CameraCalibration::saveSceneBrightness()
{
    if (m_activeSceneKey) {
        // Copied before the wait, so that later changes to the members do not alter what this save
        // passes on.
        const SceneVisualSettings settings{m_filterStrength, m_sceneBrightness, m_paletteEnabled};
        const WriteResult written = co_await m_visualSettingsStore.update(*m_activeSceneKey, settings);
        if (!written) {
            m_status = QStringLiteral("Nie udało się zapisać ustawień sceny.");
            emit changed();
        }
        co_return;
    }
    // Without a scene the values belong to the profile; without a profile there is nowhere to keep them.
    if (!m_profile || m_calibrating)
        co_return;
    m_profileSceneBrightness = m_sceneBrightness;
    m_profileFilterStrength = m_filterStrength;
    m_profilePaletteEnabled = m_paletteEnabled;

    // Works on a copy: m_profile takes it over only once the file is written, so a failed write
    // leaves the profile in memory as it was.
    Json profile = *m_profile;
    profile["sceneBrightness"] = m_profileSceneBrightness;
    profile["filterStrength"] = m_profileFilterStrength;
    profile["neutralProjection"] = m_profilePaletteEnabled;
    // This key is dropped from the profile on each such save, if it is there.
    profile.erase("stationTuning");

    AtomicWriteOptions options;
    options.temporarySuffix = QStringLiteral(".brightness.tmp");
    const WriteResult written = writeFileAtomically(profileFile(), toCompactJsonBytes(profile), options);
    if (!written) {
        m_status = QStringLiteral("Nie udało się zapisać jasności sceny.");
        emit changed();
        co_return;
    }
    m_profile = std::move(profile);
}

QCoro::Task<> CameraCalibration::activateSceneVisual(std::optional<QString> sceneKey)
{
    // Starting a new activation makes earlier tickets outdated. If scene A is still loading when B
    // is activated, A finds its ticket no longer current after the wait and leaves the values to
    // B.
    const FlowTicket activation = m_visuals.start(this);
    m_activeSceneKey = sceneKey;
    std::optional<SceneVisualSettings> settings;
    if (sceneKey)
        settings = co_await m_visualSettingsStore.load(*sceneKey);
    if (!activation.isCurrent())
        co_return; // a newer activation owns the values now
    // The three values come from one source together: the scene's stored settings, or the
    // profile's values when no scene is given or nothing is stored for it.
    m_sceneBrightness = settings ? settings->brightness : m_profileSceneBrightness;
    m_filterStrength = settings ? settings->filterStrength : m_profileFilterStrength;
    setPaletteEnabled(settings ? settings->paletteEnabled : m_profilePaletteEnabled);
    // Emitted after all three values are set, so listeners never see a mix, and before the camera
    // is told, so views need not wait for its reply.
    emit changed();
    co_await sendFilterStrength(m_filterStrength);
}

// Stores the current values under the given key without making that scene active; the caller
// handles the write result.
QCoro::Task<WriteResult> CameraCalibration::saveVisualSettingsForScene(QString sceneKey)
{
    const SceneVisualSettings settings{m_filterStrength, m_sceneBrightness, m_paletteEnabled};
    return m_visualSettingsStore.update(std::move(sceneKey), settings);
}

// A camera service without this method is accepted silently. Other exceptions end here as a status
// text, so they do not reach the awaiting activation.
QCoro::Task<> CameraCalibration::sendFilterStrength(double strength)
{
    ChannelMap arguments;
    arguments.insert(QStringLiteral("strength"), strength);
    ChannelValue argumentsValue = arguments;
    bool failed = false;
    try {
        co_await m_camera(QStringLiteral("setLaserFilterStrength"), argumentsValue);
    } catch (const MethodNotImplemented &) {
        // The in-process camera service has no filter to set.
    } catch (...) {
        failed = true;
    }
    if (failed) {
        m_status = QStringLiteral("Nie udało się ustawić mocy filtra kamery.");
        emit changed();
    }
}

} // namespace velkor
