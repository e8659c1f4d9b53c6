#pragma once

// Everything the reactive host screen keeps around the scene model, and every operation the screen's controls,
// keys, frames and laser shots call. The view (reactive_host_view.h) only shows this state and calls these
// operations, so a fuller view can replace it without touching the state.
//
// The implementation is split by concern: opening and closing (reactive_host_state.cpp), frames and shots
// (reactive_host_shots.cpp), runs and saving (reactive_host_runs.cpp), the dialogs (reactive_host_dialogs.cpp) and
// the header controls (reactive_host_controls.cpp).

#include "calibration/laser_control_gate.h"
#include "calibration/laser_tuning_panel_slot.h"
#include "platform/frame_ticker.h"
#include "platform/laser_shot_receivers.h"
#include "scene_framework/reactive_scene.h"
#include "scene_framework/reactive_scene_definition.h"
#include "training/native_timer_audio.h"
#include "training/one_shot_timers.h"
#include "training/timer_settings_store.h"
#include "training/training_timer_settings.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velkor {

class ArenaHistory;
class CameraCalibration;
class LaserTuningPanel;
class OverlayHost;
class TargetZoomStore;
class TimerStartController;

// What the caller of a host screen may hand in; each absent one the host makes itself.
struct ReactiveHostArguments {
    bool laserReady = false;               // the camera calibration was ready when the scene was opened
    ArenaHistory *history = nullptr;       // the caller's history (it outlives the screen); none: the host's own
    std::optional<NativeTimerAudio> audio; // the timer channel client
    std::optional<TimerSettingsStore> timerStore;
    std::optional<QString> laserSceneKey;  // none: "training:" and the storage key
};

// Where the host reads time and finds the calibration; tests put their own in.
struct ReactiveHostSeams {
    FrameTicker::Clock frameClock;                         // monotonic nanoseconds; none: a steady clock
    std::chrono::nanoseconds frameInterval{FrameTicker::screenFrame};
    std::shared_ptr<OneShotTimers> timers;                 // the start sequence's delay; none: system timers
    std::function<std::int64_t()> wallClock;              // microseconds since the epoch; none: the system's
    LaserControlGate::Clock controlClock;                  // none: the gate's own stopwatch
    CameraCalibration *calibration = nullptr;              // none: the program's
};

// How a reset is asked for: START arms the start sequence, the other controls restart without it.
struct HostResetRequest {
    bool arm = true;
    std::optional<bool> demonstration; // none: the model's current one
    std::optional<bool> motion;        // none: the model's current one
};

class ReactiveHostState : public QObject, public LaserShotReceiver {
    Q_OBJECT

public:
    static QString settingsReadFailedText();
    static QString shotSoundSaveFailedText();

    // Opens the host for `screen` (the page it runs in, which outlives it): the tuning key, the history, the
    // settings store, the start controller, the settings load, the history load, the model awaiting a manual
    // START, and the frame ticker.
    ReactiveHostState(ReactiveSceneDefinition definition, ReactiveHostArguments arguments, QWidget *screen,
                      ReactiveHostSeams seams = {});
    // Closes the host: the tuning panel, the previous tuning key, the current run stored as interrupted, the
    // start controller, its laser shot entry, the ticker, the model and an own history.
    ~ReactiveHostState() override;

    // ---- what the view reads ----------------------------------------------------------------------------------

    const ReactiveSceneDefinition &definition() const { return m_definition; }
    ReactiveScene &scene() { return m_scene; }
    ArenaModel &model() const { return *m_scene.model; }
    ArenaHistory &history() const { return *m_history; }
    TimerStartController &startController() const { return *m_startController; }
    const TimerSettingsStore &settingsStore() const { return m_settingsStore; }
    TargetZoomStore &zoomStore();
    FrameTicker &ticker() const { return *m_ticker; }
    const TrainingTimerSettings &settings() const { return m_settings; }
    bool laserReady() const { return m_laserReady; }
    bool loading() const { return m_loading; }
    bool dialogOpen() const { return m_dialogOpen; }
    bool statisticsOpen() const { return m_statisticsOpen; }
    bool guideOpen() const { return m_guideOpen; }
    bool laserTuningOpen() const;
    LaserTuningPanel *laserTuningPanel() const;
    const std::optional<QString> &message() const { return m_message; }
    QSizeF sceneSize() const { return m_sceneSize; }
    const QString &sceneKey() const { return m_sceneKey; }
    const QString &startKey() const { return m_startKey; }
    QString laserSceneKey() const;
    const std::optional<QString> &previousLaserSceneKey() const { return m_previousLaserSceneKey; }
    // The start controller is speaking, waiting or signalling.
    bool startSequenceActive() const;
    // START can be pressed: settings read, no sequence under way, and a run to start (awaiting the signal,
    // complete, or the demonstration).
    bool startEnabled() const;
    // The screen is the navigator's current page and no modal dialog lies over it.
    bool isTopPage() const;

    // ---- what the view calls ----------------------------------------------------------------------------------

    // Every layout: the view's size in logical pixels. Frames before the first one advance nothing.
    void setSceneSize(QSizeF size);
    // The view's full-screen scene and its START control, found by the calibration and the control gate under
    // sceneKey() and startKey(). Registered in the shell's view keys once the screen lies in a shell, where the
    // host also registers among the window's laser shot receivers (once: it keeps its first place).
    void setKeyedViews(QWidget *sceneView, QWidget *startControl);
    void registerKeyedViews();

    // A tap-down on the scene at `point` (pixels of the view).
    void mouseShot(QPointF point);
    // A laser shot of the window's laser road: its scene point normalised to the projected scene, and its detection
    // time, by which a shot is backdated.
    void takeLaserShot(const LaserShot &shot) override;

    void reset(const HostResetRequest &request = {});
    void saveCurrent(bool interrupted = false);

    QCoro::Task<> showStatistics(bool showHistory = false);
    QCoro::Task<> showSettings();
    QCoro::Task<> showSceneSettings();
    QCoro::Task<> showTargetScale();

    void togglePause();
    void openGuide();
    void closeGuide();
    QCoro::Task<> toggleShotSound();
    void toggleLaserTuning();
    void closeLaserTuning();
    // Esc and the back button: the screen leaves the navigator, which closes the host.
    void leave();

signals:
    // The host's own state changed (flags, settings, message, start controller): the view refreshes.
    void stateChanged();

private:
    QCoro::Task<> loadSettings();
    void onFrame(double dt);
    void onModelChanged();
    void showStatisticsAfterFrame(const QString &runId);

    // The dialog protocol: cancels the start sequence and pauses a running model; answers whether it was paused.
    bool beginDialog();
    // Resumes the model when it ran before the dialog and is paused now.
    void endDialog(bool wasPaused);
    OverlayHost *overlays() const;
    double wallSeconds() const;

    ReactiveSceneDefinition m_definition;
    QPointer<QWidget> m_screen;
    bool m_laserReady;
    std::optional<QString> m_laserSceneKeyOverride;
    ReactiveHostSeams m_seams;
    NativeTimerAudio m_audio;

    ReactiveScene m_scene;
    std::unique_ptr<ArenaHistory> m_ownHistory;
    ArenaHistory *m_history = nullptr;
    TimerSettingsStore m_settingsStore;
    std::unique_ptr<TimerStartController> m_startController;
    std::shared_ptr<TargetZoomStore> m_zoomStore;
    std::unique_ptr<FrameTicker> m_ticker;
    LaserShotReceivers::Registration m_shotRegistration;
    LaserControlGate m_controlGate;

    TrainingTimerSettings m_settings;
    bool m_closed = false;
    bool m_loading = true;
    bool m_dialogOpen = false;
    bool m_statisticsOpen = false;
    bool m_guideOpen = false;
    std::optional<QString> m_message;
    int m_checkpointVersion = 0;
    QSizeF m_sceneSize;
    int m_seenShots = 0;
    std::optional<QString> m_completedRunId;
    QString m_sceneKey;
    QString m_startKey;
    QPointer<QWidget> m_sceneView;
    QPointer<QWidget> m_startControl;
    LaserTuningPanelSlot m_laserTuning;
    std::optional<QString> m_previousLaserSceneKey;
};

} // namespace velkor
