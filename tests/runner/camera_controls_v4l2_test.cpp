/*
 * Tests the V4L2 camera backend through CameraControlsHandler, with a fake in place of the device
 * nodes and their ioctls. A request goes from the fixture's get or set to the handler, on to the
 * backend and then to FakeV4l2Io, which answers from its list of FakeNode and records opened paths
 * and attempted writes. The tests change those nodes first and then compare the reply with the
 * recorded writes. An empty openFds after a call shows that the backend closed what it opened.
 */
#include "runner/camera_controls_v4l2.h"

#include "runner/camera_controls_fake_backend.h"
#include "runner/camera_controls_handler.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

namespace velkor {
namespace {

using test::controlOf;

// The nodes below fill this by position: type, minimum, maximum, step, default, flags, value, menu
// entries. Moving a field would silently change their meaning.
struct FakeControl {
    quint32 type = V4L2_CTRL_TYPE_INTEGER;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t step = 1;
    std::int32_t defaultValue = 0;
    quint32 flags = 0;
    std::int32_t value = 0;
    QSet<int> menuEntries; // the entries QUERYMENU answers for
};

struct FakeNode {
    QString path;
    QByteArray card;
    // Capture and streaming by default; a test gives a node other capabilities to make it one that
    // must not be offered as a camera.
    quint32 deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    QMap<quint32, FakeControl> controls;
};

// Video nodes and their controls behind the ioctls the backend makes; S_CTRL checks the range and step as a
// driver does. Every S_CTRL is recorded as (path, control, value).
class FakeV4l2Io : public V4l2Io {
public:
    QList<FakeNode> nodes;
    QList<std::tuple<QString, quint32, std::int32_t>> writes;
    // Holds indexes into nodes, so the list must not be reordered while a descriptor is open.
    QMap<int, int> openFds; // fd -> node index
    QStringList openedPaths;

    QStringList videoNodes() override
    {
        QStringList paths;
        for (const FakeNode &node : nodes)
            paths << node.path;
        return paths;
    }

    int open(const QString &path) override
    {
        openedPaths << path;
        // The first node with the path wins, so of two nodes sharing a path the second can never
        // be reached through open.
        for (int index = 0; index < nodes.size(); ++index) {
            if (nodes[index].path == path) {
                const int fd = m_nextFd++;
                openFds[fd] = index;
                return fd;
            }
        }
        errno = ENOENT;
        return -1;
    }

    void close(int fd) override { openFds.remove(fd); }

    int ioctl(int fd, unsigned long request, void *argument) override
    {
        // A descriptor that was closed or never handed out fails here, so use after close shows up
        // as an error.
        if (!openFds.contains(fd))
            return fail(EBADF);
        FakeNode &node = nodes[openFds[fd]];
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto *capability = static_cast<v4l2_capability *>(argument);
            *capability = {};
            // The copy stops at the size of the card field. The structure was zeroed just before,
            // so a shorter name ends in a zero byte.
            std::memcpy(capability->card, node.card.constData(),
                        std::min<size_t>(node.card.size(), sizeof capability->card));
            capability->device_caps = node.deviceCaps;
            // capabilities describes the whole device and device_caps this node alone, so the
            // former carries a metadata bit that a capture node lacks. The backend has to judge a
            // node by device_caps.
            capability->capabilities = node.deviceCaps | V4L2_CAP_DEVICE_CAPS | V4L2_CAP_META_CAPTURE;
            return 0;
        }
        case VIDIOC_QUERYCTRL: {
            auto *query = static_cast<v4l2_queryctrl *>(argument);
            // Only exact ids are found; an id combined with the flag that asks for the next
            // control gets EINVAL like an unknown one.
            if (!node.controls.contains(query->id))
                return fail(EINVAL);
            const FakeControl &control = node.controls[query->id];
            query->type = control.type;
            query->minimum = control.min;
            query->maximum = control.max;
            query->step = control.step;
            query->default_value = control.defaultValue;
            query->flags = control.flags;
            return 0;
        }
        case VIDIOC_QUERYMENU: {
            auto *menu = static_cast<v4l2_querymenu *>(argument);
            // Menus may have gaps: an index between minimum and maximum still fails if the entry
            // is not in the set. This is how a camera shows which exposure modes it really has.
            if (!node.controls.contains(menu->id) || !node.controls[menu->id].menuEntries.contains(int(menu->index)))
                return fail(EINVAL);
            return 0;
        }
        case VIDIOC_G_CTRL: {
            auto *control = static_cast<v4l2_control *>(argument);
            if (!node.controls.contains(control->id))
                return fail(EINVAL);
            control->value = node.controls[control->id].value;
            return 0;
        }
        case VIDIOC_S_CTRL: {
            auto *control = static_cast<v4l2_control *>(argument);
            if (!node.controls.contains(control->id))
                return fail(EINVAL);
            // Recorded before the checks below, so a write the driver refuses is listed as well.
            // An empty list therefore means the backend did not even try to write one of the
            // node's controls.
            writes.append({node.path, control->id, control->value});
            FakeControl &target = node.controls[control->id];
            if (target.flags & V4L2_CTRL_FLAG_READ_ONLY)
                return fail(EACCES);
            if (control->value < target.min || control->value > target.max)
                return fail(ERANGE);
            if (target.type == V4L2_CTRL_TYPE_MENU && !target.menuEntries.contains(control->value))
                return fail(EINVAL);
            // Only the value changes. Flags of related controls stay as they were, so switching a
            // mode does not unlock its partner here.
            target.value = control->value;
            return 0;
        }
        default:
            return fail(ENOTTY);
        }
    }

private:
    static int fail(int error)
    {
        errno = error;
        return -1;
    }
    // Numbers only count up and are not handed out twice, so a stale descriptor cannot hit a node
    // opened later.
    int m_nextFd = 10;
};

FakeNode webcamNode(const QString &path = QStringLiteral("/dev/video0"), const QByteArray &card = "HD Webcam C1")
{
    FakeNode node{path, card, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, {}};
    // Aperture priority is this webcam's automatic exposure; it offers no fully automatic entry.
    node.controls[V4L2_CID_EXPOSURE_AUTO] = {V4L2_CTRL_TYPE_MENU, 0, 3, 1, 3, 0, V4L2_EXPOSURE_APERTURE_PRIORITY,
                                             {V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_APERTURE_PRIORITY}};
    // The inactive flag stays set even after the mode turns manual. When a test then expects the
    // time to be writable, that answer must come from the mode and not from this flag.
    node.controls[V4L2_CID_EXPOSURE_ABSOLUTE] = {V4L2_CTRL_TYPE_INTEGER, 3, 2047, 1, 250, V4L2_CTRL_FLAG_INACTIVE,
                                                 156, {}};
    // From 0 to 10 in steps of 2, so 4 is a valid value and 3 is not.
    node.controls[V4L2_CID_BRIGHTNESS] = {V4L2_CTRL_TYPE_INTEGER, 0, 10, 2, 6, 0, 6, {}};
    node.controls[V4L2_CID_AUTO_WHITE_BALANCE] = {V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 1, 0, 1, {}};
    // No inactive flag here although the automatic switch above is on; the temperature must be
    // reported as locked because of the switch itself.
    node.controls[V4L2_CID_WHITE_BALANCE_TEMPERATURE] = {V4L2_CTRL_TYPE_INTEGER, 2000, 6500, 1, 4000, 0, 4000, {}};
    node.controls[V4L2_CID_ZOOM_ABSOLUTE] = {V4L2_CTRL_TYPE_INTEGER, 100, 500, 1, 100, 0, 100, {}};
    return node;
}

// Builds the key the backend expects, for example "HD Webcam C1 (/dev/video0)".
QString keyOf(const FakeNode &node)
{
    return QString::fromUtf8(node.card) + QStringLiteral(" (") + node.path + QLatin1Char(')');
}

class V4l2Controls : public ::testing::Test {
protected:
    V4l2Controls() { io->nodes = {webcamNode()}; }

    ChannelValue get(const QString &key) const
    {
        // The handler is called directly on the test's thread, so the reply is complete on return
        // and no waiting is needed.
        return handler.handle(MethodCall(QStringLiteral("getControls"), ChannelMap{{"deviceId", key}})).value();
    }
    ChannelValue set(const char *id, qint64 value) const
    {
        // Writes go to the first node in the list, whatever else a test has added.
        const ChannelMap arguments{{"deviceId", keyOf(io->nodes[0])}, {"controlId", id}, {"value", value}};
        return handler.handle(MethodCall(QStringLiteral("setControl"), arguments)).value();
    }
    // The map's operator[] adds a missing control with default fields, so asking for one the node
    // lacks yields 0 and also creates it.
    std::int32_t valueOf(quint32 control) const { return io->nodes[0].controls[control].value; }

    std::shared_ptr<FakeV4l2Io> io = std::make_shared<FakeV4l2Io>();
    std::shared_ptr<V4l2CameraPropertyBackend> backend = std::make_shared<V4l2CameraPropertyBackend>(io);
    CameraControlsHandler handler{backend};
};

TEST_F(V4l2Controls, aperturePriorityExposureReadsAsAutomaticWithTheTimeLocked)
{
    const ChannelValue reply = get(keyOf(io->nodes[0]));
    ASSERT_EQ(reply[u"ok"], ChannelValue(true));
    const ChannelValue &mode = controlOf(reply, "exposureMode");
    EXPECT_EQ(mode[u"kind"], ChannelValue("choice"));
    // The driver's aperture priority entry is 3, but the reply uses its own numbers: 2 for
    // automatic, and 1 for manual in the next test.
    EXPECT_EQ(mode[u"value"], ChannelValue(2));
    EXPECT_EQ(mode[u"writable"], ChannelValue(true));
    const ChannelValue &exposure = controlOf(reply, "exposure");
    EXPECT_EQ(exposure[u"value"], ChannelValue(156));
    EXPECT_EQ(exposure[u"min"], ChannelValue(3));
    EXPECT_EQ(exposure[u"max"], ChannelValue(2047));
    EXPECT_EQ(exposure[u"writable"], ChannelValue(false));
    EXPECT_EQ(exposure[u"unit"], ChannelValue("exposure100us"));
    // A locked control is turned down before the driver is asked, hence no recorded write and
    // "unavailable" rather than "refused".
    EXPECT_EQ(set("exposure", 300), ChannelValue(cameraErrorResult(cameraControlsText::unavailable)));
    EXPECT_TRUE(io->writes.isEmpty());
    EXPECT_TRUE(io->openFds.isEmpty()) << "every call closes the node it opened";
}

TEST_F(V4l2Controls, manualExposureModeKeepsTheTimeAndMakesItWritable)
{
    const ChannelValue manual = set("exposureMode", 1);
    using Write = std::tuple<QString, quint32, std::int32_t>;
    // The mode has to be switched first, since the time is locked while exposure is automatic. The
    // 156 that was in force is then written again, so the picture keeps its exposure.
    EXPECT_EQ(io->writes, (QList<Write>{{"/dev/video0", V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL},
                                        {"/dev/video0", V4L2_CID_EXPOSURE_ABSOLUTE, 156}}));
    EXPECT_EQ(controlOf(manual, "exposureMode")[u"value"], ChannelValue(1));
    EXPECT_EQ(controlOf(manual, "exposure")[u"writable"], ChannelValue(true));

    // Forget the earlier writes so the next comparison sees only those of one call.
    io->writes.clear();
    EXPECT_EQ(controlOf(set("exposure", 300), "exposure")[u"value"], ChannelValue(300));
    EXPECT_EQ(io->writes, (QList<Write>{{"/dev/video0", V4L2_CID_EXPOSURE_ABSOLUTE, 300}}));

    // Back to automatic: the entry the camera offers, aperture priority here.
    io->writes.clear();
    EXPECT_EQ(controlOf(set("exposureMode", 2), "exposureMode")[u"value"], ChannelValue(2));
    // A single write: going back to automatic leaves the time alone.
    EXPECT_EQ(io->writes, (QList<Write>{{"/dev/video0", V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY}}));
    EXPECT_TRUE(io->openFds.isEmpty());
}

TEST_F(V4l2Controls, fullyAutomaticExposureIsUsedWhenItIsTheOnlyAutomaticEntry)
{
    FakeControl &mode = io->nodes[0].controls[V4L2_CID_EXPOSURE_AUTO];
    // Without aperture priority the same request, mode 2, must end in the driver's entry 0 instead
    // of 3.
    mode.menuEntries = {V4L2_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL};
    mode.value = V4L2_EXPOSURE_MANUAL;
    set("exposureMode", 2);
    EXPECT_EQ(valueOf(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_AUTO);
}

TEST_F(V4l2Controls, exposureWithoutManualEntryOffersNoMode)
{
    // With no manual entry there is nothing to switch between, so the mode is left out of the
    // reply, and the time stays locked for good.
    io->nodes[0].controls[V4L2_CID_EXPOSURE_AUTO].menuEntries = {V4L2_EXPOSURE_APERTURE_PRIORITY};
    const ChannelValue reply = get(keyOf(io->nodes[0]));
    EXPECT_TRUE(controlOf(reply, "exposureMode").isNull());
    EXPECT_EQ(controlOf(reply, "exposure")[u"writable"], ChannelValue(false));
}

TEST_F(V4l2Controls, brightnessOffItsStepIsRefusedAndOnItIsSetWithAFullReRead)
{
    // Allowed values are 0, 2, 4 and so on up to 10. The 3 lies within the range but between two
    // steps, and it is turned down without reaching the driver.
    EXPECT_EQ(set("brightness", 3), ChannelValue(cameraErrorResult(cameraControlsText::unavailable)));
    EXPECT_TRUE(io->writes.isEmpty());

    // Changed behind the backend's back, so a reply built from remembered values would still say
    // 100.
    io->nodes[0].controls[V4L2_CID_ZOOM_ABSOLUTE].value = 250; // moved by someone else meanwhile
    const ChannelValue reply = set("brightness", 4);
    EXPECT_EQ(valueOf(V4L2_CID_BRIGHTNESS), 4);
    EXPECT_EQ(reply[u"ok"], ChannelValue(true));
    EXPECT_EQ(controlOf(reply, "brightness")[u"value"], ChannelValue(4));
    EXPECT_EQ(controlOf(reply, "zoom")[u"value"], ChannelValue(250)) << "the reply is read afresh";
    QStringList ids;
    for (const ChannelValue &entry : reply[u"controls"].toList())
        ids << *entry[u"id"].toString();
    // The reply follows a fixed order, which is not the order of the driver's control ids; each
    // automatic switch comes just before the value it governs.
    EXPECT_EQ(ids, QStringList({"exposureMode", "exposure", "brightness", "whiteBalanceAuto", "whiteBalance", "zoom"}));
}

TEST_F(V4l2Controls, whiteBalanceSwitchDrivesTheTemperature)
{
    // The switch starts at 1, so the temperature is locked until the write of 0 below.
    EXPECT_EQ(controlOf(get(keyOf(io->nodes[0])), "whiteBalance")[u"writable"], ChannelValue(false));
    const ChannelValue reply = set("whiteBalanceAuto", 0);
    EXPECT_EQ(valueOf(V4L2_CID_AUTO_WHITE_BALANCE), 0);
    EXPECT_EQ(controlOf(reply, "whiteBalanceAuto")[u"value"], ChannelValue(0));
    EXPECT_EQ(controlOf(reply, "whiteBalance")[u"writable"], ChannelValue(true));
    EXPECT_EQ(controlOf(set("whiteBalance", 5000), "whiteBalance")[u"value"], ChannelValue(5000));
}

// A control the driver reports writable whose S_CTRL fails all the same.
TEST_F(V4l2Controls, cameraRefusalIsReported)
{
    // Only S_CTRL is replaced. Queries and reads still work, so the control looks writable right
    // up to the write itself.
    struct RefusingIo : FakeV4l2Io {
        int ioctl(int fd, unsigned long request, void *argument) override
        {
            if (request == VIDIOC_S_CTRL) {
                errno = EIO;
                return -1;
            }
            return FakeV4l2Io::ioctl(fd, request, argument);
        }
    };
    auto refusing = std::make_shared<RefusingIo>();
    refusing->nodes = io->nodes;
    const CameraControlsHandler refusingHandler(std::make_shared<V4l2CameraPropertyBackend>(refusing));
    const ChannelMap arguments{{"deviceId", keyOf(io->nodes[0])}, {"controlId", "zoom"}, {"value", 200}};
    // "Refused" means the driver was asked and failed, while "unavailable" elsewhere means the
    // backend or handler did not ask at all.
    EXPECT_EQ(refusingHandler.handle(MethodCall(QStringLiteral("setControl"), arguments)).value(),
              ChannelValue(cameraErrorResult(cameraControlsText::refused)));
    // The node must be closed on the failing path too.
    EXPECT_TRUE(refusing->openFds.isEmpty());
}

TEST_F(V4l2Controls, disabledAndReadOnlyControls)
{
    io->nodes[0].controls[V4L2_CID_GAIN] = {V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 0, V4L2_CTRL_FLAG_DISABLED, 0, {}};
    io->nodes[0].controls[V4L2_CID_SHARPNESS] = {V4L2_CTRL_TYPE_INTEGER, 0, 7, 1, 3, V4L2_CTRL_FLAG_READ_ONLY, 3, {}};
    // The driver reports a step of 0 here, and the reply is expected to turn it into 1.
    io->nodes[0].controls[V4L2_CID_BACKLIGHT_COMPENSATION] = {V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 0, 0, 0, 1, {}};
    const ChannelValue reply = get(keyOf(io->nodes[0]));
    // A disabled control is missing from the reply altogether, while a read-only one is listed but
    // not writable.
    EXPECT_TRUE(controlOf(reply, "gain").isNull());
    EXPECT_EQ(controlOf(reply, "sharpness")[u"writable"], ChannelValue(false));
    EXPECT_EQ(controlOf(reply, "backlight")[u"step"], ChannelValue(1)) << "a boolean control steps by one";
    EXPECT_EQ(set("sharpness", 4), ChannelValue(cameraErrorResult(cameraControlsText::unavailable)));
}

// A key names a node only as the capture lists it: card name and node path together.
TEST_F(V4l2Controls, deviceKeysResolveOnlyAgainstListedCaptureNodes)
{
    FakeNode metadata = webcamNode(QStringLiteral("/dev/video1"));
    // Same card name as the webcam, so its key is well formed and only the capabilities rule it
    // out.
    metadata.deviceCaps = V4L2_CAP_META_CAPTURE;
    FakeNode twin = webcamNode(QStringLiteral("/dev/video2"));
    // Differs from the first node's 6, so the reply shows which of the two like-named cameras was
    // read.
    twin.controls[V4L2_CID_BRIGHTNESS].value = 8;
    FakeNode other = webcamNode(QStringLiteral("/dev/video3"), "Other Cam");
    io->nodes = {webcamNode(), metadata, twin, other};

    struct Case {
        QString key;
        bool found;
        // Set only for keys that are found; it is read only in that branch.
        std::optional<int> brightness;
    };
    const Case cases[] = {
        {QStringLiteral("HD Webcam C1 (/dev/video0)"), true, 6},
        {QStringLiteral("HD Webcam C1 (/dev/video2)"), true, 8}, // same name, told apart by the path
        {QStringLiteral("HD Webcam C1 (/dev/video1)"), false, {}}, // not a capture node
        {QStringLiteral("HD Webcam C1 (/dev/video9)"), false, {}},
        {QStringLiteral("HD Webcam C1"), false, {}},
        {QStringLiteral("Other Cam (/dev/video0)"), false, {}},
        {QStringLiteral("hd webcam c1 (/dev/video0)"), false, {}},
        {QStringLiteral("HD Webcam C1 (/dev/video0) "), false, {}},
        {QStringLiteral("x (/dev/video3)"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const ChannelValue reply = get(c.key);
        if (c.found) {
            // The reply repeats the key, so the caller can tell which camera it is about.
            EXPECT_EQ(reply[u"deviceId"], ChannelValue(c.key));
            EXPECT_EQ(controlOf(reply, "brightness")[u"value"], ChannelValue(*c.brightness));
        } else {
            EXPECT_EQ(reply, ChannelValue(cameraErrorResult(cameraControlsText::cannotRead)));
        }
        EXPECT_TRUE(io->openFds.isEmpty());
    }
    // Nothing but the listed nodes was ever opened.
    for (const QString &path : io->openedPaths)
        EXPECT_TRUE(path.startsWith(QStringLiteral("/dev/video")) && path.size() == 11) << path.toStdString();
}

TEST_F(V4l2Controls, firstOfTwoIdenticalKeysWinsAndLaterNodesAreNotOpened)
{
    // Same card and same path as the first node, hence the same key.
    FakeNode second = webcamNode();
    second.controls[V4L2_CID_BRIGHTNESS].value = 2;
    io->nodes = {webcamNode(), second, webcamNode(QStringLiteral("/dev/video5"))};
    EXPECT_EQ(controlOf(get(keyOf(io->nodes[0])), "brightness")[u"value"], ChannelValue(6));
    // One opened path shows that the search stopped at the first match. Going on would have listed
    // /dev/video0 a second time and then /dev/video5.
    EXPECT_EQ(io->openedPaths, QStringList({"/dev/video0"}));
}

} // namespace
} // namespace velkor
