/*
 * Answers the timer channel's requests for one prepared run at a time. dispatch() routes a call to
 * a function working on the shared State: prepare() stores the run number, its beep and its voice
 * clip, and speakReady() and beep() play them through playForRun(). Because these coroutines
 * suspend while decoding or playing, another request can change State in between, so they compare
 * the run number again after waiting. preload() fills the same decoded-clip cache that prepare()
 * looks in first.
 */
#include "runner/timer_sound_service.h"

#include "runner/start_beep.h"

#include "platform/async_flow.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

Q_LOGGING_CATEGORY(lcTimerSound, "velkor.timer", QtInfoMsg)

// Ready commands decoded so far, by content; a program has one or two.
constexpr int decodedVoicesKept = 4;

// Safe bounds for what the player is asked to make; the settings reader keeps stored values far inside.
double number(const ChannelValue &arguments, QStringView key, double fallback, double minimum, double maximum)
{
    // A missing or non-finite value takes the fallback, while a finite one outside the range is
    // pulled to its edge: a beepDuration of 12 becomes 5.0, but NaN becomes 0.5.
    const auto value = arguments[key].toNumber();
    if (!value || !std::isfinite(*value))
        return fallback;
    return std::clamp(*value, minimum, maximum);
}

} // namespace

// Adds to the shared playback state what belongs to the current run. An empty run means nothing is
// prepared.
struct TimerSoundService::State : SoundServiceState {
    using SoundServiceState::SoundServiceState;

    std::optional<qint64> run;
    std::shared_ptr<const PcmClip> beep;
    std::shared_ptr<const PcmClip> voice;
    DecodedClipCache decodedVoices{decodedVoicesKept};

    bool isPrepared(const ChannelValue &arguments) const
    {
        // Both numbers must be present, so a request without a run does not match a state without
        // one.
        const auto requested = arguments[u"run"].toInt();
        return requested && run && *requested == *run;
    }
};

namespace {

using State = TimerSoundService::State;

// Plays `clip` as the run's one sound; true once it played to its end for a run that is still prepared.
// The output may go while it plays: the voice's completion is dropped then and answers false.
QCoro::Task<bool> playForRun(std::shared_ptr<State> state, std::shared_ptr<const PcmClip> clip, double gain)
{
    // State records one voice, so the previous one is stopped before its id is replaced.
    state->stopPlaying();
    // Callers check isPrepared() first, which guarantees that run holds a value here. The copy is
    // compared after the wait.
    const qint64 run = *state->run;
    QCoro::Task<bool> played = playToEnd(state, std::move(clip), gain);
    const bool finished = co_await played;
    co_return finished && state->run == run;
}

QCoro::Task<ChannelReply> prepare(std::shared_ptr<State> state, ChannelValue arguments)
{
    const auto run = arguments[u"run"].toInt();
    if (!run)
        co_return ChannelReply::error(QStringLiteral("badArguments"), QStringLiteral("prepare needs a run"));
    if (!state->output)
        co_return ChannelReply::success(false);
    state->stopPlaying();
    // From here on, a playback or decode still waiting for a different run finds its number
    // replaced and answers false.
    state->run = *run;
    state->voice.reset();
    const double frequency = number(arguments, u"frequency", 3000.0, 20.0, 20000.0);
    const double duration = number(arguments, u"beepDuration", 0.5, 0.05, 5.0);
    const double volume = number(arguments, u"volume", 0.7, 0.0, 1.0);
    // The beep is stored and the output woken before any decoding, so a beep request for this run
    // can be served while the voice is still being decoded.
    state->beep = std::make_shared<const PcmClip>(synthesizeStartBeep(frequency, duration, volume));
    state->output->wake();

    if (arguments[u"voice"].toBool() == true) {
        const QByteArray bytes = arguments[u"voiceData"].toBytes().value_or(QByteArray());
        // A cached clip needs no suspension, so no second check of the run is needed on this path.
        if (auto known = state->decodedVoices.find(bytes)) {
            state->voice = std::move(known);
            co_return ChannelReply::success(true);
        }
        QCoro::Task<std::optional<PcmClip>> decoding = state->decode(bytes);
        auto decoded = co_await decoding;
        if (state->run != *run || !state->output)
            co_return ChannelReply::success(false); // cancelled, prepared again or the output gone meanwhile
        if (!decoded || decoded->isEmpty()) {
            qCWarning(lcTimerSound) << "run" << *run << ": the ready command could not be decoded";
            // The run stays prepared after this reply: beep still has its clip, while speakReady
            // answers false for lack of a voice.
            co_return ChannelReply::success(false);
        }
        state->voice = std::make_shared<const PcmClip>(std::move(*decoded));
        // The cache and the run share one clip, so a later cancel drops the run's reference and
        // leaves the cached one.
        state->decodedVoices.keep(bytes, state->voice);
    }
    co_return ChannelReply::success(true);
}

QCoro::Task<ChannelReply> speakReady(std::shared_ptr<State> state, ChannelValue arguments)
{
    if (!state->isPrepared(arguments) || !state->voice)
        co_return ChannelReply::success(false);
    const double volume = number(arguments, u"volume", 0.8, 0.0, 1.0);
    QCoro::Task<bool> played = playForRun(state, state->voice, volume);
    const bool spoken = co_await played;
    co_return ChannelReply::success(spoken);
}

QCoro::Task<ChannelReply> beep(std::shared_ptr<State> state, ChannelValue arguments)
{
    if (!state->isPrepared(arguments) || !state->beep)
        co_return ChannelReply::success(false);
    qCDebug(lcTimerSound) << "run" << *state->run << ": beep";
    // Full gain, because the volume was already worked into the samples when prepare synthesised
    // them.
    QCoro::Task<bool> played = playForRun(state, state->beep, 1.0);
    const bool sounded = co_await played;
    co_return ChannelReply::success(sounded);
}

ChannelReply cancel(const std::shared_ptr<State> &state, const ChannelValue &arguments)
{
    // A late cancel for an earlier run must not silence the current one; it changes nothing and
    // still gets a success reply.
    if (state->isPrepared(arguments)) {
        state->stopPlaying();
        state->run.reset();
        state->beep.reset();
        state->voice.reset();
    }
    return ChannelReply::success(true);
}

QCoro::Task<ChannelReply> dispatch(std::shared_ptr<State> state, MethodCall call)
{
    // QCoro tasks run as soon as they are created, so emplace() already starts the request; the
    // await below collects its reply.
    std::optional<QCoro::Task<ChannelReply>> answer;
    if (call.method == u"prepare")
        answer.emplace(prepare(state, call.arguments));
    else if (call.method == u"speakReady")
        answer.emplace(speakReady(state, call.arguments));
    else if (call.method == u"beep")
        answer.emplace(beep(state, call.arguments));
    if (answer) {
        const ChannelReply reply = co_await *answer;
        co_return reply;
    }
    if (call.method == u"cancel")
        co_return cancel(state, call.arguments);
    co_return ChannelReply::notImplemented();
}

} // namespace

TimerSoundService::TimerSoundService(SoundOutput *output, Decoder decode)
    : TimerSoundService(std::make_shared<State>(output, std::move(decode)))
{
}

// The base class is initialised before m_state, so the handler's lambda copies the pointer before
// it is moved into the member.
TimerSoundService::TimerSoundService(std::shared_ptr<State> state)
    : SoundChannelService(QString::fromLatin1(channelName),
                          [state](MethodCall call) { return dispatch(state, std::move(call)); }),
      m_state(std::move(state))
{
}

namespace {

// A failed or empty decode leaves the cache untouched, and a later prepare decodes the bytes
// again. If prepare has meanwhile cached the same bytes, keep() retains the first clip.
QCoro::Task<> preloadVoice(std::shared_ptr<State> state, QByteArray bytes)
{
    QCoro::Task<std::optional<PcmClip>> decoding = state->decode(bytes);
    auto decoded = co_await decoding;
    if (decoded && !decoded->isEmpty())
        state->decodedVoices.keep(bytes, std::make_shared<const PcmClip>(std::move(*decoded)));
}

} // namespace

void TimerSoundService::preload(QByteArray voiceData) const
{
    // The task runs detached and holds State through its own pointer, so it can finish after the
    // service object is gone.
    runDetached(preloadVoice(m_state, std::move(voiceData)), QStringLiteral("ready command preload"));
}

} // namespace velkor
