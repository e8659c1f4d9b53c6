/*
 * Keeps the active visual values beside the profile's copy and moves scenes between them. An
 * activation loads the scene's record, falls back to the profile's, announces the result and then
 * sends its strength to the camera. The two setters change the active values in memory alone, so
 * they reach the disk only through a save.
 */
#include "calibration/scene_visual_values.h"

#include "platform/method_channel.h"

#include <QPointer>

#include <algorithm>

namespace velkor {

SceneVisualValues::SceneVisualValues(CameraMethod camera, QObject *parent)
    : QObject(parent), m_camera(std::move(camera))
{
}

SceneVisualValues::~SceneVisualValues() = default;

void SceneVisualValues::setPaletteEnabled(bool enabled)
{
    if (enabled == m_active.paletteEnabled)
        return;
    m_active.paletteEnabled = enabled;
    emit paletteEnabledChanged();
}

void SceneVisualValues::setSceneBrightness(double brightness)
{
    m_active.brightness =
        std::clamp(brightness, SceneVisualSettings::minBrightness, SceneVisualSettings::maxBrightness);
    emit changed();
}

void SceneVisualValues::takeProfileValues(const SceneVisualSettings &values)
{
    m_profile = values;
    apply(values);
}

void SceneVisualValues::apply(const SceneVisualSettings &values)
{
    // Compared before the assignment overwrites the old switch, and signalled after it, so a slot
    // of either signal already reads the complete new record.
    const bool paletteSwitched = values.paletteEnabled != m_active.paletteEnabled;
    m_active = values;
    if (paletteSwitched)
        emit paletteEnabledChanged();
    emit changed();
}

QCoro::Task<> SceneVisualValues::activateSceneVisual(std::optional<QString> sceneKey)
{
    // Taken before the wait, so a later call makes this ticket stale: if B is activated while A
    // still loads, A resumes, finds itself outdated and leaves B's values alone.
    const FlowTicket activation = m_activations.start(this);
    m_activeSceneKey = sceneKey;
    std::optional<SceneVisualSettings> settings;
    if (sceneKey)
        settings = co_await visualSettingsStore(*sceneKey).load();
    if (!activation.isCurrent())
        co_return; // a newer activation owns the values now, or the values are gone
    apply(settings.value_or(m_profile));
    co_await sendFilterStrength(m_active.filterStrength);
}

QCoro::Task<WriteResult> SceneVisualValues::saveVisualSettingsForScene(QString sceneKey)
{
    return visualSettingsStore(std::move(sceneKey)).save(m_active);
}

QCoro::Task<> SceneVisualValues::sendFilterStrength(double strength)
{
    const QPointer<SceneVisualValues> self(this);
    ChannelMap arguments;
    arguments.insert(QStringLiteral("strength"), strength);
    ChannelValue argumentsValue = arguments;
    bool failed = false;
    try {
        co_await m_camera(QStringLiteral("setLaserFilterStrength"), argumentsValue);
    } catch (const MethodNotImplemented &) {
        // The in-process camera service has no filter to set.
    } catch (...) {
        // The error ends here as a status text, so the activation still completes with the scene's
        // values applied.
        failed = true;
    }
    if (failed && self)
        emit this->failed(QStringLiteral("Nie udało się ustawić mocy filtra kamery."));
}

} // namespace velkor
