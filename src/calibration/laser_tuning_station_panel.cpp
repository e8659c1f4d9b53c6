/*
 * Shows two status lines that keep no state besides their text: refresh derives both from the
 * calibration each time. It runs once at construction and again when the run, the capture health
 * or the language changes, so a switch of language rewrites both lines.
 */
#include "calibration/laser_tuning_station_panel.h"

#include "calibration/camera_calibration.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/translated_literals.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

// The calibration is held by reference and read on every refresh, so it must outlive these
// controls.
StationTuningControls::StationTuningControls(CameraCalibration &calibration, QWidget *parent)
    : QWidget(parent), m_calibration(calibration), m_outline(new QLabel(this)), m_captureHealth(new QLabel(this))
{
    setObjectName(QStringLiteral("stationTuningControls"));
    m_outline->setObjectName(QStringLiteral("stationOutline"));
    m_captureHealth->setObjectName(QStringLiteral("stationCaptureHealth"));
    for (QLabel *line : {m_outline, m_captureHealth})
        line->setWordWrap(true);
    // A palette role rather than a fixed colour, so the line follows whatever palette the panel
    // carries.
    m_captureHealth->setForegroundRole(QPalette::PlaceholderText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_outline);
    column->addWidget(m_captureHealth);

    // With this object as the receiver, Qt drops the connections when the controls are destroyed.
    connect(&calibration.run(), &CalibrationRun::changed, this, &StationTuningControls::refresh);
    connect(&calibration.diagnostics(), &CalibrationDiagnostics::captureHealthChanged, this,
            &StationTuningControls::refresh);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &StationTuningControls::refresh);
    refresh();
}

QString StationTuningControls::outlineText() const
{
    return m_outline->text();
}

QString StationTuningControls::captureHealthText() const
{
    return m_captureHealth->text();
}

void StationTuningControls::refresh()
{
    // Only the presence of a mapping in the run picks the text: with one, the line about the
    // filter inside the screen outline; without one, the line saying that the QR calibration will
    // find that outline.
    m_outline->setText(localizedLiteral(
        m_calibration.run().mapping()
            ? QStringLiteral("Filtr czerwonego impulsu działa wewnątrz obrysu ekranu. Jasność sceny ustawiasz osobno.")
            : QStringLiteral("Kalibracja QR wyznaczy obrys ekranu widziany przez kamerę.")));
    m_captureHealth->setText(displayedNativeStatus(m_calibration.diagnostics().captureHealth()));
}

} // namespace velkor
