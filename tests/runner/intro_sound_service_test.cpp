#include "runner/intro_sound_service.h"

#include "platform/asset_paths.h"
#include "runner/audio_mixer.h"
#include "runner/fake_sound_output.h"
#include "runner/native_sound_services.h"
#include "support/task_runner.h"

#include <QFile>

#include <gtest/gtest.h>

#include <numeric>

namespace velkor {
namespace {

using test::FakeSoundOutput;
using Voice = FakeSoundOutput::Voice;

QByteArray introSoundBytes()
{
    QFile file(assetResourcePath(u"assets/audio/startup-cinematic-v1.wav"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ChannelReply ask(const ChannelRegistry &registry, const char *method, ChannelValue arguments = {})
{
    QCoro::Task<ChannelReply> reply =
        registry.channel(QStringLiteral("velkor/intro")).invokeMethod(QString::fromLatin1(method), std::move(arguments));
    return test::await(std::move(reply));
}

// The player behind the real channel, on a fake output that shows where each voice starts and at what gain.
class IntroPlayer : public ::testing::Test {
protected:
    IntroPlayer() { IntroSoundService(&output).registerWith(registry); }

    void prepare()
    {
        ASSERT_EQ(ask(registry, "prepare", ChannelMap{{"data", introSoundBytes()}}), ChannelReply::success(true));
    }

    FakeSoundOutput output;
    ChannelRegistry registry;
};

TEST_F(IntroPlayer, playFromASecondPlaysTheRestOfTheSound)
{
    EXPECT_EQ(ask(registry, "play", ChannelMap{{"seconds", 0.0}, {"muted", false}}), ChannelReply::success(false))
        << "nothing prepared yet";
    prepare();
    EXPECT_EQ(ask(registry, "play", ChannelMap{{"seconds", 4.0}, {"muted", false}}), ChannelReply::success(true));
    ASSERT_EQ(output.voices.size(), 1u);
    const Voice &voice = output.voices[0];
    EXPECT_NEAR(double(voice.clip->samples.size()) / PcmClip::sampleRate, 8.4, 0.01);
    EXPECT_EQ(voice.start, size_t(4 * PcmClip::sampleRate));
    EXPECT_DOUBLE_EQ(voice.gain, 1.0);

    // A new "play" replaces the voice; a start past the end or before the beginning is held to the sound.
    EXPECT_EQ(ask(registry, "play", ChannelMap{{"seconds", 99.0}, {"muted", false}}), ChannelReply::success(true));
    EXPECT_EQ(output.voices[0].state, Voice::State::stopped);
    EXPECT_EQ(output.voices[1].start, output.voices[1].clip->samples.size());
    ask(registry, "play", ChannelMap{{"seconds", -3.0}, {"muted", true}});
    EXPECT_EQ(output.voices[2].start, 0u);
    EXPECT_DOUBLE_EQ(output.voices[2].gain, 0.0) << "started muted";
    EXPECT_EQ(output.playingCount(), 1);
}

// Muting turns the playing voice down and leaves it running, so unmuting is heard at the film's time.
TEST_F(IntroPlayer, muteKeepsTheVoiceRunning)
{
    prepare();
    ask(registry, "play", ChannelMap{{"seconds", 2.5}, {"muted", false}});
    EXPECT_EQ(ask(registry, "mute", ChannelMap{{"muted", true}}), ChannelReply::success(true));
    ASSERT_EQ(output.voices.size(), 1u);
    EXPECT_EQ(output.voices[0].state, Voice::State::playing);
    EXPECT_DOUBLE_EQ(output.voices[0].gain, 0.0);
    ask(registry, "mute", ChannelMap{{"muted", false}});
    EXPECT_DOUBLE_EQ(output.voices[0].gain, 1.0);
    EXPECT_EQ(output.voices.size(), 1u);
}

// Pausing stops the voice where it was; a "play" without a second continues from there, "stop" forgets it.
TEST_F(IntroPlayer, pauseKeepsThePosition)
{
    prepare();
    ask(registry, "play", ChannelMap{{"seconds", 1.0}, {"muted", true}});
    output.voices[0].played = 22050;
    EXPECT_EQ(ask(registry, "pause"), ChannelReply::success(true));
    EXPECT_EQ(output.voices[0].state, Voice::State::stopped);
    ask(registry, "play", ChannelMap{{"muted", false}});
    EXPECT_EQ(output.voices[1].start, size_t(1.5 * PcmClip::sampleRate));
    EXPECT_DOUBLE_EQ(output.voices[1].gain, 1.0);

    EXPECT_EQ(ask(registry, "stop"), ChannelReply::success(true));
    EXPECT_EQ(output.playingCount(), 0);
    ask(registry, "play", ChannelMap{{"muted", false}});
    EXPECT_EQ(output.voices[2].start, 0u);
    EXPECT_TRUE(ask(registry, "rewind").isNotImplemented());
}

TEST_F(IntroPlayer, unreadableSoundIsAnErrorAndPlaysNothing)
{
    EXPECT_TRUE(ask(registry, "prepare", ChannelMap{{"data", QByteArray("not a sound")}}).isError());
    EXPECT_EQ(ask(registry, "play", ChannelMap{{"seconds", 0.0}, {"muted", false}}), ChannelReply::success(false));
    EXPECT_TRUE(output.voices.empty());
}

// The program's sound services answer the intro channel on their shared output, for as long as their owner lives.
TEST(NativeIntroPlayer, answersBesideTheOtherPlayers)
{
    ChannelRegistry registry;
    {
        QObject owner;
        startNativeSoundServices(&owner, registry);
        EXPECT_EQ(ask(registry, "prepare", ChannelMap{{"data", introSoundBytes()}}), ChannelReply::success(true));
        EXPECT_EQ(ask(registry, "play", ChannelMap{{"seconds", 8.3}, {"muted", true}}), ChannelReply::success(true));
        EXPECT_EQ(ask(registry, "mute", ChannelMap{{"muted", true}}), ChannelReply::success(true));
        EXPECT_EQ(ask(registry, "pause"), ChannelReply::success(true));
        EXPECT_EQ(ask(registry, "stop"), ChannelReply::success(true));
    }
    EXPECT_TRUE(ask(registry, "stop").isNotImplemented());
    test::settle();
}

// The mixer's seams for the intro: a voice that starts part-way into its clip, a gain changed while it plays, and
// a pause that tells how far the voice got.
TEST(AudioMixer, startOffsetGainChangeAndPausePosition)
{
    AudioMixer mixer;
    std::vector<qint16> samples(10);
    std::iota(samples.begin(), samples.end(), qint16(100));
    const auto clip = std::make_shared<PcmClip>(PcmClip{samples});
    std::vector<bool> ended;
    const auto id = mixer.add(clip, 1.0f, [&ended](bool finished) { ended.push_back(finished); }, 6);
    qint16 out[3];
    mixer.mix(out, 2);
    EXPECT_EQ(out[0], 106);
    EXPECT_EQ(out[1], 107);
    EXPECT_TRUE(mixer.setGain(id, 0.5f));
    mixer.mix(out, 1);
    EXPECT_EQ(out[0], 54);
    EXPECT_EQ(mixer.pause(id), std::optional<size_t>(9));
    EXPECT_EQ(mixer.pause(id), std::nullopt);
    EXPECT_FALSE(mixer.setGain(id, 1.0f));
    mixer.mix(out, 1);
    EXPECT_EQ(out[0], 0);

    const auto past = mixer.add(clip, 1.0f, [&ended](bool finished) { ended.push_back(finished); }, 50);
    EXPECT_FALSE(mixer.pause(past)) << "a start past the end has nothing to play";
    test::settle();
    EXPECT_EQ(ended, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace velkor
