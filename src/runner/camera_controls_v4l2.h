#pragma once

// Camera properties on Linux: V4L2 controls of the capture device. The device key names a capture node the way
// the camera capture lists it, its card name followed by " (" + node path + ")"; a key is resolved only by
// matching it against the listed capture nodes, never by opening a path taken from the key.
//
// Property mapping: each property is one value control, some with an automatic-mode control beside it
// (exposure: EXPOSURE_ABSOLUTE with the EXPOSURE_AUTO menu; white balance: WHITE_BALANCE_TEMPERATURE with
// AUTO_WHITE_BALANCE; focus: FOCUS_ABSOLUTE with FOCUS_AUTO; gain with AUTOGAIN; brightness with
// AUTOBRIGHTNESS). The exposure time is reported in 100 µs steps, unit "exposure100us".

#include "runner/camera_controls_backend.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace velkor {

// The system calls the backend makes, so that tests can stand in for a camera.
class V4l2Io {
public:
    virtual ~V4l2Io() = default;
    // Paths of the video nodes, in the order their cameras are listed.
    virtual QStringList videoNodes() = 0;
    // A file descriptor, or -1.
    virtual int open(const QString &path) = 0;
    virtual void close(int fd) = 0;
    // As ioctl(2): -1 on failure.
    virtual int ioctl(int fd, unsigned long request, void *argument) = 0;
};

// The real device nodes under /dev.
std::shared_ptr<V4l2Io> systemV4l2Io();

class V4l2CameraPropertyBackend : public CameraPropertyBackend {
public:
    explicit V4l2CameraPropertyBackend(std::shared_ptr<V4l2Io> io = systemV4l2Io());

    std::unique_ptr<CameraPropertySession> open(const std::string &deviceKey) override;
    std::string unitOf(const CameraControlSpec &row) const override;

private:
    std::shared_ptr<V4l2Io> m_io;
};

} // namespace velkor
