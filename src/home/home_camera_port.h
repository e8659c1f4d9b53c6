#pragma once

// The camera facade as the home screen uses it: method calls and the one receiver of camera events. The program's
// port routes to PlatformCameraChannel; tests put a scripted camera behind the same two functions.

#include "calibration/camera_receivers.h"
#include "platform/channel_value.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace velkor {

class PlatformCameraChannel;

struct HomeCameraPort {
    // The method's result, or MethodCallError / MethodNotImplemented.
    using Invoke = std::function<QCoro::Task<ChannelValue>(QString method, ChannelValue arguments)>;
    // Installs the receiver of camera events, replacing any earlier one; an empty handler removes it.
    using InstallHandler = std::function<void(CameraEventHandler handler)>;

    Invoke invoke;
    InstallHandler installHandler;

    static HomeCameraPort of(const PlatformCameraChannel &channel);
    static HomeCameraPort program();
};

} // namespace velkor
