#pragma once

// The home screen's state: a facade over the concerns of the home screen (home_concern.h lists them and their
// files), each with its own fields and changed() signal: the run (HomeRunControl), the devices (HomeEquipment), the
// stage library (HomeStageLibrary), the target zoom (HomeTargetZoom), the stage builder (HomeStageBuilder), the
// profiles and records (HomeRecordKeeper) and the scene transfer (HomeSceneTransfer). It makes each concern with
// the concerns it uses, wires what the builder's changes mean for the run, and gives every concern the one
// notices sink (HomeNotices). The facade keeps what the screen shows and the navigation
// between centre, stage and panel (home_navigation.cpp, home_training_centre.cpp, home_centre_scenario.cpp,
// home_calibration_reminder.cpp), the laser tuning panel (home_laser_tuning_panel.cpp), and the start and end of the
// whole state (home_state_setup.cpp). It knows no widget. Its changed() follows its own changes and every concern's
// but the run's: a view that shows the run listens to runControl().
//
// Lifecycle: construction touches no file and no device; initState() starts every load without waiting for any
// and mounts the state; dispose() unmounts it and stops the detector. A load that lands after dispose(), or after
// the state is gone, changes nothing.

#include "home/home_concern.h"
#include "home/home_notices.h"
#include "home/home_run_fields.h"
#include "home/home_stage_laser_shots.h"
#include "home/home_view_fields.h"
#include "home_model/panel_section_id.h"
#include "targets/stage_configuration.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class HomeEquipment;
class HomeRecordKeeper;
class HomeRunControl;
class HomeRunRecords;
class HomeSceneTransfer;
class HomeStageBuilder;
class HomeStageLibrary;
class HomeTargetZoom;
class OverlayHost;
struct SessionRecord;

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

    // ---- concerns and what the screen shows -------------------------------------------------------------------------
    HomeStageLibrary &stageLibrary() const { return *m_stageLibrary; }
    HomeStageBuilder &stageBuilder() const { return *m_stageBuilder; }
    HomeTargetZoom &targetZoom() const { return *m_targetZoom; }
    HomeRunControl &runControl() const { return *m_runControl; }
    HomeRecordKeeper &recordKeeper() const { return *m_recordKeeper; }
    HomeSceneTransfer &sceneTransfer() const { return *m_sceneTransfer; }
    const HomeView &view() const { return m_view; }
    HomeEquipment &equipment() const { return *m_equipment; }
    // The projection stage as a receiver of the window's laser shots, which the view registers in the window.
    HomeStageLaserShots &stageLaserShots() { return m_stageLaserShots; }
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

    // ---- laser tuning panel (home_laser_tuning_panel.cpp) -------------------------------------------------------
    // The view opened the laser tuning panel over the screen; `close` removes it.
    void setLaserTuningEntry(std::function<void()> close) { m_laserTuningEntry = std::move(close); }
    bool laserTuningOpen() const { return static_cast<bool>(m_laserTuningEntry); }
    void closeLaserTuning();
    // Opens the laser tuning panel over the home screen, or closes the open one (home_laser_tuning_panel.cpp).
    void toggleLaserTuning();
    // ---- stages opened from the stage's builder and the parking engines (home_centre_scenario.cpp) ----------------
    // A library stage the stage's builder starts from: opened as openScenarioFromCenter opens it.
    void startStageConfiguration(int index);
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

    // ---- the view's hand-ins --------------------------------------------------------------------------------------
    // Set by the view once it is built: the name dialog over its page (stageNameDialogOver) and its short messages.
    void setStageNameDialog(decltype(HomeServices::askStageName) ask)
    {
        m_shared.services.askStageName = std::move(ask);
    }
    void setShortMessages(decltype(HomeServices::showMessage) show) { m_shared.services.showMessage = std::move(show); }
    // Shows a failed write with an action that retries it (the window's message bar); set by the view.
    using WriteFailureHandler =
        std::function<void(const QString &message, const QString &actionLabel, std::function<void()> retry)>;
    void setWriteFailureHandler(WriteFailureHandler handler) { m_shared.hooks.writeFailure = std::move(handler); }

    // Shows `text` until the user dismisses it, with an action when `actionLabel` is not empty; false when nothing
    // could be shown (the home page is not the page on screen). The home page's view sets it (homePageMessages).
    using StickyMessage =
        std::function<bool(const QString &text, const QString &actionLabel, std::function<void()> action)>;
    // A load notice that found nothing to show it waits for the next one set here.
    void setStickyMessages(StickyMessage show)
    {
        m_shared.hooks.stickyMessage = std::move(show);
        m_notices.showPendingLoadNotices();
    }
    // Shows `text` for a short while on the home page's window, false when nothing could be shown; the view sets it
    // (homePageTransientMessages). The successes of the scene transfers, exports and edits are told through it.
    using TransientMessage = std::function<bool(const QString &text)>;
    void setTransientMessages(TransientMessage show) { m_shared.hooks.transientMessage = std::move(show); }
    // Where the state's dialogs open (the new profile's name, a run's summary): the overlay host of the home
    // view's window, handed in by the view. Until it is set, or while it gives none, no dialog opens.
    using DialogHost = std::function<OverlayHost *()>;
    void setDialogHost(DialogHost host) { m_shared.hooks.dialogHost = std::move(host); }

signals:
    // A state update: the view refreshes from the fields. It follows the facade's own changes and every concern's
    // but the run's.
    void changed();
    // The facade's own fields changed (what the screen shows, the navigation between centre, stage and panel); a
    // view that listens to the concerns one by one takes this with them. changed() comes with it.
    void viewChanged();

private:
    // Emits changed() while mounted.
    void update();
    // Tells services.stepTrace that `step` of the start or the end begins.
    void traceStep(const QString &step) const;
    // Where the run's records go: the services' own, else the record keeper.
    HomeRunRecords &runRecords();
    // The concern's changes are the state's changes too.
    void relayChanges(HomeConcern &concern);

    // Tests set fields as other operations would leave them (a selection past a shortened list).
    friend class TrainerHomeStateProbe;

    HomeShared m_shared;
    HomeStageLaserShots m_stageLaserShots{HomeStageLaserShots::queriesOf(*this), *m_shared.services.calibration,
                                          HomeStageLaserShots::actionsOf(*this)};
    HomeNotices m_notices{m_shared};
    // Read by the builder and the run; declared before them.
    HomeView m_view;
    // The run's fields: written by the run, read by the builder and the record keeper, which are made before the
    // run and so never reach it.
    HomeRun m_run;
    // Each concern is declared after the concerns it uses, so that it is destroyed first.
    std::unique_ptr<HomeEquipment> m_equipment;
    std::unique_ptr<HomeStageLibrary> m_stageLibrary;
    std::unique_ptr<HomeTargetZoom> m_targetZoom;
    std::unique_ptr<HomeStageBuilder> m_stageBuilder;
    std::unique_ptr<HomeRecordKeeper> m_recordKeeper;
    std::unique_ptr<HomeRunControl> m_runControl;
    std::unique_ptr<HomeSceneTransfer> m_sceneTransfer;
    std::function<void()> m_laserTuningEntry;
    std::function<void(const ParkingSceneRequest &)> m_parkingSceneOpener;

    bool m_initialized = false;
};

} // namespace velkor
