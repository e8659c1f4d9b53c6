/*
 * Converts the two projection measurements to and from their JSON object. Reading passes each one
 * through the same range check on its own, so a bad diagonal falls back to its default while a
 * good distance beside it is kept.
 */
#include "training/projection_geometry_settings.h"

#include <cmath>

namespace velkor {

namespace {

double readInRange(const Json &object, std::string_view key, double fallback, double minimum, double maximum)
{
    const std::optional<double> stored = optionalStrictNumber(
        object, key, QStringLiteral("Nieprawidłowy zapis geometrii projekcji."));
    // NaN compares false with both bounds, so without the finiteness test it would pass the range
    // check and be returned.
    if (!stored || !std::isfinite(*stored) || *stored < minimum || *stored > maximum)
        return fallback;
    return *stored;
}

} // namespace

ProjectionGeometrySettings ProjectionGeometrySettings::fromJson(const Json &object)
{
    requireObject(object, QStringLiteral("Nieprawidłowy zapis geometrii projekcji."));
    ProjectionGeometrySettings settings;
    settings.screenDiagonalInches = readInRange(object, "screenDiagonalInches", defaultScreenDiagonalInches,
                                                minimumScreenDiagonalInches, maximumScreenDiagonalInches);
    settings.shooterDistanceMeters = readInRange(object, "shooterDistanceMeters", defaultShooterDistanceMeters,
                                                 minimumShooterDistanceMeters, maximumShooterDistanceMeters);
    return settings;
}

Json ProjectionGeometrySettings::toJson() const
{
    Json object = Json::object();
    // fromJson does not look at this number, so raising it alone changes nothing on reading.
    object["version"] = 1;
    object["screenDiagonalInches"] = screenDiagonalInches;
    object["shooterDistanceMeters"] = shooterDistanceMeters;
    return object;
}

} // namespace velkor
