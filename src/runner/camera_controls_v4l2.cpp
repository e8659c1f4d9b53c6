/*
 * Answers camera property calls on Linux by translating each group and property number into V4L2
 * controls. The backend opens the video nodes in turn, builds each one's key from its
 * capabilities, and gives the descriptor of the match to a session that closes it when destroyed.
 * The session looks up the mapping for a property and issues ioctls through V4l2Io. V4L2 keeps the
 * value and its automatic mode in two separate controls, so the session merges them into one set
 * of flags when reading and orders the writes when setting. It caches no control state, so each
 * call asks the driver again.
 */
#include "runner/camera_controls_v4l2.h"

#include <QDir>
#include <QFile>

#include <linux/videodev2.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace velkor {

namespace {

namespace propertyFlag = cameraPropertyFlag;
using enum CameraControlInterface;

class SystemV4l2Io : public V4l2Io {
public:
    QStringList videoNodes() override
    {
        const QDir devices(QStringLiteral("/dev"));
        // QDir::System is needed because Qt counts device nodes as system files; QDir::Files alone
        // would leave them out.
        QStringList names = devices.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
        // video2 before video10
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        QStringList paths;
        for (const QString &name : names)
            paths.append(QStringLiteral("/dev/") + name);
        return paths;
    }

    int open(const QString &path) override
    {
        // Non-blocking: a node held by the capture must not make the call wait.
        return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }

    void close(int fd) override { ::close(fd); }

    // A signal can interrupt the call before it is done, so EINTR is retried. Any other failure
    // returns -1 with errno set.
    int ioctl(int fd, unsigned long request, void *argument) override
    {
        int result;
        do {
            result = ::ioctl(fd, request, argument);
        } while (result == -1 && errno == EINTR);
        return result;
    }
};

// The automatic-mode partner of a value control.
enum class AutoKind { none, boolean, exposureMenu };

// Ties one property to the V4L2 control that holds its value and, where there is one, to the
// control that switches its automatic mode.
struct PropertyMapping {
    CameraControlInterface group;
    int property;
    quint32 valueControl;
    // Zero when autoKind is none, and not used in that case.
    quint32 autoControl;
    AutoKind autoKind;
};

// Eleven rows serve the fourteen of the control table, because exposure, white balance and focus
// each appear there twice with the same property. Exposure is the only row whose automatic mode is
// a menu rather than an on/off control.
constexpr std::array<PropertyMapping, 11> mappings{{
    {cameraControl, cameraProperty::exposure, V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO,
     AutoKind::exposureMenu},
    {cameraControl, cameraProperty::focus, V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO, AutoKind::boolean},
    {cameraControl, cameraProperty::zoom, V4L2_CID_ZOOM_ABSOLUTE, 0, AutoKind::none},
    {videoProcAmp, cameraProperty::brightness, V4L2_CID_BRIGHTNESS, V4L2_CID_AUTOBRIGHTNESS, AutoKind::boolean},
    {videoProcAmp, cameraProperty::contrast, V4L2_CID_CONTRAST, 0, AutoKind::none},
    {videoProcAmp, cameraProperty::saturation, V4L2_CID_SATURATION, 0, AutoKind::none},
    {videoProcAmp, cameraProperty::sharpness, V4L2_CID_SHARPNESS, 0, AutoKind::none},
    {videoProcAmp, cameraProperty::gamma, V4L2_CID_GAMMA, 0, AutoKind::none},
    {videoProcAmp, cameraProperty::whiteBalance, V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE,
     AutoKind::boolean},
    {videoProcAmp, cameraProperty::backlightCompensation, V4L2_CID_BACKLIGHT_COMPENSATION, 0, AutoKind::none},
    {videoProcAmp, cameraProperty::gain, V4L2_CID_GAIN, V4L2_CID_AUTOGAIN, AutoKind::boolean},
}};

// Returns null for a pair without a row, which the callers turn into an empty result or false. The
// pointer refers to static data and stays valid.
const PropertyMapping *findMapping(CameraControlInterface group, int property)
{
    for (const PropertyMapping &mapping : mappings) {
        if (mapping.group == group && mapping.property == property)
            return &mapping;
    }
    return nullptr;
}

// Exposure menu entries that leave the exposure time to the camera.
bool isAutomaticExposure(std::int32_t entry)
{
    // Shutter priority is not counted, since there the user sets the time and the camera adjusts
    // the iris.
    return entry == V4L2_EXPOSURE_AUTO || entry == V4L2_EXPOSURE_APERTURE_PRIORITY;
}

// Owns the open descriptor. A copy would close it twice, so copying is disabled. The shared V4l2Io
// stays alive at least until the destructor has closed the descriptor.
class V4l2Session : public CameraPropertySession {
public:
    V4l2Session(std::shared_ptr<V4l2Io> io, int fd) : m_io(std::move(io)), m_fd(fd) {}
    ~V4l2Session() override { m_io->close(m_fd); }
    V4l2Session(const V4l2Session &) = delete;
    V4l2Session &operator=(const V4l2Session &) = delete;

    // One control namespace holds both groups.
    bool hasInterface(CameraControlInterface) const override { return true; }

    std::optional<CameraPropertyRange> range(CameraControlInterface group, int property) override
    {
        const PropertyMapping *mapping = findMapping(group, property);
        if (!mapping)
            return std::nullopt;
        const auto query = queryControl(mapping->valueControl);
        // Only integer and boolean controls are described by a plain minimum, maximum and step; a
        // menu or any other type counts as unavailable.
        if (!query || (query->type != V4L2_CTRL_TYPE_INTEGER && query->type != V4L2_CTRL_TYPE_BOOLEAN))
            return std::nullopt;
        CameraPropertyRange range;
        range.min = query->minimum;
        range.max = query->maximum;
        // A boolean control always moves by 1, whatever step the driver reports.
        range.step = query->type == V4L2_CTRL_TYPE_BOOLEAN ? 1 : query->step;
        range.defaultValue = query->default_value;
        // A read-only value can still be reported with its range, but it does not get the manual
        // flag.
        const bool valueWritable = !(query->flags & V4L2_CTRL_FLAG_READ_ONLY);
        switch (mapping->autoKind) {
        case AutoKind::none:
            range.caps = valueWritable ? propertyFlag::manual : 0;
            break;
        case AutoKind::boolean:
            range.caps = valueWritable ? propertyFlag::manual : 0;
            // The automatic flag needs a partner control that exists and can be written. A
            // writable focus with a writable autofocus gives 2 | 1 = 3; without the autofocus
            // control it stays 2.
            if (writableControl(mapping->autoControl))
                range.caps |= propertyFlag::automatic;
            break;
        case AutoKind::exposureMenu: {
            const auto entries = exposureEntries(mapping->autoControl);
            // Without a usable exposure menu the time is judged by its own control alone, as for a
            // property that has no automatic mode.
            if (!entries) {
                range.caps = valueWritable ? propertyFlag::manual : 0;
                break;
            }
            // With a menu, manual also requires the menu's manual entry, because set() has to
            // switch to that entry to leave an automatic mode.
            if (valueWritable && entries->manual)
                range.caps |= propertyFlag::manual;
            if (entries->automatic)
                range.caps |= propertyFlag::automatic;
            break;
        }
        }
        return range;
    }

    std::optional<CameraPropertyValue> get(CameraControlInterface group, int property) override
    {
        const PropertyMapping *mapping = findMapping(group, property);
        if (!mapping)
            return std::nullopt;
        const auto value = readControl(mapping->valueControl);
        if (!value)
            return std::nullopt;
        // Exactly one flag is reported. A property whose automatic control is absent or cannot be
        // read counts as manual.
        return CameraPropertyValue{*value, automaticNow(*mapping) ? propertyFlag::automatic : propertyFlag::manual};
    }

    bool set(CameraControlInterface group, int property, std::int32_t value, int flags) override
    {
        const PropertyMapping *mapping = findMapping(group, property);
        if (!mapping)
            return false;
        // The automatic flag wins if both flags are given, and `value` is then ignored: only the
        // mode control is written.
        if (flags & propertyFlag::automatic) {
            switch (mapping->autoKind) {
            case AutoKind::none:
                return false;
            case AutoKind::boolean:
                return writeControl(mapping->autoControl, 1);
            case AutoKind::exposureMenu: {
                const auto entries = exposureEntries(mapping->autoControl);
                // Writes the entry the camera was found to offer, so a camera with aperture
                // priority gets that one and not the fully automatic entry.
                return entries && entries->automatic && writeControl(mapping->autoControl, *entries->automatic);
            }
            }
            return false;
        }
        // Manual: leave the automatic mode first (only when in it, so a shutter-priority exposure stays as it
        // is), then set the value, which also keeps the camera's last value when only the mode changes.
        if (automaticNow(*mapping)) {
            // Drivers may refuse or ignore a value while the automatic mode is on, so the mode is
            // switched off first and a failure there stops before the value is written. For an
            // exposure in aperture priority set to 250, the menu goes to manual and then 250 is
            // written.
            bool left = false;
            if (mapping->autoKind == AutoKind::boolean)
                left = writeControl(mapping->autoControl, 0);
            else if (mapping->autoKind == AutoKind::exposureMenu)
                left = writeControl(mapping->autoControl, V4L2_EXPOSURE_MANUAL);
            if (!left)
                return false;
        }
        return writeControl(mapping->valueControl, value);
    }

private:
    struct ExposureEntries {
        bool manual = false;
        std::optional<std::int32_t> automatic; // the entry that switches to automatic exposure
    };

    // Describes a control, or gives nothing when the driver does not know it or marks it disabled.
    // The structure is zeroed first because the driver reads its fields as well as filling them.
    std::optional<v4l2_queryctrl> queryControl(quint32 id)
    {
        v4l2_queryctrl query{};
        query.id = id;
        if (m_io->ioctl(m_fd, VIDIOC_QUERYCTRL, &query) == -1 || (query.flags & V4L2_CTRL_FLAG_DISABLED))
            return std::nullopt;
        return query;
    }

    bool writableControl(quint32 id)
    {
        const auto query = queryControl(id);
        return query && !(query->flags & V4L2_CTRL_FLAG_READ_ONLY);
    }

    // Which entries of the exposure menu the camera offers; drivers refuse QUERYMENU for the others.
    std::optional<ExposureEntries> exposureEntries(quint32 id)
    {
        const auto query = queryControl(id);
        // A read-only menu is as good as none, since the mode could not be changed through it.
        if (!query || query->type != V4L2_CTRL_TYPE_MENU || (query->flags & V4L2_CTRL_FLAG_READ_ONLY))
            return std::nullopt;
        ExposureEntries entries;
        bool aperturePriority = false;
        bool fullyAutomatic = false;
        // The bounds come from the driver, so the index starts no lower than 0 and stops before
        // 64, which keeps the number of ioctls small. With a menu from 0 to 3 where the driver
        // refuses 0 and 2, entries 1 and 3 remain: manual is true and automatic becomes aperture
        // priority.
        for (std::int32_t index = std::max(query->minimum, 0); index <= query->maximum && index < 64; ++index) {
            v4l2_querymenu menu{};
            menu.id = id;
            menu.index = static_cast<quint32>(index);
            if (m_io->ioctl(m_fd, VIDIOC_QUERYMENU, &menu) == -1)
                continue;
            if (index == V4L2_EXPOSURE_MANUAL)
                entries.manual = true;
            else if (index == V4L2_EXPOSURE_APERTURE_PRIORITY)
                aperturePriority = true;
            else if (index == V4L2_EXPOSURE_AUTO)
                fullyAutomatic = true;
        }
        // Webcams usually offer aperture priority: the camera picks the time, the fixed lens has no iris.
        if (aperturePriority)
            entries.automatic = V4L2_EXPOSURE_APERTURE_PRIORITY;
        else if (fullyAutomatic)
            entries.automatic = V4L2_EXPOSURE_AUTO;
        return entries;
    }

    // An empty result means that the read failed; a control whose value is 0 still gives a value.
    std::optional<std::int32_t> readControl(quint32 id)
    {
        v4l2_control control{};
        control.id = id;
        if (m_io->ioctl(m_fd, VIDIOC_G_CTRL, &control) == -1)
            return std::nullopt;
        return control.value;
    }

    // Success means that the driver accepted the request. It may have adjusted the value to its
    // own range, so the value in force has to be read back.
    bool writeControl(quint32 id, std::int32_t value)
    {
        v4l2_control control{};
        control.id = id;
        control.value = value;
        return m_io->ioctl(m_fd, VIDIOC_S_CTRL, &control) != -1;
    }

    bool automaticNow(const PropertyMapping &mapping)
    {
        // Checks first that the control exists and is not disabled. For a property without
        // automatic mode it returns before any ioctl, so the zero control number is never sent.
        if (mapping.autoKind == AutoKind::none || !queryControl(mapping.autoControl))
            return false;
        const auto mode = readControl(mapping.autoControl);
        if (!mode)
            return false;
        return mapping.autoKind == AutoKind::exposureMenu ? isAutomaticExposure(*mode) : *mode != 0;
    }

    std::shared_ptr<V4l2Io> m_io;
    int m_fd;
};

// The key the camera capture lists for a node: its card name and " (" + path + ")".
std::optional<QString> captureKey(V4l2Io &io, int fd, const QString &path)
{
    // A driver that sets V4L2_CAP_DEVICE_CAPS reports this node's own abilities in device_caps,
    // while capabilities covers the whole device. Judging by the latter would let a metadata node
    // pass as a capture node.
    v4l2_capability capability{};
    if (io.ioctl(fd, VIDIOC_QUERYCAP, &capability) == -1)
        return std::nullopt;
    const quint32 caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if (!(caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
        return std::nullopt; // metadata and output nodes of the same camera
    const auto *card = reinterpret_cast<const char *>(capability.card);
    // The length is bounded by the size of the field, so a name that fills it without a
    // terminating zero is not read past its end. A card "HD Cam" at /dev/video0 gives "HD Cam
    // (/dev/video0)".
    const QString name = QString::fromUtf8(card, static_cast<qsizetype>(strnlen(card, sizeof capability.card)));
    return name + QStringLiteral(" (") + path + QLatin1Char(')');
}

} // namespace

std::shared_ptr<V4l2Io> systemV4l2Io()
{
    return std::make_shared<SystemV4l2Io>();
}

V4l2CameraPropertyBackend::V4l2CameraPropertyBackend(std::shared_ptr<V4l2Io> io)
    : m_io(std::move(io))
{
}

std::unique_ptr<CameraPropertySession> V4l2CameraPropertyBackend::open(const std::string &deviceKey)
{
    if (deviceKey.empty())
        return nullptr;
    // The key ends in the node path, so the same camera under another node number no longer
    // matches.
    const QString wanted = QString::fromStdString(deviceKey);
    // The first listed node whose key matches wins; later nodes are not looked at.
    for (const QString &path : m_io->videoNodes()) {
        const int fd = m_io->open(path);
        // A node that cannot be opened, for example for lack of permission, is passed over and the
        // search goes on.
        if (fd == -1)
            continue;
        const auto key = captureKey(*m_io, fd, path);
        // The descriptor passes to the session here, which closes it later. On every other path
        // through the loop body an opened node is closed below.
        if (key && *key == wanted)
            return std::make_unique<V4l2Session>(m_io, fd);
        m_io->close(fd);
    }
    return nullptr;
}

std::string V4l2CameraPropertyBackend::unitOf(const CameraControlSpec &row) const
{
    // V4L2 counts absolute exposure in steps of 100 µs, so a value of 156 means 15.6 ms, and the
    // logarithmic unit in the table does not apply. The "mode" row shares this group and property,
    // so the kind is compared too, by its text and not by its pointer.
    if (row.group == cameraControl && row.property == cameraProperty::exposure && qstrcmp(row.kind, "range") == 0)
        return "exposure100us";
    return CameraPropertyBackend::unitOf(row);
}

} // namespace velkor
