#pragma once

// The native training-sound player behind "velkor/camera", method "playTrainingSound": the shot of the
// "realistyczny" profile and the impact sounds, decoded once when the service starts and mixed on request,
// so rapid fire overlaps shot on shot instead of waiting or cutting off. Each request answers true as soon
// as its sound has started; nobody waits for a shot's sound to end.

#include "platform/method_channel.h"
#include "runner/pcm_clip.h"
#include "runner/sound_output.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace velkor {

class TrainingSoundService {
public:
    // Sounds beyond this many at once of one name stop their oldest voice.
    static constexpr int voicesPerSound = 6;

    // The clip of a sound name and shot profile; nothing when there is none.
    using ClipSource = std::function<std::shared_ptr<const PcmClip>(const QString &sound, const QString &profile)>;

    // Plays on `output` while it exists (after that a request answers an error). `clips` defaults to the
    // bundled sounds, loaded once here.
    explicit TrainingSoundService(SoundOutput *output, ClipSource clips = {});

    QCoro::Task<ChannelReply> handle(MethodCall call) const;
    // Answers "velkor/camera" in `registry` from now on.
    void registerWith(ChannelRegistry registry) const;

    // The bundled sounds, decoded: "shot" of "realistyczny", "steelHit", "paperHit".
    static ClipSource bundledClips();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace velkor
