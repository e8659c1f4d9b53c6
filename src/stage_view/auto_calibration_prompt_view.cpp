/*
 * Builds a dimmed overlay with a panel in its middle and passes its two buttons on to callbacks
 * given by the caller. The prompt looks for no camera itself: setCanStart tells it whether START
 * may be pressed and changes the hint to match. The prompt does not hide or close itself on a
 * click, so that is left to the callbacks.
 */
#include "stage_view/auto_calibration_prompt_view.h"

#include "home_panel/frosted_panel.h"
#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

QLabel *heavyLabel(const QString &text, int pixels, const QString &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 900; background: transparent;")
                             .arg(colour)
                             .arg(pixels));
    return label;
}

} // namespace

AutoCalibrationPrompt::AutoCalibrationPrompt(std::function<void()> onStart, std::function<void()> onCancel,
                                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("autoCalibrationPrompt"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    column->addWidget(heavyLabel(QStringLiteral("Kalibracja kamery"), 28, QStringLiteral("white"), body));
    column->addSpacing(18);
    m_hint = heavyLabel(QString(), 18, AppPalette::css(AppPalette::promptGold), body);
    column->addWidget(m_hint);
    column->addSpacing(20);

    // Made without a parent; addLayout below hands it to the column. The stretches at both ends
    // keep the two buttons centred as a pair.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_start = new QPushButton(QStringLiteral("START"), body);
    m_start->setObjectName(QStringLiteral("calibrationPromptStart"));
    m_start->setFixedSize(160, 54);
    m_start->setStyleSheet(AppStyle::sheet(
        u"QPushButton { background: @promptGold; color: @onPromptGold; border: none; border-radius: 8px;"
        " font-weight: 900; }"
        "QPushButton:disabled { background: @promptDisabled; color: @promptDisabledText; }"));
    m_cancel = new QPushButton(body);
    m_cancel->setObjectName(QStringLiteral("calibrationPromptCancel"));
    m_cancel->setFixedSize(160, 54);
    m_cancel->setStyleSheet(AppStyle::sheet(u"QPushButton { background: transparent; color: white; border: 1px solid "
                                            "@hudEdge/85; border-radius: 8px; font-weight: 900; }"));
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    column->addLayout(buttons);

    m_panel = new FrostedPanel(370, body, this);
    auto *centre = new QGridLayout(this);
    centre->addWidget(m_panel, 0, 0, Qt::AlignCenter);

    // The callbacks are moved into the connections and live as long as those do. An empty
    // std::function throws when called, hence the check before each call.
    connect(m_start, &QPushButton::clicked, this, [onStart = std::move(onStart)] {
        if (onStart)
            onStart();
    });
    connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &AutoCalibrationPrompt::retranslate);
    // Both calls need the hint and the buttons to exist already, so they come last. START stays
    // disabled until the owner calls setCanStart(true).
    setCanStart(false);
    retranslate();
}

void AutoCalibrationPrompt::setCanStart(bool canStart)
{
    m_start->setEnabled(canStart);
    m_hint->setText(canStart ? QStringLiteral("START") : QStringLiteral("Wybierz kamerę"));
}

// Also runs on each language change. Only the cancel button's text goes through the translation
// here.
void AutoCalibrationPrompt::retranslate()
{
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
}

void AutoCalibrationPrompt::paintEvent(QPaintEvent *)
{
    // Black at alpha 0x66, 102 of 255 or 40 %. Qt paints children after their parent, so the panel
    // lies over the dimming and is not darkened by it.
    QPainter(this).fillRect(rect(), QColor::fromRgba(0x66000000));
}

} // namespace velkor
