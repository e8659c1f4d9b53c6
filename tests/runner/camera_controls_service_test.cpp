/*
 * Checks that camera calls made through a method channel run on a thread other than the caller's,
 * are answered in call order, and still get an answer when the service is destroyed. Calls go from
 * callInto through the channel to CameraControlsService and on to the fake backend, whose onOpen
 * hook slows or holds the worker. Replies collect in a shared ReplyLog, which the tests wait on
 * before they look at it. The service must be registered with the registry before a call can reach
 * it.
 */
#include "runner/camera_controls_service.h"

#include "runner/camera_controls_fake_backend.h"
#include "runner/camera_controls_handler.h"
#include "support/wait_limits.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace velkor {
namespace {

using test::FakeCamera;
using test::FakePropertyBackend;
using test::webcam;

// The first group is the range, 0 to 10 in steps of 1 with default 5, the second the current value
// and mode. So a first read gives 5, and 9 is a valid write.
FakeCamera cameraWithBrightness()
{
    FakeCamera camera;
    camera.property(CameraControlInterface::videoProcAmp, cameraProperty::brightness) = {
        {0, 10, 1, 5, cameraPropertyFlag::manual}, {5, cameraPropertyFlag::manual}};
    return camera;
}

// Replies in the order they came back, by the label of their call.
struct ReplyLog {
    // Both lists grow together, so order[i] labels replies[i].
    QStringList order;
    QList<ChannelReply> replies;
};

void callInto(const MethodChannel &channel, const QString &label, const QString &method, ChannelValue arguments,
              QObject *context, std::shared_ptr<ReplyLog> log)
{
    // The callback owns a copy of the label and a share of the log, so it can run after callInto
    // has returned.
    channel.invokeMethod(method, std::move(arguments), context, [label, log](const ChannelReply &reply) {
        log->order << label;
        log->replies << reply;
    });
}

class CameraControlsWorker : public ::testing::Test {
protected:
    CameraControlsWorker() { backend->cameras[webcam] = cameraWithBrightness(); }

    ChannelRegistry registry;
    std::shared_ptr<FakePropertyBackend> backend = std::make_shared<FakePropertyBackend>();
    QObject context;
};

// Each call takes the slow camera half a second; meanwhile the window thread keeps turning.
TEST_F(CameraControlsWorker, slowCameraAnswersOnItsOwnThreadInCallOrder)
{
    // Written on the worker thread and read on the test thread, hence atomic.
    std::atomic<Qt::HANDLE> backendThread{nullptr};
    backend->onOpen = [&backendThread] {
        backendThread = QThread::currentThreadId();
        QThread::msleep(500);
    };
    CameraControlsService service(backend);
    service.registerWith(registry);
    const MethodChannel channel = registry.channel(QStringLiteral("velkor/camera_controls"));

    int ticks = 0;
    int ticksAtFirstReply = -1;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);

    auto log = std::make_shared<ReplyLog>();
    callInto(channel, "read", "getControls", ChannelMap{{"deviceId", webcam}}, &context, log);
    const ChannelMap write{{"deviceId", webcam}, {"controlId", "brightness"}, {"value", 9}};
    callInto(channel, "write", "setControl", write, &context, log);
    callInto(channel, "unknown", "listCameras", ChannelMap{}, &context, log);
    callInto(channel, "reread", "getControls", ChannelMap{{"deviceId", webcam}}, &context, log);
    // Connected after the counting slot, so on each tick it runs second and sees the new count. It
    // notes the count once, on the first tick that finds a reply; -1 means none has been seen yet.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (ticksAtFirstReply < 0 && !log->order.isEmpty())
            ticksAtFirstReply = ticks;
    });

    ASSERT_TRUE(test::waitFor([&] { return log->order.size() == 4; }, 20000));
    // The unknown method needs no camera but must still wait behind the write; answering it early
    // would break the call order.
    EXPECT_EQ(log->order, QStringList({"read", "write", "unknown", "reread"}));
    // Had the calls blocked this thread, the ticker could not have fired before the first reply.
    EXPECT_GT(ticksAtFirstReply, 0) << "the window thread turned while the camera was busy";
    EXPECT_NE(backendThread.load(), QThread::currentThreadId());
    EXPECT_EQ(log->replies[0].value()[u"controls"].toList().at(0)[u"value"], ChannelValue(5));
    EXPECT_EQ(log->replies[1].value()[u"controls"].toList().at(0)[u"value"], ChannelValue(9));
    EXPECT_TRUE(log->replies[2].isNotImplemented());
    EXPECT_EQ(log->replies[3].value()[u"controls"].toList().at(0)[u"value"], ChannelValue(9));
}

// Stopping the service answers the calls that were still waiting instead of leaving their callers hanging.
TEST_F(CameraControlsWorker, stoppedServiceAnswersWaitingCallsAndLeavesTheChannel)
{
    // The first call holds the camera until the service is being stopped.
    std::atomic<int> entered{0};
    // Holds the worker until it is asked to stop. The limit of 10000 naps of 1 ms lets the test
    // fail after some ten seconds or more if that request never comes.
    backend->onOpen = [&entered] {
        ++entered;
        for (int wait = 0; wait < 10000 && !QThread::currentThread()->isInterruptionRequested(); ++wait)
            QThread::msleep(1);
    };
    auto service = std::make_unique<CameraControlsService>(backend);
    service->registerWith(registry);
    const MethodChannel channel = registry.channel(QStringLiteral("velkor/camera_controls"));
    auto log = std::make_shared<ReplyLog>();
    callInto(channel, "running", "getControls", ChannelMap{{"deviceId", webcam}}, &context, log);
    callInto(channel, "waiting", "getControls", ChannelMap{{"deviceId", webcam}}, &context, log);
    // Wait until the first call is inside the backend. Stopping sooner could drop both calls, and
    // there would be no running one to finish.
    ASSERT_TRUE(test::waitFor([&] { return entered == 1; }, 10000));

    service.reset(); // lets the running call finish, drops the waiting one
    ASSERT_TRUE(test::waitFor([&] { return log->order.size() == 2; }, 10000)) << log->order.join(",").toStdString();
    EXPECT_EQ(log->order, QStringList({"running", "waiting"}));
    EXPECT_TRUE(log->replies[0].isSuccess());
    EXPECT_TRUE(log->replies[1].isError());
    // One open for two calls shows that the waiting call was answered without reaching the camera.
    EXPECT_EQ(backend->opened.size(), 1);

    EXPECT_FALSE(registry.hasHandler(QStringLiteral("velkor/camera_controls")));
    // The channel object outlives the service, and a call on it still gets a reply, now that
    // nobody handles the method.
    callInto(channel, "after", "getControls", ChannelMap{{"deviceId", webcam}}, &context, log);
    ASSERT_TRUE(test::waitFor([&] { return log->order.size() == 3; }, 10000));
    EXPECT_TRUE(log->replies[2].isNotImplemented());
}

} // namespace
} // namespace velkor
