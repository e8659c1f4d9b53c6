#pragma once

// The program's sound output: an AudioMixer whose samples a SoundStreamFeeder hands to the default output
// device from a thread of its own, so a new sound is heard no later than one small stream buffer after it
// was asked for, whatever the window thread is doing. The stream stays open while sounds play and for a
// while after, and is suspended when idle.
//
// Without an output device (a machine without a sound card, a test run) the feeder reads the mixer at the
// real-time rate instead: every sound "plays" silently for its full length and answers that it played, so
// whatever waits for a sound goes on exactly as with one.

#include "runner/audio_mixer.h"
#include "runner/sound_output.h"

#include <QThread>

#include <chrono>
#include <memory>

namespace velkor {

class SoundStreamFeeder;

class MixerSoundOutput : public SoundOutput {
    Q_OBJECT

public:
    enum class Mode { automatic, silent };

    // `automatic` uses the default output device when there is one; `silent` never opens a device.
    explicit MixerSoundOutput(Mode mode = Mode::automatic, QObject *parent = nullptr);
    // Stops the feeding thread; voices still playing answer false.
    ~MixerSoundOutput() override;

    VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done = {}) override;
    void stop(VoiceId id) override;
    VoiceId playFrom(std::shared_ptr<const PcmClip> clip, size_t start, double gain, Done done = {}) override;
    void setGain(VoiceId id, double gain) override;
    std::optional<size_t> pause(VoiceId id) override;
    void wake() override;

    bool hasDevice() const;
    // What the stream holds ahead of the speaker: the delay between mixing a sample and hearing it.
    std::chrono::microseconds bufferLatency() const;
    // When the latest sound will have reached the speaker: its first sample mixed, plus the stream's buffer.
    std::chrono::steady_clock::time_point lastSoundAudible() const;

    // Longer than a whole start sequence (spoken command and delay, 15 s at most each), so the stream that
    // "prepare" woke is still running when the beep comes.
    static constexpr std::chrono::seconds idleSuspend{45};

private:
    AudioMixer *m_mixer;
    QThread m_thread;
    SoundStreamFeeder *m_feeder; // lives on m_thread, which deletes it when it ends
};

} // namespace velkor
