#pragma once

// The start-timer, results-display and shot-sound settings that every training screen shares, and their
// file form. Reading is tolerant of missing and out-of-range numbers but strict about types: a text where a
// number or a switch belongs means the file was not written by us, and the caller keeps what it had.

#include "platform/json_io.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace velkor {

// Where a scene shows its results display.
enum class TrainingHudLayout { overlay, bottom, hidden };

// "overlay", "bottom" or "hidden".
QString trainingHudLayoutName(TrainingHudLayout layout);
// The layout of that name; nothing for any other text.
std::optional<TrainingHudLayout> trainingHudLayoutFromName(QStringView name);

// A uniform draw from [0, 1).
using UniformDraw = std::function<double()>;

// One immutable-by-convention value: build it with designated initialisers (every field has its default)
// and change a copy field by field. Values set in code are taken as given; only fromJson clamps.
struct TrainingTimerSettings {
    double shooterDistanceMeters = 3.0;
    double imageWidthMeters = 3.0;
    bool distanceCalibrated = false;
    bool voice = true;
    double volume = 0.7;
    double voiceVolume = 0.8;
    bool randomDelay = true;
    double fixedDelay = 3.0;
    double minimumDelay = 2.0;
    double maximumDelay = 4.0;
    double frequency = 3000.0;
    double beepDuration = 0.5;
    TrainingHudLayout hud = TrainingHudLayout::overlay;
    bool recentShots = true;
    bool shotSound = true;
    double shotVolume = 0.7;

    // Reads a decoded JSON object by the tolerant-number, strict-type rules. Throws FormatError when a
    // numeric or switch key holds a value of another type, or when `object` is not an object.
    static TrainingTimerSettings fromJson(const Json &object);

    // The seventeen-key object of the settings file: "version" 1, then the fields in declaration order,
    // numbers as reals and the layout as its name.
    Json toJson() const;

    // The start delay in seconds: drawn between minimumDelay and maximumDelay when randomDelay is on (one
    // draw), else fixedDelay (no draw).
    double chooseDelay(const UniformDraw &draw) const;

    friend bool operator==(const TrainingTimerSettings &, const TrainingTimerSettings &) = default;
};

inline constexpr TrainingTimerSettings defaultTrainingTimerSettings{};

} // namespace velkor
