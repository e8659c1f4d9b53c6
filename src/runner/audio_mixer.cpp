/*
 * Sums the playing clips into one block of 16-bit samples whenever the device is read. Reading the
 * open device leads through readData() to mix(), which adds up the voices, removes those that
 * reached their end and hands their completions to notify(). The voice list, the scratch buffer
 * and the last start time are shared between the reading thread and the callers, so they are
 * touched under one mutex. Completions run later, from the event loop of the mixer's own thread,
 * and so outside that lock.
 */
#include "runner/audio_mixer.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace velkor {

AudioMixer::AudioMixer(QObject *parent) : QIODevice(parent)
{
    // QIODevice refuses to read from a closed device, so it is opened before a stream can pull
    // from it.
    open(QIODevice::ReadOnly);
}

AudioMixer::VoiceId AudioMixer::add(std::shared_ptr<const PcmClip> clip, float gain, Done done, size_t start)
{
    QMutexLocker lock(&m_mutex);
    const VoiceId id = ++m_lastId;
    // Keeps the rule mix() relies on: a listed voice has a clip and at least one sample left. The
    // id returned here belongs to no voice, so stop() and setGain() answer false for it.
    if (!clip || start >= clip->samples.size()) {
        lock.unlock();
        std::vector<std::pair<Done, bool>> ended;
        ended.emplace_back(std::move(done), true);
        notify(std::move(ended));
        return id;
    }
    m_voices.push_back(Voice{id, std::move(clip), start, std::clamp(gain, 0.0f, 1.0f), std::move(done)});
    return id;
}

bool AudioMixer::stop(VoiceId id)
{
    return pause(id).has_value();
}

std::optional<size_t> AudioMixer::pause(VoiceId id)
{
    QMutexLocker lock(&m_mutex);
    const auto it = std::find_if(m_voices.begin(), m_voices.end(), [id](const Voice &v) { return v.id == id; });
    if (it == m_voices.end())
        return std::nullopt;
    const size_t position = it->position;
    std::vector<std::pair<Done, bool>> ended;
    // The completion has to be moved out before the erase destroys the voice that holds it.
    ended.emplace_back(std::move(it->done), false);
    m_voices.erase(it);
    lock.unlock();
    notify(std::move(ended));
    return position;
}

bool AudioMixer::setGain(VoiceId id, float gain)
{
    QMutexLocker lock(&m_mutex);
    const auto it = std::find_if(m_voices.begin(), m_voices.end(), [id](const Voice &v) { return v.id == id; });
    if (it == m_voices.end())
        return false;
    it->gain = std::clamp(gain, 0.0f, 1.0f);
    return true;
}

int AudioMixer::activeVoices() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_voices.size());
}

void AudioMixer::mix(qint16 *out, qint64 count)
{
    std::vector<std::pair<Done, bool>> finished;
    {
        QMutexLocker lock(&m_mutex);
        const auto samples = static_cast<size_t>(std::max<qint64>(count, 0));
        m_scratch.assign(samples, 0.0f);
        for (Voice &voice : m_voices) {
            const auto &source = voice.clip->samples;
            // Set for the first block that has room for a sample; an empty read leaves the voice
            // unmarked.
            if (!voice.mixed && samples > 0) {
                voice.mixed = true;
                m_lastVoiceStart = std::chrono::steady_clock::now();
            }
            // Cannot wrap below zero, since ended voices are erased before the lock is released.
            // With 480 samples asked for and 100 left, the voice adds 100 and the rest of the
            // block stays as the others made it.
            const size_t take = std::min(samples, source.size() - voice.position);
            for (size_t i = 0; i < take; ++i)
                m_scratch[i] += static_cast<float>(source[voice.position + i]) * voice.gain;
            voice.position += take;
        }
        for (auto it = m_voices.begin(); it != m_voices.end();) {
            if (it->position >= it->clip->samples.size()) {
                finished.emplace_back(std::move(it->done), true);
                it = m_voices.erase(it);
            } else {
                ++it;
            }
        }
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<qint16>(std::lround(std::clamp(m_scratch[i], -32768.0f, 32767.0f)));
    }
    if (!finished.empty())
        notify(std::move(finished));
}

std::chrono::steady_clock::time_point AudioMixer::lastVoiceStart() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastVoiceStart;
}

qint64 AudioMixer::bytesAvailable() const
{
    // An endless stream of samples (silence when nothing plays).
    return (1 << 16) + QIODevice::bytesAvailable();
}

qint64 AudioMixer::readData(char *data, qint64 maxSize)
{
    // Whole samples only: a request for 5 bytes gives 2 samples and returns 4.
    const qint64 count = maxSize / static_cast<qint64>(sizeof(qint16));
    mix(reinterpret_cast<qint16 *>(data), count);
    return count * static_cast<qint64>(sizeof(qint16));
}

void AudioMixer::notify(std::vector<std::pair<Done, bool>> finished)
{
    // Always on a later turn of this object's thread, whichever thread mixes. Should the mixer be gone by
    // then, the completions are dropped with the queued call and answer false.
    QMetaObject::invokeMethod(
        this,
        [finished = std::move(finished)]() mutable {
            for (auto &[done, complete] : finished)
                done(complete);
        },
        Qt::QueuedConnection);
}

} // namespace velkor
