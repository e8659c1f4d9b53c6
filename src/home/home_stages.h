#pragma once

// The home state's stages: the stage library (catalogues, saved stages, favourites and review marks, own pictures and
// custom targets), and the builder's choices for the active stage, which the run and the projection stage read
// through activeScenario(). Its operations live in home_library_storage.cpp, home_library_builder.cpp,
// home_active_stage.cpp, home_stage_actions.cpp, home_custom_targets.cpp, home_scene_editing.cpp and
// home_scenario_briefing.cpp.

#include "home/home_active_stage.h"
#include "home/home_builder_fields.h"
#include "home/home_concern.h"
#include "home/home_library_fields.h"
#include "home/panel_section_id.h"
#include "platform/async_flow.h"
#include "stages/review_marks_store.h"
#include "stages/stage_library_store.h"
#include "training/target_zoom_store.h"

#include <QCoroTask>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class HomeStages : public HomeConcern {
    Q_OBJECT

public:
    // What the stages ask of the screen, which they do not own.
    struct Links {
        // The projection panel is to show `section` (a saved stage, a new own picture in the builder); the stages'
        // changed() that follows shows it.
        std::function<void(PanelSectionId section)> showPanelSection;
    };
    HomeStages(TrainerHomeState &home, HomeShared &shared, Links links);

    const HomeLibrary &library() const { return m_library; }
    const HomeBuilder &builder() const { return m_builder; }

    // ---- loads (started by the home state's initState) -------------------------------------------------------------
    QCoro::Task<> loadSceneReviewMarks();
    QCoro::Task<> loadSavedStageConfigurations();
    // "legacy:" and the name of the library stage at the selected index.
    QString zoomSceneKey() const;
    // Created at first use; shared with the zoom dialog.
    TargetZoomStore &zoomStore() const;
    std::shared_ptr<TargetZoomStore> sharedZoomStore() const
    {
        zoomStore();
        return m_zoomStore;
    }

    // ---- what the run and the scene transfer change --------------------------------------------------------------
    // A run starts: the stage's par time, randomisation and placed targets (the first one selected).
    void takeRunTargets(double parTimeSeconds, bool randomizeTargets, QList<StageTargetInstance> targets);
    // A new series of a randomised stage: its targets moved.
    void setStageTargets(QList<StageTargetInstance> targets);
    // The lists a scene import wrote, taken in as the library's own.
    void takeInWrittenLists(QList<StageBackground> backgrounds, QList<TargetTypeDefinition> targetTypes,
                            QList<StageConfiguration> stages);
    // An import or export is under way. The library's own actions do nothing meanwhile: the transfer writes lists
    // it took from the library and would undo their changes.
    bool libraryTransferBusy() const { return m_library.libraryTransferBusy; }
    void setLibraryTransferBusy(bool busy);
    // The library's own backgrounds, target types and stages, as the library file holds them.
    StageLibraryLists libraryLists() const;
    static const QString libraryWriteFailedText;
    static const QString retryActionLabel;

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
    static const QString stageNameTooLongText;
    static const QString stageSettingsSaveFailedText;
    static const QString marksWriteFailedText;
    // Created at first use, on the library file of the documents folder at that moment.
    StageLibraryStore &stageLibraryStore();
    // Created at first use, on the marks file of the documents folder at that moment.
    ReviewMarksStore &reviewMarksStore();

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

private:
    // Tests set fields as other operations would leave them (a selection past a shortened list).
    friend class TrainerHomeStateProbe;

    void takeInStageLibrary(const StageLibraryLoad &load, const QSet<QString> &marksWhenRead);
    void reportLibraryWriteFailure();
    // The builder's type, gong and distance choices taken from the selected placed target.
    void loadSelectedTargetChoices();
    // Selects the placed target `index` (clamped) for an edit of it.
    void selectTargetForEdit(int index);

    Links m_links;
    HomeLibrary m_library;
    HomeBuilder m_builder;
    mutable std::shared_ptr<TargetZoomStore> m_zoomStore; // shared with the zoom dialog
    // Declared after the fields its lists sources read, so destroyed before them; the writes already on its chain
    // land as it goes.
    std::unique_ptr<StageLibraryStore> m_stageLibraryStore;
    std::unique_ptr<ReviewMarksStore> m_reviewMarksStore;
    // Every write of the library's own lists takes a number; only the newest reports its failure.
    Generation m_libraryPersists;
};

} // namespace velkor
