#pragma once

// The native player of the start-up film's sound behind "velkor/intro". "prepare" decodes the sound it is sent;
// "play" starts it from a given second ("seconds"), muted or not ("muted"), replacing whatever it played; "mute"
// changes the playing voice's gain and leaves it running, so unmuting is heard at the film's current time;
// "pause" stops the voice and keeps its position, from which a "play" without "seconds" continues; "stop" ends
// it. Every request answers at once; "play" answers false when nothing was prepared.

#include "platform/method_channel.h"
#include "runner/sound_service_state.h"

#include <QByteArray>
#include <QCoroTask>

#include <memory>

namespace velkor {

class IntroSoundService {
public:
    static constexpr auto channelName = "velkor/intro";

    using Decoder = SoundDecoder;

    // Plays on `output` while it exists; without it "play" answers false.
    explicit IntroSoundService(SoundOutput *output, Decoder decode = {});

    QCoro::Task<ChannelReply> handle(MethodCall call) const;
    // Answers "velkor/intro" in `registry` from now on.
    void registerWith(ChannelRegistry registry) const;

    struct State; // shared with the registered handler

private:
    std::shared_ptr<State> m_state;
};

} // namespace velkor
