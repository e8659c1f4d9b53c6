#pragma once

// The stage builder panel: every value of the stage being built, in three columns that wrap on a narrow screen,
// each control calling one builder action. It holds no state of its own: it is built for a screen width and handed
// the builder's current values and actions in place after every change, so that an open drop-down or a pressed
// button outlives the change. The scene editing tools row is handed in ready-made, since it lives above the stage
// library.

#include "targets/gong_definition.h"
#include "targets/motion_path_definition.h"
#include "targets/motion_speed_definition.h"
#include "targets/moving_object_definition.h"
#include "targets/stage_background.h"
#include "targets/stage_feature_definition.h"
#include "targets/stage_target_instance.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

class QIcon;
class QPushButton;

namespace velkor {

class AudioVisualConfigField;
class DistanceSelectField;
class FeatureChecklist;
class FieldLabel;
class MotionConfigField;
class SelectPreviewField;
class ScenarioSeriesConfigField;
class StageTargetSelectField;
class StepperPreviewField;
class TargetTypeSelectField;

// What the panel shows, in the builder's terms.
struct StageBuilderValues {
    double activeDistanceMeters = 15; // the distance at the builder's distance index
    QList<StageBackground> backgrounds;
    int backgroundIndex = 0;
    QList<double> distances; // metres
    int distanceIndex = 0;
    QList<TargetTypeDefinition> targetTypes;
    QList<StageTargetInstance> placedTargets;
    int selectedTargetIndex = 0;
    int targetTypeIndex = 0;
    QList<GongDefinition> gongs;
    int gongIndex = 0;
    QList<MovingObjectDefinition> movingObjects;
    QList<MotionPathDefinition> motionPaths;
    int motionPathIndex = 0;
    QList<MotionSpeedDefinition> motionSpeeds;
    int motionSpeedIndex = 0;
    int movingObjectIndex = 0;
    int motionDelaySeconds = 0;
    int motionRepeatCount = 1;
    int shotLimit = 0;
    bool autoRepeat = false;
    int repeatBreakSeconds = 0;
    bool randomizeTargets = false;
    double parTimeSeconds = 0;
    double hitMarkerDiameter = 0; // pixels
    QList<StageFeatureDefinition> stageFeatures;
    bool timedTargets = false;
    bool movingTargets = false;
};

// The builder actions the controls call; a step action takes -1 or +1.
struct StageBuilderActions {
    std::function<void(int)> selectBackground;
    std::function<void(int)> changeParTime;
    std::function<void(int)> changeTargetExposure;
    std::function<void(const QString &)> toggleStageFeature;
    std::function<void(int)> changeHitMarkerDiameter;
    std::function<void(int)> selectDistanceIndex;
    std::function<void(int)> selectTargetTypeIndex;
    std::function<void(int)> selectStageTarget;
    std::function<void()> addStageTarget;
    std::function<void(int)> selectGongIndex;
    std::function<void(int)> selectMovingObjectIndex;
    std::function<void(int)> selectMotionPathIndex;
    std::function<void(int)> selectMotionSpeedIndex;
    std::function<void(int)> changeMotionDelay;
    std::function<void(int)> changeMotionRepeatCount;
    std::function<void(int)> changeShotLimit;
    std::function<void(bool)> toggleAutoRepeatScenario;
    std::function<void(bool)> toggleRandomizeScenarioTargets;
    std::function<void(int)> changeScenarioRepeatBreak;
    std::function<void()> saveCurrentStageConfiguration;
    std::function<void()> importBackgroundFromPath;
    std::function<void()> importTargetFromPath;
    // The shared timer settings; none: both timer buttons are disabled.
    std::function<void()> openTimerSettings;
};

class StageBuilderConfig : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnAWidth = 330;
    static constexpr int columnBWidth = 330;
    static constexpr int columnCWidth = 390;
    static constexpr int columnGap = 16;

    // `editingTools` (may be null) goes under the title; `screenWidth` sets the panel's width (panelWidth).
    StageBuilderConfig(const StageBuilderValues &values, StageBuilderActions actions, int screenWidth,
                       QWidget *editingTools = nullptr, QWidget *parent = nullptr);

    // The screen's width less 144, within 320..1140.
    static int panelWidth(int screenWidth);

    // Shows new values and calls new actions with the controls it has.
    void setValues(const StageBuilderValues &values, StageBuilderActions actions);

    SelectPreviewField *backgroundChoice() const { return m_background; }
    StepperPreviewField *parTimeStepper() const { return m_parTime; }
    StepperPreviewField *exposureStepper() const { return m_exposure; }
    ScenarioSeriesConfigField *seriesField() const { return m_series; }
    StageTargetSelectField *placedTargetChoice() const { return m_placed; }
    DistanceSelectField *distanceChoice() const { return m_distance; }
    FeatureChecklist *featureChecklist() const { return m_features; }
    TargetTypeSelectField *targetTypeField() const { return m_type; }
    AudioVisualConfigField *audioVisualField() const { return m_audioVisual; }
    MotionConfigField *motionField() const { return m_motion; }
    // The tools row handed in, or null.
    QWidget *editingTools() const { return m_editingTools; }
    // The caption above the distance choice: "Dystans aktywnej tarczy: 15 m".
    QString distanceCaption() const { return m_distanceCaption; }

private:
    QPushButton *actionButton(const QString &literal, const QIcon &icon, std::function<void()> StageBuilderActions::*action,
                              QWidget *parent, bool filled = false);

    StageBuilderActions m_actions;
    QList<std::pair<QPushButton *, std::function<void()> StageBuilderActions::*>> m_actionButtons;
    SelectPreviewField *m_background = nullptr;
    FieldLabel *m_distanceLabel = nullptr;
    AudioVisualConfigField *m_audioVisual = nullptr;
    MotionConfigField *m_motion = nullptr;
    QWidget *m_editingTools = nullptr;
    StepperPreviewField *m_parTime = nullptr;
    StepperPreviewField *m_exposure = nullptr;
    ScenarioSeriesConfigField *m_series = nullptr;
    StageTargetSelectField *m_placed = nullptr;
    DistanceSelectField *m_distance = nullptr;
    FeatureChecklist *m_features = nullptr;
    TargetTypeSelectField *m_type = nullptr;
    QString m_distanceCaption;
};

} // namespace velkor
