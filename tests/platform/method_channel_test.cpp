/*
 * Checks how a call made through a MethodChannel reaches the handler set under that name in a
 * ChannelRegistry, and how the outcome comes back as a ChannelReply: a success, an error or "not
 * implemented". Handlers run on a later turn of the event loop, so a test has to let the loop run
 * before it looks at a result. The call helper does this for a single call; tests about timing or
 * order keep the pending tasks and run the loop themselves. FakeChannel serves as a handler that
 * records its calls and gives the answers set beforehand.
 */
#include "platform/method_channel.h"
#include "support/fake_channel.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace velkor;
using velkor::test::FakeChannel;

namespace {

// Runs the event loop until the reply is there, so only one call can be under way through this
// helper at a time.
ChannelReply call(const MethodChannel &channel, const QString &method, ChannelValue arguments = {})
{
    return QCoro::waitFor(channel.invokeMethod(method, std::move(arguments)));
}

} // namespace

TEST(MethodChannel, channelWithoutHandlerAnswersNotImplemented)
{
    ChannelRegistry registry;
    const ChannelReply reply = call(registry.channel("velkor/timer"), "prepare", ChannelMap{{"run", 1}});
    EXPECT_TRUE(reply.isNotImplemented()) << reply.debugText().toStdString();
    // The same reply read through valueOrThrow raises its own exception type instead of passing
    // for a null value.
    EXPECT_THROW(reply.valueOrThrow(), MethodNotImplemented);
}

TEST(MethodChannel, handlerThatDoesNotKnowTheMethodAnswersNotImplemented)
{
    ChannelRegistry registry;
    FakeChannel timer(registry, "velkor/timer");
    timer.answer("beep", ChannelReply::success(true));

    EXPECT_TRUE(call(timer.channel(), "speakReady").isNotImplemented());
    EXPECT_EQ(call(timer.channel(), "beep"), ChannelReply::success(true));
    // The record is in order of arrival and includes speakReady, although no answer was set for
    // it.
    EXPECT_EQ(timer.methods(), (QStringList{"speakReady", "beep"}));
}

TEST(MethodChannel, repliesAndArgumentsTravelWithTheirValues)
{
    ChannelRegistry registry;
    // Filled by reference from the handler and overwritten by each call, so the checks on it must
    // come before setControl is sent without arguments.
    ChannelValue received;
    registry.setHandler("velkor/camera_controls", [&](const MethodCall &c) {
        received = c.arguments;
        if (c.method == "getControls")
            return ChannelReply::success(ChannelMap{{"exposure", -6}, {"gain", 0.5}, {"ids", ChannelList{1, 2}}});
        if (c.method == "setControl")
            return ChannelReply::error("busy", "Kamera zajęta", ChannelMap{{"retryMs", 250}});
        return ChannelReply::notImplemented("Nieznana funkcja");
    });
    const MethodChannel channel = registry.channel("velkor/camera_controls");

    const ChannelReply controls = call(channel, "getControls", ChannelMap{{"deviceId", "USB Cam"}, {"index", 2}, {"scale", 2.0}});
    ASSERT_TRUE(controls.isSuccess());
    EXPECT_EQ(controls.value()[u"exposure"].toInt(), -6);
    EXPECT_EQ(controls.value()[u"gain"].toDouble(), 0.5);
    EXPECT_EQ(controls.value()[u"ids"], ChannelValue(ChannelList{1, 2}));
    EXPECT_EQ(received, ChannelValue(ChannelMap{{"deviceId", "USB Cam"}, {"index", 2}, {"scale", 2.0}}));
    // The kinds count as well as the numbers: 2 must arrive as an integer and 2.0 as a double.
    EXPECT_TRUE(received[u"index"].isInt());
    EXPECT_TRUE(received[u"scale"].isDouble());

    const ChannelReply failed = call(channel, "setControl");
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.failure().code, "busy");
    EXPECT_EQ(failed.failure().message, QStringLiteral("Kamera zajęta"));
    EXPECT_EQ(failed.failure().details[u"retryMs"].toInt(), 250);
    // Reading value() of a failed reply gives null without throwing; only valueOrThrow raises the
    // error.
    EXPECT_TRUE(failed.value().isNull());
    // Written out instead of EXPECT_THROW because the code inside the exception is checked too;
    // the ADD_FAILURE line catches the case where nothing is thrown.
    try {
        failed.valueOrThrow();
        ADD_FAILURE() << "an error reply must throw";
    } catch (const MethodCallError &error) {
        EXPECT_EQ(error.error().code, "busy");
    }

    const ChannelReply unknown = call(channel, "reset");
    EXPECT_TRUE(unknown.isNotImplemented());
    EXPECT_EQ(unknown.failure().message, "Nieznana funkcja");
}

TEST(MethodChannel, replyNeverArrivesInsideInvokeMethod)
{
    ChannelRegistry registry;
    int handled = 0;
    registry.setHandler("velkor/intro", [&](const MethodCall &) {
        ++handled;
        return ChannelReply::success(true);
    });

    auto pending = registry.channel("velkor/intro").invokeMethod("play");
    // Even an immediate handler has not run yet: the caller finishes its own turn first.
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(pending.isReady());

    // A single pass over the waiting events is enough to run the handler and to finish the task.
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1);
    ASSERT_TRUE(pending.isReady());
    EXPECT_EQ(QCoro::waitFor(pending), ChannelReply::success(true));
}

TEST(MethodChannel, handlerMayAnswerLater)
{
    ChannelRegistry registry;
    FakeChannel timer(registry, "velkor/timer");
    // Calls to a held method stay open until answerHeld is called, so two of them can wait at the
    // same time.
    timer.hold("speakReady");

    auto first = timer.channel().invokeMethod("speakReady", ChannelMap{{"run", 1}});
    auto second = timer.channel().invokeMethod("speakReady", ChannelMap{{"run", 2}});
    // Several turns let both calls reach the fake and show that turning the loop alone does not
    // complete them.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(timer.heldCount(), 2);
    EXPECT_FALSE(first.isReady());

    // Held calls are answered oldest first: run 1 gets the success and run 2 the "cancelled"
    // error.
    timer.answerHeld(ChannelReply::success(true));
    timer.answerHeld(ChannelReply::error("cancelled"));
    EXPECT_EQ(QCoro::waitFor(first), ChannelReply::success(true));
    EXPECT_EQ(QCoro::waitFor(second), ChannelReply::error("cancelled"));
    EXPECT_EQ(timer.calls().at(1).arguments[u"run"].toInt(), 2);
}

TEST(MethodChannel, exceptionsOfAHandlerBecomeReplies)
{
    ChannelRegistry registry;
    // The handler is a coroutine here and takes the call by value, so that its frame owns the data
    // it reads.
    registry.setHandler("velkor/command", [](MethodCall c) -> QCoro::Task<ChannelReply> {
        if (c.method == "play")
            throw MethodCallError({"no_device", "Brak urządzenia audio", {}});
        if (c.method == "cancel")
            throw MethodNotImplemented("tylko odtwarzanie");
        throw std::runtime_error("decoder crashed");
        // Never reached, but the co_return makes this lambda a coroutine; without it the
        // exceptions would leave an ordinary function before any task existed.
        co_return ChannelReply::success();
    });
    const MethodChannel channel = registry.channel("velkor/command");

    EXPECT_EQ(call(channel, "play"), ChannelReply::error("no_device", QStringLiteral("Brak urządzenia audio")));
    EXPECT_EQ(call(channel, "cancel"), ChannelReply::notImplemented(QStringLiteral("tylko odtwarzanie")));
    // An exception of another type gets the general code "error", with its what() text as the
    // message.
    EXPECT_EQ(call(channel, "other"), ChannelReply::error("error", "decoder crashed"));
}

TEST(MethodChannel, callbackFormDeliversAndIsDroppedWithItsContext)
{
    ChannelRegistry registry;
    FakeChannel intro(registry, "velkor/intro");
    // An answer can also be a function of the arguments; here it returns the volume, so 0.8 sent
    // must be 0.8 delivered.
    intro.answer("prepare", [](const ChannelValue &arguments) {
        return ChannelReply::success(arguments[u"volume"]);
    });

    std::optional<ChannelReply> delivered;
    QObject context;
    intro.channel().invokeMethod("prepare", ChannelMap{{"volume", 0.8}}, &context,
                                 [&](const ChannelReply &reply) { delivered = reply; });
    EXPECT_FALSE(delivered.has_value());

    bool lateCallbackRan = false;
    auto shortLived = std::make_unique<QObject>();
    intro.channel().invokeMethod("prepare", {}, shortLived.get(), [&](const ChannelReply &) { lateCallbackRan = true; });
    // The context goes before the event loop has run, so the reply finds no receiver and its
    // callback must be dropped.
    shortLived.reset();

    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(delivered.has_value());
    EXPECT_EQ(delivered->value(), ChannelValue(0.8));
    EXPECT_FALSE(lateCallbackRan);
    EXPECT_EQ(intro.calls().size(), 2); // the call itself still went out
}

TEST(ChannelRegistry, handlersAreReplacedAndRemovedByName)
{
    ChannelRegistry registry;
    // Taken before any handler exists and used throughout: since handlers are found by name, each
    // replacement or removal below shows through this same channel.
    const MethodChannel channel = registry.channel("velkor/timer");
    registry.setHandler("velkor/timer", [](const MethodCall &) { return ChannelReply::success(1); });
    registry.setHandler("velkor/timer", [](const MethodCall &) { return ChannelReply::success(2); });
    EXPECT_EQ(call(channel, "beep").value(), ChannelValue(2));

    registry.removeHandler("velkor/timer");
    EXPECT_FALSE(registry.hasHandler("velkor/timer"));
    EXPECT_TRUE(call(channel, "beep").isNotImplemented());

    {
        FakeChannel fake(registry, "velkor/timer");
        fake.answer("beep", ChannelReply::success(true));
        EXPECT_TRUE(call(channel, "beep").isSuccess());
    }
    EXPECT_TRUE(call(channel, "beep").isNotImplemented()); // the fake took its handler along

    // Registries are separate; copies share one table.
    ChannelRegistry other;
    ChannelRegistry copy = registry;
    copy.setHandler("velkor/camera", [](const MethodCall &) { return ChannelReply::success(); });
    EXPECT_TRUE(registry.hasHandler("velkor/camera"));
    EXPECT_FALSE(other.hasHandler("velkor/camera"));
}

TEST(ChannelRegistry, sharedRegistryServesDefaultChannels)
{
    // The shared registry outlives this test, so the handler has to be removed at the end or later
    // tests in the process would still find it.
    ChannelRegistry::shared().setHandler("test/shared", [](const MethodCall &c) {
        return ChannelReply::success(c.method);
    });
    // A channel built from a name alone goes to the shared registry.
    EXPECT_EQ(call(MethodChannel("test/shared"), "ping").value(), ChannelValue("ping"));
    ChannelRegistry::shared().removeHandler("test/shared");
    EXPECT_TRUE(call(MethodChannel("test/shared"), "ping").isNotImplemented());
}

TEST(MethodChannel, callsReachTheHandlerInOrder)
{
    ChannelRegistry registry;
    FakeChannel timer(registry, "velkor/timer");
    timer.answer("cancel", ChannelReply::success());
    timer.answer("prepare", ChannelReply::success(true));
    const MethodChannel channel = timer.channel();

    auto a = channel.invokeMethod("cancel", ChannelMap{{"run", 1}});
    auto b = channel.invokeMethod("prepare", ChannelMap{{"run", 2}});
    auto c = channel.invokeMethod("cancel", ChannelMap{{"run", 2}});
    // Waiting for the last call is enough: if order is kept, the two before it have reached the
    // handler by then.
    QCoro::waitFor(c);

    EXPECT_EQ(timer.methods(), (QStringList{"cancel", "prepare", "cancel"}));
    // The run number tells the two cancel calls apart: the one at index 2 must carry run 2, not
    // run 1.
    EXPECT_EQ(timer.calls().at(2).arguments[u"run"].toInt(), 2);
}
