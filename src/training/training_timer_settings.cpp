/*
 * Reads the timer settings from JSON, writes them back and picks the delay before the beep.
 * Reading is driven by two tables that pair each key with a member pointer, so most fields share
 * one loop per type; the maximum delay, the calibration flag and the layout have rules of their
 * own. Numbers out of range are pulled to the nearest limit, while a number or switch of the wrong
 * type throws a FormatError and no settings are returned.
 */
#include "training/training_timer_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace velkor {

namespace {

using NumberField = double TrainingTimerSettings::*;
using SwitchField = bool TrainingTimerSettings::*;

// The pointer to member lets one loop read every listed field and also fetch its default from the
// default settings.
struct NumberSpec {
    std::string_view key;
    NumberField field;
    double minimum;
    double maximum;
};

// Valid ranges on read. maximumDelay is not listed: its lower bound is the minimum just read.
constexpr std::array numberSpecs{
    NumberSpec{"shooterDistanceMeters", &TrainingTimerSettings::shooterDistanceMeters, 0.5, 30.0},
    NumberSpec{"imageWidthMeters", &TrainingTimerSettings::imageWidthMeters, 0.3, 20.0},
    NumberSpec{"volume", &TrainingTimerSettings::volume, 0.0, 1.0},
    NumberSpec{"voiceVolume", &TrainingTimerSettings::voiceVolume, 0.0, 1.0},
    NumberSpec{"fixedDelay", &TrainingTimerSettings::fixedDelay, 0.0, 15.0},
    NumberSpec{"minimumDelay", &TrainingTimerSettings::minimumDelay, 0.0, 15.0},
    NumberSpec{"frequency", &TrainingTimerSettings::frequency, 2000.0, 4000.0},
    NumberSpec{"beepDuration", &TrainingTimerSettings::beepDuration, 0.2, 1.0},
    NumberSpec{"shotVolume", &TrainingTimerSettings::shotVolume, 0.0, 1.0},
};
constexpr double maximumDelayLimit = 15.0;

struct SwitchSpec {
    std::string_view key;
    SwitchField field;
};

// A switch listed here reads as on when its key is absent or null, so one that should start off
// needs separate handling.
constexpr std::array switchSpecs{
    SwitchSpec{"voice", &TrainingTimerSettings::voice},
    SwitchSpec{"randomDelay", &TrainingTimerSettings::randomDelay},
    SwitchSpec{"recentShots", &TrainingTimerSettings::recentShots},
    SwitchSpec{"shotSound", &TrainingTimerSettings::shotSound},
};

// Builds the error without throwing it, so the throw stays visible at each call.
FormatError wrongType(std::string_view key)
{
    return FormatError(QStringLiteral("Ustawienia timera: wartość „%1” ma nieprawidłowy typ.")
                           .arg(fromUtf8(key)));
}

// A number, or nothing when absent, null or not finite; any other type is refused.
std::optional<double> storedNumber(const Json &object, std::string_view key)
{
    const Json *value = findMember(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_number())
        throw wrongType(key);
    const double number = value->get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

double readNumber(const Json &object, std::string_view key, double fallback, double minimum, double maximum)
{
    const auto number = storedNumber(object, key);
    // A stored volume of 1.4 becomes 1.0, while an absent one takes the fallback as it is, without
    // clamping.
    return number ? std::clamp(*number, minimum, maximum) : fallback;
}

bool readSwitch(const Json &object, std::string_view key)
{
    const Json *value = findMember(object, key);
    if (!value || value->is_null())
        return true;
    if (!value->is_boolean())
        throw wrongType(key);
    return value->get<bool>();
}

bool within(std::optional<double> value, double minimum, double maximum)
{
    // A missing value counts as out of range.
    return value && *value >= minimum && *value <= maximum;
}

} // namespace

QString trainingHudLayoutName(TrainingHudLayout layout)
{
    switch (layout) {
    case TrainingHudLayout::overlay:
        return QStringLiteral("overlay");
    case TrainingHudLayout::bottom:
        return QStringLiteral("bottom");
    case TrainingHudLayout::hidden:
        return QStringLiteral("hidden");
    }
    return QStringLiteral("overlay");
}

std::optional<TrainingHudLayout> trainingHudLayoutFromName(QStringView name)
{
    // Matching goes through the function that writes the names, so both directions agree. A new
    // layout must be added to this list as well, or its stored name would not be recognised.
    for (const auto layout : {TrainingHudLayout::overlay, TrainingHudLayout::bottom, TrainingHudLayout::hidden}) {
        if (name == trainingHudLayoutName(layout))
            return layout;
    }
    return std::nullopt;
}

TrainingTimerSettings TrainingTimerSettings::fromJson(const Json &object)
{
    if (!object.is_object())
        throw FormatError(QStringLiteral("Ustawienia timera nie są obiektem JSON."));

    TrainingTimerSettings settings;
    // Has to run before the maximum delay is read, because the minimum found here becomes its
    // lower bound: a stored minimum of 6 with a maximum of 4 gives 6 for both.
    for (const NumberSpec &spec : numberSpecs)
        settings.*spec.field = readNumber(object, spec.key, defaultTrainingTimerSettings.*spec.field,
                                          spec.minimum, spec.maximum);
    // An absent maximum keeps its default even when that lies below the minimum; chooseDelay copes.
    settings.maximumDelay = readNumber(object, "maximumDelay", defaultTrainingTimerSettings.maximumDelay,
                                       settings.minimumDelay, maximumDelayLimit);

    // The flag counts only with both measurements stored and in range; the stored values decide, so an
    // out-of-range distance is clamped above and clears the flag here.
    const Json *flag = findMember(object, "distanceCalibrated");
    // A flag that is not a boolean simply reads as unset, unlike the switches below, which throw.
    // A stored distance of 40 shows the difference between the two checks: the field becomes 30,
    // but the flag is cleared.
    settings.distanceCalibrated = flag && flag->is_boolean() && flag->get<bool>()
        && within(storedNumber(object, "shooterDistanceMeters"), 0.5, 30.0)
        && within(storedNumber(object, "imageWidthMeters"), 0.3, 20.0);

    for (const SwitchSpec &spec : switchSpecs)
        settings.*spec.field = readSwitch(object, spec.key);

    const Json *hud = findMember(object, "hud");
    std::optional<TrainingHudLayout> layout;
    // A layout of another type or with an unknown name falls back to the overlay instead of
    // failing the whole read.
    if (hud && hud->is_string())
        layout = trainingHudLayoutFromName(fromUtf8(hud->get<std::string>()));
    settings.hud = layout.value_or(TrainingHudLayout::overlay);
    return settings;
}

// The keys are spelled out again here, so they must stay the same as those in the tables and in
// fromJson, or a saved value would come back as its default. The version is written but not
// consulted when reading.
Json TrainingTimerSettings::toJson() const
{
    Json object = Json::object();
    object["version"] = 1;
    object["shooterDistanceMeters"] = shooterDistanceMeters;
    object["imageWidthMeters"] = imageWidthMeters;
    object["distanceCalibrated"] = distanceCalibrated;
    object["voice"] = voice;
    object["volume"] = volume;
    object["voiceVolume"] = voiceVolume;
    object["randomDelay"] = randomDelay;
    object["fixedDelay"] = fixedDelay;
    object["minimumDelay"] = minimumDelay;
    object["maximumDelay"] = maximumDelay;
    object["frequency"] = frequency;
    object["beepDuration"] = beepDuration;
    object["hud"] = jsonString(trainingHudLayoutName(hud));
    object["recentShots"] = recentShots;
    object["shotSound"] = shotSound;
    object["shotVolume"] = shotVolume;
    return object;
}

double TrainingTimerSettings::chooseDelay(const UniformDraw &draw) const
{
    // With a fixed delay the draw is not called, so the random source does not advance.
    if (!randomDelay)
        return fixedDelay;
    // Limits of 2 and 5 with a draw of 0.5 give 3.5. If the maximum lies below the minimum the
    // difference is negative, and the result still falls between the two: 8 and 5 give 6.5.
    return minimumDelay + draw() * (maximumDelay - minimumDelay);
}

} // namespace velkor
