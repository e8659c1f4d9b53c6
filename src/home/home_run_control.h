#pragma once

// The home state's run of the active stage: the start request, the start signal, the live phase and the breaks of a
// repeated series, the stop, the run clock and its timers, the shots with their scoring, sound and target reactions,
// and the dialogs over the running stage. Its operations live in home_run_lifecycle.cpp, home_run_scoring.cpp,
// home_run_reset.cpp, home_run_actions.cpp and home_dialog_actions.cpp. Every run tick changes only this concern:
// the views that show the run listen to its changed(), and to ticked() for the clock.

#include "home/home_concern.h"
#include "home/home_run_fields.h"
#include "home/home_run_timers.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class HomeRunRecords;
class HomeStageBuilder;
class HomeStageLibrary;
class HomeTargetZoom;
class TimerStartController;
struct HomeDevices;
struct HomeView;
struct ProjectionStageInputs;
struct ShotInput;
struct ShotScoreResult;
struct StageConfiguration;
struct StageTargetInstance;
struct TargetTypeDefinition;

class HomeRunControl : public HomeConcern {
    Q_OBJECT

public:
    // What the run asks of the screen, which it does not own.
    struct Links {
        // A run starts: the projection panel closes.
        std::function<void()> closePanel;
    };
    // The run reads the active stage from the builder and the library, the zoom and the room's geometry, and hands
    // its records to the record keeper; it reads what the screen shows from `view`, and keeps its fields in `run`,
    // which the home state holds for the concerns that read them.
    HomeRunControl(HomeShared &shared, HomeStageBuilder &stageBuilder,
                   const HomeStageLibrary &library, HomeTargetZoom &zoom, const HomeDevices &devices,
                   HomeRunRecords &records, const HomeView &view, HomeRun &run, Links links);
    ~HomeRunControl() override;

    const HomeRun &run() const { return m_run; }
    // Null until start().
    TimerStartController *trainingStart() const { return m_trainingStart.get(); }

    // ---- start and end (called by the home state's initState() and dispose()) ------------------------------------
    // Makes the start sequence controller, whose every change reaches onTrainingStartChanged().
    void start();
    // Ends the start sequence controller and the run timers; a later reply of the run changes nothing.
    void dispose();
    QCoro::Task<> loadTrainingSettings();
    // Created at first use.
    NativeTimerAudio &trainingAudio();
    TimerSettingsStore &timerStore();

    // ---- the run (home_run_lifecycle.cpp, home_run_reset.cpp) ---------------------------------------------------
    // Stops any run, reads the timer settings and the target pictures' masks, then starts the start signal; the
    // live phase begins when the signal has been given. A start overtaken by a stop, reset or newer start ends.
    QCoro::Task<> startTraining();
    // Ends the run with `status` ("stop" by default): complete for the words that finish a run, else
    // interrupted; stores its final record and, with `showSummary`, opens the run's summary after the frame.
    void stopTraining(const QString &status = QStringLiteral("stop"), bool showSummary = false);
    // What a dialog or the panel over the stage does first: a run under way stops with "stop" (and is stored), a
    // start still loading is called off, and a run that already ended keeps the status line it ended with
    // (home_dialog_actions.cpp).
    void stopRunUnderWay();
    // Stores an unfinished run as interrupted and leaves the stage ready, with its targets as at time 0.
    void resetTraining();
    // Ends a run that is left without a stop: stores its final record as "interrupted" unless a stop stored it,
    // and stops its tick, series-break and par timers and a pending start signal.
    void interruptRun();
    // The run stays stopped showing `runTime` (`endLive`: also out of its live phase).
    void holdAt(double runTime, bool endLive);
    // The start sequence controller changed: its phase becomes the run's status, an error stops the run.
    void onTrainingStartChanged();
    // Cancels the run's tick, repeat and par timers.
    void cancelRunTimers();
    // A laser press of the start/stop control: stops a running run with "stop" and its summary, else starts one.
    void toggleTraining();
    // Run time in seconds, counted on a monotonic clock; the start sequence and the series breaks do not count.
    double elapsed() const;
    // The status line under the stage.
    void setStatus(const QString &status);
    // Hands the run's record to the record keeper: `active` after every scored shot of a live run, final when the
    // run ends. Nothing once the final record is stored, or while the run has no shot.
    void saveFinishedSession(double totalTime, bool active = false);

    // ---- shots and targets (home_run_scoring.cpp) ----------------------------------------------------------------
    // A shot at `point` (normalised) on the projection stage of `stageSize`, which reached the program
    // `sinceArrival` ago: hit-tested against what the stage shows, then registered at its arrival. Taps on the
    // stage and the laser road come here.
    void shootStageAt(QPointF point, QSizeF stageSize,
                      std::chrono::milliseconds sinceArrival = std::chrono::milliseconds(0));
    // Registers a hit-tested shot of the live run: score, sound, row, target reactions, record, end rules. The
    // shot counts at the run time of `arrivedAt` on the run clock (now when none), not after now: its split is the
    // time between arrivals, however late the shot is handled. One that came before the live phase is dropped.
    void simulateShot(const ShotInput &input,
                      std::optional<std::chrono::steady_clock::time_point> arrivedAt = std::nullopt);
    ShotScoreResult scoreShot(const ShotInput &input) const;
    // The targets drawn and hit-testable at run time `t`.
    QList<int> visibleTargetIndexesForElapsed(double t) const;
    // What the projection stage draws and hit-tests now.
    ProjectionStageInputs projectionStageInputs() const;
    // Each target moved a little at random, kept inside x 0.1..0.9 and y 0.2..0.82.
    static QList<StageTargetInstance> randomizedTargets(const QList<StageTargetInstance> &targets);
    // After an edit of the shown scene: the target reactions start afresh and the targets show as at time 0.
    void restartTargets();
    // The targets shown at the current run time, after the stage changed under the run.
    void refreshTargets();

    // ---- dialogs over the running stage (home_run_actions.cpp, home_dialog_actions.cpp) -------------------------
    // The active stage's stored runs (exactly its name, newest first) in a dialog; a run in progress is stopped
    // and stored first. Each completes when its dialog closes.
    QCoro::Task<> openResults();
    // The summary of the run on the stage (stopped and stored first); the stage's records while it has no shots.
    QCoro::Task<> openCurrentRunResults();
    // Stops the run and asks for the scene's target zoom; a changed zoom resets the run, the same one keeps it.
    QCoro::Task<> openTargetZoom();
    // The shared timer settings: the run is stopped, the settings read again, and what the dialog saved is taken in.
    QCoro::Task<> openTimerSettings();

signals:
    // The run's clock moved on (every 80 ms of a live run) and nothing else of the run changed: the views that show
    // the running stage (its moving targets, the time on the HUD) follow it. A tick that changes what the run shows
    // besides the time (the targets shown, the status) emits changed() instead.
    void ticked();

private:
    // A benchmark moves the run's clock by a tick.
    friend class TrainerHomeStateProbe;

    std::chrono::steady_clock::time_point runNow() const;
    // The local ISO-8601 time now: the id of the record a new run will be stored as.
    QString newSessionId() const;
    // The run at time 0 with no shots, score or target reactions, `running` or not, showing `status`; a start
    // and a reset then set up its targets (home_run_reset.cpp).
    void clearRun(bool running, const QString &status);
    // Stops the run's tick, series-break and par timers and a pending start signal, and outdates every call the run
    // scheduled before: returns the run's new generation (home_run_reset.cpp).
    int stopRunClock();
    void beginLiveRun(bool resetElapsed = true);
    void scheduleScenarioRepeat(int completedSeries);
    void onRunTick();
    QCoro::Task<> playTimerTone();
    QCoro::Task<> playNativeTrainingSound();
    void openSummaryAfterFrame();
    QList<int> visibleTargetIndexes(const StageConfiguration &scenario, double t) const;
    ShotScoreResult scoreShot(const StageConfiguration &scenario, const ShotInput &input, double t) const;
    // The run time of a shot that reached the program at `arrivedAt`.
    double shotTime(std::chrono::steady_clock::time_point arrivedAt) const;
    void applyReactiveShotOutcome(const StageConfiguration &scenario, const ShotInput &input,
                                  const ShotScoreResult &result, double t);
    QSet<int> initialReactiveTargets(const StageConfiguration &scenario,
                                     const QList<StageTargetInstance> &targets) const;
    void revealNextReactiveTarget(const QString &mode, int from, double t);
    std::optional<int> nextReactiveTargetIndex(int from, bool allowShown) const;
    void advanceReactiveNoShootTargets(const StageConfiguration &scenario, double t);
    bool targetIndexIsHardObstacle(int index, const QList<StageTargetInstance> &targets) const;
    std::optional<int> nearestVisibleTargetIndex(QPointF point) const;
    const TargetTypeDefinition *targetTypeOf(const StageTargetInstance &target) const;

    HomeStageBuilder &m_stageBuilder;
    const HomeStageLibrary &m_library;
    HomeTargetZoom &m_zoom;
    const HomeDevices &m_devices;
    HomeRunRecords &m_records;
    const HomeView &m_view;
    Links m_links;
    HomeRun &m_run;
    std::optional<NativeTimerAudio> m_trainingAudio;
    std::optional<TimerSettingsStore> m_timerStore;
    HomeRunTimers m_runTimers;
    std::unique_ptr<TimerStartController> m_trainingStart;
};

} // namespace velkor
