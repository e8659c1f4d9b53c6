#pragma once

// The native command-voice player behind "velkor/command". "play" decodes the recording it is sent, plays it at
// the given volume and answers true once it has played to its end; false when it cannot be decoded or played, or
// when it was stopped first. A newer "play" or a "cancel" naming the run stops the run's playback. Without a sound
// device the shared output plays silently in real time, so the answer still comes at the recording's end.

#include "runner/sound_service_state.h"

namespace velkor {

class CommandSoundService : public SoundChannelService {
public:
    static constexpr auto channelName = "velkor/command";

    using Decoder = SoundDecoder;

    // Plays on `output` while it exists; without it every "play" answers false.
    explicit CommandSoundService(SoundOutput *output, Decoder decode = {});
};

} // namespace velkor
