#pragma once

// The scene editor: an in-window modal that edits a copy of the shown stage (its task text, the targets' and the
// miss reactions, the time limit, the timed targets, and each placed target's distance, place, size, own path and
// times) and gives the edited stage back when the user applies it. It changes nothing outside itself; the draft
// and its rules live in SceneEditorDraft.

#include "sharing/scene_editor_draft.h"
#include "sharing/scene_editor_prompt.h"
#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace velkor {

class OverlayHost;

// A caption "label: value" (two decimals) above a slider from the minimum to the maximum, continuous or in equal
// steps. The handle stands at the value clamped into the range; the caption shows the value itself.
class SceneEditorSlider : public QWidget {
    Q_OBJECT
public:
    SceneEditorSlider(const QString &label, double value, SceneEditorDraft::Range range,
                      std::function<void(double)> onChanged, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QString caption() const;
    QSlider *slider() const { return m_slider; }
    // Moves the handle to the step nearest `value` as the user would, calling back.
    void moveTo(double value);

private:
    double valueAt(int position) const;
    int positionOf(double value) const;

    QString m_label;
    SceneEditorDraft::Range m_range;
    int m_positions;
    std::function<void(double)> m_onChanged;
    QLabel *m_caption;
    QSlider *m_slider;
};

class SceneEditorDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int contentWidth = 830;
    static constexpr double heightFraction = 0.7;

    SceneEditorDialog(StageConfiguration stage, QList<TargetTypeDefinition> targetTypes, QList<double> distanceOptions,
                      int selectedIndex, QWidget *parent = nullptr);

    // Shows the dialog over `host`; completes with the edited stage, or nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<StageConfiguration>> open(OverlayHost &host, StageConfiguration stage,
                                                               QList<TargetTypeDefinition> targetTypes,
                                                               QList<double> distanceOptions, int selectedIndex);

    const SceneEditorDraft &draft() const { return m_draft; }
    // The edited stage as "ZASTOSUJ ZMIANY" gives it.
    StageConfiguration result() const;

    QPlainTextEdit *instructionsField() const { return m_instructions; }
    QComboBox *reactionChoice() const { return m_reaction; }
    QComboBox *missChoice() const { return m_miss; }
    QCheckBox *timedTargetsSwitch() const { return m_timed; }
    QComboBox *targetChoice() const { return m_targetChoice; }
    QPushButton *duplicateButton() const { return m_duplicate; }
    QPushButton *removeButton() const { return m_remove; }
    QComboBox *distanceChoice() const { return m_distance; }
    QCheckBox *ownMotionSwitch() const { return m_ownMotion; }
    // Only while the selected target has a path.
    QPushButton *addWaypointButton() const { return m_addWaypoint; }
    QPushButton *removeWaypointButton() const { return m_removeWaypoint; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *applyButton() const { return m_apply; }
    // The slider whose caption starts with `label`; none when it is not shown.
    SceneEditorSlider *slider(const QString &label) const;

    static constexpr int maxInstructionCharacters = 4000;

signals:
    void applied(const StageConfiguration &stage);
    void cancelled();

private:
    // The selected target's part, built anew whenever what it shows changes shape.
    void rebuildTargetSection();
    void addSlider(QVBoxLayout *layout, const QString &label, double value, SceneEditorDraft::Range range,
                   std::function<void(double)> onChanged);

    SceneEditorDraft m_draft;
    QList<TargetTypeDefinition> m_targetTypes;
    QList<double> m_distances;

    QPlainTextEdit *m_instructions;
    QComboBox *m_reaction;
    QComboBox *m_miss;
    QCheckBox *m_timed;
    QVBoxLayout *m_sectionLayout = nullptr;
    QWidget *m_section = nullptr;
    QComboBox *m_targetChoice = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_remove = nullptr;
    QComboBox *m_distance = nullptr;
    QCheckBox *m_ownMotion = nullptr;
    QPushButton *m_addWaypoint = nullptr;
    QPushButton *m_removeWaypoint = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_apply;
};

} // namespace velkor
