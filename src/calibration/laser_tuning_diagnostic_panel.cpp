/*
 * Builds a column of labels around one record button and keeps every changing text in refresh().
 * The widget stores no state of its own: refresh() reads the calibration run, the diagnostics and
 * the chosen language afresh, and runs once at construction and again on a change signal from each
 * of them. The button only starts the recording; its disabled state and the result line come back
 * through those signals.
 */
#include "calibration/laser_tuning_diagnostic_panel.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_system_texts.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/async_flow.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

// The fill comes first because a new pixmap holds undefined pixels. The disc spans 5 to 19 in both
// directions (centre 12, radius 7), which leaves a clear rim of 5.
QIcon recordingMark()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::danger);
    painter.drawEllipse(QPointF(12, 12), 7, 7);
    return QIcon(pixmap);
}

} // namespace

CameraDiagnosticControls::CameraDiagnosticControls(CameraCalibration &calibration, QWidget *parent)
    : QWidget(parent), m_calibration(calibration), m_warning(new QLabel(this)), m_record(new QPushButton(this)),
      m_shortcutHint(new QLabel(this)), m_detectorStatus(new QLabel(this)), m_rejectionsHint(new QLabel(this)),
      m_recordingStatus(new QLabel(this))
{
    setObjectName(QStringLiteral("cameraDiagnosticControls"));
    m_warning->setObjectName(QStringLiteral("diagnosticsWarning"));
    m_record->setObjectName(QStringLiteral("recordDiagnostics"));
    m_detectorStatus->setObjectName(QStringLiteral("detectorStatus"));
    m_recordingStatus->setObjectName(QStringLiteral("recordingStatus"));
    for (QLabel *line : {m_warning, m_shortcutHint, m_detectorStatus, m_rejectionsHint, m_recordingStatus})
        line->setWordWrap(true);
    m_warning->setStyleSheet(AppStyle::textColour(AppPalette::warning));
    for (QLabel *hint : {m_shortcutHint, m_rejectionsHint})
        hint->setForegroundRole(QPalette::PlaceholderText);
    m_recordingStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_record->setIcon(recordingMark());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_warning);
    column->addWidget(m_record, 0, Qt::AlignLeft);
    column->addWidget(m_shortcutHint);
    column->addWidget(m_detectorStatus);
    column->addWidget(m_rejectionsHint);
    column->addWidget(m_recordingStatus);

    // A click handler cannot await the recording task, so the task is handed to runDetached with a
    // name.
    connect(m_record, &QPushButton::clicked, this, [this] {
        runDetached(m_calibration.diagnostics().recordCameraDiagnostics(true),
                    QStringLiteral("camera diagnostics recording"));
    });
    // With this widget as the context object, Qt drops the three connections when it is destroyed.
    // That matters because the tuning panel builds a new one each time its diagnostics section is
    // opened.
    connect(&calibration.run(), &CalibrationRun::changed, this, &CameraDiagnosticControls::refresh);
    connect(&calibration.diagnostics(), &CalibrationDiagnostics::changed, this, &CameraDiagnosticControls::refresh);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CameraDiagnosticControls::refresh);
    // The signals report only later changes, so the labels would stay empty without this first
    // call.
    refresh();
}

// Puts the translated status between two fixed sentences, giving "No valid calibration: <status>
// Diagnostic recording is still available, …".
QString CameraDiagnosticControls::missingCalibrationWarning(const QString &status, bool english)
{
    return (english ? QStringLiteral("No valid calibration") : QStringLiteral("Brak ważnej kalibracji"))
        + QStringLiteral(": ") + displayedNativeStatus(status) + u' '
        + (english ? QStringLiteral("Diagnostic recording is still available, but it does not score hits.")
                   : QStringLiteral("Zapis diagnostyczny nadal jest dostępny, ale nie ocenia trafień."));
}

void CameraDiagnosticControls::refresh()
{
    const bool english = !AppLanguage::selected().isPolish();
    m_warning->setVisible(!m_calibration.run().mapping());
    m_warning->setText(missingCalibrationWarning(m_calibration.run().status(), english));

    const bool recording = m_calibration.diagnostics().recordingDiagnostics();
    m_record->setText(localizedLiteral(recording ? QStringLiteral("ZAPIS TRWA…") : QStringLiteral("ZAPISZ 8 S OBRAZU")));
    // A second recording cannot be started from here while one runs, nor can one start during a
    // calibration.
    m_record->setEnabled(!recording && !m_calibration.run().calibrating());

    m_shortcutHint->setText(localizedLiteral(CameraSystemTexts::thisSystem().diagnosticsShortcutHint));
    m_detectorStatus->setText(m_calibration.diagnostics().detectorStatus()); // the detector's own words, untranslated
    m_rejectionsHint->setText(localizedLiteral(
        QStringLiteral("Odrzucenia dotyczą kandydatów obrazu, nie liczby pominiętych prawdziwych strzałów.")));

    const QString &status = m_calibration.diagnostics().recordingStatus();
    // An empty status hides the line, so the column keeps no blank row for it.
    m_recordingStatus->setVisible(!status.isEmpty());
    // Composed texts stay as they are; those the catalogue holds whole (the camera's own failures) are translated.
    m_recordingStatus->setText(displayedNativeStatus(status));
}

} // namespace velkor
