#pragma once

// The program's answer to "velkor/camera_controls". Calls are answered on one worker thread, one at a time and
// in the order they came, so that a slow camera driver never holds up the window, the projection or the laser
// detection; the replies come back on the thread that made the call.

#include "platform/method_channel.h"
#include "runner/camera_controls_backend.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace velkor {

class CameraControlsService : public QObject {
    Q_OBJECT

public:
    explicit CameraControlsService(std::shared_ptr<CameraPropertyBackend> backend, QObject *parent = nullptr);
    // Stops the worker after the call it is answering; calls still waiting answer with an error.
    ~CameraControlsService() override;

    QCoro::Task<ChannelReply> handle(MethodCall call) const;

    // Answers "velkor/camera_controls" in `registry` until this service is destroyed.
    void registerWith(ChannelRegistry registry);

    struct Worker; // shared with calls in flight

private:
    std::shared_ptr<Worker> m_worker;
    std::optional<ChannelRegistry> m_registry;
};

// The platform's camera property backend: V4L2 on Linux; none elsewhere yet, where the channel keeps
// answering "not implemented".
std::shared_ptr<CameraPropertyBackend> platformCameraPropertyBackend();

// Answers the camera-controls channel of the program for as long as `owner` lives.
void startCameraControlsService(QObject *owner, ChannelRegistry registry = ChannelRegistry::shared());

} // namespace velkor
