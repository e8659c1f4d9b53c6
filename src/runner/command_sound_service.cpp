/*
 * Plays one recorded command at a time and answers a "play" when its playback has ended. The
 * registered handler passes each call by method name to a function working on one shared state,
 * which holds the latest run, the current playback and the decoded clips. Decoding suspends
 * "play", so other requests can change that state meanwhile; the run number tells the resumed
 * coroutine whether it still may start its sound.
 */
#include "runner/command_sound_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velkor {

namespace {

// Twelve commands in two languages; a drill uses one language at a time.
constexpr int decodedCommandsKept = 12;

// Shared with the registered handler.
struct CommandPlayback : SoundServiceState {
    using SoundServiceState::SoundServiceState;

    // Empty until the first "play" and again after a matching "cancel".
    std::optional<qint64> run; // the run of the latest "play"
    DecodedClipCache decoded{decodedCommandsKept};
};

QCoro::Task<ChannelReply> playCommand(std::shared_ptr<CommandPlayback> state, ChannelValue arguments)
{
    const auto run = arguments[u"run"].toInt();
    if (!run)
        co_return ChannelReply::error(QStringLiteral("badArguments"), QStringLiteral("play needs a run"));
    // The old recording stops before the new one is decoded, so it ends even when the new one
    // proves unreadable.
    state->stopPlaying();
    state->run = *run;
    if (!state->output)
        co_return ChannelReply::success(false);
    // A missing or non-finite volume becomes 0.8; others are clamped, so 1.7 plays at 1.0 and -0.2
    // at 0.0.
    const auto requestedVolume = arguments[u"volume"].toNumber();
    const double volume =
        requestedVolume && std::isfinite(*requestedVolume) ? std::clamp(*requestedVolume, 0.0, 1.0) : 0.8;
    const QByteArray bytes = arguments[u"data"].toBytes().value_or(QByteArray());

    std::shared_ptr<const PcmClip> clip = state->decoded.find(bytes);
    if (!clip) {
        QCoro::Task<std::optional<PcmClip>> decoding = state->decode(bytes);
        std::optional<PcmClip> decoded = co_await decoding;
        if (!decoded || decoded->isEmpty())
            co_return ChannelReply::success(false);
        clip = std::make_shared<const PcmClip>(std::move(*decoded));
        // Kept before the run is checked, so an overtaken decode still serves a later request with
        // the same bytes.
        state->decoded.keep(bytes, clip);
        // If run 5 arrives while run 4 decodes, the state holds 5 and run 4 must not start over
        // it.
        if (state->run != *run || !state->output)
            co_return ChannelReply::success(false); // overtaken or cancelled while it decoded
    }

    QCoro::Task<bool> played = playToEnd(state, std::move(clip), volume);
    const bool finished = co_await played;
    co_return ChannelReply::success(finished);
}

ChannelReply cancelCommand(const std::shared_ptr<CommandPlayback> &state, const ChannelValue &arguments)
{
    // A late "cancel" for run 4 leaves run 5 playing, yet is answered true like any other.
    const auto run = arguments[u"run"].toInt();
    if (run && state->run == *run) {
        state->stopPlaying();
        // Clearing the run also makes a decode still under way for it answer false instead of
        // starting.
        state->run.reset();
    }
    return ChannelReply::success(true);
}

QCoro::Task<ChannelReply> dispatchCommand(std::shared_ptr<CommandPlayback> state, MethodCall call)
{
    if (call.method == u"play") {
        QCoro::Task<ChannelReply> answer = playCommand(state, call.arguments);
        const ChannelReply reply = co_await answer;
        co_return reply;
    }
    if (call.method == u"cancel")
        co_return cancelCommand(state, call.arguments);
    co_return ChannelReply::notImplemented();
}

} // namespace

CommandSoundService::CommandSoundService(SoundOutput *output, Decoder decode)
    : SoundChannelService(QString::fromLatin1(channelName),
                          [state = std::make_shared<CommandPlayback>(output, std::move(decode))](MethodCall call) {
                              return dispatchCommand(state, std::move(call));
                          })
{
}

} // namespace velkor
