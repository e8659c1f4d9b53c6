#pragma once

#include "runner/pcm_clip.h"

#include <QByteArray>
#include <QCoroTask>

#include <chrono>
#include <optional>

namespace velkor {

// Long enough for the media framework's first start-up on a slow machine.
inline constexpr std::chrono::milliseconds soundDecodeLimit{4000};

// Decodes the bytes of a sound file (WAVE directly, anything else such as MP3 through the system's media
// decoder) into a clip; nothing when the bytes are empty, cannot be decoded, or take longer than `limit`.
// Each media decoder ends with its decode, and the bytes it reads live as long as it does.
QCoro::Task<std::optional<PcmClip>> decodeSoundClip(QByteArray bytes,
                                                    std::chrono::milliseconds limit = soundDecodeLimit);

// How many media decoders exist at this moment, so tests can tell that every decode let its own go.
int liveMediaDecoders();

} // namespace velkor
