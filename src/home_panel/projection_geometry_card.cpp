/*
 * Shows the screen diagonal and the shooter's distance as steppers and works out the matching 16:9
 * picture size. The constructor creates the rows with empty values and ends in setData, which also
 * serves later updates, so numbers, button states and the size row are filled in one place. A
 * button press changes nothing on the card itself: it reports a step through a callback, and new
 * numbers appear at the next setData.
 */
#include "home_panel/projection_geometry_card.h"

#include "home_panel/panel_menu_card.h"
#include "l10n/tr_text_view.h"
#include "platform/app_style.h"
#include "platform/number_format.h"
#include "stages/stage_builder_field_views.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

namespace {

// Hands `field` buttons that call `step` with -1 and +1 (nothing, and disabled, without it).
void setSteps(StepperPreviewField &field, const std::function<void(int)> &step)
{
    // Both lambdas capture the step by value, because the function passed in is a local of setData
    // and is gone by the time a button is pressed.
    field.setActions([step] { if (step) step(-1); }, [step] { if (step) step(1); });
    field.decreaseButton()->setEnabled(static_cast<bool>(step));
    field.increaseButton()->setEnabled(static_cast<bool>(step));
}

} // namespace

ProjectionGeometryCard::ProjectionGeometryCard(Data data, Callbacks callbacks, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("projectionGeometryCard"));
    stylePanelCard(*this);
    setFixedWidth(cardWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto *title = new TrText(QStringLiteral("Projekcja i skala"), this);
    title->setStyleSheet(AppStyle::sheet(u"font-weight: bold; font-size: 16px; color: @accent;"));
    column->addWidget(title);

    m_diagonal = new StepperPreviewField(QStringLiteral("Ekran projekcji"), {}, {}, {}, this);
    m_distance = new StepperPreviewField(QStringLiteral("Dystans strzelca"), {}, {}, {}, this);
    column->addWidget(m_diagonal);
    column->addWidget(m_distance);

    m_size = new MenuCardInfoRow(QStringLiteral("Rozmiar 16:9"), {}, this);
    column->addWidget(m_size);
    auto *note = new TrText(QStringLiteral("Te wymiary ustawiają pozorny rozmiar tarcz w zwykłych i importowanych "
                                           "scenach. Nie zmieniają kalibracji kamery ani położenia trafień. Sceny "
                                           "specjalne mają własną skalę."),
                            this);
    note->setWordWrap(true);
    note->setStyleSheet(AppStyle::sheet(u"color: @softText; font-size: 11px;"));
    column->addWidget(note);
    m_laser = new MenuCardInfoRow(QStringLiteral("Laser"), QStringLiteral("czerwony"), this);
    column->addWidget(m_laser);
    // Comes last because setData writes through the row pointers that are assigned above.
    setData(data, std::move(callbacks));
}

void ProjectionGeometryCard::setData(Data data, Callbacks callbacks)
{
    // Stored before the checks below, which read the member and not the moved-from parameter.
    m_callbacks = std::move(callbacks);
    // The steps call the card's newest callbacks; a copy, since a step hands the card new ones.
    std::function<void(int)> diagonalStep;
    if (m_callbacks.onChangeScreenDiagonal) {
        diagonalStep = [this](int steps) {
            if (const auto change = m_callbacks.onChangeScreenDiagonal)
                change(steps);
        };
    }
    std::function<void(int)> distanceStep;
    if (m_callbacks.onChangeShooterDistance) {
        distanceStep = [this](int steps) {
            // One press is half a metre: a step of -1 passes -0.5.
            if (const auto change = m_callbacks.onChangeShooterDistance)
                change(0.5 * steps);
        };
    }
    m_diagonal->setValue(formatFixed(data.screenDiagonalInches, 0) + QStringLiteral(" cali"));
    m_distance->setValue(formatFixed(data.shooterDistanceMeters, 1) + QStringLiteral(" m"));
    setSteps(*m_diagonal, diagonalStep);
    setSteps(*m_distance, distanceStep);
    // Uses the unrounded diagonal, although the stepper shows it in whole inches.
    const QSize picture = pictureSizeCm(data.screenDiagonalInches);
    m_size->setValue(QString::number(picture.width()) + QStringLiteral(" x ") + QString::number(picture.height()) +
                     QStringLiteral(" cm"));
}

QSize ProjectionGeometryCard::pictureSizeCm(double diagonalInches)
{
    const double diagonalCm = 2.54 * diagonalInches;
    // The square root of 16² + 9², about 18.36. A diagonal of 100 inches is 254 cm, giving 16 *
    // 254 / 18.36 = 221 and 9 * 254 / 18.36 = 125 after rounding.
    const double sides = std::sqrt(337.0); // the diagonal of a 16 x 9 rectangle
    return {static_cast<int>(roundToInteger(16 * diagonalCm / sides)),
            static_cast<int>(roundToInteger(diagonalCm * 9 / sides))};
}

} // namespace velkor
