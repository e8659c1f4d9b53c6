#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

#include "platform/channel_value.h"

namespace velkor {

// A reply of the camera service that does not have the shape its reader expects.
class CameraReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readers of the camera service's device and display replies. Numbers are taken from ints and reals
// alike, truncated where the field is whole; a missing or null key gives the default; a key present with
// a value of another kind throws CameraReplyError.

// One capture format of a camera.
struct CameraFormatInfo {
    int width = 0;
    int height = 0;
    int maxFps = 0;
    QString label;

    static CameraFormatInfo fromPlatformMap(const ChannelMap &map);
};

// One listed camera.
struct CameraDeviceInfo {
    QString id;
    QString name;
    QString deviceType;
    QString position;
    QString modelId;
    QList<CameraFormatInfo> formats;

    static CameraDeviceInfo fromPlatformMap(const ChannelMap &map);
};

// One listed display.
struct DisplayDeviceInfo {
    int index = 0;
    int width = 0;
    int height = 0;
    double scale = 1.0;
    bool primary = false;

    static DisplayDeviceInfo fromPlatformMap(const ChannelMap &map);
};

} // namespace velkor
