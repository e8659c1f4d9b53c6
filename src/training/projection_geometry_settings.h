#pragma once

// How large the projected picture is and how far the shooter stands from it, for the home screen's rule that
// draws targets at their real size. Independent of the distances measured for the timer settings.

#include "platform/json_io.h"

namespace velkor {

struct ProjectionGeometrySettings {
    static constexpr double defaultScreenDiagonalInches = 100.0;
    static constexpr double minimumScreenDiagonalInches = 40.0;
    static constexpr double maximumScreenDiagonalInches = 200.0;
    static constexpr double defaultShooterDistanceMeters = 5.0;
    static constexpr double minimumShooterDistanceMeters = 1.0;
    static constexpr double maximumShooterDistanceMeters = 25.0;

    // Diagonal of the 16:9 projected picture.
    double screenDiagonalInches = defaultScreenDiagonalInches;
    double shooterDistanceMeters = defaultShooterDistanceMeters;

    // Each value must be a number or absent. An absent or non-finite value, or one outside its range (bounds
    // included), takes its default: out-of-range values are not clamped, since a diagonal of 250 is more
    // likely a typo than a wish for 200. Throws FormatError when a value is present and not a number, or when
    // `object` is not an object.
    static ProjectionGeometrySettings fromJson(const Json &object);

    // {"version":1,"screenDiagonalInches":…,"shooterDistanceMeters":…}, both as reals.
    Json toJson() const;

    friend bool operator==(const ProjectionGeometrySettings &, const ProjectionGeometrySettings &) = default;
};

} // namespace velkor
