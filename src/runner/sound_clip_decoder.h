#pragma once

#include "runner/pcm_clip.h"

#include <QByteArray>
#include <QCoroTask>

#include <optional>

namespace velkor {

// Decodes the bytes of a sound file (WAVE directly, anything else such as MP3 through the system's media
// decoder) into a clip; nothing when the bytes are empty or cannot be decoded.
QCoro::Task<std::optional<PcmClip>> decodeSoundClip(QByteArray bytes);

} // namespace velkor
