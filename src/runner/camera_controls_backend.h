#pragma once

// The seam between the camera-controls channel and a platform's camera property interface. A backend opens one
// camera by its device key for one call; the session answers range, current value and mode of a property and
// sets it, in the terms of the property table (group, property number, automatic and manual flags). Sessions
// release everything they hold when destroyed. Backends are used from one thread at a time.
//
// Qt-free: the Windows backend is built with it where no Qt is at hand. Keys and units are UTF-8.

#include "runner/camera_controls_table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velkor {

struct CameraPropertyRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t step = 0;
    std::int32_t defaultValue = 0;
    int caps = 0; // cameraPropertyFlag bits the property supports
};

struct CameraPropertyValue {
    std::int32_t value = 0;
    int flags = 0; // cameraPropertyFlag bits of the mode it is in now
};

class CameraPropertySession {
public:
    virtual ~CameraPropertySession() = default;

    // Whether the camera has the property group at all.
    virtual bool hasInterface(CameraControlInterface group) const = 0;
    // Nothing when the property cannot be read.
    virtual std::optional<CameraPropertyRange> range(CameraControlInterface group, int property) = 0;
    virtual std::optional<CameraPropertyValue> get(CameraControlInterface group, int property) = 0;
    // Sets the value and the mode in `flags`; false when the camera refuses.
    virtual bool set(CameraControlInterface group, int property, std::int32_t value, int flags) = 0;
};

class CameraPropertyBackend {
public:
    virtual ~CameraPropertyBackend() = default;

    // The camera whose device key equals `deviceKey` exactly, among the cameras the platform lists; nothing
    // when none does or it cannot be opened.
    virtual std::unique_ptr<CameraPropertySession> open(const std::string &deviceKey) = 0;

    // The unit a row is reported in; platforms measure some properties differently (the exposure time).
    virtual std::string unitOf(const CameraControlSpec &row) const { return row.unit; }
};

} // namespace velkor
