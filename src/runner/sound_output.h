#pragma once

// Where the native sound services play their clips. The program uses MixerSoundOutput; tests use a fake
// that records what was played and finishes voices when told. The services hold it by QPointer and answer
// false once it is gone; a voice still playing then answers false through its dropped completion.

#include "runner/pcm_clip.h"
#include "runner/sound_completion.h"

#include <QObject>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <optional>

namespace velkor {

class SoundOutput : public QObject {
    Q_OBJECT

public:
    using VoiceId = quint64;
    // Answered on a later event-loop turn of the output's thread, or at once when it is dropped.
    using Done = SoundCompletion;

    using QObject::QObject;

    // Starts `clip` at `gain` (0..1) at once, mixed with anything already playing.
    virtual VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done = {}) = 0;
    virtual void stop(VoiceId id) = 0;
    // The same from sample `start` of the clip on (a start at or past its end plays nothing and answers true).
    virtual VoiceId playFrom(std::shared_ptr<const PcmClip> clip, size_t start, double gain, Done done = {}) = 0;
    // Changes a playing voice's gain (0..1); a voice that ended is left alone.
    virtual void setGain(VoiceId id, double gain) = 0;
    // Stops a voice like stop() and tells how far it got, in samples from the clip's start; nothing when it
    // had already ended.
    virtual std::optional<size_t> pause(VoiceId id) = 0;
    // Gets the output stream running ahead of a sound that must start without delay.
    virtual void wake() {}
};

} // namespace velkor
