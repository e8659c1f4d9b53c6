#pragma once

#include "runner/sound_output.h"

#include <QMetaObject>

#include <map>
#include <vector>

namespace velkor::test {

// Records what the sound services play; a voice ends only when the test finishes it or a service stops it.
// Like the real output it answers on a later turn, and a voice still playing when it goes answers false.
class FakeSoundOutput final : public SoundOutput {
public:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const PcmClip> clip;
        double gain;
        enum class State { playing, finished, stopped } state = State::playing;
        size_t start = 0;  // the first sample played
        size_t played = 0; // how far it has got since, as the test says
    };

    VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done) override
    {
        return playFrom(std::move(clip), 0, gain, std::move(done));
    }

    VoiceId playFrom(std::shared_ptr<const PcmClip> clip, size_t start, double gain, Done done) override
    {
        voices.push_back(Voice{++m_lastId, std::move(clip), gain, Voice::State::playing, start});
        m_completions.emplace(m_lastId, std::move(done));
        return m_lastId;
    }

    void stop(VoiceId id) override { end(id, Voice::State::stopped); }

    void setGain(VoiceId id, double gain) override
    {
        for (Voice &voice : voices) {
            if (voice.id == id && voice.state == Voice::State::playing)
                voice.gain = gain;
        }
    }

    std::optional<size_t> pause(VoiceId id) override
    {
        for (const Voice &voice : voices) {
            if (voice.id == id && voice.state == Voice::State::playing) {
                const size_t position = voice.start + voice.played;
                end(id, Voice::State::stopped);
                return position;
            }
        }
        return std::nullopt;
    }
    void wake() override { ++wakes; }

    // Lets voice `id` play to its end.
    void finish(VoiceId id) { end(id, Voice::State::finished); }
    void finishLast() { finish(voices.back().id); }

    int playingCount() const
    {
        int count = 0;
        for (const Voice &voice : voices)
            count += voice.state == Voice::State::playing ? 1 : 0;
        return count;
    }

    std::vector<Voice> voices;
    int wakes = 0;

private:
    void end(VoiceId id, Voice::State state)
    {
        for (Voice &voice : voices) {
            if (voice.id != id || voice.state != Voice::State::playing)
                continue;
            voice.state = state;
            const auto completion = m_completions.find(id);
            if (completion == m_completions.end())
                continue;
            QMetaObject::invokeMethod(
                this,
                [done = std::move(completion->second), finished = state == Voice::State::finished]() mutable {
                    done(finished);
                },
                Qt::QueuedConnection);
            m_completions.erase(completion);
        }
    }

    VoiceId m_lastId = 0;
    std::map<VoiceId, Done> m_completions; // of the voices still playing
};

} // namespace velkor::test
