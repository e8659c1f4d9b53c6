#include "runner/command_sound_service.h"

#include "runner/fake_sound_output.h"
#include "runner/mixer_sound_output.h"
#include "runner/sound_clip_decoder.h"
#include "runner/sound_service_fixture.h"

#include "platform/asset_paths.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace velkor {
namespace {

using test::FakeSoundOutput;
using test::PendingReply;
using test::settle;

// Hands back the reply without waiting for it, so that a test can look at it while the sound still
// plays.
PendingReply askService(const CommandSoundService &service, const char *method, ChannelMap arguments)
{
    return PendingReply(service.handle(MethodCall(QString::fromLatin1(method), ChannelValue(std::move(arguments)))));
}

class CommandPlayer : public ::testing::Test {
protected:
    // Declared above the service, which is built with the bare pointer; held by unique_ptr so that
    // a test can destroy it early.
    std::unique_ptr<FakeSoundOutput> output = std::make_unique<FakeSoundOutput>();
    // Counts the decoder's runs, which shows whether a play decoded its bytes or reused an earlier
    // clip.
    int decodes = 0;
    CommandSoundService service{output.get(), [this](QByteArray bytes) {
                                    ++decodes;
                                    return test::decodeTenthOfASecond(std::move(bytes), "CMD");
                                }};
};

TEST_F(CommandPlayer, answersTrueOnceTheCommandHasPlayedAtItsVolume)
{
    const PendingReply played = askService(service, "play", {{"run", 3}, {"volume", 0.4}, {"data", QByteArray("CMD")}});
    ASSERT_EQ(output->voices.size(), 1u);
    EXPECT_DOUBLE_EQ(output->voices[0].gain, 0.4);
    EXPECT_FALSE(played.answered());
    // The fake output queues its completion, so the reply cannot be there before settle() has let
    // the event loop run.
    output->finishLast();
    settle();
    EXPECT_EQ(played.reply(), ChannelReply::success(true));

    // The same recording again is not decoded again.
    const PendingReply again = askService(service, "play", {{"run", 4}, {"volume", 0.4}, {"data", QByteArray("CMD")}});
    // Still 1 although this is run 4: the clip is found by its bytes, not by the run.
    EXPECT_EQ(decodes, 1);
    output->finishLast();
    settle();
    EXPECT_EQ(again.reply(), ChannelReply::success(true));
}

TEST_F(CommandPlayer, cancelOrANewerPlayStopsTheRun)
{
    const PendingReply first = askService(service, "play", {{"run", 5}, {"volume", 1.0}, {"data", QByteArray("CMD")}});
    // A cancel of another run leaves it playing.
    EXPECT_EQ(askService(service, "cancel", {{"run", 4}}).reply(), ChannelReply::success(true));
    EXPECT_EQ(output->playingCount(), 1);
    // Run 6 takes over from run 5 without a cancel. The fake queues false for the stopped voice,
    // so the first reply is read only after settle().
    const PendingReply second = askService(service, "play", {{"run", 6}, {"volume", 1.0}, {"data", QByteArray("CMD")}});
    settle();
    EXPECT_EQ(first.reply(), ChannelReply::success(false));
    // Two voices were started by now; the first is stopped and only the second still plays.
    EXPECT_EQ(output->playingCount(), 1);

    EXPECT_EQ(askService(service, "cancel", {{"run", 6}}).reply(), ChannelReply::success(true));
    settle();
    EXPECT_EQ(output->playingCount(), 0);
    EXPECT_EQ(second.reply(), ChannelReply::success(false));
}

TEST_F(CommandPlayer, whatCannotBePlayedAnswersFalse)
{
    // The volume is left out too, yet the answer is a plain false and not an error. Only the
    // missing run in the next call makes it an error.
    EXPECT_EQ(askService(service, "play", {{"run", 7}, {"data", QByteArray("noise")}}).reply(),
              ChannelReply::success(false));
    EXPECT_TRUE(askService(service, "play", {{"data", QByteArray("CMD")}}).reply().isError()) << "no run";
    EXPECT_TRUE(askService(service, "stop", {}).reply().isNotImplemented());
    // The output goes before the service does. A later play must notice that and answer false
    // instead of using the old pointer.
    output.reset();
    EXPECT_EQ(askService(service, "play", {{"run", 8}, {"data", QByteArray("CMD")}}).reply(),
              ChannelReply::success(false));
}

// Every bundled recording decodes, is shorter than the client's wait and answers true at its end.
TEST(CommandRecordings, eachDecodesAndAnswersTrueAtItsEnd)
{
    FakeSoundOutput output;
    const CommandSoundService service(&output);
    const char *names[] = {"red",    "blue",     "green",  "yellow", "orange",  "purple",
                           "circle", "triangle", "square", "star",   "diamond", "cross"};
    // Raised before each use, so the 24 recordings (twelve names, two suffixes) play as runs 101
    // to 124.
    qint64 run = 100;
    for (const char *name : names) {
        for (const char *suffix : {"-tovan.mp3", "-en.wav"}) {
            const QString asset = QStringLiteral("assets/audio/commands/") + QString::fromLatin1(name)
                + QString::fromLatin1(suffix);
            SCOPED_TRACE(asset.toStdString());
            const QByteArray bytes = test::readBytes(assetResourcePath(asset));
            ASSERT_FALSE(bytes.isEmpty());
            const PendingReply reply = askService(service, "play", {{"run", ++run}, {"volume", 0.7}, {"data", bytes}});
            // Decoding ends on a later turn. Waiting for an early answer as well makes a recording
            // that fails to decode show up at once instead of after the full ten seconds.
            ASSERT_TRUE(test::waitFor([&] { return output.playingCount() == 1 || reply.answered(); }, 10000));
            ASSERT_FALSE(reply.answered()) << "the recording did not decode";
            // The last voice belongs to this recording, because each one is finished before the
            // next is asked for. That also keeps the playing count at 1 at most.
            const PcmClip &clip = *output.voices.back().clip;
            EXPECT_GT(clip.duration(), std::chrono::milliseconds(300));
            EXPECT_LT(clip.duration(), std::chrono::seconds(8));
            output.finishLast();
            settle();
            EXPECT_EQ(reply.reply(), ChannelReply::success(true));
        }
    }
    // A decoder may outlive the reply it served, so the test waits until none is left.
    ASSERT_TRUE(test::waitFor([] { return liveMediaDecoders() == 0; }, 10000));
}

// Without a sound device the command still takes its own length before the player answers.
TEST(CommandRecordings, playSilentlyInRealTimeWithoutADevice)
{
    MixerSoundOutput output(MixerSoundOutput::Mode::silent);
    const CommandSoundService service(&output);
    const QByteArray bytes = test::readBytes(assetResourcePath(QStringLiteral("assets/audio/commands/red-en.wav")));
    // Decoded here separately, only to learn how long the recording is.
    const std::optional<PcmClip> clip = test::await(decodeSoundClip(bytes));
    ASSERT_TRUE(clip);
    // Taken before the call, so the service's own decoding time can only lengthen the measured
    // span.
    const auto started = std::chrono::steady_clock::now();
    const ChannelReply reply = test::await(
        service.handle(MethodCall(QStringLiteral("play"),
                                  ChannelValue(ChannelMap{{"run", 1}, {"volume", 0.0}, {"data", bytes}}))),
        15000);
    EXPECT_EQ(reply, ChannelReply::success(true));
    // Not a timing assertion on speed: the answer may come late under load, but never before the recording ends.
    EXPECT_GE(std::chrono::steady_clock::now() - started, clip->duration() - std::chrono::milliseconds(50));
}

} // namespace
} // namespace velkor
