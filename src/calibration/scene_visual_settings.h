#pragma once

// How one scene is projected: the strength of the projection palette, the brightness of the picture and whether
// the palette is used at all. Stored per scene key and carried in scene packages under the same JSON form.

#include "platform/json_io.h"

#include <optional>

namespace velkor {

struct SceneVisualSettings {
    static constexpr double minFilterStrength = 0.0;
    static constexpr double maxFilterStrength = 1.0;
    static constexpr double minBrightness = 0.2;
    static constexpr double maxBrightness = 1.0;

    double filterStrength = 0.5;
    double brightness = 0.65;
    bool paletteEnabled = true;

    // Accepts only an object whose "filterStrength" and "brightness" are finite numbers within their ranges and
    // whose "paletteEnabled" is absent, null or a boolean (absent and null mean true). Nothing is clamped or
    // defaulted: any other value makes the whole record invalid, so the scene falls back to the profile's look.
    static std::optional<SceneVisualSettings> fromJson(const Json &value);
    // {"filterStrength": real, "brightness": real, "paletteEnabled": bool}, in that order.
    Json toJson() const;

    friend bool operator==(const SceneVisualSettings &, const SceneVisualSettings &) = default;
};

} // namespace velkor
