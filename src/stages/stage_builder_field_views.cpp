#include "stages/stage_builder_field_views.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/overlay_host.h"
#include "stages/stage_builder_rules.h"
#include "stages/stage_builder_texts.h"
#include "targets/active_target_view.h"
#include "targets/stage_background_image_view.h"
#include "targets/target_scoring_engine.h"
#include "targets/target_scoring_preview_panel.h"
#include "platform/widget_wheel_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace texts = stage_builder_texts;

namespace {


QVBoxLayout *column(QWidget *owner, int spacing = 6)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

TrText *mutedText(const QString &literal, QWidget *parent)
{
    auto *label = new TrText(literal, parent);
    label->setWordWrap(true);
    label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    return label;
}

QToolButton *stepButton(const QString &sign, const QString &tip, std::function<void()> onPress, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(sign);
    button->setToolTip(localizedLiteral(tip));
    button->setFixedSize(30, 30);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QToolButton::clicked, button, [onPress = std::move(onPress)] {
        if (onPress)
            onPress();
    });
    return button;
}

void fillChoice(QComboBox &box, const QStringList &options, int selectedIndex, IndexCallback onChosen)
{
    box.addItems(options);
    installWheelGuard(&box);
    if (!options.isEmpty())
        box.setCurrentIndex(clampedListIndex(selectedIndex, options.size()));
    // `activated` comes only from the user's choice; a drop-down closed without one sends nothing.
    QObject::connect(&box, &QComboBox::activated, &box, [onChosen = std::move(onChosen)](int index) {
        if (onChosen)
            onChosen(index);
    });
}

// A press that steps by `delta`; nothing without a callback.
std::function<void()> stepBy(IndexCallback step, int delta)
{
    return [step = std::move(step), delta] {
        if (step)
            step(delta);
    };
}

} // namespace

// ---- FieldLabel ---------------------------------------------------------------------------------------------------

FieldLabel::FieldLabel(const QString &caption, QWidget *parent) : QWidget(parent), m_label(new TrText(caption, this))
{
    QFont font = m_label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    m_label->setFont(font);
    m_label->setStyleSheet(AppStyle::textColour(AppPalette::accent));
    column(this)->addWidget(m_label);
}

QString FieldLabel::text() const
{
    return m_label->text();
}

// ---- StepperPreviewField ----------------------------------------------------------------------------------------------

StepperPreviewField::StepperPreviewField(const QString &label, const QString &value, std::function<void()> decrease,
                                         std::function<void()> increase, QWidget *parent)
    : QWidget(parent), m_label(new TrText(label, this)), m_value(new QLabel(value, this)),
      m_decrease(stepButton(QStringLiteral("−"), QStringLiteral("Zmniejsz"), std::move(decrease), this)),
      m_increase(stepButton(QStringLiteral("+"), QStringLiteral("Zwiększ"), std::move(increase), this))
{
    m_label->setOverflow(TextOverflow::ellipsis);
    m_label->setMaxLines(1);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFixedWidth(70);
    // The value is scaled down to fit its box rather than cut.
    QFont font = m_value->font();
    font.setBold(true);
    const int room = 62;
    const int natural = QFontMetrics(font).horizontalAdvance(value);
    if (natural > room)
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * room / natural));
    m_value->setFont(font);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_label, 1);
    row->addWidget(m_decrease);
    row->addWidget(m_value);
    row->addWidget(m_increase);
}

// ---- CompactSelectField -----------------------------------------------------------------------------------------------

CompactSelectField::CompactSelectField(int selectedIndex, const QStringList &options, IndexCallback onChanged,
                                       QWidget *parent)
    : QComboBox(parent)
{
    fillChoice(*this, options, selectedIndex, std::move(onChanged));
}

// ---- TickRow ------------------------------------------------------------------------------------------------------

TickRow::TickRow(const QString &caption, bool ticked, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_ticked(ticked), m_onTap(std::move(onTap)), m_caption(new TrText(caption, this))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(28);
    m_caption->setWordWrap(true);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 2, 0, 2);
    row->addWidget(m_caption, 1);
}

QString TickRow::caption() const
{
    return m_caption->text();
}

void TickRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(3, height() / 2.0 - 8, 16, 16);
    painter.setPen(QPen(m_ticked ? AppPalette::accent : AppPalette::mutedText, 1.6));
    painter.setBrush(m_ticked ? AppPalette::accent : QColor(Qt::transparent));
    painter.drawRoundedRect(box, 3, 3);
    if (m_ticked) {
        painter.setPen(QPen(AppPalette::panel, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {box.topLeft() + QPointF(3.5, 8.5), box.topLeft() + QPointF(7, 12),
                                box.topLeft() + QPointF(12.5, 4.5)};
        painter.drawPolyline(tick, 3);
    }
}

void TickRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

// ---- SelectPreviewField -----------------------------------------------------------------------------------------------

SelectPreviewField::SelectPreviewField(const QList<StageBackground> &backgrounds, int selectedIndex,
                                       IndexCallback onSelect, QWidget *parent)
    : QWidget(parent), m_choice(new QComboBox(this)), m_preview(new QWidget(this))
{
    QStringList names;
    for (const StageBackground &background : backgrounds)
        names.append(background.isAsset ? localizedLiteral(background.name) : background.name);
    fillChoice(*m_choice, names, selectedIndex, std::move(onSelect));

    m_preview->setFixedHeight(118);
    if (!backgrounds.isEmpty()) {
        const StageBackground &shown = backgrounds[clampedListIndex(selectedIndex, backgrounds.size())];
        auto *image = new StageBackgroundImage(shown, PictureFit::cover, m_preview);
        auto *veil = new QWidget(m_preview);
        veil->setAttribute(Qt::WA_StyledBackground);
        veil->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 51);"));
        auto *description =
            new QLabel(shown.isAsset ? localizedLiteral(shown.description) : shown.description, veil);
        description->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        auto *stack = new QVBoxLayout(veil);
        stack->setContentsMargins(10, 6, 10, 8);
        stack->addStretch(1);
        stack->addWidget(description, 0, Qt::AlignLeft | Qt::AlignBottom);
        auto *fill = new QGridLayout(m_preview);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(image, 0, 0);
        fill->addWidget(veil, 0, 0);
    }

    auto *layout = column(this);
    layout->addWidget(m_choice);
    layout->addWidget(m_preview);
}

// ---- StageTargetSelectField and DistanceSelectField ---------------------------------------------------------------------

StageTargetSelectField::StageTargetSelectField(const QList<StageTargetInstance> &targets,
                                               const QList<TargetTypeDefinition> &types,
                                               const QList<double> &distances, int selectedIndex,
                                               IndexCallback onSelect, QWidget *parent)
    : QComboBox(parent)
{
    const QList<StageTargetInstance> shown = targets.isEmpty() ? QList{StageTargetInstance{}} : targets;
    QStringList entries;
    for (qsizetype i = 0; i < shown.size(); ++i)
        entries.append(texts::placedTargetEntry(static_cast<int>(i) + 1, shown[i], types, distances));
    fillChoice(*this, entries, selectedIndex, std::move(onSelect));
}

DistanceSelectField::DistanceSelectField(const QList<double> &distances, int selectedIndex, IndexCallback onSelect,
                                         QWidget *parent)
    : QComboBox(parent)
{
    QStringList entries;
    for (double meters : distances)
        entries.append(texts::distanceEntry(meters));
    fillChoice(*this, entries, selectedIndex, std::move(onSelect));
}

// ---- TargetMetaRow and TargetHitboxRow ----------------------------------------------------------------------------------

TargetMetaRow::TargetMetaRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_value(new QLabel(this)), m_labelText(localizedLiteral(label)),
      m_valueText(value)
{
    m_label->setFixedWidth(72);
    m_label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_value->setMinimumWidth(40);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_label);
    row->addWidget(m_value, 1);
    elide();
}

void TargetMetaRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void TargetMetaRow::elide()
{
    m_label->setText(m_label->fontMetrics().elidedText(m_labelText, Qt::ElideRight, m_label->width()));
    m_value->setText(m_value->fontMetrics().elidedText(m_valueText, Qt::ElideRight, std::max(40, m_value->width())));
}

TargetHitboxRow::TargetHitboxRow(const TargetHitboxDefinition &hitbox, bool builtIn, QWidget *parent)
    : QWidget(parent)
{
    auto *name = new QLabel(builtIn ? localizedLiteral(hitbox.name) : hitbox.name, this);
    name->setFixedWidth(58);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto *description = new QLabel(builtIn ? localizedLiteral(hitbox.description) : hitbox.description, this);
    description->setWordWrap(true);
    description->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    auto *score = new QLabel(texts::hitboxScore(hitbox, builtIn), this);
    m_labels = {name, description, score};
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(name);
    row->addWidget(description, 1);
    row->addWidget(score);
}

QStringList TargetHitboxRow::texts() const
{
    QStringList shown;
    for (QLabel *label : m_labels)
        shown.append(label->text());
    return shown;
}

// ---- TargetTypeDetailsCard ----------------------------------------------------------------------------------------------

TargetTypeDetailsCard::TargetTypeDetailsCard(const TargetTypeDefinition &type, const GongDefinition &gong,
                                             QWidget *parent)
    : QWidget(parent)
{
    // The target at its kind's natural size, scaled down to fit the box and centred.
    auto *box = new QWidget(this);
    box->setFixedSize(previewWidth, previewHeight);
    m_target = new ActiveTarget(type, gong, false, box);
    const QSizeF natural = TargetScoringEngine::naturalSize(type.kind);
    const double scale = std::min({1.0, previewWidth / natural.width(), previewHeight / natural.height()});
    const QSizeF fitted = natural * scale;
    m_target->setGeometry(QRectF(QPointF((previewWidth - fitted.width()) / 2, (previewHeight - fitted.height()) / 2),
                                 fitted)
                              .toRect());

    m_dimensions = new TargetMetaRow(QStringLiteral("Wymiary"), texts::dimensions(type, gong), this);
    m_scoring = new TargetMetaRow(QStringLiteral("Punktacja"),
                                  type.isAsset ? localizedLiteral(type.scoringModel) : type.scoringModel, this);
    auto *check = new QPushButton(localizedLiteral(QStringLiteral("Sprawdź tarczę")), this);
    check->setIcon(line_icons::zoom(AppPalette::text));
    check->setCursor(Qt::PointingHandCursor);
    m_check = check;
    connect(check, &QPushButton::clicked, this, [this, type, gong] {
        if (OverlayHost *host = overlayHostOf(this))
            TargetScoringPreview::open(*host, type, gong);
    });

    auto *facts = column(nullptr, 4);
    facts->addWidget(m_dimensions);
    facts->addWidget(m_scoring);
    auto *heading = new QLabel(QStringLiteral("HITBOXY"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    facts->addWidget(heading);
    for (const TargetHitboxDefinition &hitbox : type.hitboxes) {
        auto *row = new TargetHitboxRow(hitbox, type.isAsset, this);
        m_hitboxes.append(row);
        facts->addWidget(row);
    }
    facts->addWidget(check, 0, Qt::AlignLeft);
    facts->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(box, 0, Qt::AlignTop);
    row->addLayout(facts, 1);
}

// ---- GongConfigField and TargetTypeSelectField --------------------------------------------------------------------------

GongConfigField::GongConfigField(const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onSelect,
                                 QWidget *parent)
    : QWidget(parent), m_choice(new QComboBox(this))
{
    QStringList entries;
    for (const GongDefinition &gong : gongs)
        entries.append(texts::gongEntry(gong));
    fillChoice(*m_choice, entries, StageBuilderRanges::threeOptions.clamp(gongIndex), std::move(onSelect));
    const QString sound =
        gongs.isEmpty()
            ? QString()
            : localizedLiteral(gongs[clampedListIndex(StageBuilderRanges::threeOptions.clamp(gongIndex), gongs.size())]
                                   .sound);
    m_sound = new TargetMetaRow(QStringLiteral("Dźwięk"), sound, this);

    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Rozmiar gongu"), this));
    layout->addWidget(m_choice);
    layout->addWidget(new TargetMetaRow(QStringLiteral("Dystans"), localizedLiteral(QStringLiteral("ustawiany polem powyżej")), this));
    layout->addWidget(m_sound);
}

TargetTypeSelectField::TargetTypeSelectField(const QList<TargetTypeDefinition> &types, int typeIndex,
                                             const QList<GongDefinition> &gongs, int gongIndex, IndexCallback onType,
                                             IndexCallback onGong, QWidget *parent)
    : QWidget(parent), m_choice(new QComboBox(this))
{
    QStringList names;
    for (const TargetTypeDefinition &type : types)
        names.append(texts::typeName(type));
    fillChoice(*m_choice, names, typeIndex, std::move(onType));

    auto *layout = column(this, 8);
    layout->addWidget(m_choice);
    if (types.isEmpty())
        return;
    const TargetTypeDefinition &type = types[clampedListIndex(typeIndex, types.size())];
    const GongDefinition gong = gongs.isEmpty() ? GongDefinition{}
                                                : gongs[clampedListIndex(StageBuilderRanges::threeOptions.clamp(gongIndex),
                                                                         gongs.size())];
    auto *description = new QLabel(texts::typeDescription(type), this);
    description->setWordWrap(true);
    description->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    layout->addWidget(description);
    m_details = new TargetTypeDetailsCard(type, gong, this);
    layout->addWidget(m_details);
    if (type.kind == TargetKind::steel) {
        m_gong = new GongConfigField(gongs, gongIndex, std::move(onGong), this);
        layout->addWidget(m_gong);
    }
}

// ---- FeatureChecklist ---------------------------------------------------------------------------------------------

FeatureChecklist::FeatureChecklist(const QList<StageFeatureDefinition> &features, bool timedTargets,
                                   bool movingTargets, std::function<void(const QString &)> onToggle, QWidget *parent)
    : QWidget(parent), m_summary(new QLabel(texts::featureSummary(timedTargets, movingTargets), this))
{
    auto *layout = column(this, 2);
    layout->addWidget(new FieldLabel(QStringLiteral("Funkcje stage’a"), this));
    for (const StageFeatureDefinition &feature : features) {
        if (!texts::featureShownInChecklist(feature.name))
            continue;
        auto *row = new TickRow(feature.name, feature.enabled, [onToggle, name = feature.name] {
            if (onToggle)
                onToggle(name);
        }, this);
        m_rows.append(row);
        layout->addWidget(row);
    }
    m_summary->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
}

// ---- AudioVisualConfigField ---------------------------------------------------------------------------------------

AudioVisualConfigField::AudioVisualConfigField(double hitMarkerDiameter, IndexCallback onChange,
                                               std::function<void()> openTimerSettings, QWidget *parent)
    : QWidget(parent)
{
    auto *timer = new QPushButton(localizedLiteral(QStringLiteral("TIMER I WIDOK · TOVAN")), this);
    timer->setIcon(line_icons::sliders(AppPalette::text));
    timer->setEnabled(static_cast<bool>(openTimerSettings));
    connect(timer, &QPushButton::clicked, this, [openTimerSettings] {
        if (openTimerSettings)
            openTimerSettings();
    });
    m_timer = timer;
    m_marker = new StepperPreviewField(
        QStringLiteral("Przestrzelina"), QString::number(std::lround(hitMarkerDiameter)) + QStringLiteral(" px"),
        stepBy(onChange, -1), stepBy(onChange, +1), this);

    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Dźwięk / ślady"), this));
    layout->addWidget(timer);
    layout->addWidget(mutedText(QStringLiteral("Dźwięk strzału i jego głośność ustawisz wspólnie w TIMER I WIDOK."), this));
    layout->addWidget(m_marker);
}

// ---- MotionConfigField ----------------------------------------------------------------------------------------------

MotionConfigField::MotionConfigField(const MotionFieldInputs &inputs, MotionFieldActions actions, QWidget *parent)
    : QWidget(parent)
{
    const auto names = [](const auto &entries) {
        QStringList shown;
        for (const auto &entry : entries)
            shown.append(localizedLiteral(entry.name));
        return shown;
    };
    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Cel ruchomy"), this));
    layout->addWidget(new CompactSelectField(inputs.objectIndex, names(inputs.objects), actions.selectObject, this));
    layout->addWidget(new FieldLabel(QStringLiteral("Tor ruchu"), this));
    layout->addWidget(new CompactSelectField(inputs.pathIndex, names(inputs.paths), actions.selectPath, this));
    layout->addWidget(new FieldLabel(QStringLiteral("Prędkość"), this));
    layout->addWidget(new CompactSelectField(inputs.speedIndex, names(inputs.speeds), actions.selectSpeed, this));
    const IndexCallback delay = actions.changeDelay;
    const IndexCallback passes = actions.changePasses;
    layout->addWidget(new StepperPreviewField(
        QStringLiteral("Opóźnienie"), QString::number(inputs.delaySeconds) + QStringLiteral(" s"),
        stepBy(delay, -1), stepBy(delay, +1), this));
    layout->addWidget(new StepperPreviewField(QStringLiteral("Przejazdy ruchu"), QString::number(inputs.passes),
                                              stepBy(passes, -1), stepBy(passes, +1), this));
}

// ---- ScenarioSeriesConfigField ------------------------------------------------------------------------------------

ScenarioSeriesConfigField::ScenarioSeriesConfigField(const SeriesFieldInputs &inputs, SeriesFieldActions actions,
                                                     QWidget *parent)
    : QWidget(parent)
{
    const IndexCallback limit = actions.changeShotLimit;
    m_limit = new StepperPreviewField(
        QStringLiteral("Strzały w serii"),
        inputs.shotLimit == 0 ? localizedLiteral(QStringLiteral("bez limitu")) : QString::number(inputs.shotLimit),
        stepBy(limit, -1), stepBy(limit, +1), this);
    m_randomize = new TickRow(QStringLiteral("Losowe położenie celów"), inputs.randomize,
                              [toggle = actions.toggleRandomize, on = inputs.randomize] {
                                  if (toggle)
                                      toggle(!on);
                              }, this);
    m_autoRepeat = new TickRow(QStringLiteral("Auto-start kolejnych powtórzeń"), inputs.autoRepeat,
                               [toggle = actions.toggleAutoRepeat, on = inputs.autoRepeat] {
                                   if (toggle)
                                       toggle(!on);
                               }, this);

    auto *layout = column(this);
    layout->addWidget(new FieldLabel(QStringLiteral("Seria scenariusza"), this));
    layout->addWidget(m_limit);
    layout->addWidget(m_randomize);
    layout->addWidget(m_autoRepeat);
    if (inputs.autoRepeat) {
        const IndexCallback pause = actions.changeBreak;
        m_break = new StepperPreviewField(QStringLiteral("Przerwa serii"),
                                          QString::number(inputs.breakSeconds) + QStringLiteral(" s"),
                                          stepBy(pause, -1), stepBy(pause, +1), this);
        layout->addWidget(m_break);
    }
}

} // namespace velkor
