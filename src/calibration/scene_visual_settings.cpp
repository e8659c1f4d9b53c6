/*
 * Converts one scene's visual record to and from JSON, passing both numbers through one range
 * check when reading, so that a caller gets a complete valid record or nothing; writing checks
 * nothing.
 */
#include "calibration/scene_visual_settings.h"

#include <cmath>

namespace velkor {

namespace {

std::optional<double> numberWithin(const Json &object, std::string_view key, double minimum, double maximum)
{
    const Json *value = findMember(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->get<double>();
    // NaN compares false with both limits and would pass them, so finiteness is tested as well.
    // The limits themselves are accepted: a brightness of 0.2 passes and 0.19 makes the whole
    // record invalid.
    if (!std::isfinite(number) || number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<SceneVisualSettings> SceneVisualSettings::fromJson(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto strength = numberWithin(value, "filterStrength", minFilterStrength, maxFilterStrength);
    const auto brightness = numberWithin(value, "brightness", minBrightness, maxBrightness);
    if (!strength || !brightness)
        return std::nullopt;
    bool palette = true;
    if (const Json *flag = findMember(value, "paletteEnabled"); flag && !flag->is_null()) {
        if (!flag->is_boolean())
            return std::nullopt;
        palette = flag->get<bool>();
    }
    return SceneVisualSettings{*strength, *brightness, palette};
}

Json SceneVisualSettings::toJson() const
{
    Json object = Json::object();
    object["filterStrength"] = filterStrength;
    object["brightness"] = brightness;
    object["paletteEnabled"] = paletteEnabled;
    return object;
}

} // namespace velkor
