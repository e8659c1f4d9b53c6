#pragma once

// The scene's visual values: the brightness the calibration layer dims the window to, the projection palette's
// strength (also the camera's red filter strength) and the palette switch. A scene takes its own stored values
// from the visual settings store, or the profile's when it has none; the calibration run keeps the profile's copy.
//
// changed() follows the brightness and the strength; the palette switch has its own paletteEnabledChanged(). An
// activation takes a ticket and the newest one wins; a failure to set the camera's filter is reported through
// failed() for the status line.

#include "calibration/scene_visual_settings.h"
#include "calibration/scene_visual_settings_store.h"
#include "platform/async_flow.h"
#include "platform/channel_value.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace velkor {

class SceneVisualValues : public QObject {
    Q_OBJECT

public:
    using CameraMethod = std::function<QCoro::Task<ChannelValue>(QString method, ChannelValue arguments)>;

    static constexpr double defaultSceneBrightness = 0.65;
    static constexpr double defaultFilterStrength = 0.5;

    explicit SceneVisualValues(CameraMethod camera, QObject *parent = nullptr);
    ~SceneVisualValues() override;

    double sceneBrightness() const { return m_active.brightness; }
    double filterStrength() const { return m_active.filterStrength; }
    bool paletteEnabled() const { return m_active.paletteEnabled; }
    double profileSceneBrightness() const { return m_profile.brightness; }
    double profileFilterStrength() const { return m_profile.filterStrength; }
    bool profilePaletteEnabled() const { return m_profile.paletteEnabled; }
    // The active values and the profile's, as one record each.
    const SceneVisualSettings &active() const { return m_active; }
    const SceneVisualSettings &profileValues() const { return m_profile; }
    const std::optional<QString> &activeSceneKey() const { return m_activeSceneKey; }
    quint64 visualGeneration() const { return m_activations.current(); }
    // The store of `sceneKey`'s visual values.
    static SceneVisualSettingsStore visualSettingsStore(QString sceneKey)
    {
        return SceneVisualSettingsStore(std::move(sceneKey));
    }

    void setPaletteEnabled(bool enabled);
    // Clamped to 0.2..1; not saved.
    void setSceneBrightness(double brightness);
    // Takes the stored values of `sceneKey` (or the profile's when it has none), then sends the strength to the
    // camera; the newest activation wins.
    QCoro::Task<> activateSceneVisual(std::optional<QString> sceneKey);
    // Stores the active values under `sceneKey`; completes with the store's write.
    QCoro::Task<WriteResult> saveVisualSettingsForScene(QString sceneKey);

    // For the calibration run: a loaded profile's values become the active ones and the profile's; a calibration
    // or a save without a scene makes the active values the profile's.
    void takeProfileValues(const SceneVisualSettings &values);
    void adoptActiveAsProfileValues() { m_profile = m_active; }

signals:
    void changed();
    void paletteEnabledChanged();
    // A status text for the calibration's status line.
    void failed(const QString &text);

private:
    // Makes `values` the active ones and notifies.
    void apply(const SceneVisualSettings &values);
    QCoro::Task<> sendFilterStrength(double strength);

    CameraMethod m_camera;
    SceneVisualSettings m_active;
    SceneVisualSettings m_profile;
    std::optional<QString> m_activeSceneKey;
    Generation m_activations;
};

} // namespace velkor
