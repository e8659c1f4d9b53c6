#pragma once

// A camera property backend in memory: cameras by device key, properties by group and number, and a count of
// sessions still open so tests can check that every call closes what it opened; and one control's entry in the
// camera controls' reply.

#include "platform/channel_value.h"
#include "runner/camera_controls_backend.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace velkor::test {

// The name the tests give their camera, and its device key in the fake backend.
inline const QString webcam = QStringLiteral("USB Camera (/dev/video0)");

// The entry of control `id` in a reply that lists "controls", or a null value when it has none.
inline const ChannelValue &controlOf(const ChannelValue &reply, const char *id)
{
    for (const ChannelValue &entry : reply[u"controls"].toList()) {
        if (entry[u"id"] == ChannelValue(id))
            return entry;
    }
    static const ChannelValue none;
    return none;
}

struct FakeProperty {
    CameraPropertyRange range;
    CameraPropertyValue current;
    bool readable = true;
    bool refusesChanges = false;
};

struct FakeCamera {
    bool cameraControl = true;
    bool videoProcAmp = true;
    QMap<std::pair<int, int>, FakeProperty> properties; // (group, number)

    FakeProperty &property(CameraControlInterface group, int number)
    {
        return properties[{static_cast<int>(group), number}];
    }
};

struct FakeSet {
    CameraControlInterface group;
    int property;
    std::int32_t value;
    int flags;
    bool operator==(const FakeSet &) const = default;
};

class FakePropertyBackend : public CameraPropertyBackend {
public:
    QMap<QString, FakeCamera> cameras;
    QStringList opened;     // device keys asked for, in order
    QList<FakeSet> sets;    // every set, accepted or not
    int openSessions = 0;   // sessions not yet closed
    std::string exposureUnit; // replaces the table's unit of the exposure time when set
    std::function<void()> onOpen;

    std::unique_ptr<CameraPropertySession> open(const std::string &deviceKey) override;
    std::string unitOf(const CameraControlSpec &row) const override
    {
        if (!exposureUnit.empty() && QByteArray(row.id) == "exposure")
            return exposureUnit;
        return CameraPropertyBackend::unitOf(row);
    }
};

class FakePropertySession : public CameraPropertySession {
public:
    FakePropertySession(FakePropertyBackend &backend, FakeCamera &camera) : m_backend(backend), m_camera(camera)
    {
        ++m_backend.openSessions;
    }
    ~FakePropertySession() override { --m_backend.openSessions; }

    bool hasInterface(CameraControlInterface group) const override
    {
        return group == CameraControlInterface::cameraControl ? m_camera.cameraControl : m_camera.videoProcAmp;
    }
    std::optional<CameraPropertyRange> range(CameraControlInterface group, int number) override
    {
        const FakeProperty *found = find(group, number);
        return found && found->readable ? std::optional(found->range) : std::nullopt;
    }
    std::optional<CameraPropertyValue> get(CameraControlInterface group, int number) override
    {
        const FakeProperty *found = find(group, number);
        return found && found->readable ? std::optional(found->current) : std::nullopt;
    }
    bool set(CameraControlInterface group, int number, std::int32_t value, int flags) override
    {
        m_backend.sets.append({group, number, value, flags});
        FakeProperty *found = find(group, number);
        if (!found || found->refusesChanges)
            return false;
        found->current = {value, flags};
        return true;
    }

private:
    FakeProperty *find(CameraControlInterface group, int number)
    {
        const auto key = std::pair{static_cast<int>(group), number};
        return m_camera.properties.contains(key) ? &m_camera.properties[key] : nullptr;
    }
    const FakeProperty *find(CameraControlInterface group, int number) const
    {
        return const_cast<FakePropertySession *>(this)->find(group, number);
    }

    FakePropertyBackend &m_backend;
    FakeCamera &m_camera;
};

inline std::unique_ptr<CameraPropertySession> FakePropertyBackend::open(const std::string &deviceKey)
{
    const QString key = QString::fromStdString(deviceKey);
    opened.append(key);
    if (onOpen)
        onOpen();
    if (!cameras.contains(key))
        return nullptr;
    return std::make_unique<FakePropertySession>(*this, cameras[key]);
}

} // namespace velkor::test
