#include "startup/native_intro_audio.h"

#include "support/fake_channel.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::await;
using test::FakeChannel;

class IntroAudioClient : public ::testing::Test {
protected:
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/intro")};
    QByteArray sound = QByteArrayLiteral("RIFF-intro-sound");
    NativeIntroAudio audio{player.channel(), [this](const QString &asset) {
                               return asset == QLatin1String(NativeIntroAudio::soundAsset) ? sound : QByteArray();
                           }};
};

// Each call carries its arguments under the names the player reads.
TEST_F(IntroAudioClient, callsCarryTheirArguments)
{
    for (const char *method : {"prepare", "play", "mute", "pause", "stop"})
        player.answer(QString::fromLatin1(method), ChannelReply::success());
    await(audio.prepare());
    await(audio.play(true, 4.0));
    await(audio.setMuted(false));
    await(audio.pause());
    await(audio.stop());

    EXPECT_EQ(player.methods(), (QStringList{"prepare", "play", "mute", "pause", "stop"}));
    const QList<MethodCall> &calls = player.calls();
    EXPECT_EQ(calls[0].arguments, ChannelValue(ChannelMap{{"data", sound}}));
    EXPECT_EQ(calls[1].arguments, ChannelValue(ChannelMap{{"seconds", 4.0}, {"muted", true}}));
    EXPECT_TRUE(calls[1].arguments[u"seconds"].isDouble()) << "a whole second still travels as a real";
    EXPECT_EQ(calls[2].arguments, ChannelValue(ChannelMap{{"muted", false}}));
    EXPECT_TRUE(calls[3].arguments.isNull());
    EXPECT_TRUE(calls[4].arguments.isNull());
}

// A missing player, its errors and its silence all end the call without a failure; the silent one after the limit.
TEST_F(IntroAudioClient, failuresAndSilenceAreIgnored)
{
    await(audio.play(false, 0.0)); // no player for "play": not implemented
    player.answer(QStringLiteral("pause"), ChannelReply::error(QStringLiteral("busy")));
    await(audio.pause());
    player.hold(QStringLiteral("prepare"));
    await(audio.prepare());
    EXPECT_EQ(player.heldCount(), 1) << "the call was given up while the player still held it";
    EXPECT_TRUE(player.answerHeld(ChannelReply::success(true))) << "a late answer finds nobody waiting";
    test::settle();
}

// Stopping comes first and holds: no sound is prepared or started afterwards, but the player can still be told to
// mute, pause and stop.
TEST_F(IntroAudioClient, aStoppedClientPreparesAndPlaysNothing)
{
    for (const char *method : {"prepare", "play", "mute", "pause", "stop"})
        player.answer(QString::fromLatin1(method), ChannelReply::success());
    player.hold(QStringLiteral("stop"));
    const NativeIntroAudio copy = audio;
    QCoro::Task<> stopping = audio.stop();
    EXPECT_TRUE(copy.isStopped()) << "stopped before the player answered";
    await(std::move(stopping));
    await(copy.prepare());
    await(copy.play(false, 1.0));
    await(copy.setMuted(true));
    await(copy.pause());
    EXPECT_EQ(player.methods(), (QStringList{"stop", "mute", "pause"}));
}

// The splash may drop its client (a replay makes a new one) while a call still waits for the player.
TEST_F(IntroAudioClient, aCallOutlivesItsClient)
{
    player.hold(QStringLiteral("play"));
    auto client = std::make_unique<NativeIntroAudio>(player.channel());
    QCoro::Task<> playing = client->play(false, 2.0);
    client.reset();
    await(std::move(playing));
    EXPECT_EQ(player.heldCount(), 1);
}

// Without the sound file nothing is prepared.
TEST_F(IntroAudioClient, unreadableSoundSendsNothing)
{
    player.answer(QStringLiteral("prepare"), ChannelReply::success());
    sound.clear();
    await(audio.prepare());
    EXPECT_TRUE(player.calls().isEmpty());
}

} // namespace
} // namespace velkor
