/*
 * Sends shot and impact sounds to the native player as method-channel requests. Both entry points
 * check the switch and the volume first, and when either mutes the sound they return a task that
 * finishes without sending anything.
 */
#include "training/training_shot_audio.h"

namespace velkor {

namespace {

bool soundsOn(const TrainingTimerSettings &settings)
{
    return settings.shotSound && settings.shotVolume > 0.0;
}

// The parameters are taken by value because the coroutine can still be suspended after its caller
// has returned.
QCoro::Task<> request(MethodChannel channel, ChannelMap arguments)
{
    // The reply, an error from the player, or no player at all: nothing to do with any of them.
    QCoro::Task<ChannelReply> request = channel.invokeMethod(QStringLiteral("playTrainingSound"), std::move(arguments));
    co_await request;
}

} // namespace

QCoro::Task<> TrainingShotAudio::play(TrainingTimerSettings settings, MethodChannel channel)
{
    if (!soundsOn(settings))
        return []() -> QCoro::Task<> { co_return; }();
    return request(std::move(channel), ChannelMap{{QStringLiteral("sound"), "shot"},
                                                  {QStringLiteral("shotProfile"), "realistyczny"},
                                                  {QStringLiteral("volume"), settings.shotVolume}});
}

QCoro::Task<> TrainingShotAudio::impact(TrainingTimerSettings settings, QString sound, MethodChannel channel)
{
    if (!soundsOn(settings))
        return []() -> QCoro::Task<> { co_return; }();
    // At a shot volume of 0.8 the impact is requested at 0.4, so it stays below the shot.
    return request(std::move(channel),
                   ChannelMap{{QStringLiteral("sound"), std::move(sound)},
                              {QStringLiteral("volume"), settings.shotVolume * 0.5}});
}

} // namespace velkor
