#pragma once

// A pull source of mono 16-bit samples that mixes any number of playing clips, each at its own gain. It
// never runs dry: with nothing playing it gives silence, so an output stream can stay open and a sound
// starts with no more delay than the stream's buffer.

#include "runner/pcm_clip.h"
#include "runner/sound_completion.h"

#include <QIODevice>
#include <QMutex>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {

class AudioMixer : public QIODevice {
    Q_OBJECT

public:
    using VoiceId = quint64;
    // true: the clip's last sample was read; false: the voice was stopped, or the mixer went first.
    using Done = SoundCompletion;

    explicit AudioMixer(QObject *parent = nullptr);

    // Starts mixing `clip` from sample `start` on from the next read on; a start at or past the clip's end
    // answers true at once. `done` is answered on this object's thread, whichever thread mixes.
    VoiceId add(std::shared_ptr<const PcmClip> clip, float gain, Done done = {}, size_t start = 0);
    // Stops a voice that is still playing; false when it already ended.
    bool stop(VoiceId id);
    // Changes the gain of a voice that is still playing; false when it already ended.
    bool setGain(VoiceId id, float gain);
    // Stops a voice like stop() and gives the sample it would have mixed next; nothing when it already ended.
    std::optional<size_t> pause(VoiceId id);
    int activeVoices() const;
    // When the most recently started voice had its first sample mixed (for latency figures).
    std::chrono::steady_clock::time_point lastVoiceStart() const;

    // Mixes `count` samples into `out` and advances every voice; safe from any thread.
    void mix(qint16 *out, qint64 count);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const PcmClip> clip;
        size_t position = 0;
        float gain = 1.0f;
        Done done;
        bool mixed = false; // its first sample has been mixed
    };

    void notify(std::vector<std::pair<Done, bool>> finished);

    mutable QMutex m_mutex;
    std::vector<Voice> m_voices;
    std::vector<float> m_scratch;
    VoiceId m_lastId = 0;
    std::chrono::steady_clock::time_point m_lastVoiceStart;
};

} // namespace velkor
