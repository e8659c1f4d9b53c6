#pragma once

// What the scene editor edits, without any widget: a copy of the stage, its placed targets, the selected one and
// the task text. Every stage-level change replaces the draft stage by a changed copy; every change of the
// selected target replaces it by a changed copy. The limits hold by the can… checks and by the slider ranges
// below; a value the stage brought from elsewhere outside a range stays as it is until it is changed.

#include "targets/stage_configuration.h"
#include "targets/stage_target_instance.h"

#include <QList>
#include <QString>

namespace velkor {

class SceneEditorDraft {
public:
    static constexpr int maxTargets = 100;
    static constexpr int maxWaypoints = 16;
    struct Range {
        double minimum;
        double maximum;
        int steps; // 0: continuous
        double clamp(double value) const;
    };
    static constexpr Range parTimeRange{0, 300, 300};
    static constexpr Range positionXRange{0.06, 0.94, 0};
    static constexpr Range positionYRange{0.14, 0.86, 0};
    static constexpr Range scaleRange{0.25, 4, 0};
    static constexpr Range appearRange{0, 300, 300};
    static constexpr Range exposureRange{1, 300, 299};
    static constexpr Range pathSecondsRange{0.5, 60, 0};
    static constexpr Range pathDelayRange{0, 60, 0};
    // Where a duplicate goes, right of its original.
    static constexpr double duplicateOffset = 0.06;
    // Where a new path's only waypoint goes, right of the target.
    static constexpr double newPathOffset = 0.2;

    // The stage is expected to hold at least one placed target; `selectedIndex` is clamped to them.
    SceneEditorDraft(StageConfiguration stage, int selectedIndex);

    const StageConfiguration &stage() const { return m_stage; }
    const StageConfiguration &draft() const { return m_draft; }
    const QList<StageTargetInstance> &targets() const { return m_targets; }
    int selected() const { return m_selected; }
    // The task text as first shown: the stage's instructions, or its description when they are empty.
    const QString &initialInstructions() const { return m_initialInstructions; }

    // ---- stage level ----
    void setReactionMode(const QString &mode);
    void setMissReaction(const QString &reaction);
    void setTimedTargets(bool on);
    // Rounded to whole seconds.
    void setParTime(double seconds);

    // ---- placed targets ----
    void select(int index);
    bool canDuplicate() const { return m_targets.size() < maxTargets; }
    // Appends a copy of the selected target moved right (kept inside the stage) and selects it.
    void duplicateSelected();
    bool canRemove() const { return m_targets.size() > 1; }
    // Removes the selected target; the selection is clamped to the new last one.
    void removeSelected();
    const StageTargetInstance &selectedTarget() const { return m_targets[m_selected]; }
    // Puts `target` in place of the selected one.
    void changeTarget(const StageTargetInstance &target);
    void setDistanceIndex(int index);
    void setPositionX(double x);
    void setPositionY(double y);
    void setWidthScale(double scale);
    void setHeightScale(double scale);
    // Rounded to whole seconds.
    void setAppearAt(double seconds);
    void setExposure(double seconds);

    // ---- the selected target's own path ----
    // On: a new path of one waypoint right of the target; off: the path is dropped.
    void setOwnMotion(bool on);
    void setWaypointX(int waypoint, double x);
    void setWaypointY(int waypoint, double y);
    bool canAddWaypoint() const;
    // Appends a copy of the last waypoint.
    void addWaypoint();
    bool canRemoveWaypoint() const;
    void removeLastWaypoint();
    void setPathSeconds(double seconds);
    void setPathDelay(double seconds);
    void setPathLoop(bool on);
    void setPathPingPong(bool on);

    // The edited stage: the draft with `instructions` trimmed and the edited targets; everything else as the stage.
    StageConfiguration result(const QString &instructions) const;

private:
    void changeMotion(const SceneTargetMotion::Changes &changes);

    StageConfiguration m_stage;
    StageConfiguration m_draft;
    QList<StageTargetInstance> m_targets;
    int m_selected = 0;
    QString m_initialInstructions;
};

} // namespace velkor
