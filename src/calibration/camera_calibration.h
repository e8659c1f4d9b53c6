#pragma once

// The one calibration controller of the program. It owns the active camera-to-scene mapping and the whole
// calibration run (markers on the window, a camera snapshot, the user's clicks on the marker centres, the fit, an
// independent check on nine other markers, the profile file), invalidates the calibration when the camera or the
// window changes, and answers the laser road. It also runs the hit test that follows a calibration, keeps the
// detector's diagnostic texts and the scene's visual values (brightness, palette strength, palette switch).
//
// Every change of its state emits changed(); the three value notifiers (lighting, capture health, palette switch)
// also have signals of their own. Everything runs on the user-interface thread. A run, and an activation of a
// scene's visual values, take a generation number when they start and stop without changing anything when a newer
// one has taken over by the time a wait ends.

#include "calibration/calibration_board.h"
#include "calibration/calibration_error.h"
#include "calibration/camera_lighting_reading.h"
#include "calibration/scene_visual_settings_store.h"
#include "calibration/screen_mapping.h"
#include "platform/async_flow.h"
#include "platform/channel_value.h"
#include "platform/json_io.h"
#include "platform/view_key_registry.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velkor {

class CameraCalibration : public QObject {
    Q_OBJECT

public:
    // Lets the user click the marker centres on the snapshot: gets the PNG bytes, the markers' scene points in
    // order and the snapshot size; gives the clicked points normalised to the snapshot, one per marker in the same
    // order, or nothing when the user cancels.
    using PickCallback = std::function<QCoro::Task<std::optional<std::vector<QPointF>>>(
        QByteArray image, std::vector<QPointF> scenePoints, QSizeF snapshotSize)>;
    // One call of the camera facade: the method's result, or MethodCallError / MethodNotImplemented.
    using CameraMethod = std::function<QCoro::Task<ChannelValue>(QString method, ChannelValue arguments)>;
    // Wall clock in microseconds since the epoch.
    using Clock = std::function<std::int64_t()>;

    static constexpr double defaultSceneBrightness = 0.65;
    static constexpr double defaultFilterStrength = 0.5;
    static constexpr std::chrono::milliseconds boardSettleTime{700};

    // The program's controller, created on first use over platformChannel().
    static CameraCalibration &instance();
    // The camera facade of the program's controller: PlatformCameraChannel, replaceable for tests.
    static CameraMethod &platformChannel();

    // A separate controller (tests); without `camera` it calls platformChannel().
    explicit CameraCalibration(CameraMethod camera = {}, QObject *parent = nullptr);
    ~CameraCalibration() override;

    // Test seams: the wall clock (board tags, check time, lighting readings) and the pause that lets the camera
    // see the markers before the snapshot.
    void setClock(Clock clock);
    void setBoardSettleTime(std::chrono::milliseconds delay) { m_boardSettleTime = delay; }

    // ---- calibration state ---------------------------------------------------------------------------------------
    const std::optional<ScreenMapping> &mapping() const { return m_mapping; }
    const std::optional<CalibrationBoard> &board() const { return m_board; }
    const std::optional<CalibrationError> &lastError() const { return m_lastError; }
    const std::optional<Json> &profile() const { return m_profile; }
    const QString &status() const { return m_status; }
    bool calibrating() const { return m_calibrating; }
    bool invalidated() const { return m_invalidated; }
    quint64 generation() const { return m_runs.current(); }
    QSizeF viewport() const { return m_viewport; }
    double devicePixelRatio() const { return m_devicePixelRatio; }
    // The viewport in device pixels.
    QSizeF pixels() const;
    const std::optional<QString> &selectedDeviceId() const { return m_selectedDeviceId; }
    // ".velkor/calibration_v2.json" in the calibration folder, looked up on every call.
    static QString profileFile();

    // Views that other code finds by key: the scene views of scenePoint and the button that bears
    // testMarkerKey() register here.
    ViewKeyRegistry &viewKeys() { return m_viewKeys; }
    const ViewKeyRegistry &viewKeys() const { return m_viewKeys; }

    // ---- calibration operations ----------------------------------------------------------------------------------
    // The calibration run. `widthCm` is the projected width on the wall when known; `lens` fits the radial lens
    // correction; `reuse` checks the stored profile's mapping instead of fitting a new one. Does nothing while a
    // run is in progress.
    QCoro::Task<> calibrate(PickCallback pick, std::optional<double> widthCm, bool lens = false, bool reuse = false);
    void cancel();
    // Drops the calibration, stops a run and shows `reason`; the stored profile stays for a later check.
    void invalidate(const QString &reason);
    // Reads the stored profile once per controller; later calls wait for the same load. The stored mapping is
    // validated, not activated.
    QCoro::Task<> load();
    // Called on every layout with the window's logical size and device pixel ratio.
    void setViewport(QSizeF size, double devicePixelRatio);
    void selectDevice(const std::optional<QString> &deviceId);
    // The active mapping's bounded scene point, or nothing.
    std::optional<QPointF> map(QPointF cameraPoint) const;
    // `point` (normalised to the window) as a point normalised to the view registered under `key`; the point
    // itself without a mapping; nothing when the view is not shown or the point lies outside it.
    std::optional<QPointF> scenePoint(QPointF point, const QString &key) const;
    // The camera's marker progress event {"tag", "ready", "missing"}.
    void updateDetectionProgress(const ChannelMap &event);

    // ---- hit test and diagnostics --------------------------------------------------------------------------------
    bool testMode() const { return m_testMode; }
    const QString &testMarkerKey() const { return m_testMarkerKey; }
    const std::optional<QPointF> &lastTestHit() const { return m_lastTestHit; }
    int testHits() const { return m_testHits; }
    int testHitsLeft() const { return m_testHitsLeft; }
    int testHitsRight() const { return m_testHitsRight; }
    bool testMarkerVisible() const { return m_testMarkerVisible; }
    bool contrastTest() const { return m_contrastTest; }
    bool recordingDiagnostics() const { return m_recordingDiagnostics; }
    const QString &recordingStatus() const { return m_recordingStatus; }
    const QString &detectorStatus() const { return m_detectorStatus; }
    const QString &lastSpot() const { return m_lastSpot; }
    // The laser road writes the light guard's reason for a refused hit here.
    void setLastSpot(const QString &text);
    const std::optional<CameraLightingReading> &lighting() const { return m_lighting; }
    const QString &captureHealth() const { return m_captureHealth; }

    void toggleTest();
    void resetTestHits();
    void setTestMarkerVisible(bool visible);
    void toggleContrastTest();
    // Offered every laser hit that passed the road's gates: true when the hit test took it.
    bool acceptTestHit(QPointF cameraPoint);
    void updateLaserDiagnostics(const ChannelMap &event);
    void updateCaptureHealth(const ChannelMap &event);
    // Asks the camera for an eight-second diagnostic recording; one at a time, never during a run.
    QCoro::Task<> recordCameraDiagnostics(bool includeFrames = true);

    // ---- scene visual values -------------------------------------------------------------------------------------
    double sceneBrightness() const { return m_sceneBrightness; }
    double filterStrength() const { return m_filterStrength; }
    bool paletteEnabled() const { return m_paletteEnabled; }
    void setPaletteEnabled(bool enabled);
    double profileSceneBrightness() const { return m_profileSceneBrightness; }
    double profileFilterStrength() const { return m_profileFilterStrength; }
    bool profilePaletteEnabled() const { return m_profilePaletteEnabled; }
    const std::optional<QString> &activeSceneKey() const { return m_activeSceneKey; }
    quint64 visualGeneration() const { return m_visuals.current(); }
    SceneVisualSettingsStore &visualSettingsStore() { return m_visualSettingsStore; }

    // Clamped to 0.2..1; not saved.
    void setSceneBrightness(double brightness);
    // Stores the active values for the active scene, or without one in the profile file.
    QCoro::Task<> saveSceneBrightness();
    // Takes the stored values of `sceneKey` (or the profile's when it has none); the newest activation wins.
    QCoro::Task<> activateSceneVisual(std::optional<QString> sceneKey);
    // Stores the active values under `sceneKey`; completes with the store's write.
    QCoro::Task<WriteResult> saveVisualSettingsForScene(QString sceneKey);

signals:
    void changed();
    void lightingChanged();
    void captureHealthChanged();
    void paletteEnabledChanged();
    void profileLoadFinished();

private:
    struct GridCapture;
    struct RunStopped {};

    QCoro::Task<> runSteps(FlowTicket run, PickCallback pick, std::optional<double> widthCm, bool lens, bool reuse);
    QCoro::Task<GridCapture> manualCapture(QChar letter, std::vector<QPointF> points, FlowTicket run,
                                           PickCallback pick);
    QCoro::Task<> loadProfile();
    QCoro::Task<> sendFilterStrength(double strength);
    void fireAndForget(const QString &method, ChannelValue arguments);
    void setLighting(std::optional<CameraLightingReading> reading);
    bool pointOnView(QPointF scenePoint, const QString &key, QPointF *local = nullptr) const;

    CameraMethod m_camera;
    Clock m_clock;
    std::chrono::milliseconds m_boardSettleTime = boardSettleTime;
    ViewKeyRegistry m_viewKeys;

    std::optional<ScreenMapping> m_mapping;
    std::optional<CalibrationBoard> m_board;
    std::optional<CalibrationError> m_lastError;
    std::optional<Json> m_profile;
    QString m_status;
    bool m_calibrating = false;
    bool m_invalidated = false;
    Generation m_runs;
    enum class LoadState { notStarted, running, done };
    LoadState m_loadState = LoadState::notStarted;
    QSizeF m_viewport{0, 0};
    double m_devicePixelRatio = 1;
    std::optional<QString> m_selectedDeviceId;

    bool m_testMode = false;
    QString m_testMarkerKey;
    std::optional<QPointF> m_lastTestHit;
    int m_testHits = 0;
    int m_testHitsLeft = 0;
    int m_testHitsRight = 0;
    bool m_testMarkerVisible = false;
    bool m_contrastTest = false;
    bool m_recordingDiagnostics = false;
    QString m_recordingStatus;
    QString m_detectorStatus;
    QString m_lastSpot;
    std::optional<CameraLightingReading> m_lighting;
    QString m_captureHealth;

    double m_sceneBrightness = defaultSceneBrightness;
    double m_filterStrength = defaultFilterStrength;
    bool m_paletteEnabled = true;
    double m_profileSceneBrightness = defaultSceneBrightness;
    double m_profileFilterStrength = defaultFilterStrength;
    bool m_profilePaletteEnabled = true;
    std::optional<QString> m_activeSceneKey;
    Generation m_visuals;
    SceneVisualSettingsStore m_visualSettingsStore;
};

} // namespace velkor
