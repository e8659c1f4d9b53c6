/*
 * Shows the model's speed in a small box with a slower and a faster button, laid over the scene.
 * Clicks go through changeSpeed to the model, while refresh reads the speed back and brings the
 * label, buttons, tooltips and click mask up to date. It runs on the model's changed signal, on a
 * language change and on a resize, so the widget keeps no speed of its own.
 */
#include "forest_motion/forest_controls_view.h"

#include "forest_motion/forest_model.h"
#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "platform/number_format.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegion>
#include <QResizeEvent>
#include <QToolButton>

namespace velkor {

namespace {

// Offset of the box from this widget's top-left corner, in pixels; it does not scale with the
// widget.
constexpr QPoint boxPlace(24, 212);

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(AppStyle::sheet(
        u"QToolButton { color: @text; background: transparent; border: none; font-size: 18px; font-weight: 700; }"
        "QToolButton:hover { background: rgba(255,255,255,25); border-radius: 6px; }"
        "QToolButton:disabled { color: @text/60; }"));
    return button;
}

} // namespace

ForestControls::ForestControls(ForestModel &model, std::function<void()> endRun, QWidget *parent)
    : QWidget(parent), m_model(&model), m_endRun(std::move(endRun))
{
    setObjectName(QStringLiteral("forestControls"));
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("forestControlsBox"));
    m_box->setStyleSheet(QStringLiteral("#forestControlsBox { background: rgba(8,18,14,170);"
                                        " border: 1px solid rgba(255,255,255,30); border-radius: 10px; }"));
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(12, 4, 6, 4);
    row->setSpacing(2);
    m_speed = new QLabel(m_box);
    m_speed->setObjectName(QStringLiteral("forestControlsSpeed"));
    m_speed->setStyleSheet(AppStyle::sheet(u"color: @attention; font-size: 12px; font-weight: 700;"
                                           " background: transparent; border: none;"));
    m_slower = speedButton(m_box, QStringLiteral("forestControlsSlower"), QStringLiteral("−"));
    m_faster = speedButton(m_box, QStringLiteral("forestControlsFaster"), QStringLiteral("+"));
    row->addWidget(m_speed);
    row->addWidget(m_slower);
    row->addWidget(m_faster);

    // Both buttons share one path and differ only in the sign of the step.
    connect(m_slower, &QToolButton::clicked, this, [this] { changeSpeed(-ForestModel::speedStep); });
    connect(m_faster, &QToolButton::clicked, this, [this] { changeSpeed(ForestModel::speedStep); });
    connect(&model, &ArenaModel::changed, this, &ForestControls::refresh);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &ForestControls::refresh);
    // The connections report only later changes, so the first text, button states and mask have to
    // be set here.
    refresh();
}

void ForestControls::changeSpeed(double delta)
{
    // The callback runs before the speed changes, so it still finds the old speed in the model. It
    // is optional, and calling an empty std::function would throw.
    if (m_endRun)
        m_endRun();
    if (m_model)
        m_model->changeSpeed(delta);
}

void ForestControls::refresh()
{
    if (!m_model)
        return;
    const double speed = m_model->speed();
    const QString text = QStringLiteral("TEMPO  ") + formatFixed(speed, 2) + QStringLiteral("×");
    if (m_speed->text() != text)
        m_speed->setText(text);
    // Each button is disabled once the speed reaches its limit, so a click cannot ask for a step
    // from there.
    m_slower->setEnabled(speed > ForestModel::minimumSpeed);
    m_faster->setEnabled(speed < ForestModel::maximumSpeed);
    const QString slowerTip = localizedLiteral(QStringLiteral("Wolniejsze przejście"));
    // Setting a tooltip sends a change event even when the text is the same, so it is set only
    // after a language change has altered it.
    if (m_slower->toolTip() != slowerTip)
        m_slower->setToolTip(slowerTip);
    const QString fasterTip = localizedLiteral(QStringLiteral("Szybsze przejście"));
    if (m_faster->toolTip() != fasterTip)
        m_faster->setToolTip(fasterTip);
    // The box takes its new size and place before the mask is read from its geometry. A mask also
    // clips drawing, so one left over from a shorter text would cut off the end of the box.
    m_box->adjustSize();
    m_box->move(boxPlace);
    // Only the box takes clicks: everywhere else they reach the boars below.
    setMask(QRegion(m_box->geometry()));
}

void ForestControls::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Refreshing here cannot loop, because it resizes only the inner box and never this widget.
    refresh();
}

} // namespace velkor
