#pragma once

// Client of the start-up film's sound player on "velkor/intro". Every call is sent once and waited for at most one
// second; a missing player, an error reply and the time-out are all ignored, so the film runs on silently
// whatever the player does. Once stopped, the client sends no further "prepare" or "play" ("mute", "pause" and
// "stop" still go out). Copies share one stopped flag, and a call still waiting is safe when the client goes.

#include "platform/method_channel.h"
#include "training/one_shot_timers.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace velkor {

class NativeIntroAudio {
public:
    static constexpr auto channelName = "velkor/intro";
    static constexpr auto soundAsset = "assets/audio/startup-cinematic-v1.wav";
    static constexpr std::chrono::milliseconds callLimit{1000};

    // The bytes of an "assets/…" file; empty when it cannot be read.
    using AssetReader = std::function<QByteArray(const QString &asset)>;

    // `timers` measure the call limit; none: the event loop's own.
    explicit NativeIntroAudio(MethodChannel channel = MethodChannel(QString::fromLatin1(channelName)),
                              AssetReader readAsset = {}, std::shared_ptr<OneShotTimers> timers = {});

    // Sends the film's sound; sends nothing when the sound cannot be read.
    QCoro::Task<> prepare() const;
    QCoro::Task<> play(bool muted, double seconds) const;
    QCoro::Task<> setMuted(bool muted) const;
    QCoro::Task<> pause() const;
    // Marks the client stopped before it sends.
    QCoro::Task<> stop() const;

    bool isStopped() const { return *m_stopped; }

private:
    MethodChannel m_channel;
    AssetReader m_readAsset;
    std::shared_ptr<OneShotTimers> m_timers;
    std::shared_ptr<bool> m_stopped;
};

} // namespace velkor
