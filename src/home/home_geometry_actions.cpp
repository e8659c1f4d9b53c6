// The projection geometry steps of the home screen: the screen diagonal and the shooter's distance, each kept in
// its range and written to the geometry file at once, so that what the stage scales targets by is what the file
// holds.

#include "home/home_equipment.h"
#include "home/home_equipment.h"

#include "l10n/translated_literals.h"

#include <algorithm>

namespace velkor {

namespace {

constexpr double diagonalStepInches = 5.0;
constexpr int failureMessageMs = 4000;

} // namespace

const QString HomeEquipment::projectionGeometryWriteFailedText =
    QStringLiteral("Nie udało się zapisać projekcji i skali.");

void HomeEquipment::changeShooterDistance(double delta)
{
    const double distance = std::clamp(m_devices.shooterDistanceMeters + delta,
                                       ProjectionGeometrySettings::minimumShooterDistanceMeters,
                                       ProjectionGeometrySettings::maximumShooterDistanceMeters);
    saveProjectionGeometry(std::nullopt, distance);
}

void HomeEquipment::changeScreenDiagonal(int steps)
{
    const double diagonal = std::clamp(m_devices.screenDiagonalInches + diagonalStepInches * steps,
                                       ProjectionGeometrySettings::minimumScreenDiagonalInches,
                                       ProjectionGeometrySettings::maximumScreenDiagonalInches);
    saveProjectionGeometry(diagonal, std::nullopt);
}

void HomeEquipment::saveProjectionGeometry(std::optional<double> screenDiagonalInches,
                                              std::optional<double> shooterDistanceMeters)
{
    ProjectionGeometrySettings settings;
    settings.screenDiagonalInches = screenDiagonalInches.value_or(m_devices.screenDiagonalInches);
    settings.shooterDistanceMeters = shooterDistanceMeters.value_or(m_devices.shooterDistanceMeters);
    const WriteResult written = services().saveProjectionGeometry ? services().saveProjectionGeometry(settings)
                                                                  : projectionGeometryStore().saveSync(settings);
    if (!written) {
        // The fields keep the values the file still holds.
        if (services().showMessage)
            services().showMessage(localizedLiteral(projectionGeometryWriteFailedText), failureMessageMs);
        return;
    }
    m_devices.screenDiagonalInches = settings.screenDiagonalInches;
    m_devices.shooterDistanceMeters = settings.shooterDistanceMeters;
    update();
}

} // namespace velkor
