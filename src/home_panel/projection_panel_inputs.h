#pragma once

// Everything the projection panel's section cards show and call, by section, as the home screen hands it to the
// panel on every update (home_stage_view_wiring.cpp). Each struct carries its values and the callbacks of its
// cards; an empty callback leaves its control disabled.

#include "home_panel/panel_settings_section_view.h"
#include "home_panel/saved_stages_config_view.h"
#include "records/scene_sessions_loader.h"
#include "records/session_record.h"
#include "records/shooter_profile.h"
#include "stages/stage_builder_panel.h"
#include "targets/shot_row.h"
#include "targets/target_kind.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

namespace velkor {

struct PanelHistoryInputs {
    QList<SessionRecord> sessions; // newest first
    QList<ShooterProfile> shooterProfiles{ShooterProfile::defaultProfile()};
    int selectedShooterIndex = 0;
    // The run on the stage: its shots (newest first), time and score.
    QList<ShotRow> shotRows;
    double elapsedSeconds = 0;
    int score = 0;
    std::function<void()> onExportSessionHistory;
    std::function<void()> onExportLatestSessionReport;
    std::function<void(const SessionRecord &record)> onOpenSessionRecord;
    std::function<void(int index)> onSelectShooterProfile;
    std::function<void()> onAddShooterProfile;
    std::function<void()> onExportProfilesAndHistory;
    std::function<void()> onImportProfilesAndHistory;
    std::function<void()> onExportTrainingLibrary;
    std::function<void()> onImportTrainingLibrary;
    // Reads the scene session folders; empty: the history card's own scan of the documents folder.
    std::function<QCoro::Task<SceneSessionsScan>()> loadSceneSessions;
};

// The scene editing row under the builder's title.
struct SceneEditingInputs {
    std::optional<TargetKind> selectedKind; // the kind of the builder's target type
    std::function<void()> onEditCurrentScene;
    std::function<void()> onEditSelectedCustomTarget;
};

struct ProjectionPanelInputs {
    PanelSettingsInputs settings;
    StageBuilderValues builder;
    StageBuilderActions builderActions;
    SceneEditingInputs sceneEditing;
    SavedStagesConfig::Inputs savedStages;
    PanelHistoryInputs history;
};

} // namespace velkor
