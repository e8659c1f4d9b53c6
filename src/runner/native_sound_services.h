#pragma once

#include "platform/method_channel.h"

class QObject;

namespace velkor {

// Starts the program's native sound players on one shared output and answers their channels in
// `registry`: the start signal ("velkor/timer"), the training sounds ("velkor/camera") and the start-up
// film's sound ("velkor/intro") and the drills' spoken commands ("velkor/command"). They live as long as `owner`.
void startNativeSoundServices(QObject *owner, ChannelRegistry registry = ChannelRegistry::shared());

} // namespace velkor
