#pragma once

// Shot and impact sounds of the training screens, requested from the native training-sound player on
// "velkor/camera". One switch and one volume in the shared timer settings serve every scene. A shot never
// waits for its sound, and a missing or failing player is silently ignored.

#include "platform/method_channel.h"
#include "training/training_timer_settings.h"

#include <QCoroTask>
#include <QString>

namespace velkor {

class TrainingShotAudio {
public:
    static constexpr auto channelName = "velkor/camera";

    // The realistic shot, at shotVolume.
    static QCoro::Task<> play(TrainingTimerSettings settings, MethodChannel channel = defaultChannel());
    // An impact sound by name ("steelHit", "paperHit"), at half the shot volume.
    static QCoro::Task<> impact(TrainingTimerSettings settings, QString sound,
                                MethodChannel channel = defaultChannel());

    static MethodChannel defaultChannel() { return MethodChannel(QString::fromLatin1(channelName)); }
};

} // namespace velkor
