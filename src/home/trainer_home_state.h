#pragma once

// The home screen's state: the catalogues and stage library, the builder's choices for the active stage, the run,
// the records, the camera and display lists, and the receiver of the camera service's events. It knows no widget:
// the home view reads its field groups and refreshes on changed(), which every state update emits.
//
// One object, written in parts by concern, each in its own file: construction and the field groups here
// (trainer_home_state.cpp), start and end (home_state_setup.cpp), cameras, displays and the detector
// (home_state_devices.cpp), camera events (home_state_camera_events.cpp), the stage library's files
// (home_library_storage.cpp), the builder's edits (home_library_builder.cpp), the active stage
// (home_active_stage.cpp), the session history (home_state_history.cpp), the run's start, series and stop
// (home_run_lifecycle.cpp), its shots and target reactions (home_run_scoring.cpp), its reset (home_run_reset.cpp),
// the laser road (home_laser_road.cpp), and the shooter profiles, the backup import and the summary of a stored
// run (home_state_profiles.cpp).
//
// Lifecycle: construction touches no file and no device; initState() starts every load without waiting for any
// and mounts the state; dispose() unmounts it and stops the detector. A load that lands after dispose(), or after
// the state is gone, changes nothing. Camera listings and detector configurations take a number when they are
// asked for, and a reply is applied only while its request is the newest of its kind: an older reply that
// arrives late would otherwise put back a camera list or a detector status that a newer one replaced.

#include "calibration/laser_road.h"
#include "home/home_active_stage.h"
#include "home/home_builder_fields.h"
#include "home/home_camera_port.h"
#include "home/home_concern.h"
#include "home/home_equipment.h"
#include "home/home_library_fields.h"
#include "home/home_records_fields.h"
#include "home/home_run_fields.h"
#include "home/home_stage_laser_shots.h"
#include "home/home_run_timers.h"
#include "home/home_stage_geometry.h"
#include "home/home_view_fields.h"
#include "home/shot_input.h"
#include "platform/async_flow.h"
#include "platform/file_dialogs.h"
#include "platform/frame_ticker.h"
#include "platform/method_channel.h"
#include "records/session_history_file.h"
#include "stages/review_marks_store.h"
#include "stages/stage_library_store.h"
#include "targets/shot_score_result.h"
#include "training/native_timer_audio.h"
#include "training/projection_geometry_store.h"
#include "training/target_zoom_store.h"
#include "training/timer_settings_store.h"
#include "training/timer_start_controller.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class CameraCalibration;
class CameraHardwareController;
class CustomTargetPrompts;
class FileDialogs;
class LaserDetectionRuntime;
class OverlayHost;
class SceneLightGuard;
class SceneTransferPrompts;

class TrainerHomeState : public QObject {
    Q_OBJECT

public:
    // The process-wide services the state works with; the program's by default, separate ones in tests.
    using Services = HomeServices;

    // Sets every field to its value before the first view is built; reads no file and calls no device.
    explicit TrainerHomeState(Services services = Services::program(), QObject *parent = nullptr);
    // Disposes a state still mounted and removes its camera event handler.
    ~TrainerHomeState() override;
    TrainerHomeState(const TrainerHomeState &) = delete;
    TrainerHomeState &operator=(const TrainerHomeState &) = delete;

    // ---- fields -----------------------------------------------------------------------------------------------------
    const HomeLibrary &library() const { return m_library; }
    const HomeBuilder &builder() const { return m_builder; }
    const HomeRun &run() const { return m_run; }
    const HomeRecords &records() const { return m_records; }
    const HomeView &view() const { return m_view; }
    HomeEquipment &equipment() const { return *m_equipment; }
    // The laser road of the camera service's "laserHit" events (home_laser_road.cpp), and the projection stage's
    // receiver of its shots, which the view shows in the window.
    LaserRoad &laserRoad() { return m_laserRoad; }
    HomeStageLaserShots &stageLaserShots() { return m_stageLaserShots; }
    // Null until initState().
    TimerStartController *trainingStart() const { return m_trainingStart.get(); }
    // The first target zoom load and the first session history load; both are set by initState().
    const QFuture<void> &zoomLoaded() const { return m_zoomLoaded; }
    const QFuture<void> &historyLoaded() const { return m_historyLoaded; }
    bool mounted() const { return m_shared.mounted; }

    // ---- start and end ----------------------------------------------------------------------------------------------
    // Starts, in this order and without awaiting any: the review marks, the projection geometry (read at once),
    // the camera event handler, the detection settings and calibration listeners, the stage library, the start
    // sequence controller, the timer settings, the target zoom, the session history, the shooter profiles, then
    // the calibration, laser tuning and cameras, and the displays. Once only.
    void initState();
    // Closes the laser tuning panel, ends the start sequence controller and the run timers, stops listening and
    // asks the camera service to stop the detector. The camera event handler stays installed until destruction.
    void dispose();

    // ---- run (home_run_lifecycle.cpp, home_run_scoring.cpp, home_run_reset.cpp) ---------------------------------
    // Stops any run, reads the timer settings and the target pictures' masks, then starts the start signal; the
    // live phase begins when the signal has been given. A start overtaken by a stop, reset or newer start ends.
    QCoro::Task<> startTraining();
    // Ends the run with `status` ("stop" by default): complete for the words that finish a run, else
    // interrupted; stores its final record and, with `showSummary`, opens the run's summary after the frame.
    void stopTraining(const QString &status = QStringLiteral("stop"), bool showSummary = false);
    // Stores an unfinished run as interrupted and leaves the stage ready, with its targets as at time 0.
    void resetTraining();
    // ---- navigation between the training centre, the stage and the projection panel (home_navigation.cpp) --------
    // Each is one state update. Leaves the training centre for the panel, at `section` or at the panel's menu.
    void openPanelFromCenter(std::optional<PanelSectionId> section = std::nullopt);
    // Stops a run with "stop" (which stores its record), keeps its run time and opens the panel at its menu.
    void openProjectionPanel();
    // Closes the panel; a run it stopped stays stopped.
    void closeProjectionPanel();
    void openProjectionPanelSection(PanelSectionId section);
    void backToProjectionPanelMenu();
    // Collapses the open section's window to its marker, and brings it back.
    void hideProjectionSectionWindow();
    void showProjectionSectionWindow();
    // The projection panel's own operations (home_panel_actions.cpp): a stored run chosen in the history section.
    void openSessionRecordFromPanel(const SessionRecord &record);
    // Run time in seconds, counted on a monotonic clock; the start sequence and the series breaks do not count.
    double elapsed() const;
    // A shot at `point` (normalised) on the projection stage of `stageSize`: hit-tested against what the stage
    // shows at this run time, then registered. Taps on the stage and the laser road come here.
    void shootStageAt(QPointF point, QSizeF stageSize);
    // Registers a hit-tested shot of the live run: score, sound, row, target reactions, record, end rules.
    void simulateShot(const ShotInput &input);
    ShotScoreResult scoreShot(const ShotInput &input) const;
    // The targets drawn and hit-testable at run time `t`.
    QList<int> visibleTargetIndexesForElapsed(double t) const;
    // What the projection stage draws and hit-tests now.
    ProjectionStageInputs projectionStageInputs() const;
    // Each target moved a little at random, kept inside x 0.1..0.9 and y 0.2..0.82.
    static QList<StageTargetInstance> randomizedTargets(const QList<StageTargetInstance> &targets);

    // ---- calibration reminder (home_calibration_reminder.cpp) ------------------------------------------------------
    // The reminder is switched on, not dismissed, some camera is listed and the calibration is not ready.
    bool showAutoCalibrationPrompt() const;
    // The reminder's cancel: hidden until the calibration mode is switched again.
    void dismissAutoCalibrationPrompt();
    // The reminder's start: the run is stored and stopped, its shots stay, and the calibration panel opens.
    void startAutoCalibration();
    // The calibration mode card: the reminder switched on or off; either way an earlier dismissal is forgotten.
    void setAutoCalibrationEnabled(bool enabled);
    // ---- a library stage chosen in the training centre (home_centre_scenario.cpp) ---------------------------------
    // Applies the library stage at `index` and shows the projection stage with the panel closed, then reloads the
    // shared timer settings. A stage of the parking engines opens its own page instead and changes nothing here.
    void openScenarioFromCenter(int index);
    // ---- training centre (home_training_centre.cpp): back to the centre; a live run is stored once and stopped -----
    void openTrainingCenter();

    // ---- laser tuning panel -----------------------------------------------------------------------------------------
    // The view opened the laser tuning panel over the screen; `close` removes it.
    void setLaserTuningEntry(std::function<void()> close) { m_laserTuningEntry = std::move(close); }
    bool laserTuningOpen() const { return static_cast<bool>(m_laserTuningEntry); }
    void closeLaserTuning();
    // ---- run and dialog actions (home_run_actions.cpp, home_dialog_actions.cpp, home_centre_scenario.cpp) -----------
    // A library stage the stage's builder starts from: opened as openScenarioFromCenter opens it.
    void startStageConfiguration(int index);
    // The active stage's stored runs (exactly its name, newest first) in a dialog; a run in progress is stopped
    // and stored first. Each completes when its dialog closes.
    QCoro::Task<> openResults();
    // The summary of the run on the stage (stopped and stored first); the stage's records while it has no shots.
    QCoro::Task<> openCurrentRunResults();
    // Stops the run and asks for the scene's target zoom; a changed zoom resets the run, the same one keeps it.
    QCoro::Task<> openTargetZoom();
    // Opens the laser tuning panel over the home screen, or closes the open one.
    void toggleLaserTuning();
    // Where a stage of the parking engines opens its own page above the home screen; set by the view. Until it is
    // set such a stage opens nothing.
    struct ParkingSceneRequest {
        bool vehicleEscape = false;
        bool laserReady = false;
        QString sceneKey; // "legacy:" and the stage's name
        StageConfiguration stage;
    };
    void setParkingSceneOpener(std::function<void(const ParkingSceneRequest &)> open)
    {
        m_parkingSceneOpener = std::move(open);
    }

    // ---- stores and loads -------------------------------------------------------------------------------------------
    QCoro::Task<> loadTargetZoom();
    QCoro::Task<> loadTrainingSettings();
    // "legacy:" and the name of the library stage at the selected index.
    QString zoomSceneKey() const;
    // Created at first use.
    NativeTimerAudio &trainingAudio();
    TimerSettingsStore &timerStore();
    TargetZoomStore &zoomStore() const;
    // A new store object on the home documents folder's file at every call.
    static ProjectionGeometryStore projectionGeometryStore();

    // ---- stage library (home_library_storage.cpp) -------------------------------------------------------------------
    // The home screen's documents folder, and the library and marks files in it.
    static QString stageStorageDirectoryPath();
    static QString stageStorageFile();
    static QString sceneReviewFile();
    // Writes the lists `lists` gives as the library file, after the first library load has been taken in; leaves
    // the state's lists alone (the caller takes its lists in on success).
    QCoro::Task<WriteResult> writeStageConfigurations(StageLibraryStore::ListsSource lists);
    // Writes the state's own backgrounds, target types and stages. A failure is reported to the write failure
    // handler with a retry, unless a newer write of the state's lists was asked for meanwhile.
    QCoro::Task<WriteResult> persistSavedStageConfigurations();
    // Own pictures and custom targets (home_custom_targets.cpp): picked pictures are copied into the image library and
    // added as target types or backgrounds; a custom picture type's zones are edited into a new type, never in place.
    QCoro::Task<> editSelectedCustomTarget();
    // Scene editor (home_scene_editing.cpp): the shown stage is edited and taken back into the current run only.
    QCoro::Task<> editCurrentScene();
    QCoro::Task<std::optional<StageConfiguration>> askForEditedScene(StageConfiguration stage);
    static const QString sceneEditAppliedText;
    // The shared timer settings (home_dialog_actions.cpp): the run is stopped, the settings read again, and what the
    // dialog saved is taken in.
    QCoro::Task<> openTimerSettings();
    // The active stage's briefing lines (scenario_briefing.h), in Polish (home_scenario_briefing.cpp).
    QStringList scenarioTaskLines() const;
    QCoro::Task<> importTargetFromPath();
    QCoro::Task<> importBackgroundFromPath();
    QCoro::Task<std::optional<TargetTypeDefinition>> pickTargetImage();
    QCoro::Task<std::optional<StageBackground>> pickBackgroundImage();
    QCoro::Task<std::optional<QString>> ownImageFile(QString path);
    QCoro::Task<std::optional<QString>> askForTargetName(QString suggestion);
    QCoro::Task<std::optional<QString>> askForBackgroundName(QString suggestion);
    static const QString customTargetSavedText;
    // Stage save, delete, favourite, marks and apply (home_stage_actions.cpp): indexes are clamped to the library,
    // and all but apply do nothing while a scene transfer runs.
    // Saves the active stage as a new library stage under a name asked for and made unique, storing the scene's
    // target zoom and visual settings under its key first; then selects it and writes the library.
    QCoro::Task<> saveCurrentStageConfiguration();
    // The name dialog (Services::askStageName), proposing "Stage " and the stage count plus one; none: cancelled.
    QCoro::Task<std::optional<QString>> askForStageName();
    // Removes the stage and writes the library; the last stage left is never removed.
    QCoro::Task<> deleteStageConfiguration(int index);
    // Toggles the stage's favourite mark, then writes the library whether the mark was written or not.
    QCoro::Task<> toggleStageFavorite(int index);
    // Adds `key` to the marks or removes it (toggleReviewMark, not awaited).
    void toggleSceneReview(const QString &key);
    // Writes the toggled mark through the marks store, off the window thread; the marks and favourites follow
    // once it has landed. A failed write changes nothing and shows its message.
    QCoro::Task<> toggleReviewMark(QString key);
    // Ends the run and loads the stage into the builder and the projection stage, clamped to the catalogues.
    void applyStageConfiguration(int index);
    // Set by the view once it is built: the name dialog over its page (stageNameDialogOver) and its short messages.
    void setStageNameDialog(decltype(HomeServices::askStageName) ask) { m_shared.services.askStageName = std::move(ask); }
    void setShortMessages(decltype(HomeServices::showMessage) show) { m_shared.services.showMessage = std::move(show); }
    static const QString stageNameTooLongText;
    static const QString stageSettingsSaveFailedText;
    static const QString marksWriteFailedText;
    // Created at first use, on the library file of the documents folder at that moment.
    StageLibraryStore &stageLibraryStore();
    // Created at first use, on the marks file of the documents folder at that moment.
    ReviewMarksStore &reviewMarksStore();
    // Shows a failed write with an action that retries it (the window's message bar); set by the view.
    using WriteFailureHandler =
        std::function<void(const QString &message, const QString &actionLabel, std::function<void()> retry)>;
    void setWriteFailureHandler(WriteFailureHandler handler) { m_shared.hooks.writeFailure = std::move(handler); }

    // ---- scene import and export (home_scene_transfer.cpp) ---------------------------------------------------------
    // Both never fail: every way out clears the transfer flag, and every failure ends in one transfer message. An
    // import adds the package as a new library stage under a free name; a failure removes what it installed.
    QCoro::Task<> importTrainingLibrary();
    QCoro::Task<> exportTrainingLibrary();
    // Shows `text` as it is (transfer messages are Polish in both languages) while the home screen is shown.
    void sceneTransferMessage(const QString &text);
    // An import or export is under way. The library's own actions do nothing meanwhile: the transfer writes lists
    // it took from the library and would undo their changes.
    bool libraryTransferBusy() const { return m_library.libraryTransferBusy; }
    static const QString libraryWriteFailedText;
    static const QString retryActionLabel;

    // ---- stage builder (home_library_builder.cpp) -------------------------------------------------------------------
    // Each edit keeps the value it changes inside its range and is one state update; none writes a file.
    void selectBackground(int index);
    void changeParTime(int delta);
    // The selected placed target's exposure.
    void changeTargetExposure(int delta);
    void changeShotLimit(int delta);
    // Switching on without a real series (limit 0 or 1) sets series of ten shots.
    void toggleAutoRepeatScenario(bool on);
    void changeScenarioRepeatBreak(int delta);
    void toggleRandomizeScenarioTargets(bool on);
    void selectMovingObjectIndex(int index);
    void selectMotionPathIndex(int index);
    void selectMotionSpeedIndex(int index);
    void changeMotionDelay(int delta);
    void changeMotionRepeatCount(int delta);
    // Two pixels a step.
    void changeHitMarkerDiameter(int steps);
    // Switches over every feature of that exact name; the moving targets feature also switches the moving object.
    void toggleStageFeature(const QString &name);
    // The type, gong and distance choices also go to the selected placed target.
    void selectTargetTypeIndex(int index);
    void selectGongIndex(int index);
    void selectDistanceIndex(int index);
    // Selects a placed target and loads its type, gong and distance into the builder's choices.
    void selectStageTarget(int index);
    // A new target of the builder's type, gong and distance, placed by addedTargetPosition and selected.
    void addStageTarget();
    void moveStageTarget(int index, QPointF position);
    void resizeStageTarget(int index, QPointF position, double widthScale, double heightScale);
    // Steps the target's own distance; the builder's distance choice follows it.
    void changeStageTargetDistance(int index, int delta);
    void selectVoiceProfile(int index);
    void selectShotSoundProfile(int index);
    void changePreparationTime(int delta);
    // The placed target the builder edits (the default target when there is none).
    StageTargetInstance selectedStageTarget() const;
    // Puts `target` in place of the selected one; on an empty list it becomes the only target, selected. Not
    // a state update by itself: the callers make one.
    void replaceSelectedStageTarget(const StageTargetInstance &target);

    // ---- active stage (home_active_stage.cpp) -----------------------------------------------------------------------
    // The selected library stage rebuilt from the builder, with the scene editor's overrides; new at every call.
    StageConfiguration activeScenario() const;
    StageConfiguration buildCurrentStageConfiguration(const StageIdentity &identity) const;
    // The moving targets feature is there and switched on.
    bool featureEnabled() const;
    // The target scale of the builder's distance on a 1080-pixel stage, with the scene's zoom.
    double targetScaleForPanel() const;
    // The zoom stored for the scene key (1 when none).
    double targetZoom() const;

    // ---- session history (home_state_history.cpp) -------------------------------------------------------------------
    // The history file in the home screen's documents folder.
    static QString sessionStorageFile();
    // The selected shooter profile (the index clamped to the list).
    ShooterProfile selectedShooter() const;
    // Asks for one write of the history file at the end of its chain; the future finishes when that write has
    // ended, written or failed, and never carries an error.
    QFuture<void> persistSessionHistory();
    // Shows `text` until the user dismisses it, with an action when `actionLabel` is not empty; false when nothing
    // could be shown (the home page is not the page on screen). The home page's view sets it (homePageMessages).
    using StickyMessage =
        std::function<bool(const QString &text, const QString &actionLabel, std::function<void()> action)>;
    // A notice that found nothing to show it waits for the next one set here.
    void setStickyMessages(StickyMessage show);
    // ---- session exports and the active profile (home_session_exports.cpp) ------------------------------------------
    // Each export writes a new file stamped with the time into the documents folder (the CSV of every stored shot,
    // the HTML report of the newest record, or of a live run when none is stored, and the backup of profiles and
    // records), then sets the run status while the home screen is shown: its own word, or exportFailedText.
    QCoro::Task<> exportSessionHistory();
    QCoro::Task<> exportLatestSessionReport();
    QCoro::Task<> exportProfilesAndHistory();
    static const QString exportFailedText;
    // The index clamped to the profiles; kept in memory only.
    void selectShooterProfile(int index);

    // ---- shooter profiles and backup import (home_state_profiles.cpp) -----------------------------------------------
    // The profiles file in the home screen's documents folder.
    static QString shooterProfilesFile();
    // Writes the profiles in memory as the profiles file. A failure is shown with a retry; the profiles stay in
    // memory either way.
    QCoro::Task<WriteResult> persistShooterProfiles();
    // Asks for a name, proposing "Strzelec " and the count of profiles plus one, and adds a profile of that name
    // (trimmed), selected, then writes the file. A cancelled dialog or a blank name adds nothing.
    QCoro::Task<> addShooterProfile();
    // Reads the backup the user picks, checked whole first: a damaged one, or one whose profiles or merged history
    // would make a file its reader refuses, is reported and changes nothing; entries that are no profile or record
    // are passed over, and the user told so.
    // Its profiles, when it has any, replace the list (the first selected); its records merge into the history,
    // a record in memory winning over the backup's of the same id. Then both files are written, the history also
    // when the profiles write failed.
    QCoro::Task<> importProfilesAndHistory();
    // Where the state's dialogs open (the new profile's name, a run's summary): the overlay host of the home
    // view's window, handed in by the view. Until it is set, or while it gives none, no dialog opens.
    using DialogHost = std::function<OverlayHost *()>;
    void setDialogHost(DialogHost host) { m_shared.hooks.dialogHost = std::move(host); }
    static const QString profilesWriteFailedText;
    static const QString backupUnreadableText;
    // A backup whose profiles or merged history would make a file their reader refuses: nothing is imported.
    static const QString backupTooLargeText;
    // Told after an import that passed over entries of the backup that are no profile or record.
    static const QString backupSkippedEntriesText;

signals:
    // A state update: the view refreshes from the fields.
    void changed();

protected:
    // ---- operations of the library, run and profile parts -----------------------------------------------------------
    // Each does nothing until its part fills it in; initState() and dispose() call them in their place either way.
    virtual QCoro::Task<> loadSceneReviewMarks();
    virtual QCoro::Task<> loadSavedStageConfigurations();
    virtual void onTrainingStartChanged();
    virtual QCoro::Task<> loadSessionHistory();
    // Keeps the run's record: `active` after every scored shot of a live run, final when the run ends.
    virtual void saveFinishedSession(double totalTime, bool active = false);
    virtual QCoro::Task<> loadShooterProfiles();
    // The profile part's dialogs: the name of a new profile (nothing when cancelled or when no dialog can open),
    // and the backup file to import (nothing when cancelled or when no file is at the picked path).
    QCoro::Task<std::optional<QString>> askForSimpleName(QString proposal);
    QCoro::Task<std::optional<QString>> pickJsonFile();
    void reportProfilesWriteFailure();
    // Cancels the run's tick, repeat and par timers.
    virtual void cancelRunTimers();
    // Opens the summary of a stored run; nothing until the summary dialog's part fills it in.
    virtual void showSceneSession(const SessionRecord &record);

    // Emits changed() while mounted.
    void update();

private:
    // The laser road (home_laser_road.cpp): made once, and fed the argument of every "laserHit" camera event.
    LaserRoad makeLaserRoad();
    void takeLaserHit(const ChannelValue &argument);

    // Tests set fields that the operations of later parts change (a selection past a shortened list).
    friend class TrainerHomeStateProbe;

    void takeInStageLibrary(const StageLibraryLoad &load, const QSet<QString> &marksWhenRead);
    StageLibraryLists libraryLists() const;
    void reportLibraryWriteFailure();
    // The builder's type, gong and distance choices taken from the selected placed target.
    void loadSelectedTargetChoices();
    // Selects the placed target `index` (clamped) for an edit of it.
    void selectTargetForEdit(int index);

    SessionHistoryFile &historyFile();
    void takeInSessionHistory(const SessionHistoryFile::Reading &reading);
    void reportHistoryWriteFailure();
    // Tells the user once of what a load left out: now, or when the next sticky messages are set.
    void showLoadNotice(const QString &text);
    void showPendingLoadNotices();

    // ---- run internals -----------------------------------------------------------------------------------------
    std::chrono::steady_clock::time_point runNow() const;
    void beginLiveRun(bool resetElapsed = true);
    // Ends a run that is left without a stop: stores its final record as "interrupted" unless a stop stored it,
    // and stops its tick, series-break and par timers and a pending start signal.
    void interruptRun();
    void scheduleScenarioRepeat(int completedSeries);
    void onRunTick();
    QCoro::Task<> playTimerTone();
    QCoro::Task<> playNativeTrainingSound();
    void openSummaryAfterFrame();
    QList<int> visibleTargetIndexes(const StageConfiguration &scenario, double t) const;
    ShotScoreResult scoreShot(const StageConfiguration &scenario, const ShotInput &input) const;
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


    HomeShared m_shared;
    // Made from the services above; the road is fed by takeLaserHit() and hands its shots to the window's
    // receivers, among them the stage's.
    LaserRoad m_laserRoad = makeLaserRoad();
    HomeStageLaserShots m_stageLaserShots{*this, *m_shared.services.calibration,
                                          HomeStageLaserShots::actionsOf(*this)};
    std::unique_ptr<HomeEquipment> m_equipment;
    HomeLibrary m_library;
    HomeBuilder m_builder;
    HomeRun m_run;
    HomeRecords m_records;
    HomeView m_view;

    std::optional<NativeTimerAudio> m_trainingAudio;
    std::optional<TimerSettingsStore> m_timerStore;
    mutable std::shared_ptr<TargetZoomStore> m_zoomStore; // shared with the zoom dialog
    HomeRunTimers m_runTimers;
    std::unique_ptr<TimerStartController> m_trainingStart;
    QFuture<void> m_zoomLoaded;
    QFuture<void> m_historyLoaded;
    std::function<void()> m_laserTuningEntry;
    // Declared after the fields its lists sources read, so destroyed before them; the writes already on its chain
    // land as it goes.
    std::unique_ptr<StageLibraryStore> m_stageLibraryStore;
    std::unique_ptr<ReviewMarksStore> m_reviewMarksStore;
    std::function<void(const ParkingSceneRequest &)> m_parkingSceneOpener;
    QStringList m_pendingLoadNotices;
    // Declared after the records its writes read, so destroyed before them; the writes on its chain land as it
    // goes.
    std::unique_ptr<SessionHistoryFile> m_historyFile;

    bool m_initialized = false;
    // Every write of the state's own library lists takes a number; only the newest reports its failure.
    Generation m_libraryPersists;
};

} // namespace velkor
