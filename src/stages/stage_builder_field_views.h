#pragma once

// The field views of the stage builder panel. Each is stateless: it is built from the values it shows and the
// callbacks its controls call, and the panel builds it anew after every change. A stepper never disables its
// buttons at a limit: the action it calls keeps the value in its range.

#include "targets/gong_definition.h"
#include "targets/motion_path_definition.h"
#include "targets/motion_speed_definition.h"
#include "targets/moving_object_definition.h"
#include "targets/stage_background.h"
#include "targets/stage_feature_definition.h"
#include "targets/stage_target_instance.h"
#include "targets/target_hitbox_definition.h"
#include "targets/target_type_definition.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace velkor {

class ActiveTarget;
class TrText;

using IndexCallback = std::function<void(int)>;

// A small bold heading above a field; the caption goes through localizedLiteral.
class FieldLabel : public QWidget {
    Q_OBJECT
public:
    explicit FieldLabel(const QString &caption, QWidget *parent = nullptr);
    QString text() const;

private:
    QLabel *m_label;
};

// One row: the label, a minus button, the value in a box 70 wide, a plus button. Each press calls its callback once.
class StepperPreviewField : public QWidget {
    Q_OBJECT
public:
    StepperPreviewField(const QString &label, const QString &value, std::function<void()> decrease,
                        std::function<void()> increase, QWidget *parent = nullptr);
    TrText *label() const { return m_label; }
    QLabel *value() const { return m_value; }
    QToolButton *decreaseButton() const { return m_decrease; }
    QToolButton *increaseButton() const { return m_increase; }

private:
    TrText *m_label;
    QLabel *m_value;
    QToolButton *m_decrease;
    QToolButton *m_increase;
};

// A drop-down of texts shown unchanged, at the selected index clamped to them; a choice calls back with its index
// and closing it without one changes nothing.
class CompactSelectField : public QComboBox {
    Q_OBJECT
public:
    CompactSelectField(int selectedIndex, const QStringList &options, IndexCallback onChanged,
                       QWidget *parent = nullptr);
};

// A row that shows a ticked or empty box and a translated caption; a tap anywhere on it calls back.
class TickRow : public QWidget {
    Q_OBJECT
public:
    TickRow(const QString &caption, bool ticked, std::function<void()> onTap, QWidget *parent = nullptr);
    bool ticked() const { return m_ticked; }
    QString caption() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_ticked;
    std::function<void()> m_onTap;
    TrText *m_caption;
};

// The background drop-down and a preview of the chosen background, darkened, with its description.
class SelectPreviewField : public QWidget {
    Q_OBJECT
public:
    SelectPreviewField(const QList<StageBackground> &backgrounds, int selectedIndex, IndexCallback onSelect,
                       QWidget *parent = nullptr);
    QComboBox *choice() const { return m_choice; }
    QWidget *preview() const { return m_preview; }

private:
    QComboBox *m_choice;
    QWidget *m_preview;
};

// One entry per placed target ("Cel 2: IPSC / 15 m"); the default target alone when none is placed.
class StageTargetSelectField : public QComboBox {
    Q_OBJECT
public:
    StageTargetSelectField(const QList<StageTargetInstance> &targets, const QList<TargetTypeDefinition> &types,
                           const QList<double> &distances, int selectedIndex, IndexCallback onSelect,
                           QWidget *parent = nullptr);
};

// One entry per distance: "15 metrów", or "15 meters" in English.
class DistanceSelectField : public QComboBox {
    Q_OBJECT
public:
    DistanceSelectField(const QList<double> &distances, int selectedIndex, IndexCallback onSelect,
                        QWidget *parent = nullptr);
};

// A fact of a target type: a translated label 72 wide and its value, both cut with an ellipsis.
class TargetMetaRow : public QWidget {
    Q_OBJECT
public:
    TargetMetaRow(const QString &label, const QString &value, QWidget *parent = nullptr);
    // The whole texts, before any cut.
    QString labelText() const { return m_labelText; }
    QString valueText() const { return m_valueText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QLabel *m_label;
    QLabel *m_value;
    QString m_labelText;
    QString m_valueText;
};

// One scoring zone of a type: its name, description and score label.
class TargetHitboxRow : public QWidget {
    Q_OBJECT
public:
    TargetHitboxRow(const TargetHitboxDefinition &hitbox, bool builtIn, QWidget *parent = nullptr);
    QStringList texts() const;

private:
    QList<QLabel *> m_labels;
};

// The preview of a type with its gong, its facts, its hitboxes, and the "Sprawdź tarczę" button.
class TargetTypeDetailsCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewWidth = 118;
    static constexpr int previewHeight = 132;

    TargetTypeDetailsCard(const TargetTypeDefinition &type, const GongDefinition &gong, QWidget *parent = nullptr);
    ActiveTarget *target() const { return m_target; }
    TargetMetaRow *dimensionsRow() const { return m_dimensions; }
    TargetMetaRow *scoringRow() const { return m_scoring; }
    QList<TargetHitboxRow *> hitboxRows() const { return m_hitboxes; }
    QWidget *checkButton() const { return m_check; }

private:
    ActiveTarget *m_target;
    TargetMetaRow *m_dimensions;
    TargetMetaRow *m_scoring;
    QList<TargetHitboxRow *> m_hitboxes;
    QWidget *m_check;
};

// The gong drop-down and the gong's distance and sound rows.
class GongConfigField : public QWidget {
    Q_OBJECT
public:
    GongConfigField(const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onSelect,
                    QWidget *parent = nullptr);
    QComboBox *choice() const { return m_choice; }
    TargetMetaRow *soundRow() const { return m_sound; }

private:
    QComboBox *m_choice;
    TargetMetaRow *m_sound;
};

// The target type drop-down, the type's description and details, and for the steel kind the gong field.
class TargetTypeSelectField : public QWidget {
    Q_OBJECT
public:
    TargetTypeSelectField(const QList<TargetTypeDefinition> &types, int typeIndex, const QList<GongDefinition> &gongs,
                          int gongIndex, IndexCallback onType, IndexCallback onGong, QWidget *parent = nullptr);
    QComboBox *choice() const { return m_choice; }
    TargetTypeDetailsCard *details() const { return m_details; }
    // Only for the steel kind.
    GongConfigField *gongField() const { return m_gong; }

private:
    QComboBox *m_choice;
    TargetTypeDetailsCard *m_details = nullptr;
    GongConfigField *m_gong = nullptr;
};

// The stage's switchable features (all but the five set elsewhere) and the timed / moving summary line.
class FeatureChecklist : public QWidget {
    Q_OBJECT
public:
    FeatureChecklist(const QList<StageFeatureDefinition> &features, bool timedTargets, bool movingTargets,
                     std::function<void(const QString &)> onToggle, QWidget *parent = nullptr);
    QList<TickRow *> rows() const { return m_rows; }
    QLabel *summary() const { return m_summary; }

private:
    QList<TickRow *> m_rows;
    QLabel *m_summary;
};

// The timer settings button, a hint, and the hit marker stepper. Without `openTimerSettings` the button is disabled.
class AudioVisualConfigField : public QWidget {
    Q_OBJECT
public:
    AudioVisualConfigField(double hitMarkerDiameter, IndexCallback onChange, std::function<void()> openTimerSettings,
                           QWidget *parent = nullptr);
    StepperPreviewField *markerStepper() const { return m_marker; }
    QWidget *timerButton() const { return m_timer; }

private:
    StepperPreviewField *m_marker;
    QWidget *m_timer;
};

struct MotionFieldInputs {
    QList<MovingObjectDefinition> objects;
    int objectIndex = 0;
    QList<MotionPathDefinition> paths;
    int pathIndex = 0;
    QList<MotionSpeedDefinition> speeds;
    int speedIndex = 0;
    int delaySeconds = 0;
    int passes = 1;
};

struct MotionFieldActions {
    IndexCallback selectObject;
    IndexCallback selectPath;
    IndexCallback selectSpeed;
    IndexCallback changeDelay;
    IndexCallback changePasses;
};

// The moving object, its path and speed, the delay and the number of passes.
class MotionConfigField : public QWidget {
    Q_OBJECT
public:
    MotionConfigField(const MotionFieldInputs &inputs, MotionFieldActions actions, QWidget *parent = nullptr);
};

struct SeriesFieldInputs {
    int shotLimit = 0;
    bool autoRepeat = false;
    int breakSeconds = 0;
    bool randomize = false;
};

struct SeriesFieldActions {
    IndexCallback changeShotLimit;
    std::function<void(bool)> toggleAutoRepeat;
    std::function<void(bool)> toggleRandomize;
    IndexCallback changeBreak;
};

// The shot limit ("bez limitu" at 0), the random placement and auto-repeat switches, and while auto-repeat is on
// the break between series.
class ScenarioSeriesConfigField : public QWidget {
    Q_OBJECT
public:
    ScenarioSeriesConfigField(const SeriesFieldInputs &inputs, SeriesFieldActions actions, QWidget *parent = nullptr);
    StepperPreviewField *shotLimitStepper() const { return m_limit; }
    TickRow *randomizeRow() const { return m_randomize; }
    TickRow *autoRepeatRow() const { return m_autoRepeat; }
    // Only while auto-repeat is on.
    StepperPreviewField *breakStepper() const { return m_break; }

private:
    StepperPreviewField *m_limit;
    TickRow *m_randomize;
    TickRow *m_autoRepeat;
    StepperPreviewField *m_break = nullptr;
};

} // namespace velkor
