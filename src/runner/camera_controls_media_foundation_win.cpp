/*
 * Finds a camera by its key through Media Foundation and reads or sets its properties through two
 * DirectShow interfaces. The backend makes a session on the calling thread, and opening it walks
 * the device list, activates the match and asks it for both interfaces. Range, get and set pick
 * one interface by group and pass it to shared templates that treat a null pointer as no answer.
 * Teardown runs in the reverse order of opening and copes with an opening that stopped halfway.
 * COM is initialised per thread, so a session must be destroyed on the thread that made it.
 */
#ifdef _WIN32

#include "runner/camera_controls_media_foundation_win.h"

#include "runner/wide_text_win.h"

#include <mfapi.h>
#include <objbase.h>

namespace velkor {

namespace {

class SystemMediaFoundationDevices : public MediaFoundationDevices {
public:
    HRESULT startup() override { return MFStartup(MF_VERSION, MFSTARTUP_LITE); }
    void shutdown() override { MFShutdown(); }

    HRESULT enumerateVideoDevices(IMFActivate ***devices, UINT32 *count) override
    {
        // The attribute store holds one entry, the filter that limits the enumeration to video
        // capture. It is released whether or not the enumeration succeeds, and a failed SetGUID
        // skips the enumeration and becomes the result.
        IMFAttributes *attributes = nullptr;
        HRESULT result = MFCreateAttributes(&attributes, 1);
        if (FAILED(result))
            return result;
        result = attributes->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID);
        if (SUCCEEDED(result))
            result = MFEnumDeviceSources(attributes, devices, count);
        attributes->Release();
        return result;
    }
};

// Takes the pointer by reference and nulls it, so a second release of the same member does
// nothing.
template <typename T>
void release(T *&object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// A string attribute of a device, freed with it; null when the device lacks it.
class DeviceString {
public:
    // GetAllocatedString allocates the text with the COM task allocator, hence CoTaskMemFree in
    // the destructor. A failure resets the pointer to null, which CoTaskMemFree accepts.
    DeviceString(IMFActivate *device, REFGUID key)
    {
        UINT32 length = 0;
        if (FAILED(device->GetAllocatedString(key, &m_text, &length)))
            m_text = nullptr;
    }
    ~DeviceString() { CoTaskMemFree(m_text); }
    // A copy would free the same text twice.
    DeviceString(const DeviceString &) = delete;
    DeviceString &operator=(const DeviceString &) = delete;

    const wchar_t *text() const { return m_text; }

private:
    wchar_t *m_text = nullptr;
};

// IAMCameraControl and IAMVideoProcAmp have the same three calls.
template <typename Interface>
std::optional<CameraPropertyRange> rangeOf(Interface *object, int property)
{
    LONG min = 0, max = 0, step = 0, defaultValue = 0, caps = 0;
    // A null object, meaning that the camera lacks the interface, gives the same empty result as a
    // property the driver refuses.
    if (!object || FAILED(object->GetRange(property, &min, &max, &step, &defaultValue, &caps)))
        return std::nullopt;
    return CameraPropertyRange{min, max, step, defaultValue, static_cast<int>(caps)};
}

template <typename Interface>
std::optional<CameraPropertyValue> valueOf(Interface *object, int property)
{
    LONG value = 0, flags = 0;
    if (!object || FAILED(object->Get(property, &value, &flags)))
        return std::nullopt;
    return CameraPropertyValue{value, static_cast<int>(flags)};
}

template <typename Interface>
bool setOn(Interface *object, int property, std::int32_t value, int flags)
{
    return object && SUCCEEDED(object->Set(property, value, flags));
}

} // namespace

std::shared_ptr<MediaFoundationDevices> systemMediaFoundationDevices()
{
    return std::make_shared<SystemMediaFoundationDevices>();
}

// CoInitializeEx also succeeds with S_FALSE when the thread is already apartment-threaded, and
// that success too must be paired with CoUninitialize.
CameraSession::CameraSession(std::shared_ptr<MediaFoundationDevices> devices)
    : m_devices(std::move(devices))
{
    // A thread already in the multithreaded apartment keeps it, and is not uninitialised by us.
    m_comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

CameraSession::~CameraSession()
{
    // The interfaces must be released while COM is still initialised, so this comes before
    // CoUninitialize.
    close();
    if (m_comInitialised)
        CoUninitialize();
}

bool CameraSession::open(const std::string &deviceKey)
{
    if (FAILED(m_devices->startup()))
        return false;
    // Set before anything else can fail, so that close() pairs this startup with one shutdown even
    // when no camera is found.
    m_started = true;

    IMFActivate **devices = nullptr;
    UINT32 count = 0;
    if (FAILED(m_devices->enumerateVideoDevices(&devices, &count)))
        return false;
    // The loop runs to the end even after a match, because each array element carries a reference
    // that has to be released here.
    for (UINT32 index = 0; index < count; ++index) {
        IMFActivate *device = devices[index];
        {
            const DeviceString name(device, MF_DEVSOURCE_ATTRIBUTE_FRIENDLY_NAME);
            const DeviceString link(device, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK);
            // Only the first device with the key is activated; later ones are not compared.
            if (!m_source && name.text() && link.text()) {
                // A device named "Cam" with the link "abc" has the key "Cam (abc)".
                const std::string key =
                    deviceStringToUtf8(name.text()) + " (" + deviceStringToUtf8(link.text()) + ")";
                // A failed activation leaves m_source null, so the search goes on with the devices
                // after it.
                if (key == deviceKey && FAILED(device->ActivateObject(IID_IMFMediaSource,
                                                                      reinterpret_cast<void **>(&m_source))))
                    m_source = nullptr;
            }
        }
        // An activated source stays alive without this reference, since m_source holds its own.
        device->Release();
    }
    // Frees only the array; its elements were released in the loop.
    CoTaskMemFree(devices);
    if (!m_source)
        return false;

    // Either interface may be missing; the rows of a missing one are left out.
    if (FAILED(m_source->QueryInterface(IID_IAMCameraControl, reinterpret_cast<void **>(&m_cameraControl))))
        m_cameraControl = nullptr;
    if (FAILED(m_source->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void **>(&m_videoProcAmp))))
        m_videoProcAmp = nullptr;
    return true;
}

void CameraSession::close()
{
    // The property interfaces go first, then the source is shut down and released, and Media
    // Foundation stops last because the source depends on it. Null pointers and the cleared
    // m_started make a repeated call harmless.
    release(m_cameraControl);
    release(m_videoProcAmp);
    if (m_source) {
        m_source->Shutdown();
        release(m_source);
    }
    if (m_started) {
        m_devices->shutdown();
        m_started = false;
    }
}

bool CameraSession::hasInterface(CameraControlInterface group) const
{
    return group == CameraControlInterface::cameraControl ? m_cameraControl != nullptr
                                                              : m_videoProcAmp != nullptr;
}

std::optional<CameraPropertyRange> CameraSession::range(CameraControlInterface group, int property)
{
    return group == CameraControlInterface::cameraControl ? rangeOf(m_cameraControl, property)
                                                              : rangeOf(m_videoProcAmp, property);
}

std::optional<CameraPropertyValue> CameraSession::get(CameraControlInterface group, int property)
{
    return group == CameraControlInterface::cameraControl ? valueOf(m_cameraControl, property)
                                                              : valueOf(m_videoProcAmp, property);
}

bool CameraSession::set(CameraControlInterface group, int property, std::int32_t value, int flags)
{
    return group == CameraControlInterface::cameraControl ? setOn(m_cameraControl, property, value, flags)
                                                              : setOn(m_videoProcAmp, property, value, flags);
}

MediaFoundationCameraPropertyBackend::MediaFoundationCameraPropertyBackend(
    std::shared_ptr<MediaFoundationDevices> devices)
    : m_devices(std::move(devices))
{
}

std::unique_ptr<CameraPropertySession> MediaFoundationCameraPropertyBackend::open(const std::string &deviceKey)
{
    if (deviceKey.empty())
        return nullptr;
    auto session = std::make_unique<CameraSession>(m_devices);
    // On failure the session is destroyed on return, and its destructor undoes whatever part of
    // the opening succeeded.
    if (!session->open(deviceKey))
        return nullptr;
    return session;
}

} // namespace velkor

#endif
