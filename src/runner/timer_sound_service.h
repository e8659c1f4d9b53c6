#pragma once

// The native start-signal player behind "velkor/timer". "prepare" makes the run's sounds ready (the beep
// synthesised from the settings, the ready command decoded from the bytes it was sent) and wakes the output
// so the beep starts without delay; "speakReady" and "beep" answer true once their sound has played;
// "cancel" stops whatever the run is playing. Requests of any run but the prepared one answer false.

#include "runner/sound_service_state.h"

#include <QByteArray>

#include <memory>

namespace velkor {

class TimerSoundService : public SoundChannelService {
public:
    static constexpr auto channelName = "velkor/timer";

    using Decoder = SoundDecoder;

    // Plays on `output` while it exists; without it every request answers false.
    explicit TimerSoundService(SoundOutput *output, Decoder decode = {});

    // Decodes a ready command ahead of its first "prepare", which then finds it ready: the first decode
    // can take a while as the media framework starts up.
    void preload(QByteArray voiceData) const;

    struct State; // shared with the registered handler

private:
    explicit TimerSoundService(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace velkor
