#pragma once

#include "platform/method_channel.h"

class QObject;

namespace velkor {

// Starts the program's native sound players on one shared output and answers their channels in
// `registry`: the start signal ("velkor/timer") and the training sounds ("velkor/camera"). They live as
// long as `owner`.
void startNativeSoundServices(QObject *owner, ChannelRegistry registry = ChannelRegistry::shared());

} // namespace velkor
