#pragma once

// The native player of the start-up film's sound behind "velkor/intro". "prepare" decodes the sound it is sent;
// "play" starts it from a given second ("seconds"), muted or not ("muted"), replacing whatever it played; "mute"
// changes the playing voice's gain and leaves it running, so unmuting is heard at the film's current time;
// "pause" stops the voice and keeps its position, from which a "play" without "seconds" continues; "stop" ends
// it. Every request answers at once; "play" answers false when nothing was prepared.

#include "runner/sound_service_state.h"

namespace velkor {

class IntroSoundService : public SoundChannelService {
public:
    static constexpr auto channelName = "velkor/intro";

    using Decoder = SoundDecoder;

    // Plays on `output` while it exists; without it "play" answers false.
    explicit IntroSoundService(SoundOutput *output, Decoder decode = {});
};

} // namespace velkor
