/*
 * Shows the running series over the scene and lets the shooter alter the exposure one second at a
 * time. A change in the model or in the chosen language runs refresh(), which takes a snapshot and
 * brings the labels and buttons up to date. A click goes the other way through changeExposure(),
 * first to the restart callback and then to the model, whose own change report leads back to
 * refresh(). Layout is kept apart from content: place() sizes the panel and cuts the widget's
 * mask, on construction and on each resize.
 */
#include "precision_lab/precision_controls_panel.h"

#include "platform/app_style.h"
#include "precision_lab/precision_controls_factory.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "l10n/tr_text_view.h"
#include "platform/number_format.h"
#include "precision_lab/precision_model.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegion>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

namespace {

// Falling below either limit is enough, and the limits themselves count as full size: 899 by 800
// is compact, 900 by 750 is not.
constexpr int compactWidthBelow = 900;
constexpr int compactHeightBelow = 750;

QLabel *line(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(AppStyle::sheet(u"color: @text/220; font-size: 12px;"));
    return label;
}

QToolButton *exposureButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(34, 30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(AppStyle::sheet(
        u"QToolButton { color: @text; background: rgba(255,255,255,30); border: 1px solid rgba(255,255,255,60);"
        " border-radius: 8px; font-size: 16px; font-weight: 700; }"
        "QToolButton:disabled { color: @text/70; border-color: rgba(255,255,255,25); }"));
    return button;
}

// refresh() runs whenever the model reports a change, which advance() does on each running frame,
// so the comparison spares labels whose text stands still.
void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

PrecisionControls::PrecisionControls(PrecisionModel &model, std::function<void()> restart, QWidget *parent)
    : QWidget(parent), m_model(&model), m_restart(std::move(restart))
{
    setObjectName(QStringLiteral("precisionControls"));
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("precisionControlsPanel"));
    auto *column = new QVBoxLayout(m_panel);
    column->setSpacing(6);

    m_heading = new TrText(QStringLiteral("SERIA 10 STRZAŁÓW"), m_panel);
    m_heading->setObjectName(QStringLiteral("precisionControlsHeading"));
    m_heading->setStyleSheet(
        AppStyle::sheet(u"color: @sceneAmber; font-size: 11px; font-weight: 700; letter-spacing: 2px;"));
    m_total = new QLabel(m_panel);
    m_total->setObjectName(QStringLiteral("precisionControlsTotal"));
    m_shots = line(m_panel, QStringLiteral("precisionControlsShots"));
    m_spread = line(m_panel, QStringLiteral("precisionControlsSpread"));
    m_exposure = line(m_panel, QStringLiteral("precisionControlsExposure"));
    m_shorten = exposureButton(m_panel, QStringLiteral("precisionControlsShorten"), QStringLiteral("−"));
    m_lengthen = exposureButton(m_panel, QStringLiteral("precisionControlsLengthen"), QStringLiteral("+"));
    m_mode = line(m_panel, QStringLiteral("precisionControlsMode"));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_shorten);
    buttons->addWidget(m_lengthen);
    buttons->addStretch(1);

    column->addWidget(m_heading);
    column->addWidget(m_total);
    column->addWidget(m_shots);
    column->addWidget(m_spread);
    column->addWidget(m_exposure);
    column->addLayout(buttons);
    column->addWidget(m_mode);

    connect(m_shorten, &QToolButton::clicked, this, [this] { changeExposure(-1); });
    connect(m_lengthen, &QToolButton::clicked, this, [this] { changeExposure(1); });
    connect(&model, &ArenaModel::changed, this, &PrecisionControls::refresh);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &PrecisionControls::refresh);
    place();
    refresh();
}

// The callback runs while the model still holds the exposure the old series was shot with, and
// only then does the new value arrive. Swapped round, the series being closed would already see
// the new exposure.
void PrecisionControls::changeExposure(double delta)
{
    if (m_restart)
        m_restart();
    if (m_model)
        m_model->changeExposure(delta);
}

void PrecisionControls::refresh()
{
    // The pointer is a QPointer and turns null when the model is destroyed, so a late language
    // change finds nothing to read and leaves the texts alone.
    if (!m_model)
        return;
    const PrecisionModel &model = *m_model;
    const bool english = AppLanguage::selected().isEnglish();
    const ArenaSession session = model.snapshot();

    setTextIfChanged(m_total, QString::number(session.totalPoints()) + QStringLiteral(" / 100 pkt"));
    setTextIfChanged(m_shots, (english ? QStringLiteral("Shots") : QStringLiteral("Strzały")) + QStringLiteral(": ")
                                  + QString::number(model.shots().size()) + QStringLiteral(" / 10"));
    const std::optional<double> spread = session.groupSpread();
    // The spread is in target radii and the diameter is two of them, so multiplying by 50 gives
    // percent of the diameter: 0.3 radii reads 15.0% Ø. A series without a spread yet shows a
    // dash.
    setTextIfChanged(m_spread, (english ? QStringLiteral("Spread") : QStringLiteral("Rozrzut")) + QStringLiteral(": ")
                                   + (spread ? formatFixed(*spread * 50, 1) + QStringLiteral("% Ø") : QStringLiteral("—")));
    setTextIfChanged(m_exposure, QStringLiteral("Ekspozycja: ") + formatFixed(model.exposure(), 0) + QStringLiteral(" s"));
    setTextIfChanged(m_mode, model.motion() ? QStringLiteral("Przerwa: 2 s") : QStringLiteral("Tryb stały"));
    // Each button is disabled at its own end of the range. changeExposure() restarts before the
    // model clamps, so a click at the limit would otherwise end the series and change nothing.
    m_shorten->setEnabled(model.exposure() > PrecisionModel::minimumExposure);
    m_lengthen->setEnabled(model.exposure() < PrecisionModel::maximumExposure);
    const QString shortenTip = localizedLiteral(QStringLiteral("Skróć ekspozycję"));
    if (m_shorten->toolTip() != shortenTip)
        m_shorten->setToolTip(shortenTip);
    const QString lengthenTip = localizedLiteral(QStringLiteral("Wydłuż ekspozycję"));
    if (m_lengthen->toolTip() != lengthenTip)
        m_lengthen->setToolTip(lengthenTip);
}

void PrecisionControls::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Margins and style sheets are set before adjustSize(), which works out the height from them. The
// mask comes last because it copies the panel's final geometry.
void PrecisionControls::place()
{
    m_compact = width() < compactWidthBelow || height() < compactHeightBelow;
    const int left = m_compact ? 18 : 44;
    const int top = m_compact ? 230 : 270;
    const int panelWidth = m_compact ? 180 : 250;
    const int padding = m_compact ? 12 : 18;
    m_panel->layout()->setContentsMargins(padding, padding, padding, padding);
    // The selector matches the object name set in the constructor, so the two must change
    // together. It also keeps the background and rounded corners off the labels inside.
    m_panel->setStyleSheet(AppStyle::sheet(u"#precisionControlsPanel { background: @hudBackdrop/190;"
                                           " border-radius: 12px; }"));
    m_total->setStyleSheet(QStringLiteral("color: white; font-weight: 800; font-size: %1pt;")
                               .arg(m_compact ? 18 : 30));
    m_panel->setFixedWidth(panelWidth);
    m_panel->adjustSize();
    m_panel->move(left, top);
    // Only the panel takes clicks: everywhere else they reach the scene's targets below.
    setMask(QRegion(m_panel->geometry()));
}

// The panel is created without a parent, so the caller has to adopt or delete it.
QWidget *createPrecisionControls(PrecisionModel &model, std::function<void()> restart)
{
    return new PrecisionControls(model, std::move(restart));
}

} // namespace velkor
