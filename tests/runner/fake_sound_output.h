#pragma once

#include "runner/sound_output.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

namespace velkor::test {

// Records what the sound services play; a voice ends only when the test finishes it or a service stops it.
class FakeSoundOutput final : public SoundOutput {
public:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const PcmClip> clip;
        double gain;
        Done done;
        enum class State { playing, finished, stopped } state = State::playing;
    };

    VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done) override
    {
        voices.push_back(Voice{++m_lastId, std::move(clip), gain, std::move(done)});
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
            if (voice.done) {
                // Like the real output, on a later turn.
                QMetaObject::invokeMethod(QCoreApplication::instance(),
                                          [done = voice.done, finished = state == Voice::State::finished] {
                                              done(finished);
                                          },
                                          Qt::QueuedConnection);
            }
        }
    }

    VoiceId m_lastId = 0;
};

} // namespace velkor::test
