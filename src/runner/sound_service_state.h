#pragma once

// What the runner's sound services share: their face on a channel, the decoder they were given, the output they
// play on (which may go while they wait) and the one voice each plays at a time; and the clips a service keeps
// decoded.

#include "platform/method_channel.h"
#include "runner/pcm_clip.h"
#include "runner/sound_output.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

using SoundDecoder = std::function<QCoro::Task<std::optional<PcmClip>>(QByteArray bytes)>;

// A sound service's face: each request goes to the service's dispatch, which holds the service's state, so the
// handler registered on the channel keeps playing after the service object that registered it is gone.
class SoundChannelService {
public:
    QCoro::Task<ChannelReply> handle(MethodCall call) const;
    // Answers the service's channel in `registry` from now on.
    void registerWith(ChannelRegistry registry) const;

protected:
    SoundChannelService(QString channel, ChannelHandler dispatch);

private:
    QString m_channel;
    ChannelHandler m_dispatch;
};

struct SoundServiceState {
    // Without a decoder the service decodes with decodeSoundClip.
    SoundServiceState(SoundOutput *output, SoundDecoder decode);

    // Stops the voice the service is playing, if any.
    void stopPlaying();

    QPointer<SoundOutput> output; // answers false once it is gone
    SoundDecoder decode;
    std::optional<SoundOutput::VoiceId> playing;
};

// Plays `clip` as the state's one voice, which the caller has stopped before; true once it played to its end,
// false when it was stopped or the output went first. Holds the state while it plays.
QCoro::Task<bool> playToEnd(std::shared_ptr<SoundServiceState> state, std::shared_ptr<const PcmClip> clip,
                            double gain);

// Clips decoded so far, by the bytes they came from, so that a recording sent again plays without a second
// decode. The oldest goes once more than `capacity` are kept.
class DecodedClipCache {
public:
    explicit DecodedClipCache(int capacity) : m_capacity(capacity) {}

    std::shared_ptr<const PcmClip> find(const QByteArray &bytes) const;
    // Keeps `clip` unless a clip of the same bytes is kept already.
    void keep(const QByteArray &bytes, std::shared_ptr<const PcmClip> clip);

private:
    int m_capacity;
    QList<std::pair<QByteArray, std::shared_ptr<const PcmClip>>> m_clips; // newest first
};

} // namespace velkor
