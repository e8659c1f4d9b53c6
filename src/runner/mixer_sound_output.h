#pragma once

// The program's sound output: an AudioMixer feeding one Qt audio stream on the default output device. A
// precise timer tops the stream's small buffer up with mixed samples, so a new sound is heard no later than
// one buffer after it was asked for. The stream stays open while sounds play and for a while after, and is
// suspended when idle.
//
// Without an output device (a machine without a sound card, a test run) the mixer is read by a timer at
// the real-time rate instead: every sound "plays" silently for its full length and finishes as it would
// on a device, so whatever waits for a sound goes on exactly as with one.

#include "runner/audio_mixer.h"
#include "runner/sound_output.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QAudioSink;

namespace velkor {

class MixerSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT

public:
    enum class Mode { automatic, silent };

    // `automatic` uses the default output device when there is one; `silent` never opens a device.
    explicit MixerSoundOutput(Mode mode = Mode::automatic, QObject *parent = nullptr);
    ~MixerSoundOutput() override;

    VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done = {}) override;
    void stop(VoiceId id) override;
    void wake() override;

    bool hasDevice() const { return m_sink != nullptr; }
    // What the stream holds ahead of the speaker: the delay between mixing a sample and hearing it.
    std::chrono::microseconds bufferLatency() const;
    // When the latest sound will have reached the speaker: its first sample mixed, plus the stream's buffer.
    std::chrono::steady_clock::time_point lastSoundAudible() const;

    static constexpr std::chrono::milliseconds streamBuffer{10};
    // Longer than a whole start sequence (spoken command and delay, 15 s at most each), so the stream that
    // "prepare" woke is still running when the beep comes.
    static constexpr std::chrono::seconds idleSuspend{45};

private:
    void openDevice();
    void dropDevice();
    void pump();
    void feedDevice();
    void pumpSilently();
    void suspendWhenIdle();

    AudioMixer *m_mixer;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_stream = nullptr; // the sink's input while it is started
    QTimer m_pump;
    QElapsedTimer m_silentClock;
    qint64 m_silentSamples = 0;
    QTimer m_idleTimer;
    std::vector<qint16> m_samples;
};

} // namespace velkor
