#pragma once

// The calibration run and the profile it keeps. It owns the active camera-to-scene mapping and the whole run
// (markers on the window, a camera snapshot, the user's clicks on the marker centres, the fit, an independent check
// on nine other markers, the profile file), invalidates the calibration when the camera or the window changes, and
// answers the laser road's mapping questions. The scene's visual values live in SceneVisualValues; the run reads
// and writes the profile's copy of them.
//
// changed() follows the run's own state (mapping, board, error, profile, status, running, invalidated). A run, and
// the profile load, take a ticket when they start and change nothing when a newer run has taken over, or the run
// object is gone, by the time a wait ends.

#include "calibration/calibration_board.h"
#include "calibration/calibration_error.h"
#include "calibration/screen_mapping.h"
#include "calibration/view_rect_lookup.h"
#include "platform/async_flow.h"
#include "platform/channel_value.h"
#include "platform/json_io.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {

class SceneVisualValues;

class CalibrationRun : public QObject {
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

    static constexpr std::chrono::milliseconds boardSettleTime{700};

    CalibrationRun(CameraMethod camera, ViewRectLookup views, Clock clock, SceneVisualValues &visuals,
                   QObject *parent = nullptr);
    ~CalibrationRun() override;

    // Test seams: the wall clock (board tags, check time) and the pause that lets the camera see the markers
    // before the snapshot.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setBoardSettleTime(std::chrono::milliseconds delay) { m_boardSettleTime = delay; }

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

    // The calibration run. `widthCm` is the projected width on the wall when known; `lens` fits the radial lens
    // correction; `reuse` checks the stored profile's mapping instead of fitting a new one. Does nothing while a
    // run is in progress.
    QCoro::Task<> calibrate(PickCallback pick, std::optional<double> widthCm, bool lens = false, bool reuse = false);
    void cancel();
    // Drops the calibration, stops a run and shows `reason`; the stored profile stays for a later check.
    void invalidate(const QString &reason);
    // Reads the stored profile once per run object; later calls wait for the same load. The stored mapping is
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
    // Shows a failure of another part (the visual values) in the status line.
    void showStatus(const QString &text);

    // Stores the active visual values for the active scene, or without one in the profile file (only while a
    // profile is loaded and no run is in progress).
    QCoro::Task<> saveSceneBrightness();

signals:
    void changed();
    void profileLoadFinished();
    // A run starts; the hit test ends with it.
    void runStarted();
    // The calibration was dropped (invalidate); emitted before the state changes and changed() follows.
    void calibrationDropped();

private:
    struct GridCapture;
    struct RunStopped {};
    struct ProfileLoad;

    QCoro::Task<> runSteps(FlowTicket run, PickCallback pick, std::optional<double> widthCm, bool lens, bool reuse);
    QCoro::Task<GridCapture> manualCapture(QChar letter, std::vector<QPointF> points, FlowTicket run,
                                           PickCallback pick);
    QCoro::Task<> loadProfile();
    void fireAndForget(const QString &method, ChannelValue arguments);

    CameraMethod m_camera;
    ViewRectLookup m_views;
    Clock m_clock;
    SceneVisualValues &m_visuals;
    std::chrono::milliseconds m_boardSettleTime = boardSettleTime;

    std::optional<ScreenMapping> m_mapping;
    std::optional<CalibrationBoard> m_board;
    std::optional<CalibrationError> m_lastError;
    std::optional<Json> m_profile;
    QString m_status;
    bool m_calibrating = false;
    bool m_invalidated = false;
    Generation m_runs;
    std::shared_ptr<ProfileLoad> m_load; // none until the first load() call
    QSizeF m_viewport{0, 0};
    double m_devicePixelRatio = 1;
    std::optional<QString> m_selectedDeviceId;
};

} // namespace velkor
