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
    };

    VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done) override
    {
        voices.push_back(Voice{++m_lastId, std::move(clip), gain});
        m_completions.emplace(m_lastId, std::move(done));
        return m_lastId;
    }

    void stop(VoiceId id) override { end(id, Voice::State::stopped); }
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
