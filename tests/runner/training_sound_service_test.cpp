/*
 * Checks the service that plays bundled training sounds on a sound output. Requests name a sound
 * and a volume; the service starts a voice and answers at once, without waiting for the sound to
 * end. The fake output keeps the started voices in order, so the tests can compare clips and
 * gains, count what is still playing and end voices by hand.
 */
#include "runner/training_sound_service.h"

#include "runner/fake_sound_output.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::FakeSoundOutput;

// Waits for the reply, which suits this service because no reply depends on a sound finishing.
ChannelReply play(const TrainingSoundService &service, ChannelMap arguments)
{
    return test::await(service.handle(MethodCall{QStringLiteral("playTrainingSound"), ChannelValue(std::move(arguments))}));
}

// An unknown profile or an unknown sound yields no clip, so callers have to check the result
// before using it.
TEST(TrainingSoundPlayer, bundledSoundsAreLoaded)
{
    const auto clips = TrainingSoundService::bundledClips();
    for (const char *sound : {"shot", "steelHit", "paperHit"}) {
        SCOPED_TRACE(sound);
        const auto clip = clips(QString::fromLatin1(sound), QStringLiteral("realistyczny"));
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->samples.size(), 1000u);
    }
    EXPECT_FALSE(clips(QStringLiteral("shot"), QStringLiteral("cichy")));
    EXPECT_FALSE(clips(QStringLiteral("explosion"), QStringLiteral("realistyczny")));
}

TEST(TrainingSoundPlayer, playsTheNamedSoundAtItsVolumeAndAnswersAtOnce)
{
    const auto output = std::make_unique<FakeSoundOutput>();
    const TrainingSoundService service(output.get());
    const auto clips = TrainingSoundService::bundledClips();

    EXPECT_EQ(play(service, {{"sound", "shot"}, {"shotProfile", "realistyczny"}, {"volume", 0.7}}),
              ChannelReply::success(true));
    // An impact sound needs no shotProfile, unlike the shot above, which names one.
    EXPECT_EQ(play(service, {{"sound", "steelHit"}, {"volume", 0.35}}), ChannelReply::success(true));
    ASSERT_EQ(output->voices.size(), 2u);
    EXPECT_EQ(output->voices[0].clip->samples, clips("shot", "realistyczny")->samples);
    EXPECT_DOUBLE_EQ(output->voices[0].gain, 0.7);
    EXPECT_EQ(output->voices[1].clip->samples, clips("steelHit", "")->samples);
    EXPECT_DOUBLE_EQ(output->voices[1].gain, 0.35);
    EXPECT_EQ(output->playingCount(), 2) << "shots overlap; nothing waits for a sound to end";

    EXPECT_TRUE(play(service, {{"sound", "explosion"}, {"volume", 1.0}}).isError());
    EXPECT_TRUE(test::await(service.handle(MethodCall{QStringLiteral("listDevices"), {}})).isNotImplemented());
}

TEST(TrainingSoundPlayer, rapidFireReusesTheOldestVoiceBeyondTheLimit)
{
    const auto output = std::make_unique<FakeSoundOutput>();
    const TrainingSoundService service(output.get());
    for (int shot = 0; shot < TrainingSoundService::voicesPerSound + 2; ++shot)
        play(service, {{"sound", "shot"}, {"shotProfile", "realistyczny"}, {"volume", 1.0}});
    // Two shots more than the limit were fired, so the two oldest voices, 0 and 1, were stopped to
    // make room and the playing count stays at the limit.
    EXPECT_EQ(output->playingCount(), TrainingSoundService::voicesPerSound);
    EXPECT_EQ(output->voices[0].state, FakeSoundOutput::Voice::State::stopped);
    EXPECT_EQ(output->voices[1].state, FakeSoundOutput::Voice::State::stopped);

    // Impacts have their own voices.
    play(service, {{"sound", "paperHit"}, {"volume", 0.5}});
    EXPECT_EQ(output->playingCount(), TrainingSoundService::voicesPerSound + 1);

    // Voices that ended free their places.
    for (const auto &voice : std::vector(output->voices))
        output->finish(voice.id);
    // The service learns that its voices ended only once the completions have been delivered; the
    // next shot is then the only one playing.
    test::settle();
    play(service, {{"sound", "shot"}, {"shotProfile", "realistyczny"}, {"volume", 1.0}});
    EXPECT_EQ(output->playingCount(), 1);
}

TEST(TrainingSoundPlayer, onceTheOutputIsGoneRequestsAnswerAnError)
{
    auto output = std::make_unique<FakeSoundOutput>();
    const TrainingSoundService service(output.get());
    play(service, {{"sound", "shot"}, {"shotProfile", "realistyczny"}, {"volume", 1.0}});
    output.reset(); // the playing shot's completion is dropped with it
    test::settle();
    // Here a missing output is reported as an error with its own code, not as a plain false.
    const ChannelReply reply = play(service, {{"sound", "shot"}, {"shotProfile", "realistyczny"}, {"volume", 1.0}});
    ASSERT_TRUE(reply.isError());
    EXPECT_EQ(reply.failure().code, QStringLiteral("noOutput"));
}

} // namespace
} // namespace velkor
