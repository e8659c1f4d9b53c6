#include "startup/native_intro_audio.h"

#include "platform/asset_paths.h"

namespace velkor {

namespace {

// One call, waited for at most the limit. The reply carries nothing the film needs: a missing player, its error
// and its silence all let the film go on.
QCoro::Task<> request(MethodChannel channel, QString method, ChannelValue arguments)
{
    co_await channel.invokeMethod(method, std::move(arguments));
}

QCoro::Task<> call(MethodChannel channel, QString method, ChannelValue arguments,
                   std::shared_ptr<OneShotTimers> timers)
{
    QCoro::Task<> sent = request(std::move(channel), std::move(method), std::move(arguments));
    co_await finishedWithin(std::move(sent), NativeIntroAudio::callLimit, std::move(timers));
}

QCoro::Task<> nothing()
{
    co_return;
}

} // namespace

NativeIntroAudio::NativeIntroAudio(MethodChannel channel, AssetReader readAsset,
                                   std::shared_ptr<OneShotTimers> timers)
    : m_channel(std::move(channel))
    , m_readAsset(readAsset ? std::move(readAsset) : AssetReader(readAssetFile))
    , m_timers(timers ? std::move(timers) : OneShotTimers::system())
    , m_stopped(std::make_shared<bool>(false))
{
}

QCoro::Task<> NativeIntroAudio::prepare() const
{
    if (*m_stopped)
        return nothing();
    const QByteArray bytes = m_readAsset(QString::fromLatin1(soundAsset));
    if (bytes.isEmpty())
        return nothing();
    ChannelMap arguments{{QStringLiteral("data"), bytes}};
    return call(m_channel, QStringLiteral("prepare"), std::move(arguments), m_timers);
}

QCoro::Task<> NativeIntroAudio::play(bool muted, double seconds) const
{
    if (*m_stopped)
        return nothing();
    ChannelMap arguments{{QStringLiteral("seconds"), seconds}, {QStringLiteral("muted"), muted}};
    return call(m_channel, QStringLiteral("play"), std::move(arguments), m_timers);
}

QCoro::Task<> NativeIntroAudio::setMuted(bool muted) const
{
    ChannelMap arguments{{QStringLiteral("muted"), muted}};
    return call(m_channel, QStringLiteral("mute"), std::move(arguments), m_timers);
}

QCoro::Task<> NativeIntroAudio::pause() const
{
    return call(m_channel, QStringLiteral("pause"), {}, m_timers);
}

QCoro::Task<> NativeIntroAudio::stop() const
{
    *m_stopped = true;
    return call(m_channel, QStringLiteral("stop"), {}, m_timers);
}

} // namespace velkor
