#pragma once

// The image properties the camera-controls channel answers for, in the order the replies list them. Each row
// names the property group and number a camera exposes it under (the numbers of the camera-control and
// video-processing property sets); backends map those onto their own controls. Qt-free, as the backend seam.

#include <array>

namespace velkor {

enum class CameraControlInterface { cameraControl, videoProcAmp };

// Property numbers within each group.
namespace cameraProperty {
// camera control
inline constexpr int zoom = 3;
inline constexpr int exposure = 4;
inline constexpr int focus = 6;
// video processing
inline constexpr int brightness = 0;
inline constexpr int contrast = 1;
inline constexpr int saturation = 3;
inline constexpr int sharpness = 4;
inline constexpr int gamma = 5;
inline constexpr int whiteBalance = 7;
inline constexpr int backlightCompensation = 8;
inline constexpr int gain = 9;
} // namespace cameraProperty

// Mode flags of a property: what it can do (capabilities) and what it does now.
namespace cameraPropertyFlag {
inline constexpr int automatic = 1;
inline constexpr int manual = 2;
} // namespace cameraPropertyFlag

struct CameraControlSpec {
    const char *id;
    const char *label; // UTF-8
    CameraControlInterface group;
    int property;
    const char *kind; // "mode", "range" or "toggle"
    const char *unit; // empty when none
    bool geometry;
};

inline constexpr int cameraControlCount = 14;

const std::array<CameraControlSpec, cameraControlCount> &cameraControlTable();

} // namespace velkor
