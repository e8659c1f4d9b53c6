/*
 * Lets camera code run without a camera. A test links the objects by plain pointers, and the code
 * under test walks them as it would the real ones: it enumerates devices, reads their strings,
 * activates one to get its media source, and queries that source for the property interfaces.
 * Nothing here owns or deletes anything; the objects only count references, calls and received
 * values, which the test reads afterwards. The test must therefore keep each object alive for as
 * long as the code under test may hold a pointer to it.
 */
#pragma once

// COM stand-ins for a camera under Media Foundation: devices with a friendly name and a symbolic link, a media
// source and its two DirectShow property interfaces. Every object counts its references from 1 (the test's own)
// so that a test can check that a session gave back everything it took.

#include "runner/camera_controls_media_foundation_win.h"

#include <windows.h>

#include <mfapi.h>
#include <mferror.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velkor::test {

// A template over the interface, so that the same counter overrides AddRef and Release in each
// kind of fake.
template <typename Interface>
class FakeComObject : public Interface {
public:
    virtual ~FakeComObject() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    // Never deletes, even at 0, so the count can still be read after the last release.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
    // Objects live in the test's fixture; a count below 1 is an extra release the test reports.
    long references = 1;
};

// One DirectShow property: what GetRange and Get answer, and every Set it received.
struct FakeDirectShowProperty {
    // The answers of GetRange; the test fills them in, and nothing checks that they fit together.
    LONG min = 0, max = 0, step = 0, defaultValue = 0, caps = 0;
    LONG value = 0, flags = 0;
    // Makes GetRange, Get and Set all fail, just as if the property were not in the map.
    bool fails = false;
};

// Comparable as a whole, so a test can hold the list of received calls against an expected one.
struct FakeDirectShowSet {
    LONG property, value, flags;
    bool operator==(const FakeDirectShowSet &) const = default;
};

// IAMCameraControl and IAMVideoProcAmp have the same shape.
template <typename Interface>
class FakePropertyInterface : public FakeComObject<Interface> {
public:
    // Keyed by the DirectShow property number; a number that is not here counts as unsupported.
    std::map<LONG, FakeDirectShowProperty> properties;
    // In order of arrival, with refused calls included.
    std::vector<FakeDirectShowSet> sets;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
            *object = this;
            // Needs "this->" because the base class depends on the template parameter, and a plain
            // AddRef() would not be looked up there.
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // On failure the output arguments keep what the caller had in them.
    HRESULT STDMETHODCALLTYPE GetRange(LONG property, LONG *min, LONG *max, LONG *step, LONG *defaultValue,
                                       LONG *caps) override
    {
        const auto found = properties.find(property);
        if (found == properties.end() || found->second.fails)
            return E_NOTIMPL;
        *min = found->second.min, *max = found->second.max, *step = found->second.step;
        *defaultValue = found->second.defaultValue, *caps = found->second.caps;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Set(LONG property, LONG value, LONG flags) override
    {
        // Recorded before the property is looked up, so an attempt on an unsupported or failing
        // property is seen too.
        sets.push_back({property, value, flags});
        const auto found = properties.find(property);
        if (found == properties.end() || found->second.fails)
            return E_NOTIMPL;
        // Stored as given, without holding it to min and max: with a range of 0 to 10, a Set of 50
        // makes Get answer 50. A test thus sees exactly what the caller sent.
        found->second.value = value, found->second.flags = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Get(LONG property, LONG *value, LONG *flags) override
    {
        const auto found = properties.find(property);
        if (found == properties.end() || found->second.fails)
            return E_NOTIMPL;
        *value = found->second.value, *flags = found->second.flags;
        return S_OK;
    }
};

using FakeCameraControl = FakePropertyInterface<IAMCameraControl>;
using FakeVideoProcAmp = FakePropertyInterface<IAMVideoProcAmp>;

// Only QueryInterface and Shutdown do something; the event and streaming calls answer E_NOTIMPL.
class FakeMediaSource : public FakeComObject<IMFMediaSource> {
public:
    // Set by the test and not owned. A null pointer makes QueryInterface answer E_NOINTERFACE for
    // that interface.
    FakeCameraControl *cameraControl = nullptr; // either may be missing
    FakeVideoProcAmp *videoProcAmp = nullptr;
    // Kept apart from the reference count, because shutting a source down and releasing it are
    // separate duties of the caller.
    int shutdowns = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        *object = nullptr;
        // These three interfaces form one line of inheritance, so the same pointer serves for each
        // of them.
        if (iid == IID_IUnknown || iid == IID_IMFMediaSource || iid == IID_IMFMediaEventGenerator)
            *object = static_cast<IMFMediaSource *>(this);
        else if (iid == IID_IAMCameraControl && cameraControl)
            *object = static_cast<IAMCameraControl *>(cameraControl);
        else if (iid == IID_IAMVideoProcAmp && videoProcAmp)
            *object = static_cast<IAMVideoProcAmp *>(videoProcAmp);
        if (!*object)
            return E_NOINTERFACE;
        // The reference goes to the object handed out, not to the source: after one query for the
        // camera control, that control stands at 2 and the source still at 1. Each branch stores a
        // pointer of a COM interface type, which is what allows the cast back from void to
        // IUnknown.
        static_cast<IUnknown *>(*object)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEvent(DWORD, IMFMediaEvent **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginGetEvent(IMFAsyncCallback *, IUnknown *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndGetEvent(IMFAsyncResult *, IMFMediaEvent **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueueEvent(MediaEventType, REFGUID, HRESULT, const PROPVARIANT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCharacteristics(DWORD *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreatePresentationDescriptor(IMFPresentationDescriptor **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Start(IMFPresentationDescriptor *, const GUID *, const PROPVARIANT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Shutdown() override
    {
        ++shutdowns;
        return S_OK;
    }
};

// A video capture device as Media Foundation lists it. A missing string is std::nullopt.
class FakeDevice : public FakeComObject<IMFActivate> {
public:
    // std::nullopt makes the lookup fail, whereas an empty string is found and has length 0.
    std::optional<std::wstring> friendlyName;
    std::optional<std::wstring> symbolicLink;
    FakeMediaSource *source = nullptr; // null: activation fails
    // Counts attempts, including those that fail for want of a source.
    int activations = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        // IMFActivate derives from IMFAttributes, so one pointer answers for both.
        if (iid == IID_IUnknown || iid == IID_IMFAttributes || iid == IID_IMFActivate) {
            *object = static_cast<IMFActivate *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetAllocatedString(REFGUID key, LPWSTR *text, UINT32 *length) override
    {
        // Picks the field that belongs to the key, or null for any other key.
        const std::optional<std::wstring> *value = key == MF_DEVSOURCE_ATTRIBUTE_FRIENDLY_NAME ? &friendlyName
                                                   : key == MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK
                                                       ? &symbolicLink
                                                       : nullptr;
        // The first test is for an unknown key, the second for a string the device lacks; both
        // give the same error.
        if (!value || !*value)
            return MF_E_ATTRIBUTENOTFOUND;
        // One more character for the terminator, which the reported length leaves out. With
        // two-byte wchar_t, L"Cam" takes (3 + 1) * 2 = 8 bytes and reports 3. The memory comes
        // from CoTaskMemAlloc because the caller is to free it with CoTaskMemFree.
        const std::size_t bytes = ((*value)->size() + 1) * sizeof(wchar_t);
        *text = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        // c_str() ends in the terminator, so this copies it along with the text.
        std::memcpy(*text, (*value)->c_str(), bytes);
        *length = static_cast<UINT32>((*value)->size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ActivateObject(REFIID iid, void **object) override
    {
        ++activations;
        *object = nullptr;
        if (!source)
            return E_FAIL;
        // QueryInterface adds the caller's reference, so the source goes from 1 to 2 and the
        // device's own count stays as it was. An interface the source lacks fails here with
        // E_NOINTERFACE.
        return source->QueryInterface(iid, object);
    }
    // Accepted without effect: the source's shutdown count does not change, so only a direct
    // Shutdown() on the source is counted.
    HRESULT STDMETHODCALLTYPE ShutdownObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DetachObject() override { return S_OK; }

    // The attribute store is not used.
    HRESULT STDMETHODCALLTYPE GetItem(REFGUID, PROPVARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemType(REFGUID, MF_ATTRIBUTE_TYPE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareItem(REFGUID, REFPROPVARIANT, WINBOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Compare(IMFAttributes *, MF_ATTRIBUTES_MATCH_TYPE, WINBOOL *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetUINT32(REFGUID, UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUINT64(REFGUID, UINT64 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDouble(REFGUID, double *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGUID(REFGUID, GUID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStringLength(REFGUID, UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetString(REFGUID, LPWSTR, UINT32, UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetBlobSize(REFGUID, UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetBlob(REFGUID, UINT8 *, UINT32, UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAllocatedBlob(REFGUID, UINT8 **, UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUnknown(REFGUID, REFIID, LPVOID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetItem(REFGUID, REFPROPVARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteItem(REFGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteAllItems() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetUINT32(REFGUID, UINT32) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetUINT64(REFGUID, UINT64) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDouble(REFGUID, double) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetGUID(REFGUID, REFGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetString(REFGUID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBlob(REFGUID, const UINT8 *, UINT32) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetUnknown(REFGUID, IUnknown *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockStore() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockStore() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCount(UINT32 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemByIndex(UINT32, GUID *, PROPVARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyAllItems(IMFAttributes *) override { return E_NOTIMPL; }
};

// Media Foundation with the fake devices, counting starts and stops.
class FakeMediaFoundation : public MediaFoundationDevices {
public:
    // Listed in this order; the pointers are not owned.
    std::vector<FakeDevice *> devices;
    bool startupFails = false;
    bool enumerationFails = false;
    int startups = 0;
    int shutdowns = 0;

    HRESULT startup() override
    {
        if (startupFails)
            return E_FAIL;
        // Only successful starts are counted, so a caller that shuts down once for each success
        // ends with startups equal to shutdowns.
        ++startups;
        return S_OK;
    }
    void shutdown() override { ++shutdowns; }
    // The caller gets an array to free with CoTaskMemFree and one reference to release on each
    // device in it. The array has one slot more than the count, so an empty list still asks for a
    // real block: two devices take three slots and report 2. On failure neither output is written.
    HRESULT enumerateVideoDevices(IMFActivate ***out, UINT32 *count) override
    {
        if (enumerationFails)
            return E_FAIL;
        *count = static_cast<UINT32>(devices.size());
        *out = static_cast<IMFActivate **>(CoTaskMemAlloc(sizeof(IMFActivate *) * (devices.size() + 1)));
        for (std::size_t index = 0; index < devices.size(); ++index) {
            // The caller's reference: a listed device goes from 1 to 2 and must be back at 1 once
            // the caller has let go.
            devices[index]->AddRef();
            (*out)[index] = devices[index];
        }
        return S_OK;
    }
};

} // namespace velkor::test
