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


QPushButton *actionButton(const QString &literal, const QIcon &icon, std::function<void()> onPress, QWidget *parent,
                          bool filled = false)
{
    QPushButton *button = filled ? dialog_parts::primaryButton(parent) : new QPushButton(parent);
    button->setText(localizedLiteral(literal));
    button->setIcon(icon);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(static_cast<bool>(onPress));
    QObject::connect(button, &QPushButton::clicked, button, [onPress = std::move(onPress)] {
        if (onPress)
            onPress();
    });
    return button;
}

std::function<void()> stepBy(const std::function<void(int)> &step, int delta)
{
    return [step, delta] {
        if (step)
            step(delta);
    };
}

QWidget *fixedColumn(int width, QWidget *parent, QVBoxLayout *&layout)
{
    auto *column = new QWidget(parent);
    column->setFixedWidth(width);
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return column;
}

} // namespace

int StageBuilderConfig::panelWidth(int screenWidth)
{
    return texts::panelWidth(screenWidth);
}

StageBuilderConfig::StageBuilderConfig(const StageBuilderValues &values, StageBuilderActions actions,
                                       int screenWidth, QWidget *editingTools, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stageBuilderPanel"));
    const int width = panelWidth(screenWidth);
    setFixedWidth(width);

    // ---- column A ----
    QVBoxLayout *a = nullptr;
    QWidget *columnA = fixedColumn(columnAWidth, this, a);
    a->addWidget(new FieldLabel(QStringLiteral("Wygląd / tło strzelnicy"), columnA));
    a->addWidget(new SelectPreviewField(values.backgrounds, values.backgroundIndex, actions.selectBackground, columnA));
    a->addWidget(actionButton(QStringLiteral("DODAJ TŁO Z PLIKU"), line_icons::target(AppPalette::text),
                              actions.importBackgroundFromPath, columnA));
    a->addWidget(actionButton(QStringLiteral("TIMER I WIDOK"), line_icons::timer(AppPalette::text),
                              actions.openTimerSettings, columnA),
                 0, Qt::AlignLeft);
    a->addWidget(new FieldLabel(QStringLiteral("Czas treningu / ekspozycja"), columnA));
    m_parTime = new StepperPreviewField(QStringLiteral("LIMIT"), texts::wholeSeconds(values.parTimeSeconds),
                                        stepBy(actions.changeParTime, -1), stepBy(actions.changeParTime, +1), columnA);
    const StageTargetInstance active = selectedPlacedTarget(values.placedTargets, values.selectedTargetIndex);
    m_exposure = new StepperPreviewField(QStringLiteral("Aktywny cel"), texts::wholeSeconds(active.exposureSeconds),
                                         stepBy(actions.changeTargetExposure, -1),
                                         stepBy(actions.changeTargetExposure, +1), columnA);
    a->addWidget(m_parTime);
    a->addWidget(m_exposure);
    m_series = new ScenarioSeriesConfigField(
        {values.shotLimit, values.autoRepeat, values.repeatBreakSeconds, values.randomizeTargets},
        {actions.changeShotLimit, actions.toggleAutoRepeatScenario, actions.toggleRandomizeScenarioTargets,
         actions.changeScenarioRepeatBreak},
        columnA);
    a->addWidget(m_series);
    a->addWidget(new FieldLabel(QStringLiteral("Cele na scenie"), columnA));
    m_placed = new StageTargetSelectField(values.placedTargets, values.targetTypes, values.distances,
                                          values.selectedTargetIndex, actions.selectStageTarget, columnA);
    a->addWidget(m_placed);
    a->addWidget(actionButton(QStringLiteral("DODAJ CEL"), line_icons::target(AppPalette::text), actions.addStageTarget,
                              columnA));
    a->addWidget(actionButton(QStringLiteral("DODAJ CEL Z PLIKU"), line_icons::target(AppPalette::text),
                              actions.importTargetFromPath, columnA));
    m_distanceCaption = localizedLiteral(QStringLiteral("Dystans aktywnej tarczy")) + QStringLiteral(": ") +
                        QString::number(std::lround(values.activeDistanceMeters)) + QStringLiteral(" m");
    a->addWidget(new FieldLabel(m_distanceCaption, columnA));
    m_distance = new DistanceSelectField(values.distances, values.distanceIndex, actions.selectDistanceIndex, columnA);
    a->addWidget(m_distance);
    a->addWidget(actionButton(QStringLiteral("ZAPISZ JAKO NOWY STAGE"), line_icons::save(Qt::white),
                              actions.saveCurrentStageConfiguration, columnA, true));
    a->addStretch(1);

    // ---- column B ----
    QVBoxLayout *b = nullptr;
    QWidget *columnB = fixedColumn(columnBWidth, this, b);
    m_features = new FeatureChecklist(values.stageFeatures, values.timedTargets, values.movingTargets,
                                      actions.toggleStageFeature, columnB);
    b->addWidget(m_features);
    b->addWidget(new AudioVisualConfigField(values.hitMarkerDiameter, actions.changeHitMarkerDiameter,
                                            actions.openTimerSettings, columnB));
    b->addWidget(new MotionConfigField(
        {values.movingObjects, values.movingObjectIndex, values.motionPaths, values.motionPathIndex,
         values.motionSpeeds, values.motionSpeedIndex, values.motionDelaySeconds, values.motionRepeatCount},
        {actions.selectMovingObjectIndex, actions.selectMotionPathIndex, actions.selectMotionSpeedIndex,
         actions.changeMotionDelay, actions.changeMotionRepeatCount},
        columnB));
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
        const int needed = columnWidget->maximumWidth();
        if (at > 0 && x + columnGap + needed > width) {
            ++row;
            at = 0;
            x = 0;
        }
        columns->addWidget(columnWidget, row, at, Qt::AlignTop | Qt::AlignLeft);
        x += (at > 0 ? columnGap : 0) + needed;
        ++at;
    }
    columns->setColumnStretch(3, 1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(12);
    page->addWidget(dialog_parts::title(QStringLiteral("Budowanie sceny"), this));
    if (editingTools) {
        editingTools->setParent(this);
        page->addWidget(editingTools);
    }
    page->addLayout(columns);
    page->addStretch(1);
}

} // namespace velkor
