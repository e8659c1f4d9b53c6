#pragma once

// Camera properties on Windows: the camera is found among Media Foundation's video capture devices by its device
// key, the friendly name followed by " (" + symbolic link + ")", compared byte for byte; the first device with
// that key is activated and its DirectShow property interfaces (IAMCameraControl, IAMVideoProcAmp) answer. The
// property numbers and the Auto (1) and Manual (2) flags are DirectShow's own, so they pass through unchanged.
//
// A session initialises COM on its thread (apartment-threaded), starts Media Foundation, and undoes both when
// it is destroyed, whatever happened in between.

#ifdef _WIN32

#include "runner/camera_controls_backend.h"

#include <windows.h>

#include <mfidl.h>
#include <strmif.h>

#include <memory>
#include <string>

namespace velkor {

// Media Foundation start, stop and device enumeration, so that tests can hand the session their own devices.
class MediaFoundationDevices {
public:
    virtual ~MediaFoundationDevices() = default;
    virtual HRESULT startup() = 0; // MFStartup, lite
    virtual void shutdown() = 0;   // MFShutdown, once for each startup that succeeded
    // As MFEnumDeviceSources for video capture devices: an array from CoTaskMemAlloc of referenced devices.
    virtual HRESULT enumerateVideoDevices(IMFActivate ***devices, UINT32 *count) = 0;
};

std::shared_ptr<MediaFoundationDevices> systemMediaFoundationDevices();

// One camera opened for one call.
class CameraSession final : public CameraPropertySession {
public:
    explicit CameraSession(std::shared_ptr<MediaFoundationDevices> devices);
    ~CameraSession() override;
    CameraSession(const CameraSession &) = delete;
    CameraSession &operator=(const CameraSession &) = delete;

    // Finds and activates the camera; false when Media Foundation fails or no device has the key. The
    // destructor releases what a failed opening left.
    bool open(const std::string &deviceKey);

    bool hasInterface(CameraControlInterface group) const override;
    std::optional<CameraPropertyRange> range(CameraControlInterface group, int property) override;
    std::optional<CameraPropertyValue> get(CameraControlInterface group, int property) override;
    bool set(CameraControlInterface group, int property, std::int32_t value, int flags) override;

private:
    void close();

    std::shared_ptr<MediaFoundationDevices> m_devices;
    bool m_comInitialised = false;
    bool m_started = false;
    IMFMediaSource *m_source = nullptr;
    IAMCameraControl *m_cameraControl = nullptr;
    IAMVideoProcAmp *m_videoProcAmp = nullptr;
};

class MediaFoundationCameraPropertyBackend : public CameraPropertyBackend {
public:
    explicit MediaFoundationCameraPropertyBackend(
        std::shared_ptr<MediaFoundationDevices> devices = systemMediaFoundationDevices());

    // An empty key opens nothing and starts nothing.
    std::unique_ptr<CameraPropertySession> open(const std::string &deviceKey) override;

private:
    std::shared_ptr<MediaFoundationDevices> m_devices;
};

} // namespace velkor

#endif
