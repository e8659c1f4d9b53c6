/*
 * Turns method-channel style calls into calls on the camera service and checks the kind of the
 * answer. The invoke methods await the service's `handle`; the map and list forms then pass a null
 * result on as none and throw for a value of another kind, so a caller can tell no answer from a
 * wrong one. Events travel the other way, through the handler installed on the same service.
 */
#include "calibration/platform_camera_channel.h"

#include "calibration/camera_service.h"

namespace velkor {

namespace {

[[noreturn]] void failResultKind(const QString &method, const char *expected)
{
    throw MethodCallError(ChannelError{QStringLiteral("error"),
                                       QStringLiteral("%1 did not answer %2").arg(method, QLatin1String(expected)),
                                       {}});
}

} // namespace

PlatformCameraChannel &PlatformCameraChannel::instance()
{
    static PlatformCameraChannel channel(CameraService::instance());
    return channel;
}

QCoro::Task<ChannelValue> PlatformCameraChannel::invokeMethod(QString method, ChannelValue arguments) const
{
    co_return co_await m_service->handle(std::move(method), std::move(arguments));
}

QCoro::Task<std::optional<ChannelMap>> PlatformCameraChannel::invokeMapMethod(QString method,
                                                                              ChannelValue arguments) const
{
    // `method` is passed on without a move, because the failure text below still has to name it.
    const ChannelValue result = co_await m_service->handle(method, std::move(arguments));
    if (result.isNull())
        co_return std::nullopt;
    if (!result.isMap())
        failResultKind(method, "a map");
    co_return result.toMap();
}

QCoro::Task<std::optional<ChannelList>> PlatformCameraChannel::invokeListMethod(QString method,
                                                                                ChannelValue arguments) const
{
    const ChannelValue result = co_await m_service->handle(method, std::move(arguments));
    if (result.isNull())
        co_return std::nullopt;
    if (!result.isList())
        failResultKind(method, "a list");
    co_return result.toList();
}

void PlatformCameraChannel::setMethodCallHandler(CameraEventHandler handler) const
{
    m_service->setHandler(std::move(handler));
}

} // namespace velkor
