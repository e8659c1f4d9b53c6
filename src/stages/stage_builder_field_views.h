#pragma once

// The field views of the stage builder panel. Each is built from the values it shows and the callbacks its controls
// call, and is handed new ones in place after every change of the builder: a field writes only what differs into
// the widgets it has, so an open drop-down, a pressed button and the focus stay. A stepper never disables its buttons
// at a limit: the action it calls keeps the value in its range.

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
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace velkor {

class ActiveTarget;
class TrText;

using IndexCallback = std::function<void(int)>;

// Writes the entries and the selection (clamped to them) into `box` where they differ from what it shows, so that an
// open drop-down stays open while the same entries come again.
void showChoices(QComboBox &box, const QStringList &options, int selectedIndex);

// A small bold heading above a field; the caption goes through localizedLiteral.
class FieldLabel : public QWidget {
    Q_OBJECT
public:
    explicit FieldLabel(const QString &caption, QWidget *parent = nullptr);
    QString text() const;
    void setCaption(const QString &caption);

private:
    QLabel *m_label;
};

// One row: the label, a minus button, the value in a box 70 wide, a plus button. Each press calls its callback once.
class StepperPreviewField : public QWidget {
    Q_OBJECT
public:
    StepperPreviewField(const QString &label, const QString &value, std::function<void()> decrease,
                        std::function<void()> increase, QWidget *parent = nullptr);
    // The value shown, scaled down to fit its box.
    void setValue(const QString &value);
    void setActions(std::function<void()> decrease, std::function<void()> increase);
    TrText *label() const { return m_label; }
    QLabel *value() const { return m_value; }
    QToolButton *decreaseButton() const { return m_decrease; }
    QToolButton *increaseButton() const { return m_increase; }

private:
    TrText *m_label;
    QLabel *m_value;
    QToolButton *m_decrease;
    QToolButton *m_increase;
    std::function<void()> m_onDecrease;
    std::function<void()> m_onIncrease;
    QFont m_valueFont;
};

// A drop-down of texts shown unchanged, at the selected index clamped to them; a choice calls back with its index
// and closing it without one changes nothing.
class CompactSelectField : public QComboBox {
    Q_OBJECT
public:
    CompactSelectField(int selectedIndex, const QStringList &options, IndexCallback onChanged,
                       QWidget *parent = nullptr);
    void setChoices(int selectedIndex, const QStringList &options, IndexCallback onChanged);

private:
    IndexCallback m_onChanged;
};

// A row that shows a ticked or empty box and a translated caption; a tap anywhere on it calls back.
class TickRow : public QWidget {
    Q_OBJECT
public:
    TickRow(const QString &caption, bool ticked, std::function<void()> onTap, QWidget *parent = nullptr);
    void setTicked(bool ticked, std::function<void()> onTap);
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
    void setBackgrounds(const QList<StageBackground> &backgrounds, int selectedIndex, IndexCallback onSelect);
    QComboBox *choice() const { return m_choice; }
    QWidget *preview() const { return m_preview; }

private:
    void showPreview(const std::optional<StageBackground> &background);

    QComboBox *m_choice;
    QWidget *m_preview;
    QWidget *m_previewContent = nullptr;
    std::optional<StageBackground> m_previewed;
    IndexCallback m_onSelect;
};

// One entry per placed target ("Cel 2: IPSC / 15 m"); the default target alone when none is placed.
class StageTargetSelectField : public QComboBox {
    Q_OBJECT
public:
    StageTargetSelectField(const QList<StageTargetInstance> &targets, const QList<TargetTypeDefinition> &types,
                           const QList<double> &distances, int selectedIndex, IndexCallback onSelect,
                           QWidget *parent = nullptr);
    void setTargets(const QList<StageTargetInstance> &targets, const QList<TargetTypeDefinition> &types,
                    const QList<double> &distances, int selectedIndex, IndexCallback onSelect);

private:
    IndexCallback m_onSelect;
};

// One entry per distance: "15 metrów", or "15 meters" in English.
class DistanceSelectField : public QComboBox {
    Q_OBJECT
public:
    DistanceSelectField(const QList<double> &distances, int selectedIndex, IndexCallback onSelect,
                        QWidget *parent = nullptr);
    void setDistances(const QList<double> &distances, int selectedIndex, IndexCallback onSelect);

private:
    IndexCallback m_onSelect;
};

// A fact of a target type: a translated label in a column 72 wide and its value beside it, each cut with an
// ellipsis where it is wider than its room.
class TargetMetaRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelWidth = 72;

    TargetMetaRow(const QString &label, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);
    // The whole texts, before any cut.
    QString labelText() const { return m_labelText; }
    QString valueText() const { return m_valueText; }
    // The label and the value as shown.
    QLabel *label() const { return m_label; }
    QLabel *valueLabel() const { return m_value; }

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
    void setGongs(const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onSelect);
    QComboBox *choice() const { return m_choice; }
    TargetMetaRow *soundRow() const { return m_sound; }

private:
    QComboBox *m_choice;
    TargetMetaRow *m_sound;
    IndexCallback m_onSelect;
};

// The target type drop-down, the type's description and details, and for the steel kind the gong field.
class TargetTypeSelectField : public QWidget {
    Q_OBJECT
public:
    TargetTypeSelectField(const QList<TargetTypeDefinition> &types, int typeIndex, const QList<GongDefinition> &gongs,
                          int gongIndex, IndexCallback onType, IndexCallback onGong, QWidget *parent = nullptr);
    // The description, details and gong field are made again only when the shown type or gong differs.
    void setTypes(const QList<TargetTypeDefinition> &types, int typeIndex, const QList<GongDefinition> &gongs,
                  int gongIndex, IndexCallback onType, IndexCallback onGong);
    QComboBox *choice() const { return m_choice; }
    TargetTypeDetailsCard *details() const { return m_details; }
    // Only for the steel kind.
    GongConfigField *gongField() const { return m_gong; }

private:
    struct Shown {
        TargetTypeDefinition type;
        GongDefinition gong;
        bool operator==(const Shown &) const = default;
    };

    QComboBox *m_choice;
    QWidget *m_body;
    std::optional<Shown> m_shown;
    TargetTypeDetailsCard *m_details = nullptr;
    GongConfigField *m_gong = nullptr;
    IndexCallback m_onType;
    IndexCallback m_onGong;
};

// The stage's switchable features (all but the five set elsewhere) and the timed / moving summary line.
class FeatureChecklist : public QWidget {
    Q_OBJECT
public:
    FeatureChecklist(const QList<StageFeatureDefinition> &features, bool timedTargets, bool movingTargets,
                     std::function<void(const QString &)> onToggle, QWidget *parent = nullptr);
    void setFeatures(const QList<StageFeatureDefinition> &features, bool timedTargets, bool movingTargets,
                     std::function<void(const QString &)> onToggle);
    QList<TickRow *> rows() const { return m_rows; }
    QLabel *summary() const { return m_summary; }

private:
    std::function<void()> toggle(const QString &name);

    QList<TickRow *> m_rows;
    QStringList m_names;
    QLabel *m_summary;
    std::function<void(const QString &)> m_onToggle;
};

// The timer settings button, a hint, and the hit marker stepper. Without `openTimerSettings` the button is disabled.
class AudioVisualConfigField : public QWidget {
    Q_OBJECT
public:
    AudioVisualConfigField(double hitMarkerDiameter, IndexCallback onChange, std::function<void()> openTimerSettings,
                           QWidget *parent = nullptr);
    void setValues(double hitMarkerDiameter, IndexCallback onChange, std::function<void()> openTimerSettings);
    StepperPreviewField *markerStepper() const { return m_marker; }
    QWidget *timerButton() const { return m_timer; }

private:
    StepperPreviewField *m_marker;
    QWidget *m_timer;
    std::function<void()> m_openTimerSettings;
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
    void setInputs(const MotionFieldInputs &inputs, MotionFieldActions actions);
    CompactSelectField *objectChoice() const { return m_object; }
    CompactSelectField *pathChoice() const { return m_path; }
    CompactSelectField *speedChoice() const { return m_speed; }
    StepperPreviewField *delayStepper() const { return m_delay; }
    StepperPreviewField *passesStepper() const { return m_passes; }

private:
    CompactSelectField *m_object;
    CompactSelectField *m_path;
    CompactSelectField *m_speed;
    StepperPreviewField *m_delay;
    StepperPreviewField *m_passes;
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
    void setInputs(const SeriesFieldInputs &inputs, SeriesFieldActions actions);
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
