/*
 * Plays one decoded clip at a time for a service and remembers clips already decoded. playToEnd
 * records the new voice's id in the shared state, then waits on a future that the output's
 * completion callback fulfils; stopPlaying clears that record and stops the voice. The state has
 * room for one id, so a caller runs stopPlaying before playToEnd.
 */
#include "runner/sound_service_state.h"

#include "runner/sound_clip_decoder.h"

#include <QCoroFuture>
#include <QPromise>

namespace velkor {

SoundChannelService::SoundChannelService(QString channel, ChannelHandler dispatch)
    : m_channel(std::move(channel)), m_dispatch(std::move(dispatch))
{
}

QCoro::Task<ChannelReply> SoundChannelService::handle(MethodCall call) const
{
    return m_dispatch(std::move(call));
}

void SoundChannelService::registerWith(ChannelRegistry registry) const
{
    registry.setHandler(m_channel, m_dispatch);
}

SoundServiceState::SoundServiceState(SoundOutput *output, SoundDecoder decode)
    : output(output), decode(decode ? std::move(decode) : SoundDecoder([](QByteArray bytes) {
          return decodeSoundClip(std::move(bytes));
      }))
{
}

void SoundServiceState::stopPlaying()
{
    // The record is emptied before stop() runs, so anything stop() triggers already sees no voice
    // playing.
    const auto voice = std::exchange(playing, std::nullopt);
    if (voice && output)
        output->stop(*voice);
}

QCoro::Task<bool> playToEnd(std::shared_ptr<SoundServiceState> state, std::shared_ptr<const PcmClip> clip,
                            double gain)
{
    if (!state->output)
        co_return false;
    QPromise<bool> promise;
    promise.start();
    // The future must be taken before the promise moves into the callback.
    QFuture<bool> played = promise.future();
    const auto id = state->output->play(std::move(clip), gain, [promise = std::move(promise)](bool finished) mutable {
        promise.addResult(finished);
        promise.finish();
    });
    state->playing = id;
    const bool finished = co_await played;
    // Another clip may have started during the wait, and its id must stay recorded.
    if (state->playing == id)
        state->playing.reset();
    co_return finished;
}

std::shared_ptr<const PcmClip> DecodedClipCache::find(const QByteArray &bytes) const
{
    for (const auto &[data, clip] : m_clips) {
        if (data == bytes)
            return clip;
    }
    return nullptr;
}

void DecodedClipCache::keep(const QByteArray &bytes, std::shared_ptr<const PcmClip> clip)
{
    if (find(bytes))
        return;
    // Lookups do not reorder the list, so age counts from insertion: at capacity 4, a fifth clip
    // pushes out the first one kept.
    m_clips.prepend({bytes, std::move(clip)});
    while (m_clips.size() > m_capacity)
        m_clips.removeLast();
}

} // namespace velkor
