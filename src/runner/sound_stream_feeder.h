#pragma once

// Reads an AudioMixer on a thread of its own and hands the samples on, so a busy window thread (a scene
// painting for 20 ms) never lets the stream run dry or a beep start late.
//
// With a device it keeps one Qt audio stream in push mode: a precise timer tops the stream's small buffer
// up with what it has room for. (Qt 6.4's PulseAudio sink never pulled from a source device it was given,
// so the mixer is written, not read.) Without a device, or once the device failed, the same timer reads the
// mixer at the real-time rate and drops the samples: every sound "plays" silently for its full length and
// finishes as it would on a device, so whatever waits for a sound goes on exactly as with one. Like a device's
// stream, which holds one buffer ahead, it makes up at most one buffer of time after a stall of its thread: the
// rest of the stall passed in silence, and a sound handed over during it plays its full length from then on.
//
// Lives on its feeding thread: every member function but the atomics' readers runs there.

#include "runner/audio_mixer.h"

#include <QAudioDevice>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

class QAudioSink;

namespace velkor {

class SoundStreamFeeder : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds feedInterval{2};
    static constexpr std::chrono::milliseconds streamBuffer{10};

    // What the silent feeder reads its time from; the steady clock unless a test gives its own.
    using Clock = std::function<std::chrono::nanoseconds()>;

    // `device` null: play silently. `idleSuspend`: how long the stream runs on after a wake with nothing
    // playing. Built on any thread; open() runs on the feeding thread.
    SoundStreamFeeder(AudioMixer &mixer, QAudioDevice device, std::chrono::milliseconds idleSuspend,
                      Clock clock = {});
    ~SoundStreamFeeder() override;

    // Creates the stream for the device given.
    void open();
    // Starts or resumes the stream, and keeps it running for the idle time.
    void wake();

    // Readable from any thread.
    bool hasDevice() const { return m_hasDevice.load(); }
    std::chrono::microseconds bufferLatency() const { return std::chrono::microseconds(m_bufferLatency.load()); }

private:
    void dropDevice();
    void pump();
    void feedDevice();
    void pumpSilently();
    void suspendWhenIdle();

    AudioMixer &m_mixer;
    QAudioDevice m_device;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_stream = nullptr; // the sink's input while it is started
    QTimer m_pump{this};
    QTimer m_idleTimer{this};
    Clock m_clock;
    std::chrono::nanoseconds m_silentStart{0};
    qint64 m_silentSamples = 0; // mixed, or passed in a stall, since m_silentStart
    std::vector<qint16> m_samples;
    std::atomic<bool> m_hasDevice{false};
    std::atomic<qint64> m_bufferLatency{0}; // microseconds
};

} // namespace velkor
