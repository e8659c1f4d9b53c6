/*
 * Builds the stage builder panel from one set of values and one set of actions, laying its fields
 * out in three fixed-width columns that wrap when the panel is narrow. The constructor creates the
 * field widgets once; setValues then pushes later values and actions into those same widgets, with
 * both using the same small helpers to pack them. Actions travel by two routes. The plain buttons
 * look theirs up in m_actions at the moment of the press, while the fields are given callbacks of
 * their own and so have to be handed new ones on each update.
 */
#include "stages/stage_builder_panel.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/line_icon_painter.h"
#include "stages/stage_builder_field_views.h"
#include "stages/stage_builder_rules.h"
#include "stages/stage_builder_texts.h"
#include "training/dialog_parts.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

namespace texts = stage_builder_texts;

namespace {


// Turns an action that takes an amount into the argument-free callback a stepper button needs:
// stepPress(changeParTime, -1) gives a minus button that calls changeParTime(-1). The action is
// captured by copy, so the callback stays valid after m_actions is replaced, but it then still
// calls the old action until the field gets a new one.
std::function<void()> stepPress(const std::function<void(int)> &step, int delta)
{
    return [step, delta] {
        // Calling an empty std::function throws, so a press without an action does nothing
        // instead.
        if (step)
            step(delta);
    };
}

// Returns the column widget and hands its layout back through the reference, since callers need
// both: the layout to add fields and the widget as their parent and as the grid item.
QWidget *fixedColumn(int width, QWidget *parent, QVBoxLayout *&layout)
{
    auto *column = new QWidget(parent);
    column->setFixedWidth(width);
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return column;
}

// std::lround gives whole metres with halves going away from zero, so 12.4 shows as "12 m" and
// 12.5 as "13 m".
QString distanceCaptionFor(double activeDistanceMeters)
{
    return localizedLiteral(QStringLiteral("Dystans aktywnej tarczy")) + QStringLiteral(": ") +
           QString::number(std::lround(activeDistanceMeters)) + QStringLiteral(" m");
}

// The values are matched by position, so they must follow the member order of SeriesFieldInputs.
// The two switches are both bool, and swapping them would still compile.
SeriesFieldInputs seriesInputs(const StageBuilderValues &values)
{
    return {values.shotLimit, values.autoRepeat, values.repeatBreakSeconds, values.randomizeTargets};
}

// The order here differs from seriesInputs: the randomize callback comes before the break
// callback, as SeriesFieldActions declares them.
SeriesFieldActions seriesActions(const StageBuilderActions &actions)
{
    return {actions.changeShotLimit, actions.toggleAutoRepeatScenario, actions.toggleRandomizeScenarioTargets,
            actions.changeScenarioRepeatBreak};
}

// Each list is followed by its selected index, then come delay and passes. All the numbers are
// plain int members, so a wrong order would compile and show the wrong selection.
MotionFieldInputs motionInputs(const StageBuilderValues &values)
{
    return {values.movingObjects, values.movingObjectIndex, values.motionPaths, values.motionPathIndex,
            values.motionSpeeds,  values.motionSpeedIndex,  values.motionDelaySeconds, values.motionRepeatCount};
}

// All five members have the same callback type, so only the order ties an action to its control.
// Delay and passes go in without stepPress, because this field takes callbacks that receive an
// int.
MotionFieldActions motionActions(const StageBuilderActions &actions)
{
    return {actions.selectMovingObjectIndex, actions.selectMotionPathIndex, actions.selectMotionSpeedIndex,
            actions.changeMotionDelay, actions.changeMotionRepeatCount};
}

} // namespace

int StageBuilderConfig::panelWidth(int screenWidth)
{
    return texts::panelWidth(screenWidth);
}

// A press calls the action the panel holds then, the newest it was handed.
QPushButton *StageBuilderConfig::actionButton(const QString &literal, const QIcon &icon,
                                              std::function<void()> StageBuilderActions::*action, QWidget *parent,
                                              bool filled)
{
    QPushButton *button = filled ? dialog_parts::primaryButton(parent) : new QPushButton(parent);
    button->setText(localizedLiteral(literal));
    button->setIcon(icon);
    button->setCursor(Qt::PointingHandCursor);
    // Reads m_actions, which therefore has to be filled before a button is made; the constructor
    // does so in its initializer list.
    button->setEnabled(static_cast<bool>(m_actions.*action));
    // The lambda captures which member to read, not the function in it, so setValues can replace
    // the actions without reconnecting the button.
    connect(button, &QPushButton::clicked, this, [this, action] {
        // A copy: the action may hand the panel new actions while it runs.
        if (const std::function<void()> press = m_actions.*action)
            press();
    });
    // Remembered so that setValues can work out the enabled state again for each button.
    m_actionButtons.append({button, action});
    return button;
}

StageBuilderConfig::StageBuilderConfig(const StageBuilderValues &values, StageBuilderActions givenActions,
                                       int screenWidth, QWidget *editingTools, QWidget *parent)
    : QWidget(parent), m_actions(std::move(givenActions)), m_editingTools(editingTools)
{
    // The parameter has been moved from by now, so the body has to read the actions from the
    // member.
    const StageBuilderActions &actions = m_actions;
    setObjectName(QStringLiteral("stageBuilderPanel"));
    const int width = panelWidth(screenWidth);
    setFixedWidth(width);

    // ---- column A ----
    QVBoxLayout *a = nullptr;
    QWidget *columnA = fixedColumn(columnAWidth, this, a);
    a->addWidget(new FieldLabel(QStringLiteral("Wygląd / tło strzelnicy"), columnA));
    m_background = new SelectPreviewField(values.backgrounds, values.backgroundIndex, actions.selectBackground, columnA);
    a->addWidget(m_background);
    a->addWidget(actionButton(QStringLiteral("DODAJ TŁO Z PLIKU"), line_icons::target(AppPalette::text),
                              &StageBuilderActions::importBackgroundFromPath, columnA));
    // The alignment keeps this button at its own preferred width instead of stretching it across
    // the column.
    a->addWidget(actionButton(QStringLiteral("TIMER I WIDOK"), line_icons::timer(AppPalette::text),
                              &StageBuilderActions::openTimerSettings, columnA),
                 0, Qt::AlignLeft);
    a->addWidget(new FieldLabel(QStringLiteral("Czas treningu / ekspozycja"), columnA));
    m_parTime = new StepperPreviewField(QStringLiteral("LIMIT"), texts::wholeSeconds(values.parTimeSeconds),
                                        stepPress(actions.changeParTime, -1), stepPress(actions.changeParTime, +1),
                                        columnA);
    // Exposure belongs to a single target, so this stepper shows the selected target's time,
    // unlike the limit above, which comes straight from the panel's values.
    const StageTargetInstance active = selectedPlacedTarget(values.placedTargets, values.selectedTargetIndex);
    m_exposure = new StepperPreviewField(QStringLiteral("Aktywny cel"), texts::wholeSeconds(active.exposureSeconds),
                                         stepPress(actions.changeTargetExposure, -1),
                                         stepPress(actions.changeTargetExposure, +1), columnA);
    a->addWidget(m_parTime);
    a->addWidget(m_exposure);
    m_series = new ScenarioSeriesConfigField(seriesInputs(values), seriesActions(actions), columnA);
    a->addWidget(m_series);
    a->addWidget(new FieldLabel(QStringLiteral("Cele na scenie"), columnA));
    m_placed = new StageTargetSelectField(values.placedTargets, values.targetTypes, values.distances,
                                          values.selectedTargetIndex, actions.selectStageTarget, columnA);
    a->addWidget(m_placed);
    a->addWidget(actionButton(QStringLiteral("DODAJ CEL"), line_icons::target(AppPalette::text),
                              &StageBuilderActions::addStageTarget, columnA));
    a->addWidget(actionButton(QStringLiteral("DODAJ CEL Z PLIKU"), line_icons::target(AppPalette::text),
                              &StageBuilderActions::importTargetFromPath, columnA));
    m_distanceCaption = distanceCaptionFor(values.activeDistanceMeters);
    m_distanceLabel = new FieldLabel(m_distanceCaption, columnA);
    a->addWidget(m_distanceLabel);
    m_distance = new DistanceSelectField(values.distances, values.distanceIndex, actions.selectDistanceIndex, columnA);
    a->addWidget(m_distance);
    a->addWidget(actionButton(QStringLiteral("ZAPISZ JAKO NOWY STAGE"), line_icons::save(AppPalette::onAccent),
                              &StageBuilderActions::saveCurrentStageConfiguration, columnA, true));
    a->addStretch(1);

    // ---- column B ----
    QVBoxLayout *b = nullptr;
    QWidget *columnB = fixedColumn(columnBWidth, this, b);
    m_features = new FeatureChecklist(values.stageFeatures, values.timedTargets, values.movingTargets,
                                      actions.toggleStageFeature, columnB);
    b->addWidget(m_features);
    m_audioVisual = new AudioVisualConfigField(values.hitMarkerDiameter, actions.changeHitMarkerDiameter,
                                               actions.openTimerSettings, columnB);
    b->addWidget(m_audioVisual);
    m_motion = new MotionConfigField(motionInputs(values), motionActions(actions), columnB);
    b->addWidget(m_motion);
    b->addStretch(1);

    // ---- column C ----
    QVBoxLayout *c = nullptr;
    QWidget *columnC = fixedColumn(columnCWidth, this, c);
    m_type = new TargetTypeSelectField(values.targetTypes, values.targetTypeIndex, values.gongs, values.gongIndex,
                                       actions.selectTargetTypeIndex, actions.selectGongIndex, columnC);
    c->addWidget(m_type);
    c->addStretch(1);

    // The columns go side by side as far as the width allows and wrap onto further rows.
    auto *columns = new QGridLayout;
    columns->setHorizontalSpacing(columnGap);
    columns->setVerticalSpacing(columnGap);
    int row = 0;
    int x = 0;
    int at = 0;
    for (QWidget *columnWidget : {columnA, columnB, columnC}) {
        // fixedColumn set a fixed width, which makes the maximum width the exact width, known
        // before any layout has run.
        const int needed = columnWidget->maximumWidth();
        // With columns of 300, a gap of 10 and a panel of 650, the second ends at 610 and fits;
        // the third would end at 920 and starts a new row. The test on `at` lets the first column
        // of a row stay even if it is wider than the panel, so no row is left empty.
        if (at > 0 && x + columnGap + needed > width) {
            ++row;
            at = 0;
            x = 0;
        }
        columns->addWidget(columnWidget, row, at, Qt::AlignTop | Qt::AlignLeft);
        // The gap counts only between columns, matching the sum tested above.
        x += (at > 0 ? columnGap : 0) + needed;
        ++at;
    }
    // The three columns use at most grid columns 0 to 2, so the empty column 3 takes the spare
    // width and keeps them to the left.
    columns->setColumnStretch(3, 1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(12);
    page->addWidget(dialog_parts::title(QStringLiteral("Budowanie sceny"), this));
    // The tools are optional. When given, they become a child of the panel and are destroyed with
    // it.
    if (editingTools) {
        editingTools->setParent(this);
        page->addWidget(editingTools);
    }
    // The grid was created without a parent; adding it here makes the page layout its owner.
    page->addLayout(columns);
    page->addStretch(1);
}

// Updates the panel in place. A field must get its callbacks again even when its value is
// unchanged, because it would otherwise go on calling the previous actions.
void StageBuilderConfig::setValues(const StageBuilderValues &values, StageBuilderActions actions)
{
    m_actions = std::move(actions);
    // An action may have appeared or gone since the last update, so each button is enabled or
    // disabled to match.
    for (const auto &[button, action] : std::as_const(m_actionButtons))
        button->setEnabled(static_cast<bool>(m_actions.*action));
    // `actions` was moved from above, so the fields below take their callbacks from the member.
    const StageBuilderActions &act = m_actions;
    m_background->setBackgrounds(values.backgrounds, values.backgroundIndex, act.selectBackground);
    m_parTime->setValue(texts::wholeSeconds(values.parTimeSeconds));
    m_parTime->setActions(stepPress(act.changeParTime, -1), stepPress(act.changeParTime, +1));
    const StageTargetInstance active = selectedPlacedTarget(values.placedTargets, values.selectedTargetIndex);
    m_exposure->setValue(texts::wholeSeconds(active.exposureSeconds));
    m_exposure->setActions(stepPress(act.changeTargetExposure, -1), stepPress(act.changeTargetExposure, +1));
    m_series->setInputs(seriesInputs(values), seriesActions(act));
    m_placed->setTargets(values.placedTargets, values.targetTypes, values.distances, values.selectedTargetIndex,
                         act.selectStageTarget);
    // The caption contains the distance, so it has to be composed again whenever the values
    // change.
    m_distanceCaption = distanceCaptionFor(values.activeDistanceMeters);
    m_distanceLabel->setCaption(m_distanceCaption);
    m_distance->setDistances(values.distances, values.distanceIndex, act.selectDistanceIndex);
    m_features->setFeatures(values.stageFeatures, values.timedTargets, values.movingTargets, act.toggleStageFeature);
    m_audioVisual->setValues(values.hitMarkerDiameter, act.changeHitMarkerDiameter, act.openTimerSettings);
    m_motion->setInputs(motionInputs(values), motionActions(act));
    m_type->setTypes(values.targetTypes, values.targetTypeIndex, values.gongs, values.gongIndex,
                     act.selectTargetTypeIndex, act.selectGongIndex);
}

} // namespace velkor
