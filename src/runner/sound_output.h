#pragma once

// Where the native sound services play their clips. The program uses MixerSoundOutput; tests use a fake
// that records what was played and finishes voices when told.

#include "runner/pcm_clip.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace velkor {

class SoundOutput {
public:
    using VoiceId = quint64;
    // true: the clip played to its end; false: it was stopped. Always called on a later event-loop turn.
    using Done = std::function<void(bool finished)>;

    virtual ~SoundOutput() = default;

    // Starts `clip` at `gain` (0..1) at once, mixed with anything already playing.
    virtual VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done = {}) = 0;
    virtual void stop(VoiceId id) = 0;
    // Gets the output stream running ahead of a sound that must start without delay.
    virtual void wake() {}
};

} // namespace velkor
