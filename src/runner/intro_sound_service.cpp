/*
 * Plays one prepared sound that can be started at a chosen time, muted, paused and resumed. The
 * handler passes each call by method name to a function sharing one state: "prepare" fills in the
 * clip, and the other requests act on it or on the voice now playing. The resume position is kept
 * outside the voice, so it outlives a pause and is reset by "prepare", "stop" or playing to the
 * end.
 */
#include "runner/intro_sound_service.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// Shared with the registered handler.
struct IntroPlayback : SoundServiceState {
    using SoundServiceState::SoundServiceState;

    // Null until a "prepare" succeeds; a failed one leaves the earlier clip in place.
    std::shared_ptr<const PcmClip> clip;
    size_t pausedAt = 0; // samples from the clip's start
    bool muted = false;
    quint64 prepares = 0; // a decode overtaken by a newer "prepare" is dropped
};

double gainFor(bool muted)
{
    return muted ? 0.0 : 1.0;
}

QCoro::Task<ChannelReply> prepareIntro(std::shared_ptr<IntroPlayback> state, QByteArray bytes)
{
    // Each request takes its own number before suspending; if requests 1 and 2 overlap, the
    // counter reads 2 when 1 resumes, so 1 answers false and leaves the clip alone.
    const quint64 number = ++state->prepares;
    state->stopPlaying();
    state->pausedAt = 0;
    std::optional<PcmClip> clip = co_await state->decode(std::move(bytes));
    if (number != state->prepares)
        co_return ChannelReply::success(false);
    if (!clip)
        co_return ChannelReply::error(QStringLiteral("unreadableSound"), QStringLiteral("the intro sound cannot be decoded"));
    state->clip = std::make_shared<const PcmClip>(std::move(*clip));
    co_return ChannelReply::success(true);
}

ChannelReply playIntro(const std::shared_ptr<IntroPlayback> &state, const ChannelValue &arguments)
{
    if (!state->clip || !state->output)
        return ChannelReply::success(false);
    state->stopPlaying();
    // Without "muted" the last setting stays in force.
    if (const auto muted = arguments[u"muted"].toBool())
        state->muted = *muted;
    // "seconds" overrides the paused position; negative or non-finite values mean the start. At
    // 44.1 kHz, 1.5 seconds gives sample 66150.
    size_t start = state->pausedAt;
    if (const auto seconds = arguments[u"seconds"].toNumber()) {
        const double clamped = std::isfinite(*seconds) ? std::max(0.0, *seconds) : 0.0;
        start = static_cast<size_t>(std::llround(clamped * PcmClip::sampleRate));
    }
    // A start beyond the clip is pulled back to its end, so it never points outside the samples.
    start = std::min(start, state->clip->samples.size());
    state->pausedAt = start;
    // The completion holds the state weakly, so a voice does not keep it alive.
    const std::weak_ptr<IntroPlayback> weak = state;
    // The voice's id is known only once playFrom returns, after the callback was built, so both
    // share this cell. Comparing ids keeps the end of a replaced voice from clearing its
    // successor.
    auto id = std::make_shared<SoundOutput::VoiceId>(0);
    *id = state->output->playFrom(state->clip, start, gainFor(state->muted), [weak, id](bool finished) {
        const auto alive = weak.lock();
        if (alive && alive->playing == *id) {
            alive->playing.reset();
            if (finished)
                alive->pausedAt = 0;
        }
    });
    state->playing = *id;
    return ChannelReply::success(true);
}

ChannelReply mute(const std::shared_ptr<IntroPlayback> &state, const ChannelValue &arguments)
{
    // A "mute" without a value mutes. The setting is stored even when nothing plays, and the next
    // "play" picks it up.
    state->muted = arguments[u"muted"].toBool().value_or(true);
    if (state->playing && state->output)
        state->output->setGain(*state->playing, gainFor(state->muted));
    return ChannelReply::success(true);
}

ChannelReply pause(const std::shared_ptr<IntroPlayback> &state)
{
    // The voice is forgotten before it is paused, so its completion can no longer match. A second
    // "pause" finds no voice and keeps the saved position.
    if (const auto voice = std::exchange(state->playing, std::nullopt); voice && state->output) {
        if (const auto position = state->output->pause(*voice))
            state->pausedAt = *position;
    }
    return ChannelReply::success(true);
}

ChannelReply stop(const std::shared_ptr<IntroPlayback> &state)
{
    state->stopPlaying();
    state->pausedAt = 0;
    return ChannelReply::success(true);
}

QCoro::Task<ChannelReply> dispatchIntro(std::shared_ptr<IntroPlayback> state, MethodCall call)
{
    if (call.method == u"prepare")
        co_return co_await prepareIntro(state, call.arguments[u"data"].toBytes().value_or(QByteArray()));
    if (call.method == u"play")
        co_return playIntro(state, call.arguments);
    if (call.method == u"mute")
        co_return mute(state, call.arguments);
    if (call.method == u"pause")
        co_return pause(state);
    if (call.method == u"stop")
        co_return stop(state);
    co_return ChannelReply::notImplemented();
}

} // namespace

IntroSoundService::IntroSoundService(SoundOutput *output, Decoder decode)
    : SoundChannelService(QString::fromLatin1(channelName),
                          [state = std::make_shared<IntroPlayback>(output, std::move(decode))](MethodCall call) {
                              return dispatchIntro(state, std::move(call));
                          })
{
}

} // namespace velkor
