/*
 * Checks that the native sound services answer on their channels for exactly as long as the
 * QObject that owns them lives. Each test registers them on a fresh ChannelRegistry, sends calls
 * by channel and method name, destroys the owner, and then expects the same channels to report not
 * implemented. Media decoders may outlast the owner for a moment, so their live count is waited on
 * until it reaches zero.
 */
#include "runner/native_sound_services.h"

#include "runner/sound_clip_decoder.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// Turns the asynchronous channel call into a plain one by awaiting its task, so that a test can
// compare the reply directly.
ChannelReply askChannel(const ChannelRegistry &registry, const char *channel, const char *method, ChannelMap arguments)
{
    QCoro::Task<ChannelReply> reply =
        registry.channel(QString::fromLatin1(channel)).invokeMethod(QString::fromLatin1(method), std::move(arguments));
    return test::await(std::move(reply));
}

TEST(NativeSoundServices, answerBothChannelsWhileTheirOwnerLives)
{
    ChannelRegistry registry;
    {
        QObject owner;
        startNativeSoundServices(&owner, registry);
        EXPECT_EQ(askChannel(registry, "velkor/timer", "prepare", {{"run", 1}, {"voice", false}}),
                  ChannelReply::success(true));
        // At volume 0, so a machine with a sound card stays quiet.
        EXPECT_EQ(askChannel(registry, "velkor/camera", "playTrainingSound", {{"sound", "steelHit"}, {"volume", 0.0}}),
                  ChannelReply::success(true));
        EXPECT_EQ(askChannel(registry, "velkor/command", "cancel", {{"run", 1}}), ChannelReply::success(true));
    }
    // The owner went with the scope above while the registry lives on, so an unanswered call means
    // that the handler was withdrawn.
    EXPECT_TRUE(askChannel(registry, "velkor/timer", "prepare", {{"run", 2}, {"voice", false}}).isNotImplemented());
    EXPECT_TRUE(askChannel(registry, "velkor/command", "cancel", {{"run", 2}}).isNotImplemented());
    EXPECT_TRUE(askChannel(registry, "velkor/camera", "playTrainingSound", {{"sound", "shot"}}).isNotImplemented());
    ASSERT_TRUE(test::waitFor([] { return liveMediaDecoders() == 0; }, 10000));
}

// The services start decoding the ready commands at once; the program may quit before that ends.
TEST(NativeSoundServices, ownerGoneWhileTheReadyCommandsDecodeEndsCleanly)
{
    ChannelRegistry registry;
    auto owner = std::make_unique<QObject>();
    startNativeSoundServices(owner.get(), registry);
    // Read straight after the start, before any wait, so the owner below is destroyed while a
    // decoder is still live.
    EXPECT_EQ(liveMediaDecoders(), 1) << "the Polish command is decoding";
    owner.reset();
    EXPECT_TRUE(askChannel(registry, "velkor/timer", "beep", {{"run", 1}}).isNotImplemented());
    EXPECT_TRUE(test::waitFor([] { return liveMediaDecoders() == 0; }, 10000));
    test::settle();
}

} // namespace
} // namespace velkor
