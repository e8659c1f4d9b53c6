/*
 * Lets the user type two lengths in metres and hands them back inside a copy of the timer
 * settings. Input goes from the line edits through number(), which parses it, to validate(), which
 * checks the range and words the message. apply() sends the result only when both fields pass, and
 * refresh() renews the button texts and messages when the language changes.
 * showDistanceCalibration() wraps the dialog in a coroutine that turns its two signals into an
 * optional result.
 */
#include "training/distance_calibration_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "platform/modal_dialog.h"
#include "training/dialog_parts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

// The fields, labels and message lines start as children of the dialog and move to the scrolled
// content widget when they are added to its layout. Title and buttons stay outside the scroll
// area, so they remain in view when the window is low.
DistanceCalibrationDialog::DistanceCalibrationDialog(TrainingTimerSettings settings, QWidget *parent)
    : QFrame(parent), m_settings(settings), m_distance(new QLineEdit(this)), m_width(new QLineEdit(this)),
      m_distanceLabel(new TrText(QStringLiteral("Strzelec → ekran (m)"), this)),
      m_widthLabel(new TrText(QStringLiteral("Szerokość obrazu aplikacji (m)"), this)),
      m_distanceMessage(dialog_parts::errorLine(this)), m_widthMessage(dialog_parts::errorLine(this)),
      m_cancel(dialog_parts::textButton(this)), m_apply(dialog_parts::primaryButton(this))
{
    // The name must be set before styleCard(), which builds the card's style sheet from it.
    setObjectName(QStringLiteral("distanceCalibrationDialog"));
    dialog_parts::styleCard(*this);
    setFixedWidth(460);

    m_distance->setObjectName(QStringLiteral("distanceField"));
    m_width->setObjectName(QStringLiteral("widthField"));
    m_distance->setText(formatShortestReal(settings.shooterDistanceMeters));
    m_width->setText(formatShortestReal(settings.imageWidthMeters));
    for (QLineEdit *field : {m_distance, m_width}) {
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setMinimumHeight(34);
    }

    // Has no parent yet; the scroll area below takes ownership of it.
    auto *content = new QWidget;
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    fields->addWidget(dialog_parts::note(
        QStringLiteral("Zmierz odległość stanowiska strzelca od ekranu oraz szerokość całego wyświetlanego obrazu "
                       "aplikacji. Najlepiej wykonaj pomiar na pełnym ekranie."),
        content));
    fields->addSpacing(8);
    fields->addWidget(m_distanceLabel);
    fields->addWidget(m_distance);
    fields->addWidget(m_distanceMessage);
    fields->addSpacing(8);
    fields->addWidget(m_widthLabel);
    fields->addWidget(m_width);
    fields->addWidget(m_widthMessage);
    fields->addSpacing(8);
    fields->addWidget(dialog_parts::note(
        QStringLiteral("Po zmianie wielkości projekcji, okna lub stanowiska zmierz ponownie. Ta kalibracja ustala "
                       "rozmiar tarczy; kalibracja kamery ustala położenie lasera."),
        content, true));
    fields->addStretch(1);

    // The dialog's fixed width less the 24 pixel margins on both sides, which leaves 412 for the
    // content.
    auto *scroll = new dialog_parts::FittingScrollArea(content, 460 - 48, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(dialog_parts::title(QStringLiteral("Kalibracja odległości"), this));
    column->addWidget(scroll, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    column->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, &DistanceCalibrationDialog::cancelled);
    connect(m_apply, &QPushButton::clicked, this, &DistanceCalibrationDialog::apply);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &DistanceCalibrationDialog::refresh);
    // The buttons were made without text, so this first call is what labels them.
    refresh();
}

// "2,5" and " 2.5 " both give 2.5. An empty text gives nothing, and so does "1,234.5", which turns
// into "1.234.5" and is not a number.
std::optional<double> DistanceCalibrationDialog::number(const QString &text)
{
    QString cleaned = text.trimmed();
    cleaned.replace(u',', u'.');
    bool ok = false;
    // QString::toDouble reads the C locale's form whatever the system locale is.
    const double value = cleaned.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString DistanceCalibrationDialog::validate(const QString &text, double minimum, double maximum)
{
    const std::optional<double> value = number(text);
    if (value && std::isfinite(*value) && *value >= minimum && *value <= maximum)
        return {};
    return localizedLiteral(QStringLiteral("Wpisz wartość od")) + u' ' + formatShortestReal(minimum) + u' ' +
           localizedLiteral(QStringLiteral("do")) + u' ' + formatShortestReal(maximum) + QStringLiteral(" m.");
}

void DistanceCalibrationDialog::apply()
{
    // Set before showMessages(), which stays silent without it. It is not reset, so a later
    // language change words the messages anew.
    m_validated = true;
    showMessages();
    if (!validate(m_distance->text(), minimumDistance, maximumDistance).isEmpty() ||
        !validate(m_width->text(), minimumWidth, maximumWidth).isEmpty())
        return;
    // Starts from the settings the dialog was opened with, so the fields other than these three
    // pass through unchanged.
    TrainingTimerSettings result = m_settings;
    // number() has a value here, because validate() returns an empty text only after parsing the
    // same input.
    result.shooterDistanceMeters = *number(m_distance->text());
    result.imageWidthMeters = *number(m_width->text());
    result.distanceCalibrated = true;
    emit applied(result);
}

// Words both messages from the present field texts and hides a line whose message is empty. It
// runs on apply and on a language change, so a message already shown stays while the user corrects
// the field.
void DistanceCalibrationDialog::showMessages()
{
    // Messages appear once the user asked to apply, not while typing.
    const QString distance = m_validated ? validate(m_distance->text(), minimumDistance, maximumDistance) : QString();
    const QString width = m_validated ? validate(m_width->text(), minimumWidth, maximumWidth) : QString();
    m_distanceMessage->setLiteral(distance);
    m_distanceMessage->setVisible(!distance.isEmpty());
    m_widthMessage->setLiteral(width);
    m_widthMessage->setVisible(!width.isEmpty());
}

void DistanceCalibrationDialog::refresh()
{
    m_cancel->setText(localizedLiteral(QStringLiteral("Anuluj")));
    m_apply->setText(localizedLiteral(QStringLiteral("Zastosuj pomiary")));
    showMessages();
}

// The dialog copies the settings when it is constructed, before the coroutine waits, so the
// settings reference is not read after that. The argument of the applied signal becomes the
// answer.
QCoro::Task<std::optional<TrainingTimerSettings>> showDistanceCalibration(OverlayHost &host,
                                                                          const TrainingTimerSettings &settings)
{
    auto *dialog = new DistanceCalibrationDialog(settings);
    ModalDialogOptions options;
    options.answerOn(&DistanceCalibrationDialog::applied);
    options.dismissOn(&DistanceCalibrationDialog::cancelled);
    options.keepClearOfEdges = true;
    co_return co_await askModal<TrainingTimerSettings>(host, dialog, options);
}

} // namespace velkor
