#pragma once

// The home state's stage builder: its choices for the active stage, which the run and the projection stage read
// through activeScenario(), the library stage applied to it, the stage saved from it, the scene editor's overrides
// and the own pictures it puts on its targets. It reads the stage library, the target zoom and the room's
// geometry, and whether a run is going from the run's fields; what its changes mean for the run reaches the run
// through its signals, which the home state wires.
// Its operations live in home_builder_edits.cpp, home_active_stage.cpp, home_builder_stages.cpp,
// home_custom_targets.cpp and home_scene_editing.cpp.

#include "home/home_active_stage.h"
#include "home/home_builder_fields.h"
#include "home/home_concern.h"
#include "home/home_device_fields.h"
#include "home/home_view_fields.h"
#include "home_model/panel_section_id.h"

#include <QCoroTask>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velkor {

class HomeNotices;
class HomeStageLibrary;
class HomeTargetZoom;
struct HomeLibrary;
struct HomeRun;

class HomeStageBuilder : public HomeConcern {
    Q_OBJECT

public:
    // What the builder asks of the screen, which it does not own.
    struct Links {
        // The projection panel is to show `section` (a saved stage, a new own picture in the builder); the
        // builder's changed() that follows shows it.
        std::function<void(PanelSectionId section)> showPanelSection;
    };
    // While `run` is running, the scene editor and the custom target editor stay closed.
    HomeStageBuilder(HomeShared &shared, HomeNotices &notices, HomeStageLibrary &library, HomeTargetZoom &zoom,
                     const HomeDevices &devices, const HomeView &view, const HomeRun &run, Links links);

    const HomeBuilder &builder() const { return m_builder; }

    // ---- what the run changes ------------------------------------------------------------------------------------
    // A run starts: the stage's par time, randomisation and placed targets (the first one selected).
    void takeRunTargets(double parTimeSeconds, bool randomizeTargets, QList<StageTargetInstance> targets);
    // A new series of a randomised stage: its targets moved.
    void setStageTargets(QList<StageTargetInstance> targets);

    // ---- edits (home_builder_edits.cpp) ----------------------------------------------------------------------------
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

    // ---- active stage (home_active_stage.cpp) -----------------------------------------------------------------------
    // The selected library stage rebuilt from the builder, with the scene editor's overrides. It is built again only
    // when what it is built from changed (the builder, the library, the room's geometry, the scene's zoom): a run
    // reads it at every tick and several times a shot. The reference stays valid for the builder's lifetime, and
    // its value until the next call after such a change.
    const StageConfiguration &activeScenario() const;
    // The moving targets feature is there and switched on.
    bool featureEnabled() const;
    // The target scale of the builder's distance on a 1080-pixel stage, with the scene's zoom.
    double targetScaleForPanel() const;
    // "legacy:" and the name of the library stage at the selected index.
    QString zoomSceneKey() const;
    // The zoom stored for the scene key (1 when none).
    double targetZoom() const;

    // ---- library stages (home_builder_stages.cpp) -------------------------------------------------------------------
    // Ends the run (stageApplying) and loads the stage into the builder and the projection stage, clamped to the
    // catalogues.
    void applyStageConfiguration(int index);
    // Saves the active stage as a new library stage under a name asked for and made unique, storing the scene's
    // target zoom and visual settings under its key first; then selects it and writes the library. Nothing while
    // a scene transfer runs.
    QCoro::Task<> saveCurrentStageConfiguration();
    static const QString stageNameTooLongText;
    static const QString stageSettingsSaveFailedText;

    // ---- own pictures and custom targets (home_custom_targets.cpp) ------------------------------------------------
    // A picked picture is added to the library as a target type or background, selected, and the library written;
    // a custom picture type's zones are edited into a new type, never in place.
    QCoro::Task<> editSelectedCustomTarget();
    QCoro::Task<> importTargetFromPath();
    QCoro::Task<> importBackgroundFromPath();
    static const QString customTargetSavedText;

    // ---- scene editor (home_scene_editing.cpp) ---------------------------------------------------------------------
    // The shown stage is edited and taken back into the current run only.
    QCoro::Task<> editCurrentScene();
    static const QString sceneEditAppliedText;

signals:
    // A library stage is about to be applied: the run on the stage ends first.
    void stageApplying();
    // The stage changed under the run (a library stage applied): the targets show as at the current run time.
    void stageReplaced();
    // The shown scene was edited: the target reactions start afresh.
    void sceneEdited();
    // Another scene becomes the home scene (applied or saved): its laser tuning is about to be activated.
    void homeSceneChanging();

private:
    // Tests set fields as other operations would leave them (a selection past a shortened list).
    friend class TrainerHomeStateProbe;

    const HomeLibrary &library() const;
    StageConfiguration buildCurrentStageConfiguration(const StageIdentity &identity) const;
    // Puts `target` in place of the selected one; on an empty list it becomes the only target, selected. Not
    // a state update by itself: the callers make one.
    void replaceSelectedStageTarget(const StageTargetInstance &target);
    // The link, doing nothing (no panel) while it is not set.
    void showPanelSection(PanelSectionId section) const
    {
        if (m_links.showPanelSection)
            m_links.showPanelSection(section);
    }
    // The name dialog (Services::askStageName), proposing "Stage " and the stage count plus one; none: cancelled.
    QCoro::Task<std::optional<QString>> askForStageName();
    QCoro::Task<std::optional<StageConfiguration>> askForEditedScene(StageConfiguration stage);
    // Writes the library after an own picture was added to it; true when written. A failure is told to the user
    // either way, with its retry.
    QCoro::Task<bool> persistLibraryOrReport();
    // The builder's type, gong and distance choices taken from the selected placed target.
    void loadSelectedTargetChoices();
    // Selects the library stage at `index` (clamped; the library is not empty) and takes it into the builder,
    // clamped to the catalogues, without the scene editor's overrides. Not a state update; returns the stage.
    StageConfiguration takeStageIntoBuilder(int index);
    // Selects the placed target `index` (clamped) for an edit of it.
    void selectTargetForEdit(int index);

    HomeNotices &m_notices;
    HomeStageLibrary &m_library;
    HomeTargetZoom &m_zoom;
    const HomeDevices &m_devices;
    const HomeView &m_view;
    const HomeRun &m_run;
    Links m_links;
    HomeBuilder m_builder;
    mutable std::optional<KeptActiveStage> m_activeStage;
    // How many times the active stage was built, for the tests.
    mutable int m_activeStageBuilds = 0;
};

} // namespace velkor
