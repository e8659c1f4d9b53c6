#include "home/home_camera_port.h"

#include "calibration/platform_camera_channel.h"

namespace velkor {

namespace {

// Free, and holding its own pointer, so that the call outlives whoever asked for it.
QCoro::Task<ChannelValue> invokeOn(const PlatformCameraChannel *channel, QString method, ChannelValue arguments)
{
    co_return co_await channel->invokeMethod(std::move(method), std::move(arguments));
}

} // namespace

HomeCameraPort HomeCameraPort::of(const PlatformCameraChannel &channel)
{
    const PlatformCameraChannel *target = &channel;
    return HomeCameraPort{
        [target](QString method, ChannelValue arguments) {
            return invokeOn(target, std::move(method), std::move(arguments));
        },
        [target](CameraEventHandler handler) { target->setMethodCallHandler(std::move(handler)); },
    };
}

HomeCameraPort HomeCameraPort::program()
{
    return of(PlatformCameraChannel::instance());
}

} // namespace velkor
