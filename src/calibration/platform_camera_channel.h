#pragma once

#include <QCoroTask>

#include <optional>

#include "calibration/camera_receivers.h"
#include "platform/channel_value.h"

namespace velkor {

class CameraService;

// The application's "camera": called like a named method channel, answered in-process by the camera
// service, with no native code behind it. It holds no state of its own; failures of the service
// (MethodCallError, MethodNotImplemented) reach the caller unchanged.
class PlatformCameraChannel {
public:
    // Routes to CameraService::instance(); created on first use.
    static PlatformCameraChannel &instance();

    explicit PlatformCameraChannel(CameraService &service) : m_service(&service) {}

    QCoro::Task<ChannelValue> invokeMethod(QString method, ChannelValue arguments = {}) const;
    // None when the result is none; a result of another kind fails with MethodCallError.
    QCoro::Task<std::optional<ChannelMap>> invokeMapMethod(QString method, ChannelValue arguments = {}) const;
    QCoro::Task<std::optional<ChannelList>> invokeListMethod(QString method, ChannelValue arguments = {}) const;

    // Installs the one receiver of camera events, replacing any earlier one.
    void setMethodCallHandler(CameraEventHandler handler) const;

private:
    CameraService *m_service;
};

} // namespace velkor
