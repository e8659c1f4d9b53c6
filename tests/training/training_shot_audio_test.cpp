/*
 * Checks which player calls the training sounds turn into, with a fake channel standing in for the
 * audio player. Settings go into play and impact, the fake records each call it gets and answers
 * with a prepared reply, and the tests then read the recorded calls. Each call is awaited before
 * the record is read, so the counts are final.
 */
#include "training/training_shot_audio.h"

#include "support/fake_channel.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;
using test::FakeChannel;

TEST(TrainingShotAudio, soundsFollowTheSwitchAndTheVolume)
{
    struct Case {
        bool shotSound;
        double shotVolume;
        bool sends;
    };
    // Both the switch and a volume above zero are needed: 0.01 still sends, while 0.0 and -0.5
    // send nothing.
    for (const Case c : {Case{true, 0.7, true}, Case{false, 0.7, false}, Case{true, 0.0, false},
                         Case{true, -0.5, false}, Case{true, 0.01, true}}) {
        SCOPED_TRACE(testing::Message() << c.shotSound << " " << c.shotVolume);
        ChannelRegistry registry;
        FakeChannel player{registry, QStringLiteral("velkor/camera")};
        player.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
        const TrainingTimerSettings settings{.shotSound = c.shotSound, .shotVolume = c.shotVolume};
        await(TrainingShotAudio::play(settings, player.channel()));
        await(TrainingShotAudio::impact(settings, QStringLiteral("steelHit"), player.channel()));
        // One call comes from play and one from impact, so a sending case records two.
        EXPECT_EQ(player.calls().size(), c.sends ? 2 : 0);
    }
}

TEST(TrainingShotAudio, argumentsOfShotAndImpact)
{
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/camera")};
    player.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
    const TrainingTimerSettings settings{.shotVolume = 0.7};

    await(TrainingShotAudio::play(settings, player.channel()));
    await(TrainingShotAudio::impact(settings, QStringLiteral("paperHit"), player.channel()));
    ASSERT_EQ(player.calls().size(), 2);
    EXPECT_EQ(player.methods(), (QStringList{"playTrainingSound", "playTrainingSound"}));
    EXPECT_EQ(player.calls()[0].arguments.toMap().keys(), (QStringList{"sound", "shotProfile", "volume"}));
    EXPECT_EQ(player.calls()[0].arguments,
              ChannelValue(ChannelMap{{"sound", "shot"}, {"shotProfile", "realistyczny"}, {"volume", 0.7}}));
    EXPECT_EQ(player.calls()[1].arguments.toMap().keys(), (QStringList{"sound", "volume"}));
    EXPECT_EQ(player.calls()[1].arguments[u"sound"], ChannelValue("paperHit"));
    // An impact plays at half the shot volume: 0.7 * 0.5 = 0.35.
    EXPECT_DOUBLE_EQ(*player.calls()[1].arguments[u"volume"].toDouble(), 0.35);
}

TEST(TrainingShotAudio, missingOrFailingPlayerIsSilent)
{
    ChannelRegistry empty;
    // Empty braces give the default settings, whose shot sound is on at volume 0.7, so the missing
    // player is really reached for.
    EXPECT_NO_THROW(await(TrainingShotAudio::play({}, empty.channel(QStringLiteral("velkor/camera")))));
    EXPECT_NO_THROW(await(TrainingShotAudio::impact({}, QStringLiteral("steelHit"),
                                                    empty.channel(QStringLiteral("velkor/camera")))));

    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/camera")};
    player.answer(QStringLiteral("playTrainingSound"), ChannelReply::error("audio", "no device"));
    EXPECT_NO_THROW(await(TrainingShotAudio::play({}, player.channel())));
    // The recorded call shows that the error reply was received and swallowed, not that sending
    // was skipped.
    EXPECT_EQ(player.calls().size(), 1);
}

} // namespace
} // namespace velkor
