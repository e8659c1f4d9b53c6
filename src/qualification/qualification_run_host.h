#pragma once

// Everything the qualification screen keeps around its run, and every operation its buttons, taps, frames and laser
// points call: the model, its stage clock, the start and end signals, the shots, the dialogs and the history. It
// makes no widgets of its own; the screen's view (qualification_screen_view.h) shows it and calls it, and tests
// drive it directly.
//
// Split by concern: opening, closing, frames and the run (qualification_run_host.cpp); shots, the laser handler and
// the dialogs (qualification_run_host_dialogs.cpp).

#include "calibration/laser_control_gate.h"
#include "calibration/laser_tuning_panel_slot.h"
#include "platform/frame_ticker.h"
#include "platform/laser_shot_receivers.h"
#include "qualification/qualification_model.h"
#include "scene_framework/reactive_host_state.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"
#include "training/training_timer_settings.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace velkor {

class ArenaHistory;
class LaserTuningPanel;
class OverlayHost;
class TargetZoomStore;
class TimerStartController;

// What the training centre hands the screen; each absent one the screen makes itself.
struct QualificationScreenArguments {
    bool laserReady = false;
    std::optional<NativeTimerAudio> audio;
    std::optional<TimerSettingsStore> timerStore;
};

// The clocks, timers and calibration of the reactive host serve this screen as well. The frame clock is also the
// run's stopwatch.
using QualificationScreenSeams = ReactiveHostSeams;

class QualificationRunHost : public QObject, public LaserShotReceiver {
    Q_OBJECT

public:
    static const QString storageKey;    // "fbi_2019_sessions": history and zoom
    static const QString laserSceneKey; // "qualification:fbi_2019_sessions"
    static constexpr double moveSeconds = 1.1;
    static constexpr double firstDistanceMetres = 2.7432;
    static QString settingsReadFailedText();
    static QString calibrationSaveFailedText();
    static QString resizedText();

    // Opens the run for `screen` (the page, which outlives this): the tuning key, the history, the start controller,
    // the frame ticker and the settings load.
    QualificationRunHost(QualificationScreenArguments arguments, QWidget *screen, QualificationScreenSeams seams = {});
    // Closes it: the tuning panel and the previous key, its laser shot entry, the ticker, the start controller, and a
    // run in progress stored as interrupted with its stage clock of now.
    ~QualificationRunHost() override;

    // ---- what the view reads ----------------------------------------------------------------------------------

    bool laserReady() const { return m_laserReady; }
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    const QualificationModel *model() const { return m_model.get(); }
    const TrainingTimerSettings &settings() const { return m_settings; }
    double targetScale() const { return m_targetScale; }
    std::optional<int> practiceSelection() const { return m_practiceSelection; }
    ArenaHistory &history() const { return *m_history; }
    TimerStartController &startController() const { return *m_startController; }
    FrameTicker &ticker() const { return *m_ticker; }
    const TimerSettingsStore &settingsStore() const { return m_settingsStore; }
    QSizeF sceneSize() const { return m_sceneSize; }
    const QString &sceneKey() const { return m_sceneKey; }
    const QString &startKey() const { return m_startKey; }
    const QString &nextKey() const { return m_nextKey; }
    const std::optional<QString> &previousLaserSceneKey() const { return m_previousLaserSceneKey; }
    bool laserTuningOpen() const { return m_laserTuning.isOpen(); }
    LaserTuningPanel *laserTuningPanel() const;

    // Seconds on the run's stopwatch.
    double now() const;
    // A course is in progress: started and neither complete nor interrupted.
    bool locked() const;
    // The board glides to a new distance.
    bool moving() const;
    // The start controller is speaking, waiting or signalling.
    bool signalActive() const;
    // Metres of the current stage, unscaled.
    double stageDistance() const;
    // The board at the current stage's distance, and whether it keeps the scene margins.
    QRectF board() const;
    bool fits() const;
    // The board as shown: during a distance change it glides from the previous distance to the current one.
    QRectF shownBoard() const;
    // START SERII takes a press: no signal under way, not moving, distance calibrated, no error, the board fits.
    bool startEnabled() const;
    // The screen is the navigator's current page and no modal dialog lies over it.
    bool isTopPage() const;

    // ---- what the view calls ----------------------------------------------------------------------------------

    // Every layout: the scene area's size. A change while locked interrupts the run after the current frame.
    void setSceneSize(QSizeF size);
    // The scene box and the two buttons the laser presses, found by the calibration and the gate under their keys.
    // Once the screen lies in a shell the host also registers among the window's laser shot receivers (once: it
    // keeps its first place).
    void setKeyedViews(QWidget *sceneView, QWidget *startControl, QWidget *nextControl);

    QCoro::Task<> start();
    void advance();
    void next();
    QCoro::Task<> stop();
    // NOWY EGZAMIN and POWTÓRZ SERIĘ.
    void restart();
    // The practice choice: a stage index, or none for the full course.
    void choosePractice(std::optional<int> stage);
    void cancelSignal();
    // A shot at a pixel of the scene area; `source` "laser" or "mouse".
    void shoot(QPointF point, const QString &source);
    // A laser shot of the window's laser road: its scene point normalised to the projected scene.
    void takeLaserShot(const LaserShot &shot) override;

    QCoro::Task<> calibrate();
    QCoro::Task<> openSettings();
    QCoro::Task<> zoom();
    QCoro::Task<> report(ArenaSession session, bool confirm);
    QCoro::Task<> showHistory();
    void toggleLaserTuning();
    void closeLaserTuning();
    void retryHistory();
    // The back button: the page leaves the navigator, which closes the run.
    void leave();

signals:
    // Anything shown changed (also every frame): the view refreshes.
    void changed();

private:
    QCoro::Task<> load();
    void onFrame();
    void fresh();
    void save();
    OverlayHost *overlays() const;
    QRectF boardAt(double metres) const;
    void registerKeyedViews();

    QPointer<QWidget> m_screen;
    bool m_laserReady;
    QualificationScreenSeams m_seams;
    NativeTimerAudio m_audio;
    TimerSettingsStore m_settingsStore;
    std::unique_ptr<ArenaHistory> m_history;
    std::unique_ptr<TimerStartController> m_startController;
    std::shared_ptr<TargetZoomStore> m_zoomStore;
    std::unique_ptr<FrameTicker> m_ticker;
    LaserShotReceivers::Registration m_shotRegistration;
    LaserControlGate m_controlGate;
    qint64 m_clockOrigin = 0;

    TrainingTimerSettings m_settings;
    double m_targetScale = 1;
    std::unique_ptr<QualificationModel> m_model;
    double m_stageStartedAt = 0;
    double m_moveStartedAt = -10;
    double m_previousDistance = firstDistanceMetres;
    QSizeF m_sceneSize;
    bool m_loading = true;
    bool m_busy = false;
    bool m_closed = false;
    std::optional<QString> m_error;
    std::optional<int> m_practiceSelection;
    QString m_sceneKey;
    QString m_startKey;
    QString m_nextKey;
    QPointer<QWidget> m_sceneView;
    QPointer<QWidget> m_startControl;
    QPointer<QWidget> m_nextControl;
    LaserTuningPanelSlot m_laserTuning;
    std::optional<QString> m_previousLaserSceneKey;
};

} // namespace velkor
